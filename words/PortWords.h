#pragma once
// The Port area's words beyond FailureText: the account of a port failure
// on its own (without the "--port VALUE: " that names the option), for the
// sentences other words build around it, and the window's start-up texts
// when it falls back to the simulated board.
#include <string>
#include <vector>

#include "base/Failure.h"
#include "words/ChipWords.h"

namespace zandor {

// What is wrong and what to do, e.g. "/dev/parport0: permission denied;
// add yourself to the lp group (sudo adduser $USER lp), then log out and in
// again".
std::string PortAccount(const Failure& failure);

// The window's message box when no real port opened and it runs on the
// simulated board, and the line it says on standard error then.
std::string FellBackBoxText(const Failure& failure);
std::string FellBackLine(const Failure& failure);

// Several failures (the records a stop point could not write), one a line.
std::string FailuresText(const std::vector<Failure>& failures, FaultReader reader);

} // namespace zandor

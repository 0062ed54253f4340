#pragma once
// The words of every failure (base/Failure.h): one function for both
// front-ends, each area's words in a file of its own (words/*Words.cpp).
// The window says the texts it has always said; zandor-cli says one line of
// clear English, addresses as 0x01A3, files with their line.
#include <string>

#include "base/Failure.h"
#include "words/ChipWords.h"

namespace zandor {

// `reader` as for a chip fault: FaultReader::Window or FaultReader::Cli.
std::string FailureText(const Failure& failure, FaultReader reader);

// The areas' words, called by FailureText only.
std::string UsageFailureText(const Failure& failure, FaultReader reader);
std::string FileFailureText(const Failure& failure, FaultReader reader);
std::string ImageFailureText(const Failure& failure, FaultReader reader);
std::string PortFailureText(const Failure& failure, FaultReader reader);
std::string ChipFailureText(const Failure& failure, FaultReader reader);
std::string OutputFailureText(const Failure& failure, FaultReader reader);
std::string DisassemblerFailureText(const Failure& failure, FaultReader reader);
std::string ProgramFailureText(const Failure& failure, FaultReader reader);

// The system's account of `systemError` (strerror, or FormatMessage on
// Windows: platform/SystemError.h), "" for 0.
std::string SystemErrorText(int systemError);

// Why a file failed, as the file's words end: the system's account of its
// code, else the reason the raise site gave (detail).
std::string ReasonText(const Failure& failure);

} // namespace zandor

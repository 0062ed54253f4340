#pragma once
// What a window says when a signal (Ctrl-C, kill) ends it during a chip
// command: one line, in zandor-cli's words, that says what the chip holds.
#include <string>

#include "chip/ChipFault.h"

namespace zandor {

// "stopped on request; the board was left idle; the chip was not erased and
// holds the image up to 0x031F; run cwv again". `fault` is the stop the
// command ended with, or for a command that still ran to its end (a stage
// without stop points, a verification the signal answered No) one made from
// its last stage and what the station says the chip holds; `completed`
// tells the two apart where the chip's state depends on it (lock bits).
std::string StopReport(const ChipFault& fault, bool completed);

} // namespace zandor

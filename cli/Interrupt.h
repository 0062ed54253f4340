#pragma once
// Ctrl-C (or SIGTERM, SIGHUP) in the middle of a write, read or verify: the
// walk stops after the record in hand and the board is left idle by the
// closing sequence, instead of in the middle of a programming pulse. A
// second Ctrl-C ends the program at once.

namespace zandor::cli {

void InstallInterruptHandlers();
bool Interrupted();

} // namespace zandor::cli

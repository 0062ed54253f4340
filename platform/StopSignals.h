#pragma once
// The signals that ask a program to end (Ctrl-C, kill, a closed terminal,
// SIGUSR1/2, SIGALRM) must never cut a chip command short in the middle of
// a pulse or with 12 V on the chip. Their handler only notes the signal; a
// running command sees it at its next stop point (after the byte in hand),
// runs the closing sequence and ends; an idle window closes. SIGPIPE is
// ignored, so a closed pipe is an ordinary write error. A second signal of
// the same kind takes its default course.
//
// On Windows the same holds for the console's control events: Ctrl-C and
// Ctrl-Break, and closing the console window (or logging off), which the
// system lets the program finish for a few seconds; they count as SIGINT,
// SIGBREAK and SIGHUP.
namespace zandor {

void InstallStopSignals();

// The signal that asked the program to end; 0 while none has.
int StopSignal();

// Readable once a signal has come (for a window's event loop); -1 before
// InstallStopSignals, and always on Windows (where no window is built).
int StopSignalFd();

} // namespace zandor

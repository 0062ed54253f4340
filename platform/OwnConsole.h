#pragma once
// A console program that Explorer starts (a double click) gets a console
// window of its own, which closes the moment the program ends: a message
// printed there flashes past unread. Started from a command prompt, the
// program shares the prompt's console, which stays open. Linux terminals
// are always the user's own.
namespace zandor {

// Whether this program is alone on a console made for it: on Windows, the
// only process attached to its console (GetConsoleProcessList gives 1).
// Always false on Linux.
bool AloneOnOwnConsole();

// Waits until a key is pressed on the console; keys typed before the call
// are dropped, and Ctrl-C counts as a key here. Returns at once without a
// console.
void WaitForKeyOnConsole();

} // namespace zandor

#include "platform/ErrorTerminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zandor {

ErrorTerminal SetUpErrorTerminal()
{
    ErrorTerminal t;
    t.isTerminal = isatty(STDERR_FILENO) != 0;
    // The terminal's own width first; COLUMNS where it gives none (a serial
    // line, a terminal that does not know its size).
    winsize size{};
    if (t.isTerminal && ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        t.columns = size.ws_col;
    else if (const int columns = ColumnsFromText(std::getenv("COLUMNS")); columns > 0)
        t.columns = columns;
    // Every terminal emulator clears a line with "\033[K"; a dumb one does not.
    const char* term = std::getenv("TERM");
    t.clearsLine = t.isTerminal && !(term && std::strcmp(term, "dumb") == 0);
    return t;
}

} // namespace zandor

#pragma once
// Standard error as the progress bar sees it: a terminal (a console window)
// or a file or pipe, how many columns a line may take before the terminal
// wraps it, and whether it takes the escape sequence that clears the rest
// of a line (a Linux terminal does; a Windows console is given none).
namespace zandor {

struct ErrorTerminal {
    bool isTerminal = false;
    int columns = 80;          // the visible width of the terminal's lines
    bool clearsLine = false;   // "\033[K" clears to the end of the line
};

// Looks at standard error once, at start.
ErrorTerminal SetUpErrorTerminal();

// A width given in the COLUMNS variable: its digits, when they make a
// width from 1 to 1000; 0 otherwise.
int ColumnsFromText(const char* text);

} // namespace zandor

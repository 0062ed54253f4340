#pragma once
// The errors that carry the system's own words, shared by every layer: a
// file that cannot be read or written, a pair of the image text that is no
// number. The chip commands end early with a ChipFault instead, a value that
// each front-end words (words/ChipWords.h).
#include <stdexcept>
#include <string>

namespace zandor {

// An error that a command does not handle itself; the window shows its text
// in an error box and goes on.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A pair of the image text that is no hexadecimal number:
// "'$G0' is not a valid integer value".
class ConversionError : public CommandError {
public:
    explicit ConversionError(const std::string& token)
        : CommandError("'" + token + "' is not a valid integer value"), token(token) {}
    std::string token;   // the pair as it was read, "$G0"
};

// A file that cannot be read or written.
class FileError : public CommandError {
public:
    using CommandError::CommandError;
};

} // namespace zandor

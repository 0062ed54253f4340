// Fuzzer input cut into a command line: the arguments are the pieces
// between NUL bytes (so an argument may hold any other byte, blanks and
// line breaks too).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> ArgsOf(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(std::move(arg));
            arg.clear();
        } else {
            arg.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0)
        args.push_back(std::move(arg));
    return args;
}

// A refusal without a message leaves the user guessing: a fault.
inline void RequireMessage(bool ok, const std::string& error)
{
    if (!ok && error.empty())
        __builtin_trap();
}

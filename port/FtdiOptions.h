#pragma once
// The options of the USB adapter backend: ftdi[:KEY=VALUE,...].
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/KeyOptions.h"
#include "port/MpsseEncoder.h"

namespace zandor {

struct FtdiOptions {
    std::string serial;          // serial=: the adapter with this serial number
    int index = -1;              // index=: the n-th adapter found (from 0)
    std::string description;     // desc=: the adapter whose product string is this
    MpssePins pins;              // pins=, drive=
    bool model = false;          // sim: the adapter model with the simulated board behind it
    std::string simOptions;      // the simulated board's options that came with sim
    uint32_t unplugAt = 0;       // unplug=N: the model leaves the bus at its N-th transfer (0: never)
};

// The adapter's options as one table (base/KeyOptions.h), as the simulated
// board's are.
using FtdiKey = KeyRule<FtdiOptions>;

std::span<const FtdiKey> FtdiKeys();
std::string FtdiKeyNames();

// Parses what follows "ftdi:" ("" for plain "ftdi"). A key that is not the
// adapter's goes to the simulated board when `sim` is among them, and is an
// error otherwise.
// A bad one is a failure of the Port area (words/PortWords.cpp).
std::optional<Failure> ParseFtdiOptions(const std::string& text, FtdiOptions* options);

} // namespace zandor

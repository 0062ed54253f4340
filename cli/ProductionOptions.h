#pragma once
// The options of a production run (zandor-cli production FILE): how many
// chips, the serial number, its counter file, the log, the lock bits, and
// the boards (--port, given once for each).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chip/DevicePart.h"
#include "cli/CliOptionTable.h"
#include "cli/SerialNumber.h"

namespace zandor::cli {

struct ProductionOptions {
    std::vector<std::string> ports;          // every --port, in order: one board each
    std::optional<uint32_t> count;           // --count: end after this many rounds
    std::optional<SerialLayout> serial;      // --serial ADDR:WIDTH:FORMAT
    std::string serialText;                  // as given, for messages
    uint64_t serialStart = 1;                // --serial-start
    bool serialStartGiven = false;
    uint64_t serialStep = 1;                 // --serial-step
    std::string serialFile;                  // --serial-file; "" the per-user default
    std::string log;                         // --log
    bool lock = false;                       // --lock BITS given
    bool lockBits[3] = {false, false, false};
};

// Whether `id` is one of the production options above (--port aside).
bool IsProductionOption(Opt id);
// Takes the value of one of them; false with *error for a bad value.
bool ApplyProductionValue(Opt id, const std::string& value, ProductionOptions& out, std::string* error);
// What the production options say together, once the chip is known ("" when
// they agree).
std::string ProductionCombinationError(const ProductionOptions& p, const DevicePart& part, bool isProduction);

} // namespace zandor::cli

#pragma once
// What zandor-cli says when the USB adapter stops answering in the middle of
// a chip command: where the run was and what the chip holds now.
#include <string>

#include "chip/ChipState.h"
#include "chip/DevicePart.h"

namespace zandor::cli {

// `stage` is the walk that was running ("write", "verify", "read") or ""
// when none was; `command` the command given (erase, lock, cwv, ...).
std::string AdapterLostText(const std::string& what, const std::string& command, const std::string& stage,
                            const ChipState& state, const DevicePart& part);

} // namespace zandor::cli

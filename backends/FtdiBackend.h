#pragma once
// The USB adapter's row of the backends table: ftdi[:KEY=VALUE,...], the
// FT232H or FT2232H through libftdi1, or with sim the adapter model with the
// simulated board behind it.
#include <string>

#include "backends/PortFactory.h"

namespace zandor {

bool IsFtdiSpec(const std::string& spec);
PortChoice OpenFtdiSpec(const std::string& spec, const std::string& vcdPath, bool fallBack);

} // namespace zandor

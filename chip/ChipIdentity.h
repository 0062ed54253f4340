#pragma once
// The chip types as the chip commands, the window and zandor-cli know them:
// the one table of types (base/ChipTypes.h), which the chip commands' own
// rows (chip/DevicePart.h) are made from.
#include "base/ChipTypes.h"

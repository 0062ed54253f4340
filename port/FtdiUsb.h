#pragma once
#include <memory>

#include "port/FtdiLink.h"

namespace zandor {

// The FTDI adapter through libftdi1 (and libusb): channel A of an FT232H
// (0403:6014) or FT2232H (0403:6010).
std::unique_ptr<FtdiLink> MakeFtdiUsb();

} // namespace zandor

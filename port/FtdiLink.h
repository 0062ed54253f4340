#pragma once
// The USB side of an FTDI adapter (FT232H, FT2232H channel A), as the few
// calls the MPSSE backend needs: find the adapters, open one in MPSSE mode,
// write a transfer, read answers. The libftdi1 implementation is in
// port/FtdiUsb.cpp; the adapter model (sim/MpsseModel) and the tests' fake
// give the same calls without an adapter.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace zandor {

// One adapter on the bus.
struct FtdiDevice {
    uint16_t vendor = 0;
    uint16_t product = 0;        // 0x6014 FT232H, 0x6010 FT2232H
    std::string serial;
    std::string description;     // the product string, e.g. "FT232H Single HS USB-UART/FIFO IC"
    std::string node;            // the device file, e.g. /dev/bus/usb/001/007
};

enum class FtdiStatus : uint8_t {
    Ok,
    NoAccess,   // the device file may not be opened by this user
    Busy,       // another program (or a kernel driver that would not let go) holds the interface
    Lost,       // the adapter stopped answering or left the bus
    Failed,     // anything else; the detail says what
};

class FtdiLink {
public:
    virtual ~FtdiLink() = default;
    // The FT232H and FT2232H adapters present, in bus order. An empty list
    // with *failure set: the bus could not be searched at all.
    virtual std::vector<FtdiDevice> devices(std::optional<Failure>* failure) = 0;
    // Opens `device` (channel A), resets it and switches it to MPSSE mode
    // with empty buffers.
    virtual FtdiStatus open(const FtdiDevice& device, std::string* detail) = 0;
    // One USB transfer of MPSSE commands.
    virtual FtdiStatus write(const uint8_t* bytes, size_t n, std::string* detail) = 0;
    // Exactly n answer bytes, or an error after the adapter's timeout.
    virtual FtdiStatus read(uint8_t* bytes, size_t n, std::string* detail) = 0;
    // Lets the adapter go without leaving MPSSE mode: the pins keep the
    // idle levels last set until the adapter is reset or unplugged.
    virtual void close() = 0;
};

} // namespace zandor

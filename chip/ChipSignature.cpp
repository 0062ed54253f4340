// Reads the chip's signature bytes and finds the type they belong to.
#include "chip/ChipSignature.h"

#include <algorithm>

#include "chip/Sequences.h"

namespace zandor {

std::vector<uint8_t> ReadSignature(ChipContext& ctx, const DevicePart& part)
{
    Port& port = ctx.port;
    const ReadWaits& w = kReadOutWaits;
    const ChipSignature& sig = SignatureOf(part);
    std::vector<uint8_t> bytes;

    ClosedAfter(port, [&] {
        port.SetControlDrive(0x07);
        if (part.is20Pin())
            ReadSetup20(port, w, kReadSignatureMode20);   // counter at 000H
        for (size_t i = 0; i < sig.bytes.size(); ++i) {
            BytePrefix(port, w);
            if (part.is20Pin()) {
                bytes.push_back(ReverseBits(ReadByte20(port, w)));
                ReadCounterStep(port, w, kReadSignatureMode20);
            } else {
                ReadAddress40(port, w, static_cast<uint16_t>(sig.address + i), kReadSignatureMode40);
                bytes.push_back(ReadByte40(port, w));
            }
        }
    });
    return bytes;
}

const DevicePart* PartOfSignature(std::span<const uint8_t> bytes)
{
    for (const auto& part : kDeviceParts)
        if (std::equal(bytes.begin(), bytes.end(), part.signature.bytes.begin(), part.signature.bytes.end()))
            return &part;
    return nullptr;
}

} // namespace zandor

// Reads the chip's signature bytes and finds the type they belong to.
#include "chip/ChipSignature.h"

#include <algorithm>

#include "chip/Sequences.h"

namespace zandor {

std::vector<uint8_t> ReadSignature(ChipContext& ctx, const DevicePart& part)
{
    Port& port = ctx.port;
    const ChipFamily& family = *part.steps;
    const ReadWaits& w = kReadOutWaits;
    const ChipSignature& sig = SignatureOf(part);
    std::vector<uint8_t> bytes;

    {
        const ClosingAtEnd closing(port);
        port.SetControlDrive(0x07);
        family.readSetUp(port, w, family.readSignatureMode);   // 20-pin: the counter at 000H
        for (size_t i = 0; i < sig.bytes.size(); ++i) {
            BytePrefix(port, w);
            family.readByteAhead(port, w, static_cast<uint16_t>(sig.address + i), family.readSignatureMode, false);
            bytes.push_back(family.fromLines(port.ReadAnswer()));
            family.readStep(port, w, family.readSignatureMode);
        }
    }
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

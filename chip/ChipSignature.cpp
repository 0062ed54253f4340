// Reads the chip's signature bytes and names the type they belong to.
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

    // The 40-pin address goes out through the address cells; a copy keeps
    // the shared ones as they were.
    ChipState at = ctx.state;
    ClosedAfter(port, ctx.state, [&] {
        port.SetControlDrive(0x07);
        if (part.is20Pin())
            ReadSetup20(port, w, kReadSignatureMode20);   // counter at 000H
        for (size_t i = 0; i < sig.bytes.size(); ++i) {
            BytePrefix(port, w);
            if (part.is20Pin()) {
                bytes.push_back(ReverseBits(ReadByte20(port, w)));
                ReadCounterStep(port, w, kReadSignatureMode20);
            } else {
                const auto address = static_cast<uint16_t>(sig.address + i);
                at.AddrLow = address & 0xFF;
                at.AddrHigh = address >> 8;
                ReadAddress40(port, w, at, kReadSignatureMode40);
                bytes.push_back(ReadByte40(port, w));
            }
        }
    });
    return bytes;
}

std::string SignatureText(std::span<const uint8_t> bytes)
{
    std::string text;
    for (const uint8_t b : bytes) {
        if (!text.empty())
            text += ' ';
        text += Hex2(b);
    }
    return text;
}

SignatureMatch IdentifySignature(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return {nullptr, "no signature bytes were read"};
    if (!bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; }))
        return {nullptr, std::string(kNoChipAnswers)};
    for (const auto& part : kDeviceParts)
        if (std::equal(bytes.begin(), bytes.end(), part.signature.bytes.begin(), part.signature.bytes.end()))
            return {&part, std::string(part.name)};
    return {nullptr, "unknown signature " + SignatureText(bytes) + " (not one of the five types)"};
}

} // namespace zandor

#include "chip/ChipFindings.h"

#include <algorithm>
#include <bit>

namespace zandor {

std::vector<ByteDifference> ByAddress(std::vector<ByteDifference> found)
{
    std::stable_sort(found.begin(), found.end(),
                     [](const ByteDifference& a, const ByteDifference& b) { return a.address < b.address; });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const ByteDifference& a, const ByteDifference& b) { return a.address == b.address; }),
                found.end());
    return found;
}

DifferenceLook LookOfDifferences(const ByteSegments& image, std::span<const ByteDifference> differences)
{
    DifferenceLook look;
    // Every byte the file has and the chip lacks read the same value.
    const ByteMap bytes = BytesByAddress(image);
    for (const uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
        size_t others = 0;
        for (uint32_t a = 0; a < ByteMap::kSpace; ++a)
            others += bytes.has(a) && bytes.at(a) != value;
        bool all = others == differences.size();
        for (const ByteDifference& d : differences)
            all = all && d.chip == value;
        (value == 0x00 ? look.allRead00 : look.allReadFF) = all;
    }
    // Programming only clears bits.
    for (const ByteDifference& d : differences)
        look.needErase += (d.chip & d.file) != d.file;
    return look;
}

ReadOutLook LookOfReadOut(const ByteMap& bytes)
{
    bool any = false, all00 = true, allFF = true;
    for (uint32_t a = 0; a < ByteMap::kSpace; ++a) {
        if (!bytes.has(a))
            continue;
        any = true;
        all00 = all00 && bytes.at(a) == 0x00;
        allFF = allFF && bytes.at(a) == 0xFF;
    }
    return !any ? ReadOutLook::Empty : all00 ? ReadOutLook::All00 : allFF ? ReadOutLook::AllFF : ReadOutLook::Mixed;
}

std::vector<NonBlankByte> NonBlankBytes(const ByteMap& bytes)
{
    std::vector<NonBlankByte> out;
    for (uint32_t a = 0; a < ByteMap::kSpace; ++a)
        if (bytes.has(a) && bytes.at(a) != 0xFF)
            out.push_back({a, bytes.at(a)});
    return out;
}

UpdatePlan PlanUpdate(const DevicePart& part, const ByteMap& chip, const ByteSegments& image)
{
    const ByteMap file = BytesByAddress(image);
    // What a cwv leaves: the image's bytes, FF everywhere else (where a map
    // holds no byte, it reads FF).
    ByteMap differing;
    bool onlyClears = true;
    for (uint32_t a = 0; a < part.memory; ++a) {
        const uint8_t want = file.at(a), have = chip.at(a);
        if (want == have)
            continue;
        differing.set(a, want);
        onlyClears = onlyClears && (have & want) == want;
    }
    // Bytes beyond the chip's memory cannot be compared: the full way.
    for (uint32_t a = part.memory; a < ByteMap::kSpace; ++a)
        onlyClears = onlyClears && !file.has(a);
    UpdatePlan plan;
    plan.differing = differing.count();
    if (!onlyClears)
        plan.way = UpdatePlan::Way::Full;
    else if (plan.differing == 0)
        plan.way = UpdatePlan::Way::Nothing;
    else {
        plan.way = UpdatePlan::Way::ChangedBytes;
        plan.changes = SegmentsOf(differing);
    }
    return plan;
}

std::vector<OneBitOff> OneBitAway(std::span<const uint8_t> bytes, const DevicePart& chosen)
{
    std::vector<OneBitOff> found;
    for (const auto& part : kDeviceParts) {
        const auto& sig = part.signature.bytes;
        if (sig.size() != bytes.size())
            continue;
        int bits = 0;
        OneBitOff off{&part, 0, 0};
        for (size_t i = 0; i < sig.size(); ++i) {
            const unsigned diff = static_cast<unsigned>(sig[i] ^ bytes[i]);
            bits += std::popcount(diff);
            if (diff != 0) {
                off.byte = i;
                off.bit = std::countr_zero(diff);
            }
        }
        if (bits != 1)
            continue;
        if (&part == &chosen)
            found.insert(found.begin(), off);
        else
            found.push_back(off);
    }
    return found;
}

int64_t SignatureValue(std::span<const uint8_t> bytes)
{
    int64_t value = 0;
    for (const uint8_t b : bytes)
        value = (value << 8) | b;
    return value;
}

std::vector<uint8_t> SignatureBytes(int64_t value, size_t count)
{
    std::vector<uint8_t> bytes(std::min<size_t>(count, 7));
    for (size_t i = bytes.size(); i-- > 0; value >>= 8)
        bytes[i] = static_cast<uint8_t>(value & 0xFF);
    return bytes;
}

} // namespace zandor

/*
 * Turns image text into the bytes for one chip, or refuses it. PlanForChip walks the text first,
 * then passes the walk to AddressFailure and throws what that returns; only a walk without a fault
 * gives up its bytes. SizeFailure stands apart and works from a byte count alone.
 */
#include "image/ChipPlan.h"

#include <utility>

#include "image/IntelHexCheck.h"

namespace zandor {

std::optional<Failure> AddressFailure(const HexWalk& walk, const ChipIdentity& chip)
{
    const AddressFault f = FindAddressFault(walk, chip.memory);
    Failure failure;
    // The walk counts lines from 0, the failure from 1. For None these fields are filled and then
    // dropped.
    failure.line = f.line + 1;
    failure.actual = f.type;
    switch (f.kind) {
    case AddressFault::None: return std::nullopt;
    case AddressFault::BaseCount:
        failure.kind = FailureKind::ImageBaseCount;
        failure.count = f.length;
        break;
    case AddressFault::BaseNotZero:
        failure.kind = FailureKind::ImageBaseNotZero;
        failure.detail = std::string(chip.name);
        break;
    case AddressFault::BeyondMemory:
        failure.kind = FailureKind::ImageBeyondChip;
        failure.actual.reset();
        failure.address = f.address;
        failure.expected = chip.memory;
        failure.detail = std::string(chip.name);
        break;
    }
    return failure;
}

std::optional<Failure> SizeFailure(const std::string& path, const ChipIdentity* chip, int64_t codeSize)
{
    const int64_t memory = chip ? chip->memory : kMaxCodeSize;
    // A size equal to the memory fits: with no chip named, 4096 passes and 4097 is refused.
    if (codeSize <= memory)
        return std::nullopt;
    return Failure{.kind = FailureKind::ImageTooLarge, .path = path, .expected = memory, .count = codeSize,
                   .detail = chip ? std::string(chip->name) : std::string()};
}

ByteSegments PlanForChip(const ImageText& text, const ChipIdentity& chip)
{
    HexWalk walk = WalkHexText(text);   // throws ImageNotNumber
    if (std::optional<Failure> refused = AddressFailure(walk, chip))
        throw FailureError(std::move(*refused));
    return std::move(walk.bytes);
}

} // namespace zandor

#pragma once
// The image checked against the chip it is for, once, before the board is
// touched: the walk of the text (image/HexWalk.h) and where its bytes would
// land. What is refused is a Failure (base/Failure.h); words/ words it.
#include <cstdint>
#include <optional>
#include <string>

#include "base/ChipTypes.h"
#include "base/Failure.h"
#include "image/ByteSegments.h"
#include "image/HexWalk.h"
#include "image/ImageText.h"

namespace zandor {

// Where a walked text would put a byte `chip` does not have, with the line
// (1-based) and the address: ImageBaseCount, ImageBaseNotZero or
// ImageBeyondChip (no path: the caller knows the file). nullopt when every
// byte lands where the file says.
std::optional<Failure> AddressFailure(const HexWalk& walk, const ChipIdentity& chip);

// An image of `codeSize` bytes against the chip's memory (`chip` nullptr:
// none named, and the largest memory of all, 4096 bytes, is the limit):
// ImageTooLarge of `path` when it does not fit, else nullopt.
std::optional<Failure> SizeFailure(const std::string& path, const ChipIdentity* chip, int64_t codeSize);

// The checked image: the walk of the text, done once, without a port, and
// its bytes in the file's order. Throws FailureError: ImageNotNumber with
// the pair the walk would stop on, or the address failure.
ByteSegments PlanForChip(const ImageText& text, const ChipIdentity& chip);

} // namespace zandor

#pragma once
// The checksum device programmers usually show for an image: the 16-bit sum
// of the chip's whole memory as the image leaves it after an erase and a
// write (the image's bytes, FF where it has none), so the figure matches
// the one a programmer shows for the chip's buffer or a read-out.
#include <cstdint>
#include <string>

#include "chip/DevicePart.h"
#include "image/ByteSegments.h"

namespace zandor::cli {

uint16_t ImageByteSum(const ByteSegments& image, const DevicePart& part);

// "image: byte sum 0x1A2B (16-bit sum of 2048 bytes, FF where the file has none)"
std::string ByteSumLine(const DevicePart& part, uint16_t sum);

class Console;
// The last line of write, verify and cwv: the sum, also in --json (byte_sum).
void ReportByteSum(Console& console, const DevicePart& part, const ByteSegments& image);

} // namespace zandor::cli

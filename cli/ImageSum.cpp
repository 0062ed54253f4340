#include "cli/ImageSum.h"

#include "cli/Console.h"

namespace zandor::cli {

uint16_t ImageByteSum(const ByteSegments& image, const DevicePart& part)
{
    const ByteMap bytes = BytesByAddress(image);
    uint32_t sum = 0;
    for (uint32_t a = 0; a < part.memory; ++a)
        sum += bytes.at(a);
    return static_cast<uint16_t>(sum);
}

std::string ByteSumLine(const DevicePart& part, uint16_t sum)
{
    return "image: byte sum " + Hex(sum, 4) + " (16-bit sum of " + std::to_string(part.memory) +
           " bytes, FF where the file has none)";
}

void ReportByteSum(Console& console, const DevicePart& part, const ByteSegments& image)
{
    const uint16_t sum = ImageByteSum(image, part);
    console.run().byteSum = sum;
    console.message(ByteSumLine(part, sum));
}

} // namespace zandor::cli

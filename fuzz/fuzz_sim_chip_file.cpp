// Any bytes as the simulated board's chip file (file=PATH). A file that
// loads is saved and loaded again to the same chip; a bad one says why.
// Never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "sim/ChipFile.h"

using namespace zandor::sim;

namespace {

std::string Scratch(const char* name)
{
    static const std::string dir = [] {
        char templ[] = "/tmp/fuzz_sim_chip_file.XXXXXX";
        const char* made = mkdtemp(templ);
        return std::string(made ? made : "/tmp");
    }();
    return dir + "/" + name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Scratch("board.chip"), again = Scratch("again.chip");
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    ChipImage image;
    const ChipFileRead read = LoadChipFile(path, &image);
    const ChipFileStatus status = read.status;
    if ((status == ChipFileStatus::Bad) != read.failure.has_value())
        __builtin_trap();
    if (status != ChipFileStatus::Loaded)
        return 0;
    if (SaveChipFile(again, image))
        __builtin_trap();
    ChipImage reloaded;
    if (LoadChipFile(again, &reloaded).status != ChipFileStatus::Loaded || reloaded.chip != image.chip ||
        reloaded.lockBits != image.lockBits || reloaded.memory != image.memory)
        __builtin_trap();
    return 0;
}

// Any bytes as zandor-cli's command line (arguments between NUL bytes): the
// parser never crashes, and every command line it refuses gets a message.
#include <cstddef>
#include <cstdint>

#include "cli/CliOptions.h"
#include "fuzz/FuzzArgs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zandor::cli::CliOptions options;
    std::string error;
    RequireMessage(zandor::cli::ParseCliOptions(ArgsOf(data, size), options, &error), error);
    return 0;
}

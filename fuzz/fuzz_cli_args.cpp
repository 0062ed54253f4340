// Any bytes as zandor-cli's command line (arguments between NUL bytes): the
// parser never crashes, and every command line it refuses gets a message.
#include <cstddef>
#include <cstdint>

#include "cli/CliOptions.h"
#include "fuzz/FuzzArgs.h"
#include "words/FailureWords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zandor::cli::CliOptions options;
    const auto refused = zandor::cli::ParseCliOptions(ArgsOf(data, size), options);
    RequireMessage(!refused, refused ? zandor::FailureText(*refused, zandor::FaultReader::Cli) : "");
    return 0;
}

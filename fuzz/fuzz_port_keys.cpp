// Any bytes as what follows "sim:" and "ftdi:" in a --port: the simulated
// board's keys and the USB adapter's keys. Never a crash; every refusal has
// a message that says something.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzArgs.h"
#include "port/FtdiOptions.h"
#include "sim/SimOptions.h"
#include "words/FailureWords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        zandor::sim::SimOptions options;
        const auto failure = zandor::sim::ParseSimOptions(text, &options);
        RequireMessage(!failure, failure ? zandor::FailureText(*failure, zandor::FaultReader::Cli) : "");
    }
    {
        zandor::FtdiOptions options;
        const auto failure = zandor::ParseFtdiOptions(text, &options);
        RequireMessage(!failure, failure ? zandor::FailureText(*failure, zandor::FaultReader::Cli) : "");
    }
    return 0;
}

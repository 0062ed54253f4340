// Any bytes as what follows "sim:" and "ftdi:" in a --port: the simulated
// board's keys and the USB adapter's keys. Never a crash; every refusal has
// a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzArgs.h"
#include "port/FtdiOptions.h"
#include "sim/SimOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        zandor::sim::SimOptions options;
        std::string error;
        RequireMessage(zandor::sim::ParseSimOptions(text, &options, &error), error);
    }
    {
        zandor::FtdiOptions options;
        std::string error;
        RequireMessage(zandor::ParseFtdiOptions(text, &options, &error), error);
    }
    return 0;
}

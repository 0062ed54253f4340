// Any bytes as the window's command line (arguments between NUL bytes):
// Qt's own options are taken out, the rest parsed; never a crash, and every
// refusal has a message. Also what the window says when it has no display.
#include <cstddef>
#include <cstdint>

#include "app/AppOptions.h"
#include "fuzz/FuzzArgs.h"
#include "words/FailureWords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> args = ArgsOf(data, size);
    zandor::AppOptions options;
    const auto refused = zandor::ParseAppOptions(zandor::WithoutQtOptions(args), options);
    RequireMessage(!refused, refused ? zandor::FailureText(*refused, zandor::FaultReader::Window) : "");
    (void)zandor::NoDisplayReason(args);
    return 0;
}

#include "cli/ChipJobs.h"

#include "chip/ChipCommands.h"
#include "chip/Messages.h"
#include "cli/BlankCheck.h"
#include "cli/Interrupt.h"
#include "image/Errors.h"

namespace zandor::cli {

namespace {

// After each record the walk reports its progress to the bar, and stops
// when the user has interrupted the program: the chip command then runs its
// closing sequence and the error ends the run.
WalkHooks ProgressHooks(Console& console, const char* stage)
{
    WalkHooks hooks;
    console.bar().begin(stage);
    hooks.progress = [&console](uint32_t done, uint32_t total) {
        if (Interrupted())
            throw CommandError("interrupted; the board was left idle");
        console.bar().update(done, total);
    };
    return hooks;
}

// The mismatch question without its " Continue ? ": nobody is asked here.
std::string MismatchReport(uint16_t address, uint8_t chipByte, uint8_t fileByte)
{
    std::string text = MismatchMessage(address, chipByte, fileByte);
    const size_t last = text.rfind('\r');
    return last == std::string::npos ? text : text.substr(0, last);
}

} // namespace

int EraseJob(Session& s, const DevicePart& part, Console& console)
{
    ChipContext ctx = s.context();
    EraseChip(ctx, part);
    if (s.state.CwvRunning == 0)
        console.message(ChipClearMessage(std::string(part.name)));
    return kSuccess;
}

int WriteJob(Session& s, const DevicePart& part, OpenedImage& image, Console& console)
{
    s.state.CounterLow = 0;
    s.state.CounterHigh = 0;
    ChipContext ctx = s.context();
    // A text the walk would stop on is refused before any byte reaches the board.
    DryRunProgram(ctx, part, image.text);
    const WalkHooks hooks = ProgressHooks(console, "write");
    try {
        ProgramImage(ctx, part, image.text, hooks);
        image.text.loadFile(image.path);
    } catch (...) {
        console.bar().clearLine();
        s.state.CounterLow = 0;
        s.state.CounterHigh = 0;
        s.state.CwvRunning = 0;
        s.state.VerifyFailed = 0;
        throw;
    }
    console.bar().end();
    s.state.CounterLow = 0;
    s.state.CounterHigh = 0;
    if (s.state.CwvRunning == 0)
        console.message(kFileWasBurn);
    return kSuccess;
}

int ReadJob(Session& s, const DevicePart& part, ImageText& out, Console& console)
{
    ChipContext ctx = s.context();
    const WalkHooks hooks = ProgressHooks(console, "read");
    try {
        ReadChip(ctx, part, out, hooks);
    } catch (...) {
        console.bar().clearLine();
        throw;
    }
    console.bar().end();
    return kSuccess;
}

int VerifyJob(Session& s, const DevicePart& part, OpenedImage& image, Console& console, bool stopOnMismatch)
{
    ChipContext ctx = s.context();
    DryRunVerify(ctx, part, image.text);
    s.state.CounterLow = 0;
    s.state.CounterHigh = 0;
    WalkHooks hooks = ProgressHooks(console, "verify");
    hooks.mismatch = [&console, stopOnMismatch](uint16_t address, uint8_t chipByte, uint8_t fileByte) {
        console.message(MismatchReport(address, chipByte, fileByte));
        return !stopOnMismatch;
    };
    int64_t count = 0;
    try {
        count = VerifyImage(ctx, part, image.text, hooks);
        image.text.loadFile(image.path);
    } catch (...) {
        console.bar().clearLine();
        s.state.VerifyFailed = 0;
        s.state.CwvRunning = 0;
        throw;
    }
    console.bar().end();
    const bool failed = s.state.VerifyFailed != 0;
    // The window gives its verdict only when the run reached the end of a
    // record; here a run stopped in the middle of one says it too.
    if (s.state.CwvRunning == 0 && (count == 0 || failed))
        console.message(failed ? kVerifyNotCorrect : kCheckSuccessful);
    s.state.VerifyFailed = 0;
    return failed ? kDifferences : kSuccess;
}

int BlankJob(Session& s, const DevicePart& part, Console& console)
{
    ImageText readOut;
    ReadJob(s, part, readOut, console);
    const std::vector<NonBlankByte> found = NonBlankBytes(readOut);
    const std::string chip(part.name);
    if (found.empty()) {
        console.message("Chip  " + chip + "  is blank");
        return kSuccess;
    }
    for (size_t i = 0; i < found.size() && i < kBlankListLimit; ++i)
        console.message(NonBlankMessage(found[i]));
    if (found.size() > kBlankListLimit)
        console.message("... and " + std::to_string(found.size() - kBlankListLimit) + " more bytes that are not FF");
    console.message("Chip  " + chip + "  is not blank");
    return kDifferences;
}

int LockJob(Session& s, const DevicePart& part, const bool (&bits)[3], Console& console)
{
    ChipContext ctx = s.context();
    const LockResult r = LockChip(ctx, part, bits[0], bits[1], bits[2] && part.hasLockBit3());
    console.message(r.anyBit ? r.message : std::string(kNoLockBit));
    return kSuccess;
}

int CwvJob(Session& s, const DevicePart& part, OpenedImage& image, Console& console, bool stopOnMismatch)
{
    {
        // Erasing the chip and then failing to program it would leave it
        // empty: a text the walk would stop on is refused before the erase.
        ChipContext ctx = s.context();
        DryRunProgram(ctx, part, image.text);
    }
    int status = kSuccess;
    s.state.CwvRunning = 1;
    try {
        EraseJob(s, part, console);
        WriteJob(s, part, image, console);
        if (s.state.BidiMode == 1)
            status = VerifyJob(s, part, image, console, stopOnMismatch);
    } catch (...) {
        s.state.CwvRunning = 0;
        throw;
    }
    console.message(kTaskComplete);
    s.state.CwvRunning = 0;
    return status;
}

} // namespace zandor::cli

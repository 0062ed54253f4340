#include "cli/ChipJobs.h"

#include "chip/Messages.h"
#include "cli/BlankCheck.h"
#include "port/StopSignals.h"

namespace zandor::cli {

namespace {

const char* StageName(Stage stage)
{
    switch (stage) {
    case Stage::Erase: return "erase";
    case Stage::Write: return "write";
    case Stage::Verify: return "verify";
    case Stage::Read: return "read";
    case Stage::Lock: return "lock";
    }
    return "";
}

// The console side of a chip command: the progress bar while a walk runs,
// the window's closing messages as lines, every differing byte reported, and
// Ctrl-C taken as a stop request.
class ConsoleView : public CommandUi {
public:
    ConsoleView(Console& console, bool stopOnMismatch) : console_(console), stopOnMismatch_(stopOnMismatch) {}

    void stageBegins(Stage stage) override { console_.bar().begin(StageName(stage)); }
    void progress(Stage, uint32_t done, uint32_t total) override { console_.bar().update(done, total); }
    bool mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte) override
    {
        console_.message(MismatchReport(address, chipByte, fileByte));
        return !stopOnMismatch_;
    }
    void stageEnds(Stage, bool completed) override
    {
        if (completed)
            console_.bar().end();
        else
            console_.bar().clearLine();
    }
    void message(const std::string& text) override { console_.message(text); }
    bool stopRequested() override { return StopSignal() != 0; }

private:
    // The mismatch question without its " Continue ? ": nobody is asked here.
    static std::string MismatchReport(uint16_t address, uint8_t chipByte, uint8_t fileByte)
    {
        std::string text = MismatchMessage(address, chipByte, fileByte);
        const size_t last = text.rfind('\r');
        return last == std::string::npos ? text : text.substr(0, last);
    }

    Console& console_;
    bool stopOnMismatch_;
};

// The window gives its verdict only when the run reached the end of a
// record; here a run stopped in the middle of one by --stop-on-mismatch
// says it too.
int VerifyStatus(const VerifyOutcome& o, bool cwv, Console& console)
{
    if (o.differs && !o.complete && !cwv)
        console.message(kVerifyNotCorrect);
    return o.differs ? kDifferences : kSuccess;
}

} // namespace

int EraseJob(Session& s, const DevicePart& part, Console& console)
{
    ConsoleView view(console, false);
    s.chip.erase(part, view);
    return kSuccess;
}

int WriteJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console)
{
    ConsoleView view(console, false);
    s.chip.write(part, image.plan, nullptr, view);
    return kSuccess;
}

int ReadJob(Session& s, const DevicePart& part, ImageText& out, Console& console)
{
    ConsoleView view(console, false);
    s.chip.read(part, out, view);
    return kSuccess;
}

int VerifyJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console, bool stopOnMismatch)
{
    ConsoleView view(console, stopOnMismatch);
    return VerifyStatus(s.chip.verify(part, image.plan, nullptr, view), false, console);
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
    ConsoleView view(console, false);
    s.chip.lock(part, bits[0], bits[1], bits[2], view);
    return kSuccess;
}

int CwvJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console, bool stopOnMismatch)
{
    ConsoleView view(console, stopOnMismatch);
    const CwvOutcome o = s.chip.clearWriteVerify(part, image.plan, nullptr, view);
    return o.verified ? VerifyStatus(o.verify, true, console) : kSuccess;
}

} // namespace zandor::cli

#include "cli/ChipJobs.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "chip/ChipCommands.h"
#include "chip/ChipSignature.h"
#include "words/ChipWords.h"
#include "words/ImageWords.h"
#include "image/ByteMap.h"
#include "platform/StopSignals.h"

namespace zandor::cli {

namespace {

// After a programming run: the pulses the chip did not take at once.
void PulseReport(ChipStation& s, Console& console)
{
    RunReport& run = console.run();
    run.disturbedPulses = s.state.disturbedPulses;
    run.pulseRetries = s.state.pulseRetries;
    if (s.state.disturbedPulses != 0)
        console.message(Plural(s.state.disturbedPulses, "programming pulse was", "programming pulses were") +
                        " disturbed and given again (" + Plural(s.state.pulseRetries, "retry", "retries") + ")");
}

// Why a write that was to be verified was not: the board cannot read back.
std::string NoReadBackReason(const ChipStation& s)
{
    return s.probe().outputOnly ? "the port cannot read back" : "reading back is switched off (--no-bidi)";
}

// "4096 bytes written (12 bytes of FF needed no pulse)", for the command's line.
std::string WrittenLine(ChipStation& s, const OpenedImage& image, Console& console)
{
    const size_t erased = s.skipsErasedBytes() ? ErasedBytes(image.bytes) : 0;
    RunReport& run = console.run();
    run.bytes = image.bytes.byteTotal;
    run.skippedErased = static_cast<int64_t>(erased);
    std::string line = Plural(image.bytes.byteTotal, "byte", "bytes") + " written";
    if (erased != 0)
        line += " (" + Plural(erased, "byte", "bytes") + " of FF needed no pulse)";
    return line;
}

// The verdict of a verification, with what the differing bytes suggest.
// `wrote`: the command programmed the bytes itself just before;
// `erasedFirst`: it erased the chip before that.
JobEnd VerifyVerdict(const VerifyOutcome& o, const ByteSegments& image, Console& console, const char* command,
                     bool wrote, bool erasedFirst = false)
{
    console.run().bytes = image.byteTotal;
    const std::optional<Failure> differences = VerifyFailure(o, command);
    if (!differences) {
        console.run().result = "verified";
        console.message(std::string(command) + ": all " + Plural(image.byteTotal, "byte", "bytes") + " match");
        return std::nullopt;
    }
    console.run().result = "differences";
    console.verdict(*differences);
    if (o.complete)
        for (const std::string& hint :
             DifferenceHints(LookOfDifferences(image, o.differences), wrote, erasedFirst, console.boardNote()))
            console.message(hint);
    return differences;
}

// The update's view: the write of the differing bytes, then their
// verification, with the pulses the chip did not take at once said between
// the two.
class UpdateView : public ConsoleView {
public:
    UpdateView(ChipStation& s, Console& console) : ConsoleView(console, false), s_(s), console_(console) {}
    void stageBegins(Stage stage) override
    {
        if (stage == Stage::Verify)
            PulseReport(s_, console_);
        ConsoleView::stageBegins(stage);
    }

private:
    ChipStation& s_;
    Console& console_;
};

} // namespace

const char* StageName(Stage stage)
{
    switch (stage) {
    case Stage::Erase: return "erase";
    case Stage::Write: return "write";
    case Stage::Verify: return "verify";
    case Stage::Read: return "read";
    case Stage::Lock: return "lock";
    case Stage::Signature: return "signature";
    }
    return "";
}

// Erase and lock bits are one sequence each: their begin and end for -vv,
// no bar. The signature read has its own -v line.
void ConsoleView::stageBegins(Stage stage)
{
    if (stage == Stage::Signature)
        return;
    console_.detail(2, std::string(StageName(stage)) + ": begins");
    if (!Walks(stage))
        return;
    if (stage == Stage::Verify)
        firstMismatch_ = console_.run().mismatches.size();
    console_.bar().begin(StageName(stage));
}

// Once standard output's reader has gone the run draws no bar either: it
// ends as quietly as SIGPIPE would have ended it.
void ConsoleView::progress(Stage, uint32_t done, uint32_t total)
{
    if (!console_.outputClosed())
        console_.bar().update(done, total);
}

bool ConsoleView::mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte)
{
    // Listed when the walk ends: it takes the records in file order, the
    // user reads them by address.
    console_.run().mismatches.push_back({address, chipByte, fileByte});
    return !stopOnMismatch_;
}

void ConsoleView::stageEnds(Stage stage, const StageEnd& end)
{
    if (stage == Stage::Signature)
        return;
    const std::string closing = std::string(StageName(stage)) + (end.completed ? ": done" : ": stopped") +
                                "; the closing sequence left the board idle";
    if (!Walks(stage)) {
        console_.detail(2, closing);
        return;
    }
    if (end.completed && !console_.outputClosed())
        console_.bar().end();
    else
        console_.bar().clearLine();
    if (stage == Stage::Verify) {
        auto& found = console_.run().mismatches;
        std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(firstMismatch_), found.end(),
                         [](const RunReport::Mismatch& a, const RunReport::Mismatch& b) {
                             return a.address < b.address;
                         });
        // A byte the file gives twice (with the same value) is compared
        // twice and listed once.
        found.erase(std::unique(found.begin() + static_cast<std::ptrdiff_t>(firstMismatch_), found.end(),
                                [](const RunReport::Mismatch& a, const RunReport::Mismatch& b) {
                                    return a.address == b.address;
                                }),
                    found.end());
        // A flood (an empty socket against a 4 KB image) is shown by its
        // first lines and a count; -v lists them all, --json keeps them all.
        const size_t count = found.size() - firstMismatch_;
        const size_t shown = console_.verbosity() >= 1 ? count : std::min(count, kMismatchListLimit);
        for (size_t i = firstMismatch_; i < firstMismatch_ + shown; ++i)
            console_.message(MismatchLine(found[i].address, found[i].chip, found[i].file));
        if (shown < count)
            console_.message("... and " + Thousands(static_cast<int64_t>(count - shown)) + " more; -v lists them all");
    }
    console_.detail(2, closing);
}

bool ConsoleView::stopRequested()
{
    return StopSignal() != 0;
}

std::string MismatchLine(uint16_t address, uint8_t chipByte, uint8_t fileByte)
{
    return Hex(address, 4) + ": chip " + Hex(chipByte, 2) + ", file " + Hex(fileByte, 2);
}

std::string ReadOutHint(const ByteMap& bytes)
{
    return zandor::ReadOutHint(LookOfReadOut(bytes));
}

int StatusOf(const JobEnd& end)
{
    return end ? ExitStatusOf(end->kind) : kSuccess;
}

JobEnd EraseJob(ChipStation& s, const DevicePart& part, Console& console)
{
    ConsoleView view(console, false);
    s.erase(part, view);
    console.run().result = "erased";
    console.message("erase: " + std::string(part.name) + " erased");
    return std::nullopt;
}

JobEnd WriteJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console, bool verify,
                bool stopOnMismatch)
{
    {
        ConsoleView view(console, false);
        s.write(part, image.bytes, view);
    }
    const std::string written = "write: " + WrittenLine(s, image, console);
    if (!verify || s.state.BidiMode != 1) {
        console.run().result = verify ? "written, not verified" : "written";
        console.message(written + ", not verified: " + (verify ? NoReadBackReason(s) : std::string("--no-verify")));
        PulseReport(s, console);
        return std::nullopt;
    }
    console.message(written);
    PulseReport(s, console);
    ConsoleView view(console, stopOnMismatch);
    const VerifyOutcome outcome = s.verify(part, image.bytes, view);
    const JobEnd end = VerifyVerdict(outcome, image.bytes, console, "write", true);
    if (!end) {
        console.run().result = "written and verified";
        return end;
    }
    if (const std::string notErased = NotErasedText(LookOfDifferences(image.bytes, outcome.differences));
        !notErased.empty())
        console.verdict(notErased);
    return end;
}

void ReadJob(ChipStation& s, const DevicePart& part, ByteMap& out, Console& console)
{
    ConsoleView view(console, false);
    s.read(part, out, view);
    console.run().bytes = part.memory;
}

JobEnd VerifyJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console,
                 bool stopOnMismatch)
{
    ConsoleView view(console, stopOnMismatch);
    return VerifyVerdict(s.verify(part, image.bytes, view), image.bytes, console, "verify", false);
}

JobEnd BlankJob(ChipStation& s, const DevicePart& part, Console& console)
{
    BlankOutcome o;
    {
        ConsoleView view(console, false);
        o = CheckBlank(s, part, view);
    }
    console.run().bytes = part.memory;
    const std::optional<Failure> notBlank = BlankFailure(o);
    if (!notBlank) {
        console.run().result = "blank";
        console.message("blank: every byte of " + std::string(part.name) + " reads FF");
        console.message(ReadOutHint(o.look));
        return std::nullopt;
    }
    console.run().result = "not blank";
    const std::vector<NonBlankByte>& found = o.nonBlank;
    for (size_t i = 0; i < found.size() && i < kBlankListLimit; ++i)
        console.message(Hex(found[i].address, 4) + ": chip " + Hex(found[i].value, 2) + ", not FF");
    if (found.size() > kBlankListLimit)
        console.message("... and " + std::to_string(found.size() - kBlankListLimit) + " more");
    console.verdict(*notBlank);
    if (const std::string hint = ReadOutHint(o.look); !hint.empty())
        console.message(hint);
    return notBlank;
}

JobEnd LockJob(ChipStation& s, const DevicePart& part, const bool (&bits)[3], Console& console)
{
    ConsoleView view(console, false);
    s.lock(part, bits[0], bits[1], bits[2], view);
    std::string list;
    for (int i = 0; i < 3; ++i)
        if (bits[i])
            list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
    console.run().result = "locked";
    const bool several = list.size() > 1;
    console.message(std::string("lock: lock bit") + (several ? "s " : " ") + list +
                    (several ? " programmed (the chip cannot report them back)"
                             : " programmed (the chip cannot report it back)"));
    PulseReport(s, console);
    return std::nullopt;
}

JobEnd CwvReport(ChipStation& s, const OpenedImage& image, Console& console, const CwvOutcome& o)
{
    const std::string written = WrittenLine(s, image, console);
    if (!o.verified) {
        console.run().result = "written, not verified";
        console.message("cwv: erased; " + written + ", not verified: " + NoReadBackReason(s));
        PulseReport(s, console);
        return std::nullopt;
    }
    console.message("cwv: erased; " + written);
    PulseReport(s, console);
    return VerifyVerdict(o.verify, image.bytes, console, "cwv", true, true);
}

JobEnd UpdateJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console)
{
    UpdatePlan plan;
    {
        ConsoleView view(console, false);
        plan = ReadForUpdate(s, part, image.bytes, view);
    }
    console.run().bytes = image.bytes.byteTotal;
    switch (plan.way) {
    case UpdatePlan::Way::Nothing:
        console.run().result = "unchanged";
        console.message("update: the chip already holds the image; nothing written");
        return std::nullopt;
    case UpdatePlan::Way::Full: {
        console.message("update: the image sets bits the chip has cleared: erase, write and verify");
        ConsoleView view(console, false);
        const UpdateOutcome o = CarryOutUpdate(s, part, image.bytes, plan, view);
        const JobEnd end = CwvReport(s, image, console, CwvOutcome{o.verified, o.verify});
        console.run().result = !end ? "erased, written and verified" : "differences";
        return end;
    }
    case UpdatePlan::Way::ChangedBytes: break;
    }
    console.message("update: " + Plural(plan.differing, "byte differs", "bytes differ") +
                    " and the image only clears bits: writing those bytes without an erase");
    UpdateOutcome o;
    {
        UpdateView view(s, console);
        o = CarryOutUpdate(s, part, image.bytes, plan, view);
    }
    // The read-out showed every other byte equal: the written ones are
    // verified.
    const JobEnd end = VerifyVerdict(o.verify, plan.changes, console, "update", true);
    if (!end)
        console.message("update: the other bytes were equal in the read-out");
    console.run().bytes = image.bytes.byteTotal;
    console.run().result = !end ? "bytes written and verified" : "differences";
    return end;
}

namespace {

IdOutcome ReadSignatureFor(ChipStation& s, const DevicePart& part, Console& console)
{
    ConsoleView view(console, false);
    IdOutcome o = ReadIdentity(s, part, view);
    console.run().signature = o.bytes;
    console.run().signatureRead = true;
    return o;
}

} // namespace

JobEnd IdJob(ChipStation& s, const DevicePart& part, Console& console)
{
    const IdOutcome o = ReadSignatureFor(s, part, console);
    console.report("signature at " + Hex(o.address, 4) + ": " + SignatureText(o.bytes));
    const SignatureMatch match = IdentifySignature(o.bytes);
    console.run().result = match.part ? std::string(match.part->name) : match.text;
    const JobEnd verdict = IdFailure(o, part);
    if (!verdict)
        console.report("id: " + match.text);
    else if (verdict->kind == FailureKind::SignatureNamesNoType)
        console.report(*verdict);
    else
        console.error(*verdict);
    return verdict;
}

std::optional<Failure> CheckIdentity(ChipStation& s, const DevicePart& part, Console& console, const char* command)
{
    const IdOutcome o = ReadSignatureFor(s, part, console);
    std::optional<Failure> refusal = IdentityRefusal(o, part, command);
    if (!refusal)
        console.detail(1, "signature: " + SignatureText(o.bytes) + ", " + IdentifySignature(o.bytes).text);
    return refusal;
}

} // namespace zandor::cli

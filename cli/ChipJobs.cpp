#include "cli/ChipJobs.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "chip/ChipSignature.h"
#include "words/ChipWords.h"
#include "cli/BlankCheck.h"
#include "cli/HexWords.h"
#include "cli/SignatureCheck.h"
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

std::string WrittenLine(ChipStation& s, const OpenedImage& image, Console& console, const char* command)
{
    const size_t erased = s.skipsErasedBytes() ? ErasedBytes(image.bytes) : 0;
    RunReport& run = console.run();
    run.bytes = image.bytes.byteTotal;
    run.skippedErased = static_cast<int64_t>(erased);
    std::string line = std::string(command) + ": " + Plural(image.bytes.byteTotal, "byte", "bytes") + " written";
    if (erased != 0)
        line += " (" + Plural(erased, "byte", "bytes") + " of FF needed no pulse)";
    return line;
}

// The verdict of a verification, with what the differing bytes suggest.
// `wrote`: the command programmed the bytes itself just before.
int VerifyVerdict(const VerifyOutcome& o, const ByteSegments& image, Console& console, const char* command, bool wrote)
{
    const auto& mismatches = console.run().mismatches;
    console.run().bytes = image.byteTotal;
    if (!o.differs) {
        console.run().result = "verified";
        console.message(std::string(command) + ": all " + Plural(image.byteTotal, "byte", "bytes") + " match");
        return kSuccess;
    }
    console.run().result = "differences";
    // A difference the console was not told of byte by byte is still one.
    std::string line = std::string(command) + ": " +
                       (mismatches.empty() ? std::string("the chip differs from the file")
                                           : Plural(mismatches.size(), "byte differs", "bytes differ") + ", first at " +
                                                 Hex(mismatches.front().address, 4));
    if (!o.complete)
        line += " (stopped there: --stop-on-mismatch)";
    console.verdict(line);
    if (o.complete) {
        // Every byte the file has and the chip lacks read the same value.
        const ByteMap bytes = BytesByAddress(image);
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
            size_t others = 0;
            for (uint32_t a = 0; a < ByteMap::kSpace; ++a)
                others += bytes.has(a) && bytes.at(a) != value;
            bool all = others == mismatches.size();
            for (const auto& m : mismatches)
                all = all && m.chip == value;
            if (all && value == 0)
                console.message(kLockBit2Hint);
            else if (all && wrote)
                console.message(std::string_view(command) == "cwv" ? kNothingProgrammedAfterEraseHint
                                                                    : kNothingProgrammedHint);
            else if (all)
                console.message(std::string(kCheckIdHint) + (console.boardNote().empty() ? "" : "; " + console.boardNote()));
        }
    }
    return kDifferences;
}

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

std::string Plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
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
    bool any = false, all00 = true, allFF = true;
    for (uint32_t a = 0; a < ByteMap::kSpace; ++a) {
        if (!bytes.has(a))
            continue;
        any = true;
        all00 = all00 && bytes.at(a) == 0x00;
        allFF = allFF && bytes.at(a) == 0xFF;
    }
    if (!any)
        return "";
    return all00 ? kLockBit2Hint : allFF ? kCheckIdHint : "";
}

int EraseJob(ChipStation& s, const DevicePart& part, Console& console)
{
    ConsoleView view(console, false);
    s.erase(part, view);
    console.run().result = "erased";
    console.message("erase: " + std::string(part.name) + " erased");
    return kSuccess;
}

int WriteJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console, bool verify,
             bool stopOnMismatch)
{
    {
        ConsoleView view(console, false);
        s.write(part, image.bytes, view);
    }
    const std::string written = WrittenLine(s, image, console, "write");
    if (!verify || s.state.BidiMode != 1) {
        console.run().result = verify ? "written, not verified" : "written";
        console.message(written + ", not verified: " + (verify ? NoReadBackReason(s) : std::string("--no-verify")));
        PulseReport(s, console);
        return kSuccess;
    }
    console.message(written);
    PulseReport(s, console);
    ConsoleView view(console, stopOnMismatch);
    const int status = VerifyVerdict(s.verify(part, image.bytes, view), image.bytes, console, "write", true);
    if (status == kSuccess) {
        console.run().result = "written and verified";
        return kSuccess;
    }
    // Programming only clears bits: a byte that needs a bit set that the
    // chip holds cleared shows that the chip was not erased.
    size_t needErase = 0;
    for (const auto& m : console.run().mismatches)
        needErase += (m.chip & m.file) != m.file;
    if (needErase != 0)
        console.verdict("write: the chip was not erased: " + Plural(needErase, "byte needs", "bytes need") +
                        " bits set that only an erase sets; cwv or update erases it first");
    return status;
}

int ReadJob(ChipStation& s, const DevicePart& part, ByteMap& out, Console& console)
{
    ConsoleView view(console, false);
    s.read(part, out, view);
    console.run().bytes = part.memory;
    return kSuccess;
}

int VerifyJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console, bool stopOnMismatch)
{
    ConsoleView view(console, stopOnMismatch);
    return VerifyVerdict(s.verify(part, image.bytes, view), image.bytes, console, "verify", false);
}

int BlankJob(ChipStation& s, const DevicePart& part, Console& console)
{
    ByteMap readOut;
    ReadJob(s, part, readOut, console);
    const std::vector<NonBlankByte> found = NonBlankBytes(readOut);
    const std::string chip(part.name);
    if (found.empty()) {
        console.run().result = "blank";
        console.message("blank: every byte of " + chip + " reads FF");
        console.message(kCheckIdHint);
        return kSuccess;
    }
    console.run().result = "not blank";
    for (size_t i = 0; i < found.size() && i < kBlankListLimit; ++i)
        console.message(Hex(found[i].address, 4) + ": chip " + Hex(found[i].value, 2) + ", not FF");
    if (found.size() > kBlankListLimit)
        console.message("... and " + std::to_string(found.size() - kBlankListLimit) + " more");
    console.verdict("blank: " + Plural(found.size(), "byte is", "bytes are") + " not FF, first at " +
                    Hex(found.front().address, 4));
    if (const std::string hint = ReadOutHint(readOut); !hint.empty())
        console.message(hint);
    return kDifferences;
}

int LockJob(ChipStation& s, const DevicePart& part, const bool (&bits)[3], Console& console)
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
    return kSuccess;
}

int CwvReport(ChipStation& s, const OpenedImage& image, Console& console, const CwvOutcome& o)
{
    std::string written = WrittenLine(s, image, console, "cwv");
    if (!o.verified) {
        console.run().result = "written, not verified";
        console.message("cwv: erased; " + written.substr(5) + ", not verified: " + NoReadBackReason(s));
        PulseReport(s, console);
        return kSuccess;
    }
    console.message("cwv: erased; " + written.substr(5));
    PulseReport(s, console);
    return VerifyVerdict(o.verify, image.bytes, console, "cwv", true);
}

int UpdateJob(ChipStation& s, const DevicePart& part, const OpenedImage& image, Console& console)
{
    ByteMap chip;
    ReadJob(s, part, chip, console);
    const ByteMap file = BytesByAddress(image.bytes);
    // What a cwv leaves: the image's bytes, FF everywhere else (where a map
    // holds no byte, it reads FF).
    ByteMap differing;
    bool differs = false, onlyClears = true;
    for (uint32_t a = 0; a < part.memory; ++a) {
        const uint8_t want = file.at(a), have = chip.at(a);
        if (want == have)
            continue;
        differs = true;
        differing.set(a, want);
        onlyClears = onlyClears && (have & want) == want;
    }
    // Bytes beyond the chip's memory cannot be compared: the full way.
    for (uint32_t a = part.memory; a < ByteMap::kSpace; ++a)
        onlyClears = onlyClears && !file.has(a);
    differs = differs || !onlyClears;
    console.run().bytes = image.bytes.byteTotal;
    if (!differs) {
        console.run().result = "unchanged";
        console.message("update: the chip already holds the image; nothing written");
        return kSuccess;
    }
    if (!onlyClears) {
        console.message("update: the image sets bits the chip has cleared: erase, write and verify");
        ConsoleView view(console, false);
        const int status = CwvReport(s, image, console, s.clearWriteVerify(part, image.bytes, view));
        console.run().result = status == kSuccess ? "erased, written and verified" : "differences";
        return status;
    }
    const size_t count = differing.count();
    const ByteSegments changes = SegmentsOf(differing);
    console.message("update: " + Plural(count, "byte differs", "bytes differ") +
                    " and the image only clears bits: writing those bytes without an erase");
    {
        ConsoleView view(console, false);
        s.write(part, changes, view);
    }
    PulseReport(s, console);
    // The read-out showed every other byte equal: the written ones are
    // verified.
    ConsoleView view(console, false);
    const int status = VerifyVerdict(s.verify(part, changes, view), changes, console, "update", true);
    if (status == kSuccess)
        console.message("update: the other bytes were equal in the read-out");
    console.run().bytes = image.bytes.byteTotal;
    console.run().result = status == kSuccess ? "bytes written and verified" : "differences";
    return status;
}

int IdJob(ChipStation& s, const DevicePart& part, Console& console)
{
    ConsoleView view(console, false);
    const std::vector<uint8_t> bytes = s.readSignature(part, view);
    RunReport& run = console.run();
    run.signature = bytes;
    run.signatureRead = true;
    const SignatureMatch match = IdentifySignature(bytes);
    console.report("signature at " + Hex(SignatureOf(part).address, 4) + ": " + SignatureText(bytes));
    run.result = match.part ? std::string(match.part->name) : match.text;
    if (!match.part) {
        console.report("id: " + match.text);
        return kTrouble;
    }
    if (match.part != &part) {
        console.error("id: the chip's signature names " + match.text + ", not " + std::string(part.name) +
                      " (--chip)");
        return kDifferences;
    }
    console.report("id: " + match.text);
    return kSuccess;
}

std::string IdentityRefusal(ChipStation& s, const DevicePart& part, Console& console, const char* command)
{
    ConsoleView view(console, false);
    const std::vector<uint8_t> bytes = s.readSignature(part, view);
    console.run().signature = bytes;
    console.run().signatureRead = true;
    const SignatureMatch match = IdentifySignature(bytes);
    if (match.part == &part) {
        console.detail(1, "signature: " + SignatureText(bytes) + ", " + match.text);
        return "";
    }
    if (match.part)
        return std::string(command) + ": the chip's signature " + SignatureText(bytes) + " names " + match.text +
               ", not " + std::string(part.name) + " (--chip); nothing was done (--no-check-id goes on anyway)";
    // An empty socket, a chip of the other family, a board whose signature
    // mode does not answer or that has no power: erasing or writing then
    // changes nothing the user meant, or a chip nobody asked for.
    return UnknownSignatureRefusal(command, bytes, part);
}

} // namespace zandor::cli

#include "cli/ChipJobs.h"

#include <cstdio>

#include "chip/ChipSignature.h"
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

std::string Hex(unsigned value, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
    return buf;
}

std::string Plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}


// The console side of a chip command: the progress bar while a walk runs,
// every differing byte as one line, and Ctrl-C taken as a stop request.
// Each job says what happened in its own words.
class ConsoleView : public CommandUi {
public:
    ConsoleView(Console& console, bool stopOnMismatch) : console_(console), stopOnMismatch_(stopOnMismatch) {}

    void stageBegins(Stage stage) override
    {
        console_.run().stage = StageName(stage);
        console_.bar().begin(StageName(stage));
    }
    void progress(Stage, uint32_t done, uint32_t total) override { console_.bar().update(done, total); }
    bool mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte) override
    {
        console_.message(MismatchLine(address, chipByte, fileByte));
        console_.run().mismatches.push_back({address, chipByte, fileByte});
        return !stopOnMismatch_;
    }
    void stageEnds(Stage, const StageEnd& end) override
    {
        if (end.completed)
            console_.bar().end();
        else
            console_.bar().clearLine();
    }
    bool stopRequested() override { return StopSignal() != 0; }

private:
    Console& console_;
    bool stopOnMismatch_;
};

// The data bytes of the checked image by address (-1 where it has none).
std::vector<int> ImageBytes(const WalkPlan& plan)
{
    std::vector<int> bytes(0x10000, -1);
    for (const auto& r : plan.records) {
        if (!r.carriesCode)
            continue;
        const unsigned start = (static_cast<unsigned>(r.addrHigh) << 8) + r.addrLow;
        for (size_t i = 0; i < r.bytes.size(); ++i)
            bytes[(start + i) & 0xFFFF] = r.bytes[i];
    }
    return bytes;
}

size_t ErasedBytes(const WalkPlan& plan)
{
    size_t n = 0;
    for (const auto& r : plan.records)
        if (r.carriesCode)
            for (uint8_t b : r.bytes)
                n += b == 0xFF;
    return n;
}

// After a programming run: the pulses the chip did not take at once.
void PulseReport(Session& s, Console& console)
{
    RunReport& run = console.run();
    run.disturbedPulses = s.state.disturbedPulses;
    run.pulseRetries = s.state.pulseRetries;
    if (s.state.disturbedPulses != 0)
        console.message(Plural(s.state.disturbedPulses, "programming pulse was", "programming pulses were") +
                        " disturbed and given again (" + Plural(s.state.pulseRetries, "retry", "retries") + ")");
}

std::string WrittenLine(Session& s, const OpenedImage& image, Console& console, const char* command)
{
    const size_t erased = s.chip.skipsErasedBytes() ? ErasedBytes(image.plan) : 0;
    RunReport& run = console.run();
    run.bytes = image.plan.byteTotal;
    run.skippedErased = static_cast<int64_t>(erased);
    std::string line = std::string(command) + ": " + Plural(image.plan.byteTotal, "byte", "bytes") + " written";
    if (erased != 0)
        line += " (" + Plural(erased, "byte", "bytes") + " of FF needed no pulse)";
    return line;
}

// The verdict of a verification, with what the differing bytes suggest.
int VerifyVerdict(const VerifyOutcome& o, const OpenedImage& image, Console& console, const char* command)
{
    const auto& mismatches = console.run().mismatches;
    console.run().bytes = image.plan.byteTotal;
    if (!o.differs || mismatches.empty()) {
        console.run().result = "verified";
        console.message(std::string(command) + ": all " + Plural(image.plan.byteTotal, "byte", "bytes") + " match");
        return kSuccess;
    }
    console.run().result = "differences";
    std::string line = std::string(command) + ": " +
                       Plural(mismatches.size(), "byte differs", "bytes differ") + ", first at " +
                       Hex(mismatches.front().address, 4);
    if (!o.complete)
        line += " (stopped there: --stop-on-mismatch)";
    console.message(line);
    if (o.complete) {
        // Every byte the file has and the chip lacks read the same value.
        const std::vector<int> bytes = ImageBytes(image.plan);
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
            size_t others = 0;
            for (int b : bytes)
                others += b >= 0 && b != value;
            bool all = others == mismatches.size();
            for (const auto& m : mismatches)
                all = all && m.chip == value;
            if (all)
                console.message(value == 0 ? kLockBit2Hint : kCheckIdHint);
        }
    }
    return kDifferences;
}

// Intel HEX lines of the given bytes: 16-byte records over each run of
// consecutive addresses, then the end record.
std::vector<std::string> HexLines(const std::vector<int>& bytes)
{
    std::vector<std::string> lines;
    size_t a = 0;
    while (a < bytes.size()) {
        if (bytes[a] < 0) {
            ++a;
            continue;
        }
        const size_t start = a;
        std::string data;
        unsigned sum = static_cast<unsigned>((start >> 8) + (start & 0xFF));
        size_t n = 0;
        for (; a < bytes.size() && bytes[a] >= 0 && n < 16; ++a, ++n) {
            char pair[16];
            std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>(bytes[a]));
            data += pair;
            sum += static_cast<unsigned>(bytes[a]);
        }
        sum += static_cast<unsigned>(n);
        char head[16], tail[16];
        std::snprintf(head, sizeof head, ":%02X%04X00", static_cast<unsigned>(n), static_cast<unsigned>(start));
        std::snprintf(tail, sizeof tail, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        lines.push_back(head + data + tail);
    }
    lines.push_back(":00000001FF");
    return lines;
}

} // namespace

std::string MismatchLine(uint16_t address, uint8_t chipByte, uint8_t fileByte)
{
    return Hex(address, 4) + ": chip " + Hex(chipByte, 2) + ", file " + Hex(fileByte, 2);
}

std::vector<int> ReadOutBytes(const ImageText& readOut)
{
    std::vector<int> bytes(0x10000, -1);
    // Every byte the read-out holds: its FF bytes too, so list them all.
    for (const auto& line : readOut.lines()) {
        auto pair = [&line](size_t pos) -> int {
            if (pos + 2 > line.size())
                return -1;
            const auto v = ImageText::PairValue("$" + line.substr(pos, 2));
            return v ? *v : -1;
        };
        if (line.empty() || line[0] != ':' || pair(7) != 0)
            continue;
        const int count = pair(1), high = pair(3), low = pair(5);
        if (count < 0 || high < 0 || low < 0)
            continue;
        for (int i = 0; i < count; ++i) {
            const int v = pair(9 + 2 * static_cast<size_t>(i));
            if (v < 0)
                break;
            bytes[static_cast<size_t>((high << 8 | low) + i) & 0xFFFF] = v;
        }
    }
    return bytes;
}

std::string ReadOutHint(const ImageText& readOut)
{
    bool any = false, all00 = true, allFF = true;
    for (int b : ReadOutBytes(readOut)) {
        if (b < 0)
            continue;
        any = true;
        all00 = all00 && b == 0x00;
        allFF = allFF && b == 0xFF;
    }
    if (!any)
        return "";
    return all00 ? kLockBit2Hint : allFF ? kCheckIdHint : "";
}

int EraseJob(Session& s, const DevicePart& part, Console& console)
{
    ConsoleView view(console, false);
    s.chip.erase(part, view);
    console.run().result = "erased";
    console.message("erase: " + std::string(part.name) + " erased");
    return kSuccess;
}

int WriteJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console)
{
    ConsoleView view(console, false);
    s.chip.write(part, image.plan, nullptr, view);
    console.run().result = "written";
    console.message(WrittenLine(s, image, console, "write") + ", not verified (verify or cwv checks them)");
    PulseReport(s, console);
    return kSuccess;
}

int ReadJob(Session& s, const DevicePart& part, ImageText& out, Console& console)
{
    ConsoleView view(console, false);
    s.chip.read(part, out, view);
    console.run().bytes = part.memory;
    return kSuccess;
}

int VerifyJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console, bool stopOnMismatch)
{
    ConsoleView view(console, stopOnMismatch);
    return VerifyVerdict(s.chip.verify(part, image.plan, nullptr, view), image, console, "verify");
}

int BlankJob(Session& s, const DevicePart& part, Console& console)
{
    ImageText readOut;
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
    console.message("blank: " + Plural(found.size(), "byte is", "bytes are") + " not FF, first at " +
                    Hex(found.front().address, 4));
    if (const std::string hint = ReadOutHint(readOut); !hint.empty())
        console.message(hint);
    return kDifferences;
}

int LockJob(Session& s, const DevicePart& part, const bool (&bits)[3], Console& console)
{
    ConsoleView view(console, false);
    s.chip.lock(part, bits[0], bits[1], bits[2], view);
    std::string list;
    for (int i = 0; i < 3; ++i)
        if (bits[i])
            list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
    console.run().result = "locked";
    console.message(std::string("lock: lock bit") + (list.size() > 1 ? "s " : " ") + list +
                    " programmed (the chip cannot report them back)");
    PulseReport(s, console);
    return kSuccess;
}

int CwvJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console, bool stopOnMismatch)
{
    ConsoleView view(console, stopOnMismatch);
    const CwvOutcome o = s.chip.clearWriteVerify(part, image.plan, nullptr, view);
    std::string written = WrittenLine(s, image, console, "cwv");
    if (!o.verified) {
        console.run().result = "written, not verified";
        console.message("cwv: erased; " + written.substr(5) + ", not verified: " +
                        (s.probe.outputOnly ? "the port cannot read back"
                                            : "reading back is switched off (--no-bidi)"));
        PulseReport(s, console);
        return kSuccess;
    }
    console.message("cwv: erased; " + written.substr(5));
    PulseReport(s, console);
    return VerifyVerdict(o.verify, image, console, "cwv");
}

int UpdateJob(Session& s, const DevicePart& part, const OpenedImage& image, Console& console)
{
    ImageText readOut;
    ReadJob(s, part, readOut, console);
    const std::vector<int> chip = ReadOutBytes(readOut), file = ImageBytes(image.plan);
    // What a cwv leaves: the image's bytes, FF everywhere else.
    std::vector<int> differing(part.memory, -1);
    bool differs = false, onlyClears = true;
    for (size_t a = 0; a < part.memory; ++a) {
        const int want = file[a] < 0 ? 0xFF : file[a];
        const int have = chip[a] < 0 ? 0xFF : chip[a];
        if (want == have)
            continue;
        differs = true;
        differing[a] = want;
        onlyClears = onlyClears && (have & want) == want;
    }
    // Bytes beyond the chip's memory cannot be compared: the full way.
    for (size_t a = part.memory; a < file.size(); ++a)
        onlyClears = onlyClears && file[a] < 0;
    differs = differs || !onlyClears;
    console.run().bytes = image.plan.byteTotal;
    if (!differs) {
        console.run().result = "unchanged";
        console.message("update: the chip already holds the image; nothing written");
        return kSuccess;
    }
    if (!onlyClears) {
        console.message("update: the image sets bits the chip has cleared: erase, write and verify");
        const int status = CwvJob(s, part, image, console, false);
        console.run().result = status == kSuccess ? "erased, written and verified" : "differences";
        return status;
    }
    size_t count = 0;
    for (int b : differing)
        count += b >= 0;
    OpenedImage changes;
    changes.path = image.path;
    changes.text.setLines(HexLines(differing));
    if (std::string refusal = PlanImage(changes, part); !refusal.empty())
        throw CommandError(refusal);
    console.message("update: " + Plural(count, "byte differs", "bytes differ") +
                    " and the image only clears bits: writing those bytes without an erase");
    {
        ConsoleView view(console, false);
        s.chip.write(part, changes.plan, nullptr, view);
    }
    PulseReport(s, console);
    // The read-out showed every other byte equal: the written ones are
    // verified.
    ConsoleView view(console, false);
    const int status = VerifyVerdict(s.chip.verify(part, changes.plan, nullptr, view), changes, console, "update");
    if (status == kSuccess)
        console.message("update: the other bytes were equal in the read-out");
    console.run().bytes = image.plan.byteTotal;
    console.run().result = status == kSuccess ? "bytes written and verified" : "differences";
    return status;
}

int IdJob(Session& s, const DevicePart& part, Console& console)
{
    ConsoleView view(console, false);
    const std::vector<uint8_t> bytes = s.chip.readSignature(part, view);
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
    console.report("id: " + match.text);
    return kSuccess;
}

std::string IdentityRefusal(Session& s, const DevicePart& part, Console& console)
{
    ConsoleView view(console, false);
    const std::vector<uint8_t> bytes = s.chip.readSignature(part, view);
    console.run().signature = bytes;
    console.run().signatureRead = true;
    const SignatureMatch match = IdentifySignature(bytes);
    if (match.part == &part)
        return "";
    if (!match.part)
        return "--check-id: " + match.text;
    return "--check-id: the chip's signature " + SignatureText(bytes) + " names " + match.text + ", not " +
           std::string(part.name);
}

} // namespace zandor::cli

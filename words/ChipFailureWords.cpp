// The words of the Chip area's failures: a command that ended early (its
// stage and what the chip holds are worded by FaultText, words/ChipWords.h,
// from the ChipFault itself), the verdicts of zandor-cli's chip commands,
// and what stops a chip command before the chip is touched. The window
// shows only the first kind of them, in its own texts; the others are
// zandor-cli's, and the window reader gets the same line.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/ChipTypes.h"
#include "base/Hex.h"
#include "chip/ChipFindings.h"
#include "chip/ChipSignature.h"
#include "words/FailureWords.h"
#include "words/ImageWords.h"

namespace zandor {

namespace {


// "cwv: " before the words of a failure that names its command.
std::string CommandPrefix(const Failure& f)
{
    return f.command.empty() ? std::string() : f.command + ": ";
}

std::vector<uint8_t> ReadBytes(const Failure& f)
{
    return SignatureBytes(f.actual.value_or(0), static_cast<size_t>(f.count.value_or(0)));
}

// The type --chip names: the one whose signature the failure expected.
const DevicePart* ChosenPart(const Failure& f)
{
    const std::vector<uint8_t> bytes = SignatureBytes(f.expected.value_or(0), static_cast<size_t>(f.count.value_or(0)));
    return PartOfSignature(bytes);
}

std::string ChosenName(const Failure& f)
{
    const DevicePart* chosen = ChosenPart(f);
    return chosen ? std::string(chosen->name) : std::string("--chip's type");
}

std::string NamedName(const Failure& f)
{
    const DevicePart* named = PartOfSignature(ReadBytes(f));
    return named ? std::string(named->name) : SignatureText(ReadBytes(f));
}

constexpr const char* kWayOut = "; nothing was done (-F or --no-check-id goes on without the check)";

// The chip's pin that carries data bit `bit` in programming mode and the
// PC's data line it reaches (sim/Wiring.h): P1.n on the 20-pin chips, whose
// bits travel reversed (P1.0 on D7), P0.n on the 40-pin ones (P0.0 on D0).
std::string DataLine(const DevicePart& part, int bit)
{
    const int line = part.is20Pin() ? 7 - bit : bit;
    return std::string(part.is20Pin() ? "P1." : "P0.") + std::to_string(bit) + ", the port's D" + std::to_string(line);
}

std::string Ordinal(size_t i)
{
    static const char* const kWords[] = {"first", "second", "third"};
    return i < 3 ? kWords[i] : std::to_string(i + 1) + "th";
}

// "AT89C2051's 1E 21" and "bit 1 of the second byte (P1.1, the port's D6)".
std::string TypeSignature(const OneBitOff& n)
{
    return std::string(n.part->name) + "'s " + SignatureText(n.part->signature.bytes);
}

std::string WrongBit(const OneBitOff& n)
{
    return "bit " + std::to_string(n.bit) + " of the " + Ordinal(n.byte) + " byte (" + DataLine(*n.part, n.bit) + ")";
}

// The family that is not `chosen`'s, in words.
std::string OtherFamily(const DevicePart& chosen)
{
    std::string names;
    for (const auto& part : kDeviceParts)
        if (part.family != chosen.family)
            names += (names.empty() ? "" : ", ") + std::string(part.name);
    return std::string(chosen.is20Pin() ? "a 40-pin chip (" : "a 20-pin chip (") + names + ") where --chip names the " +
           (chosen.is20Pin() ? "20-pin " : "40-pin ") + std::string(chosen.name);
}

// Why a command stops when the signature read for --chip names no type:
// the likely causes, or the line a bad contact likely is on when the bytes
// are one bit off a type's; and the way out.
std::string NoTypeRefusal(const Failure& f)
{
    const std::vector<uint8_t> bytes = ReadBytes(f);
    const std::string read = CommandPrefix(f) + "the signature at " + CliHex(f.address.value_or(0), 4) + " reads " +
                             SignatureText(bytes);
    const DevicePart* chosen = ChosenPart(f);
    if (!chosen)
        return read + ", which names no chip type" + kWayOut;
    const std::vector<OneBitOff> near = OneBitAway(bytes, *chosen);
    if (near.size() == 1)
        return read + ": " + TypeSignature(near.front()) + " with " + WrongBit(near.front()) +
               " wrong: likely a bad contact on that line (reseat the chip, check the socket)" + kWayOut;
    if (!near.empty()) {
        std::string list;
        for (size_t i = 0; i < near.size(); ++i)
            list += std::string(i == 0 ? "" : i + 1 == near.size() ? " or " : ", ") + TypeSignature(near[i]) +
                    " in " + WrongBit(near[i]);
        return read + ": one bit off " + list +
               ": likely a bad contact on one of those lines (reseat the chip, check the socket)" + kWayOut;
    }
    return read + ", which names no chip type; likely: no chip in the socket, " + OtherFamily(*chosen) +
           ", a board without signature mode, or the board not powered" + kWayOut;
}

// "verify: 3 bytes differ, first at 0x01A3".
std::string DifferencesText(const Failure& f)
{
    if (!f.count)
        return CommandPrefix(f) + "the chip differs from the file";
    return CommandPrefix(f) + Plural(*f.count, "byte differs", "bytes differ") + ", first at " +
           CliHex(f.address.value_or(0), 4);
}

// A chip of a production run that failed (command "production"), as its
// line says after "failed (no chip): "; nullopt for a kind it words as
// every command does.
std::optional<std::string> ProductionVerdict(const Failure& f)
{
    constexpr const char* kUntouched = "; nothing was erased or written";
    const std::vector<uint8_t> bytes = ReadBytes(f);
    switch (f.kind) {
    case FailureKind::SignatureNamesNoType:
        if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; }))
            return "no chip answers (the signature reads " + SignatureText(bytes) + ")" + kUntouched;
        return "the signature " + SignatureText(bytes) + " names none of the " + ChipTypeCount() + " types" +
               kUntouched;
    case FailureKind::SignatureOtherType:
        return "the signature " + SignatureText(bytes) + " names " + NamedName(f) + ", not " + ChosenName(f) +
               kUntouched;
    case FailureKind::VerifyDifferences:
    case FailureKind::VerifyStoppedAtDifference:
        // The chip's image is the file's with its serial number.
        if (!f.count)
            return std::string("the chip differs from the image");
        return Plural(*f.count, "byte differs", "bytes differ") + ", first at " + CliHex(f.address.value_or(0), 4);
    case FailureKind::ReadBackOutputOnly:
    case FailureKind::ReadBackSwitchedOff: return std::string("the chip was written but not read back");
    default: return std::nullopt;
    }
}

} // namespace

std::string ChipFailureText(const Failure& f, FaultReader reader)
{
    if (f.command == "production")
        if (const std::optional<std::string> verdict = ProductionVerdict(f))
            return *verdict;
    switch (f.kind) {
    case FailureKind::ChipStopped:
    case FailureKind::ChipPortFailed:
    case FailureKind::PulseOverran: {
        // Without its stage and what the chip holds (the ChipFault has them).
        const ChipFault fault =
            f.kind == FailureKind::ChipPortFailed ? ChipFault::PortFailure(ChipFault::PortFailureOf(f))
            : f.kind == FailureKind::PulseOverran
                ? ChipFault::PulseOverrun(static_cast<uint16_t>(f.address.value_or(0)), f.actual.value_or(0))
                : ChipFault(FailureKind::ChipStopped);
        return FaultText(fault, reader);
    }
    case FailureKind::VerifyDifferences: return DifferencesText(f);
    case FailureKind::VerifyStoppedAtDifference:
        return DifferencesText(f) + " (stopped there: --stop-on-mismatch)";
    case FailureKind::NotBlank:
        return "blank: " + Plural(f.count.value_or(0), "byte is", "bytes are") + " not FF, first at " +
               CliHex(f.address.value_or(0), 4);
    case FailureKind::SignatureNamesNoType: return CommandPrefix(f) + IdentifySignature(ReadBytes(f)).text;
    case FailureKind::SignatureOtherType:
        return CommandPrefix(f) + "the chip's signature names " + NamedName(f) + ", not " + ChosenName(f) + " (--chip)";
    case FailureKind::RefusedNoType: return NoTypeRefusal(f);
    case FailureKind::RefusedOtherType:
        return CommandPrefix(f) + "the chip's signature " + SignatureText(ReadBytes(f)) + " names " + NamedName(f) +
               ", not " + ChosenName(f) + " (--chip); nothing was done (--no-check-id goes on anyway)";
    case FailureKind::ReadBackPartial:
        return CommandPrefix(f) + kPartlyReadBack + "; reads cannot be trusted" +
               (f.command.empty() ? "" : "; nothing was done (--no-bidi writes without reading back)");
    case FailureKind::ReadBackOutputOnly:
        return CommandPrefix(f) + "the port is output-only (the probe read back 03): the chip cannot be read";
    case FailureKind::ReadBackSwitchedOff: return CommandPrefix(f) + "reading back is switched off (--no-bidi)";
    default: return f.detail;
    }
}

} // namespace zandor

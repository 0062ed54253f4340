#include "chip/ChipCommands.h"

#include "chip/ChipSignature.h"

namespace zandor {

BlankOutcome CheckBlank(ChipStation& s, const DevicePart& part, CommandUi& ui)
{
    ByteMap readOut;
    s.read(part, readOut, ui);
    return BlankOutcome{NonBlankBytes(readOut), LookOfReadOut(readOut)};
}

IdOutcome ReadIdentity(ChipStation& s, const DevicePart& part, CommandUi& ui)
{
    IdOutcome o;
    o.bytes = s.readSignature(part, ui);
    o.address = SignatureOf(part).address;
    o.named = o.bytes.empty() ? nullptr : PartOfSignature(o.bytes);
    return o;
}

UpdatePlan ReadForUpdate(ChipStation& s, const DevicePart& part, const ByteSegments& image, CommandUi& ui)
{
    ByteMap chip;
    s.read(part, chip, ui);
    return PlanUpdate(part, chip, image);
}

UpdateOutcome CarryOutUpdate(ChipStation& s, const DevicePart& part, const ByteSegments& image,
                             const UpdatePlan& plan, CommandUi& ui)
{
    UpdateOutcome o;
    switch (plan.way) {
    case UpdatePlan::Way::Nothing: break;
    case UpdatePlan::Way::ChangedBytes:
        s.write(part, plan.changes, ui);
        o.verify = s.verify(part, plan.changes, ui);
        o.verified = true;
        break;
    case UpdatePlan::Way::Full: {
        CwvOutcome cwv = s.clearWriteVerify(part, image, ui);
        o.verify = std::move(cwv.verify);
        o.verified = cwv.verified;
        break;
    }
    }
    return o;
}

namespace {

// The signature fields of a failure: the bytes read, where, and --chip's.
Failure SignatureFailure(FailureKind kind, const IdOutcome& o, const DevicePart& chosen)
{
    Failure f;
    f.kind = kind;
    f.address = o.address;
    f.actual = SignatureValue(o.bytes);
    f.count = static_cast<int64_t>(o.bytes.size());
    f.expected = SignatureValue(SignatureOf(chosen).bytes);
    return f;
}

} // namespace

std::optional<Failure> VerifyFailure(const VerifyOutcome& o, const std::string& command)
{
    if (!o.differs)
        return std::nullopt;
    Failure f;
    f.kind = o.complete ? FailureKind::VerifyDifferences : FailureKind::VerifyStoppedAtDifference;
    f.command = command;
    // A difference the front-end was not told of byte by byte is still one.
    if (!o.differences.empty()) {
        f.address = o.differences.front().address;
        f.expected = o.differences.front().file;
        f.actual = o.differences.front().chip;
        f.count = static_cast<int64_t>(o.differences.size());
    }
    return f;
}

std::optional<Failure> BlankFailure(const BlankOutcome& o)
{
    if (o.nonBlank.empty())
        return std::nullopt;
    Failure f;
    f.kind = FailureKind::NotBlank;
    f.address = o.nonBlank.front().address;
    f.actual = o.nonBlank.front().value;
    f.count = static_cast<int64_t>(o.nonBlank.size());
    return f;
}

std::optional<Failure> IdFailure(const IdOutcome& o, const DevicePart& chosen)
{
    if (o.named == &chosen)
        return std::nullopt;
    Failure f = SignatureFailure(o.named ? FailureKind::SignatureOtherType : FailureKind::SignatureNamesNoType, o,
                                 chosen);
    f.command = "id";
    return f;
}

std::optional<Failure> IdentityRefusal(const IdOutcome& o, const DevicePart& chosen, const std::string& command)
{
    if (o.named == &chosen)
        return std::nullopt;
    // An empty socket, a chip of the other family, a board whose signature
    // mode does not answer or that has no power: erasing or writing then
    // changes nothing the user meant, or a chip nobody asked for.
    Failure f = SignatureFailure(o.named ? FailureKind::RefusedOtherType : FailureKind::RefusedNoType, o, chosen);
    f.command = command;
    return f;
}

std::optional<Failure> ReadBackFailure(const ChipStation& s)
{
    if (s.state.BidiMode == 1)
        return std::nullopt;
    Failure f;
    f.kind = s.probe().outputOnly ? FailureKind::ReadBackOutputOnly : FailureKind::ReadBackSwitchedOff;
    return f;
}

std::optional<Failure> UntrustedReadBack(const ChipStation& s)
{
    if (!s.probe().pullupWarning)
        return std::nullopt;
    Failure f;
    f.kind = FailureKind::ReadBackPartial;
    return f;
}

} // namespace zandor

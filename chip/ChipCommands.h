#pragma once
// The commands made of the station's stages (chip/ChipStation.h), for every
// front-end: the blank check, the chip's identity, update, and the checks
// before a command. Each returns what it found; the verdicts are failure
// values (base/Failure.h) that words/ words for each front-end.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "chip/ChipFindings.h"
#include "chip/ChipStation.h"

namespace zandor {

// Read Chip, then every byte compared with FF.
struct BlankOutcome {
    std::vector<NonBlankByte> nonBlank;   // by address; empty: blank
    ReadOutLook look = ReadOutLook::Empty;
};
BlankOutcome CheckBlank(ChipStation& s, const DevicePart& part, CommandUi& ui);

// The signature bytes of `part`'s family and the type they name.
struct IdOutcome {
    std::vector<uint8_t> bytes;
    uint16_t address = 0;               // where they were read
    const DevicePart* named = nullptr;  // the type whose signature they are; nullptr: none
};
IdOutcome ReadIdentity(ChipStation& s, const DevicePart& part, CommandUi& ui);

// Update, in two steps so that a front-end can say what it will do before
// it does it: the read-out and the plan, then the plan carried out (nothing;
// the differing bytes written and verified, the read-out showed the others
// equal; or ChipStation::clearWriteVerify).
UpdatePlan ReadForUpdate(ChipStation& s, const DevicePart& part, const ByteSegments& image, CommandUi& ui);
struct UpdateOutcome {
    VerifyOutcome verify;   // ChangedBytes: of the changed bytes; Full: of the image, when it ran
    bool verified = false;  // the verification ran (Full: the port reads back)
};
UpdateOutcome CarryOutUpdate(ChipStation& s, const DevicePart& part, const ByteSegments& image,
                             const UpdatePlan& plan, CommandUi& ui);

// The verdicts, nullopt when the chip answered as hoped. `command` is the
// command the verdict ends ("verify", "cwv", "update", "write").
std::optional<Failure> VerifyFailure(const VerifyOutcome& o, const std::string& command);
std::optional<Failure> BlankFailure(const BlankOutcome& o);
// id: bytes that name no type, or another type than `chosen`.
std::optional<Failure> IdFailure(const IdOutcome& o, const DevicePart& chosen);

// The checks before a chip command, nullopt when it may go on. A signature
// read first that names another type than `chosen`, or none; `command` is
// the command it stops.
std::optional<Failure> IdentityRefusal(const IdOutcome& o, const DevicePart& chosen, const std::string& command);
// Why the chip cannot be read back on this station: the port is output-only
// or reading back is switched off. The failure names no command; the caller
// sets `command` to the one it stops.
std::optional<Failure> ReadBackFailure(const ChipStation& s);
// The board answered its probe only partly (no pull-up resistors): nothing
// read back can be trusted.
std::optional<Failure> UntrustedReadBack(const ChipStation& s);

} // namespace zandor

// The commands made of the station's stages, on the simulated board: what
// each finds in the chip it is given (an erased chip, one programmed, one
// locked, an empty socket, another type, a data line stuck at a level) and
// the verdict it returns, with the exit status zandor-cli takes from it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "chip/ChipCommands.h"
#include "tests/chip/SimStation.h"

namespace zandor {
namespace {

using Bytes = std::map<uint16_t, uint8_t>;

// Says Yes to every differing byte, or No to the first (--stop-on-mismatch).
struct Answer : CommandUi {
    explicit Answer(bool goOn = true) : goOn(goOn) {}
    bool mismatch(uint16_t, uint8_t, uint8_t) override { return goOn; }
    bool goOn;
};

// A simulated board with `chip` holding `memory` (FF elsewhere) and `locks`
// (bit0: lock bit 1, ...), the station started on it.
struct Rig {
    Rig(const std::string& options, const Bytes& memory = {}, uint8_t locks = 0) : sim(options)
    {
        if (!sim)
            return;
        std::vector<uint8_t> bytes(sim.board->memory().size(), 0xFF);
        for (const auto& [a, v] : memory)
            bytes.at(a) = v;
        sim.board->setMemory(bytes);
        sim.board->setLockBits(locks);
        sim.station->startUp(2394.9, false);
    }
    ChipStation& station() { return *sim.station; }
    std::vector<uint8_t> chip() const { return sim.board->memory(); }
    test::SimStation sim;
};

ByteSegments Image(const Bytes& bytes)
{
    ByteMap map;
    for (const auto& [a, v] : bytes)
        map.set(a, v);
    return SegmentsOf(map);
}

std::optional<FailureKind> KindOf(const std::optional<Failure>& f)
{
    return f ? std::optional<FailureKind>(f->kind) : std::nullopt;
}

TEST(ChipCommands, BlankCheckFindsTheFirstByteThatIsNotFF)
{
    struct Case {
        const char* what;
        std::string options;
        Bytes memory;
        uint8_t locks;
        size_t notFF;            // how many bytes are not FF
        uint32_t first;          // the first of them
        uint8_t firstValue;
        ReadOutLook look;
    };
    const Case cases[] = {
        {"erased", "chip=AT89C2051", {}, 0, 0, 0, 0, ReadOutLook::AllFF},
        // An empty socket reads as an erased chip does: the look says so.
        {"empty socket", "chip=AT89C2051,fault=nochip", {}, 0, 0, 0, 0, ReadOutLook::AllFF},
        {"three bytes", "chip=AT89C4051", {{0x0FFF, 0x7E}, {0x0010, 0x12}, {0x0011, 0xFE}}, 0, 3, 0x0010, 0x12,
         ReadOutLook::Mixed},
        // Lock bits 1 and 2: every byte reads 00, the chip is not blank.
        {"locked", "chip=AT89C51-12V", {}, 0b011, 4096, 0x0000, 0x00, ReadOutLook::All00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.options, c.memory, c.locks);
        ASSERT_TRUE(rig.sim);
        const DevicePart& part = *FindDevicePart(rig.sim.board->chipName());
        Answer ui;
        const BlankOutcome o = CheckBlank(rig.station(), part, ui);
        EXPECT_EQ(o.nonBlank.size(), c.notFF);
        EXPECT_EQ(o.look, c.look);
        const std::optional<Failure> verdict = BlankFailure(o);
        ASSERT_EQ(verdict.has_value(), c.notFF != 0);
        if (!verdict)
            continue;
        EXPECT_EQ(verdict->kind, FailureKind::NotBlank);
        EXPECT_EQ(verdict->address, c.first);
        EXPECT_EQ(verdict->actual, c.firstValue);
        EXPECT_EQ(verdict->count, static_cast<int64_t>(c.notFF));
        EXPECT_EQ(ExitStatusOf(verdict->kind), 1);
    }
}

TEST(ChipCommands, IdentityNamesTheTypeOrWhyNone)
{
    struct Case {
        const char* what;
        std::string options;
        const char* chosen;                 // --chip
        std::vector<uint8_t> read;          // the signature bytes read
        const char* named;                  // the type they name, nullptr: none
        std::optional<FailureKind> id;      // id's verdict
        std::optional<FailureKind> before;  // the refusal before another command
        std::vector<const char*> oneBitOff; // the types one bit away, --chip's first
    };
    const Case cases[] = {
        {"the type asked for", "chip=AT89C2051", "AT89C2051", {0x1E, 0x21}, "AT89C2051", std::nullopt, std::nullopt,
         {}},
        {"another type", "chip=AT89C4051", "AT89C2051", {0x1E, 0x41}, "AT89C4051", FailureKind::SignatureOtherType,
         FailureKind::RefusedOtherType, {}},
        {"empty socket", "chip=AT89C51-12V,fault=nochip", "AT89C51-12V", {0xFF, 0xFF, 0xFF}, nullptr,
         FailureKind::SignatureNamesNoType, FailureKind::RefusedNoType, {}},
        // D2 held low is bit 5 of a 20-pin chip's byte (its bits travel
        // reversed): 1E 01, one bit off every 20-pin type, --chip's first.
        {"data line stuck low", "chip=AT89C2051,fault=stuck:D2=0", "AT89C2051", {0x1E, 0x01}, nullptr,
         FailureKind::SignatureNamesNoType, FailureKind::RefusedNoType, {"AT89C2051", "AT89C1051", "AT89C4051"}},
        // D5 held high is bit 2: 1E 25, one bit off the AT89C2051 only.
        {"data line stuck high", "chip=AT89C2051,fault=stuck:D5=1", "AT89C2051", {0x1E, 0x25}, nullptr,
         FailureKind::SignatureNamesNoType, FailureKind::RefusedNoType, {"AT89C2051"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.options);
        ASSERT_TRUE(rig.sim);
        const DevicePart& chosen = *FindDevicePart(c.chosen);
        Answer ui;
        const IdOutcome o = ReadIdentity(rig.station(), chosen, ui);
        EXPECT_EQ(o.bytes, c.read);
        EXPECT_EQ(o.address, chosen.signature.address);
        EXPECT_EQ(o.named ? std::string(o.named->name) : "none", c.named ? c.named : "none");
        const std::optional<Failure> id = IdFailure(o, chosen);
        EXPECT_EQ(KindOf(id), c.id);
        // id asked whether the chip is --chip's type: another type is the
        // answer no (1); a command that cannot go on ends with 2.
        if (id) {
            EXPECT_EQ(ExitStatusOf(id->kind), c.id == FailureKind::SignatureOtherType ? 1 : 2);
        }
        const std::optional<Failure> before = IdentityRefusal(o, chosen, "cwv");
        EXPECT_EQ(KindOf(before), c.before);
        if (before) {
            EXPECT_EQ(ExitStatusOf(before->kind), 2);
            EXPECT_EQ(before->command, "cwv");
            // The bytes travel as one number and come back whole.
            EXPECT_EQ(SignatureBytes(*before->actual, static_cast<size_t>(*before->count)), c.read);
        }
        std::vector<std::string> near, expected(c.oneBitOff.begin(), c.oneBitOff.end());
        for (const OneBitOff& n : OneBitAway(o.bytes, chosen))
            near.emplace_back(n.part->name);
        EXPECT_EQ(near, expected);
    }
}

// Update programs only the differing bytes when the image only clears bits
// (no erase: the chip keeps what the image does not touch), nothing when the
// chip holds the image, and else erases first; the chip ends holding the
// image either way.
TEST(ChipCommands, UpdateChangesOnlyWhatDiffersUnlessABitMustBeSet)
{
    using Way = UpdatePlan::Way;
    struct Case {
        const char* what;
        Bytes chip, image;
        Way way;
        size_t differing;
    };
    const Case cases[] = {
        {"erased chip", {}, {{0x0000, 0x12}, {0x0001, 0x34}, {0x0400, 0xFF}}, Way::ChangedBytes, 2},
        {"holds the image", {{0x0000, 0x12}, {0x0001, 0x34}}, {{0x0000, 0x12}, {0x0001, 0x34}}, Way::Nothing, 0},
        {"only clears a bit", {{0x0000, 0x13}, {0x0001, 0x34}}, {{0x0000, 0x12}, {0x0001, 0x34}}, Way::ChangedBytes,
         1},
        // 10 -> 12 sets bit 1: only an erase sets bits.
        {"sets a bit", {{0x0000, 0x10}}, {{0x0000, 0x12}}, Way::Full, 1},
        // A byte the image leaves out must read FF, as after a cwv.
        {"a byte beside the image", {{0x0005, 0x00}}, {{0x0000, 0x12}}, Way::Full, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig("chip=AT89C2051", c.chip);
        ASSERT_TRUE(rig.sim);
        const DevicePart& part = *FindDevicePart("AT89C2051");
        const ByteSegments image = Image(c.image);
        Answer ui;
        const UpdatePlan plan = ReadForUpdate(rig.station(), part, image, ui);
        EXPECT_EQ(plan.way, c.way);
        EXPECT_EQ(plan.differing, c.differing);
        if (plan.way == Way::ChangedBytes) {
            EXPECT_EQ(plan.changes.byteTotal, c.differing);
        }
        const UpdateOutcome o = CarryOutUpdate(rig.station(), part, image, plan, ui);
        EXPECT_EQ(o.verified, plan.way != Way::Nothing);
        EXPECT_FALSE(o.verify.differs);
        EXPECT_EQ(rig.station().holding().eraseBegun, plan.way == Way::Full);
        std::vector<uint8_t> want(part.memory, 0xFF);
        for (const auto& [a, v] : c.image)
            want[a] = v;
        EXPECT_EQ(rig.chip(), want);
    }
}

// A verification's verdict and what its differences suggest: a locked chip
// reads 00, nothing programmed (or an empty socket) reads FF, a chip that
// was not erased holds bits cleared that the file wants set.
TEST(ChipCommands, VerifyVerdictSaysWhatTheDifferencesSuggest)
{
    struct Case {
        const char* what;
        std::string options;
        Bytes chip;
        uint8_t locks;
        bool goOn;                    // false: --stop-on-mismatch
        std::optional<FailureKind> verdict;
        size_t differing;
        bool allRead00, allReadFF;
        size_t needErase;
    };
    const Bytes image{{0x0000, 0x12}, {0x0001, 0x34}, {0x0002, 0xFF}};
    const Case cases[] = {
        {"equal", "chip=AT89C2051", image, 0, true, std::nullopt, 0, false, false, 0},
        {"locked", "chip=AT89C2051", image, 0b011, true, FailureKind::VerifyDifferences, 3, true, false, 3},
        {"nothing programmed", "chip=AT89C2051", {}, 0, true, FailureKind::VerifyDifferences, 2, false, true, 0},
        {"empty socket", "chip=AT89C2051,fault=nochip", {}, 0, true, FailureKind::VerifyDifferences, 2, false, true,
         0},
        {"not erased", "chip=AT89C2051", {{0x0000, 0x02}, {0x0001, 0x34}}, 0, true, FailureKind::VerifyDifferences, 1,
         false, false, 1},
        {"stopped at the first", "chip=AT89C2051", {}, 0, false, FailureKind::VerifyStoppedAtDifference, 1, false,
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.options, c.chip, c.locks);
        ASSERT_TRUE(rig.sim);
        const DevicePart& part = *FindDevicePart("AT89C2051");
        Answer ui(c.goOn);
        const VerifyOutcome o = rig.station().verify(part, Image(image), ui);
        EXPECT_EQ(o.differences.size(), c.differing);
        const std::optional<Failure> verdict = VerifyFailure(o, "verify");
        EXPECT_EQ(KindOf(verdict), c.verdict);
        if (verdict) {
            EXPECT_EQ(ExitStatusOf(verdict->kind), 1);
            EXPECT_EQ(verdict->address, o.differences.front().address);
            EXPECT_EQ(verdict->count, static_cast<int64_t>(c.differing));
        }
        if (!o.complete)
            continue;
        const DifferenceLook look = LookOfDifferences(Image(image), o.differences);
        EXPECT_EQ(look.allRead00, c.allRead00);
        EXPECT_EQ(look.allReadFF, c.allReadFF);
        EXPECT_EQ(look.needErase, c.needErase);
    }
}

} // namespace
} // namespace zandor

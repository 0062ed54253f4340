// The USB adapter backend against the parallel-port path: every chip command
// on every chip type, with both timing profiles and both BidiMode values,
// once straight into the simulated board and once through the MPSSE encoder
// and the adapter model. The board must see the same states of its wires in
// the same order, each standing as long as the timing profile says (to the
// adapter clock's 1 us, plus the model's command times and the USB round
// trip of a read), the same bytes read back, and the chip must end with the
// same memory and lock bits. No USB transfer may begin inside a programming
// pulse (control 0x0F or 0x0B held): the adapter would hold it for as long as
// the PC takes to send the next one.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>

#include "chip/ChipSession.h"
#include "chip/DevicePart.h"
#include "port/MpsseEncoder.h"
#include "sim/MpsseModel.h"
#include "sim/SimulatedBoard.h"

namespace zandor::test {
namespace {

// The board's wires as the port leaves them: control lines and direction
// (register bits 0..3, 5) and the data byte while the PC drives it.
uint16_t Wires(uint8_t control, uint8_t data)
{
    const bool released = (control & 0x20) != 0;
    return static_cast<uint16_t>(((control & 0x2F) << 8) | (released ? 0 : data));
}

// Passes everything to the board and notes the wires after each write, with
// the board's clock, and every byte read.
class WireRecorder : public PortIo {
public:
    explicit WireRecorder(SimulatedBoard& b) : board(b) {}

    struct Change {
        int64_t ns;
        uint16_t wires;
        int reads = 0;   // reads while this state stood
    };

    uint8_t readData() override
    {
        const uint8_t v = board.readData();
        read.push_back(v);
        if (!changes.empty())
            ++changes.back().reads;
        return v;
    }
    void writeData(uint8_t v) override
    {
        board.writeData(v);
        data = v;
        note();
    }
    uint8_t readControl() override { return board.readControl(); }
    void writeControl(uint8_t v) override
    {
        board.writeControl(v);
        control = v;
        note();
    }
    bool takeSleep(uint32_t ms) override { return board.takeSleep(ms); }
    bool takeDelay(uint32_t f, uint32_t steps) override { return board.takeDelay(f, steps); }
    int64_t clockNs() override { return board.clockNs(); }
    void holdUntilNs(int64_t ns) override { board.holdUntilNs(ns); }
    std::string describe() const override { return board.describe(); }

    void note()
    {
        const uint16_t w = Wires(control, data);
        if (changes.empty() || changes.back().wires != w)
            changes.push_back({board.clockNs(), w});
    }

    SimulatedBoard& board;
    uint8_t control = 0x07, data = 0x00;   // the board's power-up values
    std::vector<Change> changes;
    std::vector<uint8_t> read;
};

// Between the encoder and the model: checks where each transfer begins.
class BoundaryCheck : public FtdiLink {
public:
    BoundaryCheck(sim::MpsseModel& m, WireRecorder& w, int& bad) : model(m), wires(w), badBoundaries(bad) {}
    std::vector<FtdiDevice> devices(std::string* e) override { return model.devices(e); }
    FtdiStatus open(const FtdiDevice& d, std::string* e) override { return model.open(d, e); }
    FtdiStatus write(const uint8_t* b, size_t n, std::string* e) override
    {
        const uint8_t low = wires.control & 0x0F;
        if (low == 0x0F || low == 0x0B)
            ++badBoundaries;
        return model.write(b, n, e);
    }
    FtdiStatus read(uint8_t* b, size_t n, std::string* e) override { return model.read(b, n, e); }
    void close() override {}

    sim::MpsseModel& model;
    WireRecorder& wires;
    int& badBoundaries;   // kept by the run: the encoder owns this link
};

struct NoUi : CommandUi {
    bool mismatch(uint16_t, uint8_t, uint8_t) override { return true; }
};

std::vector<std::string> Image()
{
    return {":10000000020030753400E4F5F0A3D8FC00001122A2", ":0400300012345678B8", ":0203FE00A55AFE",
            ":00000001FF"};
}

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t seed = 5;
    for (auto& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return v;
}

// One path's run: every command in turn.
struct PathRun {
    // In this order, so that the encoder (which sends what is queued when
    // it goes) goes before the model and the board behind it.
    std::unique_ptr<SimulatedBoard> board;
    std::unique_ptr<WireRecorder> wires;
    std::unique_ptr<sim::MpsseModel> modelOwned;
    sim::MpsseModel* model = nullptr;
    int badBoundaries = 0;
    std::unique_ptr<PortIo> adapter;
    MpsseEncoder::Counts counts;
};

void RunCommands(PathRun& r, const DevicePart& part, const TimingProfile& profile, uint8_t bidi, bool viaAdapter,
                 size_t maxTransfer = MpsseEncoder::kMaxTransfer)
{
    std::string error;
    r.board = SimulatedBoard::create("chip=" + std::string(part.name) + ",time=virtual", &error);
    ASSERT_TRUE(r.board) << error;
    r.board->setMemory(Pattern(part.memory));
    r.wires = std::make_unique<WireRecorder>(*r.board);
    PortIo* io = r.wires.get();
    if (viaAdapter) {
        r.modelOwned = std::make_unique<sim::MpsseModel>(*r.wires);
        auto check = std::make_unique<BoundaryCheck>(*r.modelOwned, *r.wires, r.badBoundaries);
        r.model = r.modelOwned.get();
        auto encoder = std::make_unique<MpsseEncoder>(std::move(check), MpssePins{}, "adapter");
        encoder->setTransferLimits(maxTransfer, maxTransfer == MpsseEncoder::kMaxTransfer ? MpsseEncoder::kMaxQueuedNs
                                                                                       : 1'000'000);
        FtdiDevice d;
        std::string detail;
        ASSERT_EQ(r.model->open(d, &detail), FtdiStatus::Ok);
        ASSERT_TRUE(encoder->start(&error)) << error;
        io = encoder.get();
        r.adapter = std::move(encoder);
        // Start-up is not part of the comparison.
        r.wires->changes.clear();
    }
    Timing timing;
    Port port(*io, timing);
    ChipState state;
    ChipSession session(port, state, profile);
    NoUi ui;
    session.startUp(2000.0, false);   // one delay unit: 2000 x 10 or 2000 x 1 count-down steps of 1 ns
    ASSERT_EQ(timing.DelayBase, profile.unit.nominalNs);
    state.BidiMode = bidi;
    ImageText text;
    text.setLines(Image());
    const WalkPlan plan = PlanWalk(text);
    session.erase(part, ui);
    session.write(part, plan, nullptr, ui);
    session.verify(part, plan, nullptr, ui);
    ImageText out;
    session.read(part, out, ui);
    session.readSignature(part, ui);
    session.clearWriteVerify(part, plan, nullptr, ui);
    session.lock(part, true, true, true, ui);
    if (viaAdapter) {
        r.counts = static_cast<MpsseEncoder*>(r.adapter.get())->counts();
        r.adapter.reset();   // sends what is queued
    }
}

// The states that stood for at least the adapter clock's resolution, each
// with how long it stood and the reads taken in it. A state between two
// commands of one register write (the model's 100 ns) is no state of its own.
struct Standing {
    uint16_t wires;
    int64_t ns;
    int reads;
};

std::vector<Standing> StandingStates(const std::vector<WireRecorder::Change>& changes)
{
    std::vector<Standing> out;
    for (size_t i = 0; i + 1 < changes.size(); ++i) {
        const int64_t ns = changes[i + 1].ns - changes[i].ns;
        if (ns < MpsseEncoder::kClockNs && changes[i].reads == 0)
            continue;
        if (!out.empty() && out.back().wires == changes[i].wires) {
            out.back().ns += ns;
            out.back().reads += changes[i].reads;
        } else {
            out.push_back({changes[i].wires, ns, changes[i].reads});
        }
    }
    return out;
}

std::string HexWires(uint16_t w)
{
    char s[16];
    std::snprintf(s, sizeof s, "C%02X/D%02X", w >> 8, w & 0xFF);
    return s;
}

// Cut into transfers of at most 48 bytes or 1 ms: still no transfer may
// begin inside a pulse, and the chip ends the same.
TEST(AdapterTransfers, SmallTransfersNeverCutAPulse)
{
    for (const TimingProfile* profile : {&kStandardTiming, &kShortTiming})
        for (const char* name : {"AT89C2051", "AT89C51-12V"}) {
            SCOPED_TRACE(std::string(name) + " " + profile->name);
            const DevicePart& part = *FindDevicePart(name);
            PathRun lpt, usb;
            RunCommands(lpt, part, *profile, 1, false);
            RunCommands(usb, part, *profile, 1, true, 48);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(usb.board->memory(), lpt.board->memory());
            EXPECT_EQ(usb.board->lockBits(), lpt.board->lockBits());
            EXPECT_EQ(usb.badBoundaries, 0);
            EXPECT_GT(usb.counts.transfers, usb.counts.roundTrips + 100);
            EXPECT_TRUE(usb.model->violations().empty());
        }
}

using Param = std::tuple<const DevicePart*, const TimingProfile*, uint8_t>;

class AdapterEquivalence : public testing::TestWithParam<Param> {};

TEST_P(AdapterEquivalence, TheBoardSeesWhatTheParallelPortGivesIt)
{
    const auto& [part, profile, bidi] = GetParam();
    PathRun lpt, usb;
    RunCommands(lpt, *part, *profile, bidi, false);
    RunCommands(usb, *part, *profile, bidi, true);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(usb.board->memory(), lpt.board->memory());
    EXPECT_EQ(usb.board->lockBits(), lpt.board->lockBits());
    EXPECT_EQ(usb.wires->read, lpt.wires->read);
    std::string why;
    EXPECT_TRUE(usb.board->idleAndSafe(&why)) << why;
    EXPECT_TRUE(usb.model->violations().empty()) << usb.model->violations().front();
    EXPECT_EQ(usb.badBoundaries, 0) << "a transfer began inside a programming pulse";

    const auto want = StandingStates(lpt.wires->changes);
    const auto got = StandingStates(usb.wires->changes);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(HexWires(got[i].wires), HexWires(want[i].wires)) << "state " << i;
        // Never shorter; longer by the clock's rounding and the model's
        // command times, and by a round trip for each read in it.
        const int64_t slack = 2 * MpsseEncoder::kClockNs + want[i].reads * sim::MpsseModel::kRoundTripNs
                              + (want[i].reads ? 10 * sim::MpsseModel::kCommandNs : 0);
        EXPECT_GE(got[i].ns, want[i].ns) << "state " << i << " " << HexWires(want[i].wires);
        EXPECT_LE(got[i].ns, want[i].ns + slack) << "state " << i << " " << HexWires(want[i].wires);
    }
    // A write of the image goes in few transfers; each read is one round trip.
    EXPECT_EQ(usb.counts.roundTrips, lpt.wires->read.size());
}

std::vector<Param> AllCases()
{
    std::vector<Param> cases;
    for (const DevicePart& part : kDeviceParts)
        for (const TimingProfile* p : {&kStandardTiming, &kShortTiming})
            for (uint8_t bidi : {uint8_t{1}, uint8_t{0}})
                cases.emplace_back(&part, p, bidi);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTypeTimingAndBidi, AdapterEquivalence, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Param>& info) {
                             std::string name(std::get<0>(info.param)->name);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + "_" + std::get<1>(info.param)->name + "_bidi"
                                    + std::to_string(std::get<2>(info.param));
                         });

} // namespace
} // namespace zandor::test

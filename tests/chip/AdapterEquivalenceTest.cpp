// The USB adapter backend against the parallel-port path: every chip command
// on every chip type, with both timing profiles and both BidiMode values,
// once straight into the simulated board and once through the MPSSE encoder
// and the adapter model, whose commands take no time at all or the model's
// figure. The board must see the same states of its wires in the same
// order, none shorter than its wait and, with the model's figure, a state
// that holds the control lines away from rest no more than one adapter
// clock longer (a state with a read or at rest may stand a USB round trip
// longer), the same bytes read back, and the chip must end with the same
// memory and lock bits. No USB transfer may begin inside a programming
// pulse (control 0x0F or 0x0B held): the adapter would hold it for as long as
// the PC takes to send the next one.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

#include "chip/ChipStation.h"
#include "chip/DevicePart.h"
#include "image/HexWalk.h"
#include "image/IntelHexBytes.h"
#include "port/MpsseEncoder.h"
#include "sim/MpsseModel.h"
#include "sim/SimulatedBoard.h"
#include "tests/support/HexImage.h"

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
    std::vector<FtdiDevice> devices(std::optional<Failure>* f) override { return model.devices(f); }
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

std::string HexWires(uint16_t w)
{
    char s[16];
    std::snprintf(s, sizeof s, "C%02X/D%02X", w >> 8, w & 0xFF);
    return s;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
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
    PortIo* io = nullptr;                 // what the program drives
    MpsseEncoder::Counts counts;
    std::vector<std::string> readOut;     // the read-out's Intel HEX
};

// How the adapter path is cut: the encoder's largest transfer, the USB
// packet the model takes at a time and how late each packet after a
// transfer's first comes; and the time each command takes the adapter.
struct Link {
    size_t maxTransfer = MpsseEncoder::kMaxTransfer;
    size_t packet = sim::MpsseModel::kHighSpeedPacket;
    int64_t packetHoldNs = 0;
    int64_t commandNs = sim::MpsseModel::kCommandNs;
};

// The board with the pattern in its chip, and the port the program drives:
// the board itself or the adapter in front of it.
void OpenPath(PathRun& r, const DevicePart& part, bool viaAdapter, Link link = {})
{
    r.board = SimulatedBoard::create("chip=" + std::string(part.name) + ",time=virtual").board;
    ASSERT_TRUE(r.board);
    r.board->setMemory(Pattern(part.memory));
    r.wires = std::make_unique<WireRecorder>(*r.board);
    PortIo* io = r.wires.get();
    if (viaAdapter) {
        r.modelOwned = std::make_unique<sim::MpsseModel>(*r.wires, MpssePins{}.control, link.commandNs);
        r.modelOwned->holdPackets(link.packet, link.packetHoldNs);
        auto check = std::make_unique<BoundaryCheck>(*r.modelOwned, *r.wires, r.badBoundaries);
        r.model = r.modelOwned.get();
        auto encoder = std::make_unique<MpsseEncoder>(std::move(check), MpssePins{}, "adapter");
        encoder->setTransferLimits(link.maxTransfer, link.maxTransfer == MpsseEncoder::kMaxTransfer
                                                         ? MpsseEncoder::kMaxQueuedNs
                                                         : 1'000'000);
        FtdiDevice d;
        std::string detail;
        ASSERT_EQ(r.model->open(d, &detail), FtdiStatus::Ok);
        ASSERT_FALSE(encoder->start());
        io = encoder.get();
        r.adapter = std::move(encoder);
        // From the adapter's first pin command the board stands as between
        // two commands: control lines at rest, data lines released.
        for (const auto& c : r.wires->changes)
            EXPECT_EQ(HexWires(c.wires), HexWires(Wires(0x27, 0))) << "at start-up";
        r.wires->changes.clear();
    }
    r.io = io;
}

void RunCommands(PathRun& r, const DevicePart& part, const TimingProfile& profile, uint8_t bidi, bool viaAdapter,
                 Link link = {})
{
    OpenPath(r, part, viaAdapter, link);
    if (testing::Test::HasFatalFailure())
        return;
    ChipStation session(*r.io, nullptr, profile);
    NoUi ui;
    session.startUp(2000.0, false);   // one delay unit: 2000 x 10 or 2000 x 1 count-down steps of 1 ns
    ASSERT_EQ(session.timing.DelayBase, profile.unit.nominalNs);
    session.state.BidiMode = bidi;
    ImageText text;
    text.setLines(Image());
    const ByteSegments plan = WalkHexText(text).bytes;
    session.erase(part, ui);
    session.write(part, plan, ui);
    session.verify(part, plan, ui);
    ByteMap out;
    session.read(part, out, ui);
    r.readOut = IntelHexLines(out);
    session.readSignature(part, ui);
    session.clearWriteVerify(part, plan, ui);
    session.lock(part, true, true, true, ui);
    if (viaAdapter) {
        r.counts = static_cast<MpsseEncoder*>(r.adapter.get())->counts();
        r.adapter.reset();   // sends what is queued
    }
}

// The states that stood for at least the adapter clock's resolution, each
// with how long it stood and the reads taken in it. A state between two
// commands of one register write (a command's time) is no state of its own.
struct Standing {
    uint16_t wires;
    int64_t ns;
    int reads;
};

// The control lines at rest: the board may stand so as long as the PC takes.
bool AtRest(uint16_t wires)
{
    return ((wires >> 8) & 0x0F) == MpsseEncoder::kRest;
}

// At most this many repeated pin commands go in front of a bounded state
// (one packet's worth of 3-byte commands).
constexpr int64_t kFillers = MpsseEncoder::kPacketBytes / 3 + 1;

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
            RunCommands(usb, part, *profile, 1, true, Link{48});
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(usb.board->memory(), lpt.board->memory());
            EXPECT_EQ(usb.board->lockBits(), lpt.board->lockBits());
            EXPECT_EQ(usb.badBoundaries, 0);
            EXPECT_GT(usb.counts.transfers, usb.counts.roundTrips + 100);
            EXPECT_TRUE(usb.model->violations().empty()) << Joined(usb.model->violations());
        }
}

using Param = std::tuple<const DevicePart*, const TimingProfile*, uint8_t, int64_t>;

class AdapterEquivalence : public testing::TestWithParam<Param> {};

TEST_P(AdapterEquivalence, TheBoardSeesWhatTheParallelPortGivesIt)
{
    const auto& [part, profile, bidi, commandNs] = GetParam();
    PathRun lpt, usb;
    RunCommands(lpt, *part, *profile, bidi, false);
    RunCommands(usb, *part, *profile, bidi, true, Link{.commandNs = commandNs});
    if (HasFatalFailure())
        return;

    EXPECT_EQ(usb.board->memory(), lpt.board->memory());
    EXPECT_EQ(usb.board->lockBits(), lpt.board->lockBits());
    EXPECT_EQ(usb.wires->read, lpt.wires->read);
    EXPECT_EQ(usb.readOut, lpt.readOut);
    EXPECT_EQ(usb.readOut.size(), part->memory / 16 + 1);
    std::string why;
    EXPECT_TRUE(usb.board->idleAndSafe(&why)) << why;
    EXPECT_TRUE(usb.model->violations().empty()) << Joined(usb.model->violations());
    EXPECT_EQ(usb.badBoundaries, 0) << "a transfer began inside a programming pulse";

    // On the parallel port in virtual time a state stands its waits
    // exactly. Through the adapter: never shorter, whatever the command
    // time; at most one clock longer (its rounding and the commands that
    // stand in the state); a state at rest longer by the repeated pin
    // commands that move the next bounded state into one USB packet. Where
    // the PC waits for the answers of reads that went ahead (in a state
    // with a read, or at rest) the state may stand a round trip longer, and
    // a state at rest that stood no time on the parallel port may stand
    // that long.
    const auto want = StandingStates(lpt.wires->changes);
    const auto got = StandingStates(usb.wires->changes);
    const int64_t trip = sim::MpsseModel::kRoundTripNs + 10 * commandNs;
    size_t j = 0, pulses = 0;
    for (size_t i = 0; i < want.size(); ++i, ++j) {
        while (j < got.size() && got[j].wires != want[i].wires && AtRest(got[j].wires) && got[j].ns <= trip)
            ++j;
        ASSERT_LT(j, got.size()) << "state " << i << " " << HexWires(want[i].wires);
        ASSERT_EQ(HexWires(got[j].wires), HexWires(want[i].wires)) << "state " << i;
        const bool mayWait = want[i].reads > 0 || AtRest(want[i].wires);
        const int64_t slack = MpsseEncoder::kClockNs + (mayWait ? trip : 0)
                              + (AtRest(want[i].wires) ? kFillers * commandNs : 0);
        EXPECT_GE(got[j].ns, want[i].ns) << "state " << i << " " << HexWires(want[i].wires);
        EXPECT_LE(got[j].ns, want[i].ns + slack) << "state " << i << " " << HexWires(want[i].wires);
        // A byte's programming pulse (PROG low, control 0x0F) is one delay
        // unit of the timing profile.
        if (((want[i].wires >> 8) & 0x0F) == 0x0F && want[i].ns == profile->unit.nominalNs) {
            ++pulses;
            EXPECT_GE(got[j].ns, profile->unit.nominalNs) << "programming pulse, state " << i;
        }
    }
    EXPECT_GT(pulses, 0u) << "no programming pulse of one delay unit";
    EXPECT_EQ(j, got.size()) << "states through the adapter after the last one of the parallel port";
    // The reads of a walk go ahead in the stream: the PC waits for answers
    // once for every half of the reads the adapter may hold; the probe and
    // the signature's bytes take one each.
    EXPECT_LE(usb.counts.roundTrips, lpt.wires->read.size() / (MpsseEncoder::kReadsAhead / 2) + 8);
}

// The adapter runs a transfer packet by packet; a packet that comes late
// (a busy bus, a full-speed hub) holds the pins where they stand. However
// late, the board stands at rest there: every strobe, pulse and read state
// lasts exactly what it lasts on an adapter that is never kept waiting.
TEST(AdapterTransfers, ALatePacketStretchesNoBoundedState)
{
    struct Case {
        const char* chip;
        const TimingProfile* profile;
    };
    for (const Case& c : {Case{"AT89C2051", &kShortTiming}, Case{"AT89C2051", &kStandardTiming},
                          Case{"AT89C51-12V", &kShortTiming}, Case{"AT89C51-5V", &kStandardTiming},
                          Case{"AT89C1051", &kShortTiming}}) {
        SCOPED_TRACE(std::string(c.chip) + " " + c.profile->name);
        const DevicePart& part = *FindDevicePart(c.chip);
        PathRun prompt, late;
        RunCommands(prompt, part, *c.profile, 1, true, Link{MpsseEncoder::kMaxTransfer, 64, 0});
        RunCommands(late, part, *c.profile, 1, true, Link{MpsseEncoder::kMaxTransfer, 64, 1'000'000});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(late.board->memory(), prompt.board->memory());
        EXPECT_TRUE(late.model->violations().empty()) << Joined(late.model->violations());
        // The states away from rest, in order; a state at rest may stand
        // longer, and may show up between two pin commands when a late
        // packet comes between them.
        auto bounded = [](const std::vector<WireRecorder::Change>& changes) {
            std::vector<Standing> out;
            for (const Standing& st : StandingStates(changes))
                if (!AtRest(st.wires))
                    out.push_back(st);
            return out;
        };
        const auto want = bounded(prompt.wires->changes);
        const auto got = bounded(late.wires->changes);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(HexWires(got[i].wires), HexWires(want[i].wires)) << "state " << i;
            // Where the PC waits for answers the board may stand longer.
            if (want[i].reads == 0) {
                EXPECT_EQ(got[i].ns, want[i].ns) << "state " << i << " " << HexWires(want[i].wires);
            }
        }
        EXPECT_GT(want.size(), 100u);
    }
}

// The reads of a verification go ahead through the adapter; the questions
// at differing bytes still come one by one in address order, with the same
// bytes as on the parallel port, and a No ends the walk with the same bytes
// of its record left.
struct Asked {
    uint16_t address;
    uint8_t chip, file;
    bool operator==(const Asked&) const = default;
};

struct RecordingUi : CommandUi {
    explicit RecordingUi(size_t yesCount) : yes(yesCount) {}
    bool mismatch(uint16_t address, uint8_t chip, uint8_t file) override
    {
        asked.push_back({address, chip, file});
        return asked.size() <= yes;
    }
    size_t yes;
    std::vector<Asked> asked;
};

TEST(AdapterVerify, QuestionsAtDifferingBytesComeInOrder)
{
    // The image is the chip's pattern with a byte changed here and there.
    const std::vector<uint16_t> changed{0x0003, 0x0011, 0x01F0, 0x0200, 0x0355, 0x03FF};
    for (const char* name : {"AT89C2051", "AT89C51-12V"})
        for (size_t yes : {changed.size(), size_t{3}}) {
            SCOPED_TRACE(std::string(name) + ", No after " + std::to_string(yes));
            const DevicePart& part = *FindDevicePart(name);
            std::vector<uint8_t> image = Pattern(part.memory);
            image.resize(1024);
            for (uint16_t a : changed)
                image[a] = static_cast<uint8_t>(~image[a]);
            ImageText text;
            std::map<uint16_t, uint8_t> bytes;
            for (size_t a = 0; a < image.size(); ++a)
                bytes[static_cast<uint16_t>(a)] = image[a];
            text.setText(ztest::HexImage(bytes));   // records of 16 bytes, in address order
            const ByteSegments plan = WalkHexText(text).bytes;

            std::vector<Asked> asked[2];
            VerifyOutcome outcome[2];
            for (int via = 0; via < 2; ++via) {
                PathRun r;
                OpenPath(r, part, via == 1);
                ASSERT_FALSE(HasFatalFailure());
                ChipStation session(*r.io, nullptr, kShortTiming);
                session.startUp(2000.0, false);
                RecordingUi ui(yes);
                outcome[via] = session.verify(part, plan, ui);
                asked[via] = ui.asked;
                std::string why;
                r.adapter.reset();
                EXPECT_TRUE(r.board->idleAndSafe(&why)) << why;
                EXPECT_EQ(r.board->memory(), Pattern(part.memory));
                if (r.model) {
                    EXPECT_TRUE(r.model->violations().empty()) << Joined(r.model->violations());
                }
            }
            EXPECT_EQ(asked[1], asked[0]);
            ASSERT_EQ(asked[0].size(), std::min(yes + 1, changed.size()));
            for (size_t i = 0; i < asked[0].size(); ++i)
                EXPECT_EQ(asked[0][i].address, changed[i]);
            EXPECT_EQ(outcome[1].differs, outcome[0].differs);
            EXPECT_EQ(outcome[1].complete, outcome[0].complete);
        }
}

std::vector<Param> AllCases()
{
    std::vector<Param> cases;
    for (const DevicePart& part : kDeviceParts)
        for (const TimingProfile* p : {&kStandardTiming, &kShortTiming})
            for (uint8_t bidi : {uint8_t{1}, uint8_t{0}})
                for (int64_t commandNs : {int64_t{0}, sim::MpsseModel::kCommandNs})
                    cases.emplace_back(&part, p, bidi, commandNs);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTypeTimingAndBidi, AdapterEquivalence, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Param>& info) {
                             std::string name(std::get<0>(info.param)->name);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + "_" + std::get<1>(info.param)->name + "_bidi"
                                    + std::to_string(std::get<2>(info.param)) + "_command"
                                    + std::to_string(std::get<3>(info.param)) + "ns";
                         });

} // namespace
} // namespace zandor::test

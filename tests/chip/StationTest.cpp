// The station's side of every command: each stage is framed by its begins
// and ends for the front-end, also when it ends early, and a command that
// ends early throws one fault value that names the stage and what the chip
// holds; words/ChipWords.cpp words that value for the window and zandor-cli.
#include <gtest/gtest.h>

#include <cerrno>
#include <sched.h>

#include "tests/chip/SimStation.h"
#include "image/ChipPlan.h"
#include "words/ChipWords.h"

namespace zandor::test {
namespace {

// Records the stage events as "begins write", "ends write done", ...; asks
// for a stop from its `stopAt`-th question on (0: never).
class EventUi : public CommandUi {
public:
    void stageBegins(Stage s) override { events.push_back("begins " + Name(s)); }
    bool mismatch(uint16_t, uint8_t, uint8_t) override { return true; }
    void stageEnds(Stage s, const StageEnd& e) override
    {
        events.push_back("ends " + Name(s) + (e.completed ? " done" : " stopped"));
    }
    void stageClosed(Stage s, bool completed) override
    {
        events.push_back("closed " + Name(s) + (completed ? " done" : " stopped"));
    }
    bool stopRequested() override { return stopAt != 0 && ++asked >= stopAt; }

    static std::string Name(Stage s)
    {
        const char* names[] = {"erase", "write", "verify", "read", "lock", "signature"};
        return names[static_cast<size_t>(s)];
    }
    std::vector<std::string> events;
    int stopAt = 0;
    int asked = 0;
};

ByteSegments TwoRecords()
{
    ImageText text;
    text.setLines({":0400000001020304F2", ":02001000AABB89", ":00000001FF"});
    return PlanForChip(text, *FindDevicePart("AT89C2051"));
}

TEST(Station, EveryStageBeginsAndEnds)
{
    SimStation s("chip=AT89C2051");
    ASSERT_TRUE(s);
    const DevicePart& part = *FindDevicePart("AT89C2051");
    const ByteSegments plan = TwoRecords();
    EventUi ui;
    s.station->clearWriteVerify(part, plan, ui);
    ByteMap out;
    s.station->read(part, out, ui);
    s.station->lock(part, true, false, false, ui);
    s.station->readSignature(part, ui);
    const std::vector<std::string> expected = {
        "begins erase", "ends erase done", "closed erase done",
        "begins write", "ends write done", "closed write done",
        "begins verify", "ends verify done", "closed verify done",
        "begins read", "ends read done", "closed read done",
        "begins lock", "ends lock done", "closed lock done",
        "begins signature", "ends signature done", "closed signature done",
    };
    EXPECT_EQ(ui.events, expected);
    EXPECT_TRUE(s.station->holding().erased);
    EXPECT_TRUE(s.station->holding().writeDone);
}

// Stopped at each stop point in turn: the stage in hand ends stopped, and
// the fault names it with what the chip holds by then.
TEST(Station, AFaultNamesItsStageAndWhatTheChipHolds)
{
    struct Case {
        int stopAt;          // the question the stop comes at
        Stage stage;
        bool erased, writeBegun;
        std::optional<uint16_t> last;   // the last byte of the records written
    };
    const Case cases[] = {
        {1, Stage::Erase, false, false, std::nullopt},   // before the erase's sequence
        {2, Stage::Write, true, true, std::nullopt},     // before the write's first byte
        {7, Stage::Write, true, true, 0x0003},           // after the first record (4 bytes, 1 point each)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt);
        SimStation s("chip=AT89C2051");
        ASSERT_TRUE(s);
        EventUi ui;
        ui.stopAt = c.stopAt;
        try {
            s.station->clearWriteVerify(*FindDevicePart("AT89C2051"), TwoRecords(), ui);
            ADD_FAILURE() << "no fault";
        } catch (const ChipFault& f) {
            EXPECT_EQ(f.kind, FailureKind::ChipStopped);
            ASSERT_TRUE(f.stage);
            EXPECT_EQ(*f.stage, c.stage);
            EXPECT_TRUE(f.holding.eraseBegun);
            EXPECT_EQ(f.holding.erased, c.erased);
            EXPECT_EQ(f.holding.writeBegun, c.writeBegun);
            EXPECT_FALSE(f.holding.writeDone);
            EXPECT_EQ(f.holding.lastAddress, c.last);
        }
        ASSERT_GE(ui.events.size(), 3u);
        const std::string name = EventUi::Name(c.stage);
        EXPECT_EQ(std::vector<std::string>(ui.events.end() - 3, ui.events.end()),
                  (std::vector<std::string>{"begins " + name, "ends " + name + " stopped", "closed " + name + " stopped"}));
        EXPECT_EQ(s.station->state.CwvRunning, 0);
        std::string why;
        EXPECT_TRUE(s.board->idleAndSafe(&why)) << why;
    }
}

// Notes the scheduling policy as each stage closes (its own stretch of
// real-time scheduling has ended by then).
class PolicyUi : public CommandUi {
public:
    bool mismatch(uint16_t, uint8_t, uint8_t) override { return true; }
    void stageClosed(Stage, bool) override { policies.push_back(sched_getscheduler(0)); }
    std::vector<int> policies;
};

// On a board in real time each stage takes real-time scheduling and gives
// it back; under a hold the stages share the hold's stretch, which ends with
// the hold. Where the system refuses it, nothing may change either way.
TEST(Station, ARealtimeHoldKeepsOneStretchAcrossStages)
{
    auto board = SimulatedBoard::create("chip=AT89C2051,time=real").board;
    ASSERT_TRUE(board);
    ChipStation station(*board, nullptr, kShortTiming);
    station.startUp(2394.9, false);
    const DevicePart& part = *FindDevicePart("AT89C2051");
    const int before = sched_getscheduler(0);
    bool granted = false;
    {
        const RealtimeSection probe(true);
        granted = probe.granted();
    }
    PolicyUi alone;
    station.readSignature(part, alone);
    station.readSignature(part, alone);
    EXPECT_EQ(alone.policies, (std::vector<int>{before, before})) << "each stage gives its stretch back";
    PolicyUi held;
    {
        const ChipStation::RealtimeHold hold(station);
        station.readSignature(part, held);
        station.readSignature(part, held);
    }
    const int during = granted ? SCHED_FIFO : before;
    EXPECT_EQ(held.policies, (std::vector<int>{during, during})) << "the stages share the hold's stretch";
    EXPECT_EQ(sched_getscheduler(0), before) << "the hold gives it back";
    EXPECT_EQ(station.realtimeNote().empty(), granted) << "a refused stretch is noted under a hold too";
    std::string why;
    EXPECT_TRUE(board->idleAndSafe(&why)) << why;
    if (!granted)
        GTEST_SKIP() << "this system does not grant real-time scheduling to the test (not root, no rtprio limit): "
                        "only checked that nothing changed";
}

TEST(FaultWords, EachFaultForBothReaders)
{
    auto fault = [](FailureKind kind, std::optional<Stage> stage, ChipHolding h) {
        ChipFault f(kind);
        f.stage = stage;
        f.holding = h;
        f.portFailure.kind = FailureKind::PortAccessFailed;   // writing the data register: No such device
        f.portFailure.option = "write-data";
        f.portFailure.systemError = ENODEV;
        f.address = 0x0110;
        f.pulseNs = 2'345'000;
        return f;
    };
    ChipHolding none, eraseCut, erasedOnly, partly, whole, notErased;
    eraseCut.eraseBegun = true;
    erasedOnly.eraseBegun = erasedOnly.erased = true;
    partly = erasedOnly;
    partly.writeBegun = true;
    partly.lastAddress = 0x010F;
    whole = partly;
    whole.writeDone = true;
    notErased.writeBegun = true;
    const std::string port = "the port stopped answering during ";
    const std::string sent = " (writing the data register failed: No such device); the closing sequence was sent as far as the port answered; ";
    struct Case {
        ChipFault fault;
        std::string window, cliAdds;
    };
    const Case cases[] = {
        {fault(FailureKind::ChipStopped, Stage::Read, none), "stopped on request; the board was left idle", ""},
        {fault(FailureKind::ChipPortFailed, Stage::Erase, eraseCut), port + "the erase" + sent + "the chip may be partly erased",
         "; the erase may not have finished: the chip may hold part of what it held; run cwv again"},
        {fault(FailureKind::ChipPortFailed, Stage::Write, partly),
         port + "the write" + sent + "the chip is only partly programmed: erase it and write it again",
         "; the chip was erased and holds the image up to 0x010F; run cwv again"},
        {fault(FailureKind::ChipPortFailed, Stage::Verify, whole),
         port + "the verification" + sent + "the verification is incomplete; the chip is unchanged",
         "; the chip was erased and holds the whole image, not verified; run cwv again"},
        {fault(FailureKind::ChipPortFailed, Stage::Lock, none), port + "the lock bits" + sent + "the lock bits may not be programmed",
         ""},
        {fault(FailureKind::ChipPortFailed, std::nullopt, none),
         "the port stopped answering (writing the data register failed: No such device); the closing sequence was sent as far as the port answered", ""},
        {fault(FailureKind::PulseOverran, Stage::Write, notErased),
         "the programming pulse of the byte at 0110 could not be kept within 110 us (the last lasted 2345 us): the "
         "computer is too busy; the chip is not completely programmed",
         "; the chip was not erased and holds none of the image; run cwv again"},
        {fault(FailureKind::ChipStopped, Stage::Write, erasedOnly), "stopped on request; the board was left idle",
         "; the chip was erased and holds none of the image; run cwv again"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaultText(c.fault, FaultReader::Window), c.window);
        EXPECT_EQ(FaultText(c.fault, FaultReader::Cli), c.window + c.cliAdds);
    }
}

} // namespace
} // namespace zandor::test

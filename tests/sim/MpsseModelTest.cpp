// The adapter model by FTDI's command set, fed hand-written command bytes:
// the bad-command answer, the clock arithmetic, the pins as the board sees
// them through the port's inversion and the pin map, and what it refuses.
#include <gtest/gtest.h>

#include <memory>

#include "sim/MpsseModel.h"
#include "sim/SimulatedBoard.h"

using namespace zandor;

namespace {

struct Rig {
    explicit Rig(std::array<uint8_t, 4> pins = {4, 5, 6, 7}, int64_t commandNs = sim::MpsseModel::kCommandNs)
    {
        board = SimulatedBoard::create("time=virtual").board;
        EXPECT_TRUE(board);
        model = std::make_unique<sim::MpsseModel>(*board, pins, commandNs);
        std::string detail;
        EXPECT_EQ(model->open(FtdiDevice{}, &detail), FtdiStatus::Ok);
    }
    void send(std::vector<uint8_t> bytes)
    {
        std::string detail;
        ASSERT_EQ(model->write(bytes.data(), bytes.size(), &detail), FtdiStatus::Ok) << detail;
    }
    std::vector<uint8_t> answer(size_t n)
    {
        std::vector<uint8_t> v(n);
        std::string detail;
        EXPECT_EQ(model->read(v.data(), n, &detail), FtdiStatus::Ok) << detail;
        return v;
    }
    std::unique_ptr<SimulatedBoard> board;
    std::unique_ptr<sim::MpsseModel> model;
};

} // namespace

TEST(MpsseModel, ABadCommandIsAnsweredAndTheStreamStaysInStep)
{
    Rig r;
    r.send({0xAA, 0xAB, 0x83, 0x87});
    EXPECT_EQ(r.answer(4), (std::vector<uint8_t>{0xFA, 0xAA, 0xFA, 0xAB}));
    EXPECT_EQ(r.answer(1).size(), 1u);   // the levels of ACBUS
    // A read nobody asked the adapter for gets nothing.
    uint8_t b = 0;
    std::string detail;
    EXPECT_EQ(r.model->read(&b, 1, &detail), FtdiStatus::Lost);
    EXPECT_FALSE(r.model->violations().empty());
}

TEST(MpsseModel, ClockOnlyCommandsLastTheirClocks)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> setup;
        std::vector<uint8_t> wait;
        int64_t ns;   // the wait's clocks, without its command time
    };
    const std::vector<Case> cases{
        {"1 MHz, 1 clock", {0x8A, 0x86, 29, 0}, {0x8E, 0x00}, 1000},
        {"1 MHz, 8 clocks as bits", {0x8A, 0x86, 29, 0}, {0x8E, 0x07}, 8000},
        {"1 MHz, 8 clocks as a byte", {0x8A, 0x86, 29, 0}, {0x8F, 0x00, 0x00}, 8000},
        {"1 MHz, 65536 bytes", {0x8A, 0x86, 29, 0}, {0x8F, 0xFF, 0xFF}, 524'288'000},
        {"30 MHz", {0x8A, 0x86, 0, 0}, {0x8F, 0x09, 0x00}, 80 * 1000 / 30},
        {"divide-by-5: 6 MHz", {0x8B, 0x86, 0, 0}, {0x8F, 0x02, 0x00}, 4000},
        {"three-phase: half as long again", {0x8A, 0x8C, 0x86, 29, 0}, {0x8E, 0x03}, 6000},
        {"three-phase off again", {0x8A, 0x8C, 0x8D, 0x86, 29, 0}, {0x8E, 0x03}, 4000},
    };
    // Each command's own time on top: the model's figure, or none at all.
    for (int64_t command : {sim::MpsseModel::kCommandNs, int64_t{0}})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(command) + " ns a command");
            Rig r({4, 5, 6, 7}, command);
            r.send(c.setup);
            const int64_t before = r.model->nowNs();
            r.send(c.wait);
            EXPECT_EQ(r.model->nowNs() - before, c.ns + command);
        }
}

TEST(MpsseModel, PinsReachTheBoardAsFromAParallelPort)
{
    struct Case {
        std::array<uint8_t, 4> pins;
        uint8_t adbus;           // the levels set on ADBUS
        bool strobe, autoFd, init, selectIn;   // the board's nSTROBE, nAUTOFD, nINIT, nSELECTIN levels
    };
    // The rest value 0x07 puts Strobe and Auto Feed low, Init and Select In
    // high on the connector; the pulse 0x0F also takes Select In low.
    const std::vector<Case> cases{
        {{4, 5, 6, 7}, 0xC0, false, false, true, true},
        {{4, 5, 6, 7}, 0x40, false, false, true, false},
        {{4, 5, 6, 7}, 0x30, true, true, false, false},
        {{7, 6, 5, 4}, 0x30, false, false, true, true},
        {{1, 2, 3, 7}, 0x82, true, false, false, true},
    };
    for (const auto& c : cases) {
        Rig r(c.pins);
        r.board->leaveNotIdleOnPurpose();   // the pins are set one value at a time
        uint8_t direction = 0x01;
        for (uint8_t p : c.pins)
            direction = static_cast<uint8_t>(direction | (1u << p));
        r.send({0x82, 0x5A, 0xFF, 0x8E, 0x00, 0x80, c.adbus, direction});
        const auto s = r.board->signals();
        EXPECT_EQ(s.nStrobe, c.strobe) << int(c.adbus);
        EXPECT_EQ(s.nAutoFd, c.autoFd) << int(c.adbus);
        EXPECT_EQ(s.nInit, c.init) << int(c.adbus);
        EXPECT_EQ(s.nSelectIn, c.selectIn) << int(c.adbus);
        EXPECT_FALSE(s.released);
        EXPECT_EQ(s.lines, 0x5A);
        EXPECT_TRUE(r.model->violations().empty());
    }
}

TEST(MpsseModel, DataLinesAsInputsAreReleased)
{
    Rig r;
    r.send({0x80, 0xC0, 0xF1, 0x82, 0x12, 0xFF});
    EXPECT_FALSE(r.board->signals().released);
    r.send({0x82, 0x12, 0x00, 0x8E, 0x00, 0x83, 0x87});
    EXPECT_TRUE(r.board->signals().released);
    // Nothing drives them: the board's pull-ups.
    EXPECT_EQ(r.answer(1), std::vector<uint8_t>{0xFF});
    EXPECT_TRUE(r.model->violations().empty());
    r.send({0x82, 0x12, 0x0F});
    EXPECT_FALSE(r.model->violations().empty()) << "half the data lines released";
}

// One parallel-port write that changes the direction and the control lines
// is two pin commands on the adapter; the board sees the state between them
// for a command's time. With a latch clocked, a pulse on or the chip's
// output enabled, that state is one a parallel port never shows. Control
// pins (ADBUS4..7): C0 rest 0x07, E0 the 0x05 strobe, 80 control 0x03 (the
// 40-pin chip's output on), 00 control 0x0B (the erase pulse).
TEST(MpsseModel, StatesAParallelPortNeverShowsAreViolations)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> before;   // brings the board to the state the write leaves
        std::vector<uint8_t> write;
        bool violation;
    };
    const std::vector<uint8_t> clock{0x8A, 0x97, 0x8D, 0x85, 0x86, 29, 0};
    // Rest, the lines driven or released, a clock, the state, a clock.
    const std::vector<uint8_t> outputOn{0x80, 0xC0, 0xF1, 0x82, 0x00, 0x00, 0x8E, 0x00, 0x80, 0x80, 0xF1, 0x8E, 0x00};
    const std::vector<uint8_t> strobeB{0x80, 0xC0, 0xF1, 0x82, 0x40, 0xFF, 0x8E, 0x00, 0x80, 0xE0, 0xF1, 0x8E, 0x00};
    const std::vector<uint8_t> erasePulse{0x80, 0xC0, 0xF1, 0x82, 0x40, 0x00, 0x8E, 0x00, 0x80, 0x00, 0xF1, 0x8E, 0x00};
    const std::vector<uint8_t> driven{0x80, 0xC0, 0xF1, 0x82, 0x00, 0xFF, 0x8E, 0x00};
    const std::vector<Case> cases{
        {"closing after a read: lines driven while the chip's output is on", outputOn,
         {0x82, 0xB0, 0xFF, 0x80, 0xC0, 0xF1}, true},
        {"closing after a read: the output ends first", outputOn, {0x80, 0xC0, 0xF1, 0x82, 0xB0, 0xFF}, false},
        {"lines released inside the 0x05 strobe", strobeB, {0x82, 0x40, 0x00, 0x80, 0xC0, 0xF1}, true},
        {"the strobe ends, then the lines are released", strobeB, {0x80, 0xC0, 0xF1, 0x82, 0x40, 0x00}, false},
        {"lines driven inside the erase pulse", erasePulse, {0x82, 0x40, 0xFF, 0x80, 0xC0, 0xF1}, true},
        {"the pulse ends, then the lines are driven", erasePulse, {0x80, 0xC0, 0xF1, 0x82, 0x40, 0xFF}, false},
        {"released lines read before their pull-ups raised them", driven, {0x82, 0x00, 0x00, 0x83}, true},
        {"released lines read a clock later", driven, {0x82, 0x00, 0x00, 0x8E, 0x00, 0x83}, false},
        {"a strobe while released lines still rise", driven, {0x82, 0x00, 0x00, 0x80, 0xE0, 0xF1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.board->leaveNotIdleOnPurpose();
        r.send(clock);
        r.send(c.before);
        ASSERT_TRUE(r.model->violations().empty()) << r.model->violations().front();
        r.send(c.write);
        EXPECT_EQ(!r.model->violations().empty(), c.violation)
            << (r.model->violations().empty() ? "" : r.model->violations().front());
    }
}

// A transfer comes packet by packet; a late packet holds every pin as it
// stands until it comes.
TEST(MpsseModel, ALatePacketHoldsThePins)
{
    Rig r;
    r.model->holdPackets(4, 1'000'000);
    r.send({0x8A, 0x97});   // one packet: nothing held
    const int64_t start = r.model->nowNs();
    r.send({0x8D, 0x85, 0x86, 29, 0, 0x80, 0xC0, 0xF1, 0x8A});   // three packets, five commands
    EXPECT_EQ(r.model->nowNs() - start, 2 * 1'000'000 + 5 * sim::MpsseModel::kCommandNs);
}

TEST(MpsseModel, AnEmptyFifoHoldsThePinsAndAReadCostsARoundTrip)
{
    Rig r;
    r.send({0x8A, 0x86, 29, 0, 0x80, 0x40, 0xF1});   // Select In low: a pulse begins
    const int64_t on = r.model->nowNs();
    r.send({0x83, 0x87});
    r.answer(1);
    EXPECT_FALSE(r.board->signals().nSelectIn) << "the pins held between the transfers";
    r.send({0x80, 0xC0, 0xF1});
    EXPECT_GE(r.model->nowNs() - on, sim::MpsseModel::kRoundTripNs);
    EXPECT_TRUE(r.board->signals().nSelectIn);
    EXPECT_EQ(r.model->roundTrips(), 1u);
    EXPECT_EQ(r.model->transfers(), 3u);
}

TEST(MpsseModel, AnUnpluggedAdapterAnswersNothing)
{
    Rig r;
    r.model->unplugAt(2);
    r.send({0x80, 0xC0, 0xF1});
    std::string detail;
    const uint8_t bytes[] = {0x83, 0x87};
    EXPECT_EQ(r.model->write(bytes, 2, &detail), FtdiStatus::Lost);
    EXPECT_NE(detail.find("left the USB bus"), std::string::npos);
}

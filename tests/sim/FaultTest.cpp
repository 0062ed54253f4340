// Faults on demand: a stuck data line, an empty socket, a PROG wire that
// loses pulses. Whatever the fault, reading the chip back shows the damage.

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;

namespace {

// Writes `image` from 0 and reads the whole chip back.
std::vector<uint8_t> WriteAndReadBack(Rig& rig, const Target& t, const std::vector<uint8_t>& image)
{
    Erase(rig.p(), t);
    Program(rig.p(), zandor::kShortTiming, t, 0x0000, image);
    auto back = ReadOut(rig.p(), t);
    back.resize(image.size());
    return back;
}

struct StuckCase {
    const Target* target;
    const char* fault;
};

const StuckCase kStuckCases[] = {
    {&kAT89C2051, "stuck:D0=0"},   // P1.7 of the chip
    {&kAT89C2051, "stuck:D3=0"},   // also P3.5 through latch A: no write mode
    {&kAT89C2051, "stuck:D6=1"},
    {&kAT89C51_12V, "stuck:D0=0"}, // also A0: odd addresses fold onto even ones
    {&kAT89C51_12V, "stuck:D7=1"}, // also the 12 V switch: never on
    {&kAT89C51_5V, "stuck:D4=0"},
};

TEST(Faults, StuckDataLineShowsInTheReadBack)
{
    for (const auto& c : kStuckCases) {
        SCOPED_TRACE(testing::Message() << c.target->name << " " << c.fault);
        Rig rig(std::string("time=virtual,chip=") + c.target->name + ",fault=" + c.fault, kZandor2Base);
        const auto image = Pattern(64, 0x0F);
        EXPECT_NE(WriteAndReadBack(rig, *c.target, image), image);
    }
}

TEST(Faults, StuckLineHoldsItsLevelOnTheLines)
{
    Rig rig("time=virtual,fault=stuck:D1=0,fault=stuck:D6=1");
    auto& p = rig.p();
    p.SetControlDrive(0x07);
    p.WriteData(0xFF);
    EXPECT_EQ(p.ReadData(), 0xFD);
    p.WriteData(0x00);
    EXPECT_EQ(p.ReadData(), 0x40);
    EXPECT_EQ(Probe(p), 0xFD);
}

TEST(Faults, StuckOnD0LosesBitSevenOfEveryTwentyPinByte)
{
    // D0 drives no latch bit of the 20-pin socket, only P1.7.
    Rig rig("time=virtual,chip=AT89C2051,fault=stuck:D0=0");
    const auto image = Pattern(64, 0x80);
    const auto back = WriteAndReadBack(rig, kAT89C2051, image);
    for (size_t i = 0; i < image.size(); ++i)
        EXPECT_EQ(back[i], image[i] & 0x7F) << "address " << i;
}

TEST(Faults, EmptySocketDrivesNothing)
{
    struct Case {
        const char* options;
        uint8_t lines;
    } cases[] = {{"time=virtual,fault=nochip", 0xFF},
                 {"time=virtual,fault=nochip,probe=nopullup", 0x00},
                 {"time=virtual,fault=nochip,chip=AT89C51-5V", 0xFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        Rig rig(c.options, kZandor2Base);
        const Target& t = rig.board->chipName() == "AT89C51-5V" ? kAT89C51_5V : kAT89C2051;
        const auto before = rig.board->memory();
        EXPECT_EQ(Probe(rig.p()), c.lines);
        Program(rig.p(), zandor::kShortTiming, t, 0, Pattern(32));
        const auto back = ReadOut(rig.p(), t);
        EXPECT_EQ(std::count(back.begin(), back.end(), t.pin20 ? Reverse(c.lines) : c.lines), t.memory);
        EXPECT_EQ(rig.board->memory(), before) << "the chip on the shelf is untouched";
        EXPECT_NE(rig.board->describe().find("empty socket"), std::string::npos);
    }
}

// Programs 128 bytes over an erased chip with the given fault option.
std::vector<uint8_t> ProgramWithDroppedPulses(const std::string& fault, const Target& t)
{
    Rig rig(std::string("time=virtual,chip=") + t.name + ",fault=" + fault, kZandor2Base);
    Program(rig.p(), zandor::kShortTiming, t, 0x0000, std::vector<uint8_t>(128, 0x00));
    auto mem = rig.board->memory();
    EXPECT_EQ(ReadOut(rig.p(), t), mem) << "the read-back shows what the chip holds";
    mem.resize(128);
    return mem;
}

TEST(Faults, DroppedPulsesLoseBytesReproducibly)
{
    for (const Target* t : {&kAT89C2051, &kAT89C51_12V}) {
        SCOPED_TRACE(t->name);
        const auto a = ProgramWithDroppedPulses("droppulse:25:7", *t);
        const auto lost = std::count(a.begin(), a.end(), 0xFF);
        EXPECT_GT(lost, 0);
        EXPECT_LT(lost, 128);
        EXPECT_EQ(std::count(a.begin(), a.end(), 0x00) + lost, 128);
        EXPECT_EQ(ProgramWithDroppedPulses("droppulse:25:7", *t), a) << "the same seed loses the same bytes";
        EXPECT_NE(ProgramWithDroppedPulses("droppulse:25:8", *t), a) << "another seed loses others";
        const auto none = ProgramWithDroppedPulses("droppulse:0:7", *t);
        EXPECT_EQ(std::count(none.begin(), none.end(), 0x00), 128);
        const auto all = ProgramWithDroppedPulses("droppulse:100:7", *t);
        EXPECT_EQ(std::count(all.begin(), all.end(), 0xFF), 128);
    }
}

} // namespace

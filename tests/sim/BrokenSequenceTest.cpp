// A board that only recognised the right sequences would pass anything close
// to them. Here each command is given with one fault a programmer could make;
// the chip (or what is read back from it) must come out different from what
// the right sequence gives.

#include <functional>

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;
using zandor::Port;

namespace {

const zandor::TimingProfile& kProf = zandor::kStandardTiming;

// What a test looks at: the chip's memory, its lock bits, and what the read
// path of the command returned (if any).
struct Outcome {
    std::vector<uint8_t> memory;
    uint8_t lockBits;
    std::vector<uint8_t> readBack;
    bool operator==(const Outcome&) const = default;
};

void PulseByte20(Port& p, uint8_t portByte, bool withDelay = true)
{
    p.WriteData(portByte);
    p.Delay(1);
    p.Sleep(1);
    p.SetControl(0x0F);
    if (withDelay)
        p.Delay(1);
    p.SetControl(0x07);
    p.Sleep(3);
}

struct Case {
    const char* name;
    const Target* target;
    std::function<std::vector<uint8_t>(Port&)> right, wrong;
};

const Case kCases[] = {
    {"20-pin data byte sent in its own bit order", &kAT89C2051,
     [](Port& p) { Program(p, kProf, kAT89C2051, 0, {0x1E}); return std::vector<uint8_t>{}; },
     [](Port& p) {
         Opening(p);
         ProgramSetup20(p);
         PulseByte20(p, 0x1E);
         CounterStep(p, kProf);
         Closing(p);
         return std::vector<uint8_t>{};
     }},
    {"20-pin counter step left out after a byte", &kAT89C2051,
     [](Port& p) { Program(p, kProf, kAT89C2051, 0, {0xF1, 0x1F}); return std::vector<uint8_t>{}; },
     [](Port& p) {
         Opening(p);
         ProgramSetup20(p);
         PulseByte20(p, Reverse(0xF1));
         PulseByte20(p, Reverse(0x1F));
         CounterStep(p, kProf);
         Closing(p);
         return std::vector<uint8_t>{};
     }},
    {"20-pin set-up byte 0x8C on the 0x05 strobe", &kAT89C2051,
     [](Port& p) { Program(p, kProf, kAT89C2051, 0, {0x55}); return std::vector<uint8_t>{}; },
     [](Port& p) {
         Opening(p);
         p.WriteData(0x8C);
         p.SetControl(0x05);
         p.Delay(20);
         p.SetControl(0x07);
         p.SetControlDrive(0x04);
         p.Sleep(1);
         p.SetControlDrive(0x07);
         p.WriteData(0x00);
         p.SetControl(0x05);
         p.Delay(1);
         p.SetControl(0x07);
         PulseByte20(p, Reverse(0x55));
         Closing(p);
         return std::vector<uint8_t>{};
     }},
    {"programming pulse without its Delay 1", &kAT89C4051,
     [](Port& p) { Program(p, kProf, kAT89C4051, 0, {0x55}); return std::vector<uint8_t>{}; },
     [](Port& p) {
         Opening(p);
         ProgramSetup20(p);
         PulseByte20(p, Reverse(0x55), false);
         Closing(p);
         return std::vector<uint8_t>{};
     }},
    {"20-pin lock bit without the 12 V (0x80 on the 0x05 strobe)", &kAT89C1051,
     [](Port& p) { Lock(p, kAT89C1051, true, false, false); return std::vector<uint8_t>{}; },
     [](Port& p) {
         p.SetControlDrive(0x07);
         OpeningSteps1to9(p);
         p.WriteData(0xCC);
         p.SetControl(0x06);
         p.Delay(20);
         p.SetControl(0x07);
         p.WriteData(0x80);
         p.SetControl(0x05);
         p.Delay(1);
         p.SetControl(0x07);
         p.Sleep(2);
         p.SetControl(0x0B);
         p.Delay(1);
         p.SetControlDrive(0x07);
         Closing(p);
         return std::vector<uint8_t>{};
     }},
    {"20-pin read without the 0x04 pulse", &kAT89C2051,
     [](Port& p) { return ReadOut(p, kAT89C2051); },
     [](Port& p) {
         p.SetControlDrive(0x07);
         p.WriteData(0x80);
         p.SetControl(0x05);
         p.SetControl(0x07);
         p.WriteData(0x0C);
         p.SetControl(0x06);
         p.Delay(20);
         p.SetControl(0x07);
         std::vector<uint8_t> bytes;
         for (int i = 0; i < 16; ++i) {
             BytePrefix(p);
             bytes.push_back(Reverse(ReadByte20Raw(p)));
             ReadCounterStep(p);
         }
         Closing(p);
         auto rest = ReadOut(p, kAT89C2051);
         std::copy(bytes.begin(), bytes.end(), rest.begin());
         return rest;
     }},
    {"40-pin address high byte on the 0x06 strobe", &kAT89C51_12V,
     [](Port& p) { Program(p, kProf, kAT89C51_12V, 0x0234, {0x55}); return std::vector<uint8_t>{}; },
     [](Port& p) {
         Opening(p);
         p.WriteData(0x34);
         p.SetControl(0x05);
         p.Delay(1);
         p.SetControl(0x07);
         p.WriteData(0x32);
         p.SetControl(0x06);
         p.Delay(1);
         p.SetControl(0x07);
         p.WriteData(0x55);
         p.Sleep(1);
         p.SetControl(0x0F);
         p.Delay(1);
         p.SetControl(0x07);
         p.Sleep(3);
         Closing(p);
         return std::vector<uint8_t>{};
     }},
    {"40-pin erase pulse given as 0x0F (nINIT high)", &kAT89C51_5V,
     [](Port& p) { Erase(p, kAT89C51_5V); return std::vector<uint8_t>{}; },
     [](Port& p) {
         Opening(p);
         p.WriteData(0xC0);
         p.SetControl(0x05);
         p.Delay(1);
         p.SetControl(0x27);
         p.Delay(4);
         p.SetControl(0x0F);
         p.Sleep(12);
         p.SetControlDrive(0x07);
         Closing(p);
         return std::vector<uint8_t>{};
     }},
    {"40-pin read with nINIT left high (0x27 in place of 0x23)", &kAT89C51_12V,
     [](Port& p) { return VerifyRead(p, kProf, kAT89C51_12V, 0x0100, 8); },
     [](Port& p) {
         std::vector<uint8_t> bytes;
         for (uint16_t a = 0x0100; a < 0x0108; ++a) {
             p.SetControlDrive(0x07);
             p.WriteData(static_cast<uint8_t>(a & 0xFF));
             p.SetControl(0x06);
             p.SetControl(0x07);
             p.WriteData(static_cast<uint8_t>(0xB0 | (a >> 8)));
             p.SetControl(0x05);
             p.SetControl(0x07);
             p.SetControl(0x27);
             p.Delay(20);
             bytes.push_back(p.ReadData());
         }
         Closing(p);
         return bytes;
     }},
};

Outcome RunOnFreshBoard(const Case& c, const std::function<std::vector<uint8_t>(Port&)>& sequence)
{
    Rig rig(std::string("time=virtual,chip=") + c.target->name);
    rig.board->setMemory(Pattern(c.target->memory, 0x0D));
    auto read = sequence(rig.p());
    return Outcome{rig.board->memory(), rig.board->lockBits(), read};
}

TEST(BrokenSequences, EachFaultGivesAWrongChip)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RunOnFreshBoard(c, c.right) == RunOnFreshBoard(c, c.wrong));
    }
}

TEST(BrokenSequences, RightSequencesGiveTheSameChipOnEveryRun)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RunOnFreshBoard(c, c.right) == RunOnFreshBoard(c, c.right));
    }
}

} // namespace

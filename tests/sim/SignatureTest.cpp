// Read-signature mode: the read-code set-up with the four mode pins low. The
// sequences below differ from the read-out's only in the bytes that carry
// the mode pins (20-pin latch A 0x0C -> 0x00, 40-pin latch B 0xBn -> 0x8n).

#include <gtest/gtest.h>

#include "BoardSequences.h"

using namespace simtest;
using zandor::Port;

namespace {

// 20-pin: the read set-up with latch A at 0x80 during the RST pulse and 0x00
// afterwards (P3.3, P3.4, P3.5, P3.7 low), then `count` bytes from 000H.
std::vector<uint8_t> Signature20(Port& p, size_t count)
{
    p.SetControlDrive(0x07);
    p.SetControlDrive(0x07);
    p.WriteData(0x80);
    p.Delay(1);
    p.SetControl(0x06);
    p.Delay(20);
    p.SetControl(0x07);
    p.Delay(20);
    p.SetControlDrive(0x04);
    p.Delay(40);
    p.SetControlDrive(0x07);
    p.WriteData(0x80);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Delay(1);
    p.WriteData(0x00);
    p.Delay(1);
    p.SetControl(0x06);
    p.Delay(20);
    p.SetControl(0x07);
    p.Delay(20);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        BytePrefix(p);
        bytes.push_back(Reverse(ReadByte20Raw(p)));
        // Counter step with the mode pins low: only XTAL1 (bit 4) moves.
        p.SetControlDrive(0x07);
        p.WriteData(0x10);
        p.Delay(1);
        p.SetControl(0x06);
        p.Delay(4);
        p.SetControl(0x07);
        p.Delay(20);
        p.WriteData(0x00);
        p.Delay(1);
        p.SetControl(0x06);
        p.Delay(4);
        p.SetControl(0x07);
    }
    Closing(p);
    return bytes;
}

// 40-pin: the address with upper nibble 0x8 on latch B (P2.6, P3.6, P3.7
// low) and control 0x23 (P2.7 low), `count` bytes from `address`.
std::vector<uint8_t> Signature40(Port& p, uint16_t address, size_t count)
{
    p.SetControlDrive(0x07);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        const auto a = static_cast<uint16_t>(address + i);
        BytePrefix(p);
        p.WriteData(static_cast<uint8_t>(a & 0xFF));
        p.Delay(4);
        p.SetControl(0x06);
        p.Delay(4);
        p.SetControl(0x07);
        p.Delay(4);
        p.WriteData(static_cast<uint8_t>(((a >> 8) & 0x0F) | 0x80));
        p.Delay(4);
        p.SetControl(0x05);
        p.Delay(4);
        p.SetControl(0x07);
        p.Delay(4);
        p.SetControl(0x27);
        p.Delay(10);
        p.SetControl(0x23);
        p.Delay(40);
        bytes.push_back(p.ReadData());
    }
    Closing(p);
    return bytes;
}

std::vector<uint8_t> ReadSignature(Rig& rig, const Target& t, uint16_t address40 = 0x030, size_t count = 0)
{
    if (t.pin20)
        return Signature20(rig.p(), count ? count : 2);
    return Signature40(rig.p(), address40, count ? count : 3);
}

struct SignatureCase {
    const Target* target;
    std::vector<uint8_t> signature;   // from the datasheets
};

const SignatureCase kSignatures[] = {
    {&kAT89C1051, {0x1E, 0x11}},
    {&kAT89C2051, {0x1E, 0x21}},
    {&kAT89C4051, {0x1E, 0x41}},
    {&kAT89C51_12V, {0x1E, 0x51, 0xFF}},
    {&kAT89C51_5V, {0x1E, 0x51, 0x05}},
};

void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.target->name; }

class Signature : public testing::TestWithParam<SignatureCase> {
protected:
    const Target& t() const { return *GetParam().target; }
};

TEST_P(Signature, ChipShowsItsSignatureWhateverItsCodeAndLockBits)
{
    Rig rig(std::string("time=virtual,chip=") + t().name);
    for (const uint8_t fill : {0x00, 0xFF}) {
        for (const uint8_t lock : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "code " << int(fill) << ", lock bits " << int(lock));
            rig.board->setMemory(std::vector<uint8_t>(t().memory, fill));
            rig.board->setLockBits(lock);
            EXPECT_EQ(ReadSignature(rig, t()), GetParam().signature);
        }
    }
}

TEST_P(Signature, ReadCodeModeAroundItStillGivesTheCode)
{
    Rig rig(std::string("time=virtual,chip=") + t().name);
    const auto image = Pattern(t().memory, 0x5C);
    rig.board->setMemory(image);
    auto before = ReadOut(rig.p(), t());
    EXPECT_EQ(ReadSignature(rig, t()), GetParam().signature);
    EXPECT_EQ(ReadOut(rig.p(), t()), before);
    before.resize(t().memory);
    EXPECT_EQ(before, image);
}

TEST_P(Signature, EmptySocketReadsFfThroughThePullUps)
{
    Rig rig(std::string("time=virtual,fault=nochip,chip=") + t().name);
    const auto read = ReadSignature(rig, t());
    EXPECT_EQ(read, std::vector<uint8_t>(read.size(), 0xFF));
}

INSTANTIATE_TEST_SUITE_P(AllTypes, Signature, testing::ValuesIn(kSignatures), [](const auto& info) {
    std::string name = info.param.target->name;
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(SignatureMode, BeyondTheSignatureTheChipShowsFf)
{
    Rig rig40("time=virtual,chip=AT89C51-5V");
    rig40.board->setMemory(Pattern(4096, 1));
    EXPECT_EQ(ReadSignature(rig40, kAT89C51_5V, 0x02E, 6),
              (std::vector<uint8_t>{0xFF, 0xFF, 0x1E, 0x51, 0x05, 0xFF}));
    Rig rig20("time=virtual,chip=AT89C2051");
    rig20.board->setMemory(Pattern(2048, 1));
    EXPECT_EQ(ReadSignature(rig20, kAT89C2051, 0, 4), (std::vector<uint8_t>{0x1E, 0x21, 0xFF, 0xFF}));
}

TEST(SignatureMode, NeedsVppAtLogicHigh)
{
    // The 12 V on (latch B bit 7 low) with the mode pins low is no read mode:
    // the chip drives nothing and the lines read FF.
    Rig rig("time=virtual,chip=AT89C51-12V");
    Port& p = rig.p();
    p.SetControlDrive(0x07);
    p.WriteData(0x30);
    p.SetControl(0x06);
    p.SetControl(0x07);
    p.WriteData(0x00);
    p.SetControl(0x05);
    p.SetControl(0x07);
    p.SetControl(0x27);
    p.SetControl(0x23);
    p.Delay(40);
    EXPECT_EQ(p.ReadData(), 0xFF);
    Closing(p);
}

} // namespace

#include "BoardSequences.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include <gtest/gtest.h>

namespace simtest {

using zandor::DelayOf;
using zandor::Port;
using zandor::SleepOf;
using zandor::TimingProfile;
using zandor::Wait;

Rig::Rig(const std::string& options, int32_t delayBase)
{
    zandor::SimBoardOpened opened = zandor::SimulatedBoard::create(options);
    board = std::move(opened.board);
    if (!board)
        throw std::runtime_error("board refused '" + options + "': " + std::string(zandor::KindName(opened.failure->kind)));
    timing.DelayBase = delayBase;
    port = std::make_unique<Port>(*board, timing);
}

uint8_t Reverse(uint8_t v)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (v & (1 << i))
            r = static_cast<uint8_t>(r | (0x80 >> i));
    return r;
}

uint8_t Probe(Port& p)
{
    p.WriteData(0x00);
    p.SetControl(0x27);
    p.WriteData(0x03);
    const uint8_t v = p.ReadData();
    p.SetControlDrive(0x07);
    p.WriteData(0x00);
    p.SetControl(0x27);
    return v;
}

void OpeningSteps1to9(Port& p)
{
    p.SetControl(0x07);
    p.Delay(1);
    p.WriteData(0x80);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Delay(1);
    p.SetControlDrive(0x07);
}

void Opening(Port& p)
{
    OpeningSteps1to9(p);
    p.Delay(20);
}

// A closing that begins with the data lines released (after a byte read, or
// lock bit 3 of the 40-pin chips) drives them first, or its 0x80 would not
// reach latch B.
void Closing(Port& p)
{
    if (p.dataLinesReleased())
        p.SetControlDrive(0x07);
    p.WriteData(0x80);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControlDrive(0x07);
    p.WriteData(0x00);
    p.SetControl(0x27);
}

namespace {

// 20-pin erase and lock bits: the mode byte on the 0x06 strobe, 0x00 on the
// 0x05 strobe, then 0x0B held for `hold`.
void ModePulse20(Port& p, uint8_t first, const Wait& hold)
{
    p.WriteData(first);
    p.Delay(1);
    p.SetControl(0x06);
    p.Delay(20);
    p.SetControl(0x07);
    p.Delay(20);
    p.WriteData(0x00);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Delay(20);
    p.Sleep(2);
    p.SetControl(0x0B);
    p.Wait(hold);
    p.SetControlDrive(0x07);
}

} // namespace

void EraseBody(Port& p, const Target& t, uint32_t eraseSleepMs)
{
    if (t.pin20) {
        ModePulse20(p, 0x40, SleepOf(eraseSleepMs));
    } else {
        p.WriteData(t.fiveVolt ? 0xC0 : 0x40);
        p.Delay(1);
        p.SetControl(0x05);
        p.Delay(1);
        p.SetControl(0x27);
        p.Delay(4);
        p.SetControl(0x23);
        p.Delay(20);
        p.SetControl(0x0B);
        p.Sleep(eraseSleepMs);
        p.SetControlDrive(0x07);
    }
}

void Erase(Port& p, const Target& t)
{
    Opening(p);
    EraseBody(p, t, t.pin20 ? 15 : 12);
    Closing(p);
}

void ProgramSetup20(Port& p)
{
    p.WriteData(0x8C);
    p.Delay(1);
    p.SetControl(0x06);
    p.Delay(20);
    p.SetControl(0x07);
    p.Delay(20);
    p.SetControlDrive(0x04);
    p.Sleep(1);
    p.SetControlDrive(0x07);
    p.WriteData(0x80);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Sleep(1);
    p.WriteData(0x00);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Delay(20);
}

void CounterStep(Port& p, const TimingProfile& prof)
{
    p.WriteData(0x9C);
    p.Delay(1);
    p.SetControl(0x06);
    p.Wait(prof.program.counterStrobe);
    p.SetControl(0x07);
    p.Wait(prof.program.counterRest);
    p.WriteData(0x8C);
    p.Delay(1);
    p.SetControl(0x06);
    p.Wait(prof.program.counterStrobe);
    p.SetControl(0x07);
}

void ProgramByte20(Port& p, const TimingProfile& prof, uint8_t value, bool bidi)
{
    p.WriteData(Reverse(value));
    p.Delay(1);
    p.Wait(prof.program.afterDataByte);
    if (!bidi)
        p.Sleep(1);
    p.SetControl(0x0F);
    p.Delay(1);
    p.SetControl(0x07);
    p.Wait(prof.program.afterPulse);
    CounterStep(p, prof);
}

void ProgramByte40(Port& p, const TimingProfile& prof, const Target& t, uint16_t address, uint8_t value, bool bidi)
{
    p.WriteData(static_cast<uint8_t>(address & 0xFF));
    p.Delay(1);
    p.SetControl(0x06);
    p.Delay(1);
    p.SetControl(0x07);
    p.Delay(1);
    p.WriteData(static_cast<uint8_t>(((address >> 8) & 0x0F) | (t.fiveVolt ? 0xB0 : 0x30)));
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Delay(1);
    p.WriteData(value);
    p.Delay(1);
    p.Wait(prof.program.afterDataByte);
    if (!bidi)
        p.Sleep(1);
    p.SetControl(0x0F);
    p.Delay(1);
    p.SetControl(0x07);
    p.Wait(prof.program.afterPulse);
}

void Program(Port& p, const TimingProfile& prof, const Target& t, uint16_t address, const std::vector<uint8_t>& bytes,
             bool bidi)
{
    Opening(p);
    if (t.pin20) {
        ProgramSetup20(p);
        for (uint32_t counter = 0; counter != address; ++counter)
            CounterStep(p, prof);
    }
    p.SetControl(0x07);
    p.Delay(1);
    uint16_t a = address;
    for (uint8_t b : bytes) {
        if (t.pin20)
            ProgramByte20(p, prof, b, bidi);
        else
            ProgramByte40(p, prof, t, a, b, bidi);
        ++a;
    }
    Closing(p);
}

namespace {

// The waits of the read path: the read-out's own, or the verification's of a
// timing profile.
struct ReadWaits {
    Wait setup20, setup40, count4, count20, prefixStep, prefixEnd, read20, addr40, release40, read40, byteEnd;
};

const ReadWaits kReadOutWaits{DelayOf(20), DelayOf(40), DelayOf(4), DelayOf(20), DelayOf(4), DelayOf(8),
                              DelayOf(10), DelayOf(4),  DelayOf(10), DelayOf(40), zandor::NoWait()};

ReadWaits VerifyWaits(const TimingProfile& prof)
{
    const zandor::ReadWaits& v = prof.verify;
    return ReadWaits{v.setupStrobe,  v.setupHold,    v.countStrobe,  v.countSettle,
                     v.prefixStep,   v.prefixSettle, v.pin20Release, v.pin40Address,
                     v.pin40Release, v.pin40Read,    prof.verifyByteEnd};
}

void ReadSetup20With(Port& p, const ReadWaits& w)
{
    p.SetControlDrive(0x07);
    p.WriteData(0x8C);
    p.Delay(1);
    p.SetControl(0x06);
    p.Wait(w.setup20);
    p.SetControl(0x07);
    p.Wait(w.setup20);
    p.SetControlDrive(0x04);
    p.Wait(w.setup40);
    p.SetControlDrive(0x07);
    p.WriteData(0x80);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Delay(1);
    p.WriteData(0x0C);
    p.Delay(1);
    p.SetControl(0x06);
    p.Wait(w.setup20);
    p.SetControl(0x07);
    p.Wait(w.setup20);
}

void ReadCounterStepWith(Port& p, const ReadWaits& w)
{
    p.SetControlDrive(0x07);
    p.WriteData(0x1C);
    p.Delay(1);
    p.SetControl(0x06);
    p.Wait(w.count4);
    p.SetControl(0x07);
    p.Wait(w.count20);
    p.WriteData(0x0C);
    p.Delay(1);
    p.SetControl(0x06);
    p.Wait(w.count4);
    p.SetControl(0x07);
}

void BytePrefixWith(Port& p, const ReadWaits& w)
{
    p.SetControl(0x07);
    p.Wait(w.prefixStep);
    p.WriteData(0x80);
    p.Wait(w.prefixStep);
    p.SetControl(0x05);
    p.Wait(w.prefixStep);
    p.SetControl(0x07);
    p.Wait(w.prefixStep);
    p.SetControlDrive(0x07);
    p.Wait(w.prefixEnd);
}

uint8_t ReadByte20With(Port& p, const ReadWaits& w)
{
    p.SetControl(0x27);
    p.Wait(w.read20);
    const uint8_t raw = p.ReadData();
    p.Delay(1);
    return raw;
}

uint8_t ReadByte40With(Port& p, const ReadWaits& w, uint16_t address, bool verify)
{
    if (verify)
        p.SetControlDrive(0x07);
    p.WriteData(static_cast<uint8_t>(address & 0xFF));
    p.Wait(w.addr40);
    p.SetControl(0x06);
    p.Wait(w.addr40);
    p.SetControl(0x07);
    p.Wait(w.addr40);
    p.WriteData(static_cast<uint8_t>(((address >> 8) & 0x0F) | 0xB0));
    p.Wait(w.addr40);
    p.SetControl(0x05);
    p.Wait(w.addr40);
    p.SetControl(0x07);
    p.Wait(w.addr40);
    p.SetControl(0x27);
    p.Wait(w.release40);
    p.SetControl(0x23);
    p.Wait(w.read40);
    return p.ReadData();
}

} // namespace

void ReadSetup20(Port& p) { ReadSetup20With(p, kReadOutWaits); }
void ReadCounterStep(Port& p) { ReadCounterStepWith(p, kReadOutWaits); }
void BytePrefix(Port& p) { BytePrefixWith(p, kReadOutWaits); }
uint8_t ReadByte20Raw(Port& p) { return ReadByte20With(p, kReadOutWaits); }

std::vector<uint8_t> ReadOut(Port& p, const Target& t)
{
    std::vector<uint8_t> bytes;
    p.SetControlDrive(0x07);
    if (t.pin20)
        ReadSetup20(p);
    uint32_t remaining = t.memory;
    uint16_t address = 0;
    for (int record = 0; record < 256; ++record) {
        for (int i = 0; i < 16; ++i) {
            BytePrefix(p);
            uint8_t b = 0;
            if (t.pin20) {
                if (remaining == 0) {
                    Closing(p);
                    return bytes;
                }
                --remaining;
                b = Reverse(ReadByte20Raw(p));
                ReadCounterStep(p);
            } else {
                b = ReadByte40With(p, kReadOutWaits, address, false);
            }
            if (address != 0x0FFF)
                ++address;
            bytes.push_back(b);
        }
    }
    Closing(p);
    return bytes;
}

std::vector<uint8_t> VerifyRead(Port& p, const TimingProfile& prof, const Target& t, uint16_t address, size_t count)
{
    const ReadWaits w = VerifyWaits(prof);
    std::vector<uint8_t> bytes;
    if (t.pin20) {
        ReadSetup20With(p, w);
        for (uint32_t counter = 0; counter != address; ++counter)
            ReadCounterStepWith(p, w);
    }
    for (size_t i = 0; i < count; ++i) {
        BytePrefixWith(p, w);
        if (t.pin20) {
            bytes.push_back(Reverse(ReadByte20With(p, w)));
            ReadCounterStepWith(p, w);
        } else {
            bytes.push_back(ReadByte40With(p, w, static_cast<uint16_t>(address + i), true));
        }
        p.Wait(w.byteEnd);
    }
    Closing(p);
    return bytes;
}

namespace {

void LockSequence40(Port& p, uint8_t first)
{
    p.WriteData(first);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Sleep(1);
    p.SetControl(0x0F);
    p.Delay(1);
    p.SetControl(0x07);
}

void LockBit3Sequence(Port& p, uint8_t first)
{
    p.WriteData(first);
    p.Delay(1);
    p.SetControl(0x05);
    p.Delay(1);
    p.SetControl(0x07);
    p.Delay(1);
    p.SetControl(0x27);
    p.Delay(4);
    p.SetControl(0x23);
    p.Sleep(1);
    p.SetControl(0x0B);
    p.Delay(1);
    p.SetControl(0x07);
}

} // namespace

void Lock(Port& p, const Target& t, bool bit1, bool bit2, bool bit3)
{
    const uint8_t high = t.fiveVolt ? 0x80 : 0x00;
    p.SetControlDrive(0x07);
    if (bit1) {
        OpeningSteps1to9(p);
        if (t.pin20)
            ModePulse20(p, 0xCC, DelayOf(1));
        else
            LockSequence40(p, static_cast<uint8_t>(0x70 | high));
    }
    if (bit2) {
        OpeningSteps1to9(p);
        if (t.pin20)
            ModePulse20(p, 0xC0, DelayOf(1));
        else
            LockSequence40(p, static_cast<uint8_t>(0x40 | high));
    }
    if (bit3 && !t.pin20) {
        OpeningSteps1to9(p);
        LockBit3Sequence(p, static_cast<uint8_t>(0x60 | high));
    }
    Closing(p);
}

TempPath::TempPath(const std::string& stem)
{
    static int serial = 0;
    path = ::testing::TempDir() + "zandor_sim_" + stem + "_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    std::remove(path.c_str());
}

TempPath::~TempPath() { std::remove(path.c_str()); }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i)
        v[i] = static_cast<uint8_t>((i * 37 + (i >> 8) * 101 + seed) & 0xFF);
    return v;
}

} // namespace simtest

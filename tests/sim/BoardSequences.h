#pragma once
// The program's board sequences, step by step as docs/board-protocol.md
// gives them, for driving the simulated board in the tests. One primitive a
// line, written here apart from chip/ so that the board is checked against
// the protocol, not against the program's own code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "port/Port.h"
#include "port/Timing.h"
#include "chip/TimingProfile.h"
#include "sim/SimulatedBoard.h"

namespace simtest {

// What the sequences need to know of the chip type.
struct Target {
    const char* name;
    bool pin20;
    bool fiveVolt;     // AT89C51-5V: the 40-pin bytes with bit 7 set
    uint16_t memory;
};

inline const Target kAT89C51_12V{"AT89C51-12V", false, false, 4096};
inline const Target kAT89C51_5V{"AT89C51-5V", false, true, 4096};
inline const Target kAT89C1051{"AT89C1051", true, false, 1024};
inline const Target kAT89C2051{"AT89C2051", true, false, 2048};
inline const Target kAT89C4051{"AT89C4051", true, false, 4096};

// A board with a port over it. DelayBase as the program would set it on a
// 2.394 GHz machine: 23940 for zandor, 2394 for zandor2.
struct Rig {
    explicit Rig(const std::string& options, int32_t delayBase = 23940);
    std::unique_ptr<zandor::SimulatedBoard> board;
    zandor::Timing timing;
    std::unique_ptr<zandor::Port> port;
    zandor::Port& p() { return *port; }
};

constexpr int32_t kZandorBase = 23940;
constexpr int32_t kZandor2Base = 2394;

uint8_t Reverse(uint8_t v);

// Start-up probe: returns the byte read back.
uint8_t Probe(zandor::Port& p);

void Opening(zandor::Port& p);
void OpeningSteps1to9(zandor::Port& p);
void Closing(zandor::Port& p);

// Clear Chip: opening, the family's erase, closing.
void Erase(zandor::Port& p, const Target& t);
// The family's erase alone, with the erase pulse held for `eraseSleepMs`.
void EraseBody(zandor::Port& p, const Target& t, uint32_t eraseSleepMs);

// Write Chip for one record of bytes from `address` (20-pin: counter
// positioning from 0, a step after each byte), framed by opening and closing.
void Program(zandor::Port& p, const zandor::TimingProfile& prof, const Target& t, uint16_t address,
             const std::vector<uint8_t>& bytes, bool bidi = true);

// 20-pin pieces of the programming.
void ProgramSetup20(zandor::Port& p);
void CounterStep(zandor::Port& p, const zandor::TimingProfile& prof);
void ProgramByte20(zandor::Port& p, const zandor::TimingProfile& prof, uint8_t value, bool bidi = true);
void ProgramByte40(zandor::Port& p, const zandor::TimingProfile& prof, const Target& t, uint16_t address,
                   uint8_t value, bool bidi = true);

// Read Chip: the whole code memory, bytes as the program takes them.
std::vector<uint8_t> ReadOut(zandor::Port& p, const Target& t);

// 20-pin pieces of the read-out.
void ReadSetup20(zandor::Port& p);
void ReadCounterStep(zandor::Port& p);
void BytePrefix(zandor::Port& p);
uint8_t ReadByte20Raw(zandor::Port& p);   // the port's byte, before the program reverses it

// Verify Chip's read path: the chip's bytes of one record from `address`
// (waits of the profile), ending with the closing sequence.
std::vector<uint8_t> VerifyRead(zandor::Port& p, const zandor::TimingProfile& prof, const Target& t,
                                uint16_t address, size_t count);

// Lock Chip with the ticked bits (bit 3 only on the 40-pin types).
void Lock(zandor::Port& p, const Target& t, bool bit1, bool bit2, bool bit3);

// A temporary file name that no other test uses; removed by the destructor.
struct TempPath {
    explicit TempPath(const std::string& stem);
    ~TempPath();
    std::string path;
};

std::string ReadFile(const std::string& path);

// A recognisable image: every address holds a different pattern.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed = 0);

} // namespace simtest

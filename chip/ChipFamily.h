#pragma once
// What the two chip families do differently on the board, as one table of
// steps each: the 20-pin chips (AT89C1051, 2051, 4051) and the 40-pin chips
// (AT89C51-12V, -5V). A chip type's row (chip/DevicePart.h) points to its
// family; the commands are written once over these steps.
#include <cstddef>
#include <cstdint>

#include "chip/ChipContext.h"
#include "chip/TimingProfile.h"
#include "port/Port.h"

namespace zandor {

struct DevicePart;

struct ChipFamily {
    // A 20-pin chip keeps an address counter of its own that only moves
    // forward: the walks step it to each record. A 40-pin chip is given the
    // address of every byte.
    bool hasCounter;
    // The mode of the read set-up or of each byte's address: the chip's
    // code, or its signature (the mode pins all low).
    uint8_t readCodeMode, readSignatureMode;

    // A byte as it stands on the data lines, in the chip's bit order.
    uint8_t (*fromLines)(uint8_t raw);

    // Clear Chip, between the opening and the closing sequence.
    void (*erase)(Port& port, const DevicePart& part);
    // Lock bit `bit` (0, 1, 2 for bits 1, 2, 3), after opening steps 1 to 9.
    void (*lockBit)(Port& port, const DevicePart& part, size_t bit);

    // Programming: the set-up after the opening sequence (and again for a
    // record below the counter), one step of the counter, and one byte
    // with its pulse (the counter step after it included).
    void (*writeSetUp)(Port& port);
    void (*writeStep)(Port& port, const TimingProfile& profile);
    void (*programByte)(ChipContext& ctx, const DevicePart& part, uint16_t address, uint8_t value);

    // Reading (read-out, verification, signature): the set-up in `mode`,
    // one step of the counter, and one byte after the byte prefix up to its
    // read, which goes ahead (its byte comes from port.ReadAnswer()). The
    // verification drives the data lines once more before the byte's
    // address (`verifying`). `readStep` follows each byte's read.
    void (*readSetUp)(Port& port, const ReadWaits& w, uint8_t mode);
    void (*readStep)(Port& port, const ReadWaits& w, uint8_t mode);
    void (*readByteAhead)(Port& port, const ReadWaits& w, uint16_t address, uint8_t mode, bool verifying);
};

extern const ChipFamily kPin20Family;
extern const ChipFamily kPin40Family;

// The programming pulse: control 0x0F for one delay unit, then 0x07, held
// by the port's clock until its minimum has passed. Returns an upper bound
// of its length, or -1 when the port keeps no clock.
int64_t ProgrammingPulse(Port& port);

// After a pulse: true when it kept within the chip's limit. Otherwise the
// disturbance is counted and noted in the trace, and the byte is to be
// given its pulse again; after the last try the run stops (a ChipFault;
// the closing sequence follows on the way out).
bool PulseKept(ChipContext& ctx, int64_t ns, uint16_t address, int tries);

} // namespace zandor

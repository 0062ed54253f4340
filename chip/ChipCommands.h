#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "chip/ChipState.h"
#include "chip/DevicePart.h"
#include "chip/WalkPlan.h"
#include "image/Errors.h"
#include "image/ImageText.h"
#include "port/Port.h"
#include "chip/TimingProfile.h"

namespace zandor {

// What a chip command needs: the port, the shared cells and the timing
// profile of the program (standard for zandor, short for zandor2).
struct ChipContext {
    Port& port;
    ChipState& state;
    const TimingProfile& profile;
    bool skipErased = false;   // programming: an FF data byte gets no pulse
};

// Calls from a walk back to whoever shows it (the window or the CLI).
struct WalkHooks {
    // After each record (the view may repaint; data bytes done so far, and
    // the data bytes of the whole image, 0 when they are not known).
    std::function<void(uint32_t done, uint32_t total)> progress;
    // A byte that differs during verification: return true to go on (Yes),
    // false to stop (No). Address as the record gives it, chip byte, file byte.
    std::function<bool(uint16_t address, uint8_t chipByte, uint8_t fileByte)> mismatch;
    // Asked after each record: true ends the run there (StopRequested).
    std::function<bool()> stop;
};

// The user asked the run to end; the closing sequence has run, so the board
// is idle.
class StopRequested : public CommandError {
public:
    StopRequested() : CommandError("stopped on request; the board was left idle") {}
};

// A programming pulse that overran the chip's limit every time it was given.
class PulseError : public CommandError {
public:
    PulseError(uint16_t address, int64_t ns) : CommandError(Text(address, ns)) {}

private:
    static std::string Text(uint16_t address, int64_t ns)
    {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "the programming pulse of the byte at %04X could not be kept within 110 us (the last lasted "
                      "%lld us): the computer is too busy; the chip is not completely programmed",
                      static_cast<unsigned>(address), static_cast<long long>(ns / 1000));
        return buf;
    }
};

// A point where a run may end at the user's request: before a command's
// first access of the board, and between records.
inline void StopPoint(const WalkHooks& hooks)
{
    if (hooks.stop && hooks.stop())
        throw StopRequested();
}

// The two sequences that frame the chip commands.
void OpeningSequence(Port& port);              // steps 1..10 (ends with Delay 20)
void OpeningSteps1to9(Port& port);             // without the final Delay 20 (lock bits)
void ClosingSequence(Port& port);

// Opening sequence, the family's erase, closing sequence.
void EraseChip(ChipContext& ctx, const DevicePart& part);

// Programs the image text into the chip: opening sequence, 20-pin set-up,
// the walk, closing sequence. Walks the records from the first line,
// removing each line once it is programmed, until an end line (the end line
// stays). Lines of a type other than 00 carry no code and are skipped, as is
// a line of length 00 that is no end line. 20-pin records below the chip's
// counter get the set-up again. Counter copy 0 at the start and at the end.
// Throws ConversionError (or other CommandError) when a pair is no number;
// the closing sequence has then run and the counter copy is 0 again, and
// the caller restores the window. hooks.progress after each line.
void ProgramImage(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks);

// Reads the whole code memory into `image` (cleared first) as Intel HEX
// records of 16 bytes plus the end record; the lines are appended one per
// finished record, each followed by hooks.progress(bytes read, memory size).
// Ends with the closing sequence, also when it stops on an error.
void ReadChip(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks);

// Compares the chip with the image text: 20-pin read set-up, the walk,
// closing sequence. Returns the count of data pairs still to compare in the
// record in hand when the walk ended (0 after an end line, or after a No on
// the last byte of a record). Sets state.VerifyFailed at a differing byte
// (clearing it after the closing message is the caller's). Skips the same
// lines as ProgramImage; on an error it runs the closing sequence, sets the
// counter copy to 0 and rethrows. Without a mismatch hook it goes on.
int64_t VerifyImage(ChipContext& ctx, const DevicePart& part, ImageText& image, const WalkHooks& hooks);

// Lock bits: SetControlDrive 0x07, the ticked bits in the order 1, 2, 3
// (bit 3 only on 40-pin types), the closing sequence. Returns the closing
// message, or "" when no bit was ticked.
struct LockResult {
    bool anyBit = false;
    std::string message;   // "Lock Bit 1 2  burn successful." style
};
LockResult LockChip(ChipContext& ctx, const DevicePart& part, bool bit1, bool bit2, bool bit3);

// The same walks over the records of a plan (PlanWalk): nothing can stop
// them half way but a No at a differing byte or a stop request. `view`, when
// given, loses its first line for each record done, as the text does.
void ProgramPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view,
                 const WalkHooks& hooks);
int64_t VerifyPlan(ChipContext& ctx, const DevicePart& part, const WalkPlan& plan, ImageText* view,
                   const WalkHooks& hooks);

} // namespace zandor

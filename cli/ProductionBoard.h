#pragma once
// One board of a production run: its port, the command layer on it, and one
// chip at a time through the strict signature check, erase, write, verify
// and the lock bits. Each board's chip runs in a thread of its own; a board
// shares nothing with another but the stop signal, so one board's failure
// (no chip, a lost adapter, a failed verification) never touches another.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/PortFactory.h"
#include "base/Failure.h"
#include "chip/ChipStation.h"
#include "chip/DevicePart.h"
#include "image/ByteSegments.h"
#include "port/Trace.h"

namespace zandor::cli {

// Where a board's chip stands, for the progress lines (written by the
// board's thread, read by the run's).
struct BoardProgress {
    std::atomic<int> stage{-1};   // a Stage, -1 before the first
    std::atomic<uint32_t> done{0}, total{0};
};

// A point of a chip's run where a test may stop the process to kill it
// (ZANDOR_TEST_STOP_AT=CHIP:POINT): before a stage begins, after the
// write's first record, after the serial counter was advanced, before the
// log line.
struct TestStop {
    uint32_t chip = 0;     // 0: no stop
    std::string point;     // "counter", "signature", "erase", "write", "mid-write", "verify", "lock", "log"
    void at(uint32_t chipNumber, const char* here) const;
};
TestStop TestStopFromEnvironment();

// What one chip came to.
struct ChipOutcome {
    bool passed = false;
    std::string result;                // "verified", "verified and locked", or the failure's kind
    std::vector<Failure> failures;     // why it failed (several: the records a stop point could not write)
    std::string why;                   // their words (a command that ended early: with its stage, FaultText)
    std::optional<uint16_t> address;   // the failure's address
    std::vector<uint8_t> signature;
    uint32_t retries = 0;
    double seconds = 0;
    bool boardLost = false;            // the port failed: no more chips on this board
    bool stopped = false;              // a stop signal ended it (the board idle)
};

struct ChipJob {
    const DevicePart* part = nullptr;
    ByteSegments image;                // the image with this chip's serial number
    uint32_t number = 0;               // the chip's number on this board, from 1
    bool lock = false;
    bool lockBits[3] = {false, false, false};
    bool stopOnMismatch = false;
};

class ProductionBoard {
public:
    ProductionBoard(size_t index, std::string spec) : index_(index), spec_(std::move(spec)) {}

    // Opens the port (`portArg`: the --port value, with the chip type
    // added for a simulated board) and starts the command layer on it:
    // nullopt, or why the board cannot be used, found before any chip
    // (ProductionBoardUnusable, ProductionBoardReadsNotBack).
    std::optional<Failure> open(const std::string& portArg, double mhz, const TimingProfile& profile,
                                TraceSink* trace, bool exact);
    // Runs one chip (in the board's thread).
    ChipOutcome runChip(const ChipJob& job, const TestStop& stop);
    // The operator's next chip, between rounds: nullopt or the port's failure.
    std::optional<Failure> nextChip();
    // The end of the run: the records written out and kept; what failed.
    std::vector<Failure> close();

    size_t index() const { return index_; }
    const std::string& spec() const { return spec_; }
    std::string describe() const { return port_.io ? port_.io->describe() : ""; }
    BoardProgress& progress() { return progress_; }
    // No more chips on this board (its port failed): why.
    std::optional<Failure> out;

private:
    size_t index_;
    std::string spec_;
    PortChoice port_;
    std::optional<ChipStation> station_;
    BoardProgress progress_;
};

} // namespace zandor::cli

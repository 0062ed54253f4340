#pragma once
// A chip station on the simulated board in virtual time, for the chip tests
// that run commands against the board: the board, a trace of the run, and
// the station with its wait set from a clock rate.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chip/ChipStation.h"
#include "port/Trace.h"
#include "sim/SimulatedBoard.h"

namespace zandor::test {

struct SimStation {
    // `options` as --port sim: takes them ("chip=AT89C2051,fault=...");
    // time=virtual is added.
    explicit SimStation(const std::string& options, const TimingProfile& profile = kStandardTiming,
                        double mhz = 2394.9)
    {
        board = SimulatedBoard::create(options + ",time=virtual").board;
        EXPECT_TRUE(board);
        if (!board)
            return;
        station = std::make_unique<ChipStation>(*board, &trace, profile);
        station->timing.setFromMhz(mhz, profile.unit);
    }
    explicit operator bool() const { return station != nullptr; }
    ChipContext ctx() { return station->context(); }
    ChipState& state() { return station->state; }

    std::unique_ptr<SimulatedBoard> board;
    MemoryTrace trace;
    std::unique_ptr<ChipStation> station;
};

} // namespace zandor::test

// The line a window gives when a signal ends it during a chip command: what
// the chip holds, in zandor-cli's words.
#include <gtest/gtest.h>

#include "form/StopReport.h"

using namespace zandor;

TEST(StopReport, WhatTheChipHoldsByStage)
{
    // The kind is the same in every row, so the expected lines can differ only through the stage,
    // the holding and the completed flag.
    auto fault = [](Stage stage, ChipHolding holding) {
        ChipFault f(FailureKind::ChipStopped);
        f.stage = stage;
        f.holding = holding;
        return f;
    };
    // eraseBegun stays unset, which is why the line says the chip was not erased; lastAddress
    // gives its 0x031F.
    ChipHolding partWritten;
    partWritten.writeBegun = true;
    partWritten.lastAddress = 0x031F;
    // The copy keeps lastAddress, yet with writeDone set the line speaks of the whole image and
    // names no address.
    ChipHolding erasedAndWritten = partWritten;
    erasedAndWritten.eraseBegun = erasedAndWritten.erased = true;
    erasedAndWritten.writeDone = true;
    const std::string head = "stopped on request; the board was left idle; ";
    struct Case {
        ChipFault fault;
        bool completed;
        std::string line;
    };
    // The two Lock rows share an empty holding, so completed alone decides their wording; a
    // completed Verify with an empty holding still reports an unchanged chip.
    const Case cases[] = {
        {fault(Stage::Write, partWritten), false, head + "the chip was not erased and holds the image up to 0x031F; run cwv again"},
        {fault(Stage::Verify, erasedAndWritten), true, head + "the chip was erased and holds the whole image, not verified; run cwv again"},
        {fault(Stage::Read, {}), false, head + "the chip is unchanged"},
        {fault(Stage::Verify, {}), true, head + "the chip is unchanged"},
        {fault(Stage::Lock, {}), false, head + "no lock bit was programmed"},
        {fault(Stage::Lock, {}), true, head + "the lock bits asked for were programmed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StopReport(c.fault, c.completed), c.line);
}

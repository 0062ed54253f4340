#pragma once
// What a chip command has done to the chip so far, so that a run that stops
// early (a signal, a pulse the chip did not take, an error) can say what the
// chip holds now: erased or not, and how far the image got.
#include <cstdint>
#include <optional>
#include <string>

#include "chip/WalkPlan.h"

namespace zandor::cli {

class ChipEffects {
public:
    void eraseBegins() { eraseBegun_ = true; }
    void eraseEnds() { erased_ = true; }
    // A programming walk of `plan` begins (the plan must outlive the walk);
    // an erase begun before it has ended.
    void writeBegins(const WalkPlan& plan);
    // `done` data bytes of the plan are programmed (after each record).
    void written(uint32_t done);
    void writeEnds() { writeDone_ = true; plan_ = nullptr; }

    // One clause for a run that stopped: "the chip was erased and holds the
    // image up to 0x031F; run cwv again". "" when nothing was done to it.
    std::string holding() const;

private:
    bool eraseBegun_ = false, erased_ = false;
    bool writeBegun_ = false, writeDone_ = false;
    const WalkPlan* plan_ = nullptr;
    uint32_t done_ = 0;
    std::optional<uint16_t> last_;   // address of the last byte programmed
};

} // namespace zandor::cli

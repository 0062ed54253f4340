#include "cli/ChipEffects.h"

#include <cstdio>

namespace zandor::cli {

void ChipEffects::writeBegins(const WalkPlan& plan)
{
    // A write follows an erase of the same run only once the erase is done.
    if (eraseBegun_)
        erased_ = true;
    writeBegun_ = true;
    writeDone_ = false;
    plan_ = &plan;
    done_ = 0;
    last_.reset();
}

void ChipEffects::written(uint32_t done)
{
    done_ = done;
    if (!plan_ || done == 0)
        return;
    // The walk takes the records in the order of the file: the done-th byte
    // of that order is the last one programmed.
    uint32_t seen = 0;
    for (const auto& r : plan_->records) {
        if (!r.carriesCode)
            continue;
        if (seen + r.bytes.size() >= done) {
            const unsigned start = (static_cast<unsigned>(r.addrHigh) << 8) + r.addrLow;
            last_ = static_cast<uint16_t>((start + (done - seen - 1)) & 0xFFFF);
            return;
        }
        seen += static_cast<uint32_t>(r.bytes.size());
    }
}

std::string ChipEffects::holding() const
{
    const std::string again = "; run cwv again";
    if (!eraseBegun_ && !writeBegun_)
        return "";
    if (eraseBegun_ && !erased_)
        return "the erase may not have finished: the chip may hold part of what it held" + again;
    const std::string state = erased_ ? "the chip was erased and " : "the chip was not erased and ";
    if (!writeBegun_)
        return state + "holds none of the image" + again;
    if (writeDone_)
        return state + "holds the whole image, not verified" + again;
    if (!last_)
        return state + "holds none of the image" + again;
    char address[8];
    std::snprintf(address, sizeof address, "0x%04X", static_cast<unsigned>(*last_));
    return state + "holds the image up to " + address + again;
}

} // namespace zandor::cli

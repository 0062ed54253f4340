#pragma once
// The table of command runs that the traffic comparisons walk: every
// command x chip type x timing x reading back on and off (off only for the
// commands that do not read the chip back), with readable test names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chip/DevicePart.h"
#include "chip/TimingProfile.h"

namespace ztest {

template <class Cmd>
struct CommandCase {
    Cmd cmd;
    const zandor::DevicePart* chip;
    const zandor::TimingProfile* profile;
    bool bidiOff;
};

template <class Cmd>
std::vector<CommandCase<Cmd>> AllCommandCases(const std::map<Cmd, const char*>& names, bool (*readsBack)(Cmd))
{
    std::vector<CommandCase<Cmd>> cases;
    for (const auto& [cmd, name] : names)
        for (const auto& chip : zandor::kDeviceParts)
            for (const zandor::TimingProfile* profile : {&zandor::kStandardTiming, &zandor::kShortTiming})
                for (const bool bidiOff : {false, true})
                    if (!(bidiOff && readsBack(cmd)))
                        cases.push_back({cmd, &chip, profile, bidiOff});
    return cases;
}

// "write_AT89C51_12V_standard_nobidi"
template <class Cmd>
std::string CommandCaseName(const CommandCase<Cmd>& c, const std::map<Cmd, const char*>& names)
{
    std::string chip(c.chip->name);
    for (auto& ch : chip)
        if (ch == '-')
            ch = '_';
    return std::string(names.at(c.cmd)) + "_" + chip + "_" + c.profile->name + (c.bidiOff ? "_nobidi" : "");
}

} // namespace ztest

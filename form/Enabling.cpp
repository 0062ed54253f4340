#include "form/Enabling.h"

#include <array>

namespace zandor::form {

namespace {

using Id = ControlId;
constexpr CommandControls kCommands[] = {
    {Command::Save, Id::save, Id::Save1},
    {Command::HexView, Id::Hex, Id::Hexa1},
    {Command::Dis51, Id::Disa, Id::dis51},
    {Command::Write, Id::write, Id::Wr},
    {Command::Verify, Id::verify, Id::Ve},
    {Command::Read, Id::read, Id::Re},
    {Command::Cwv, Id::Cwv, std::nullopt},
    {Command::TestPort, std::nullopt, Id::Test1},
    {Command::ReadingSwitch, std::nullopt, Id::Disabled1},
};

using Cmd = Command;
constexpr Change kStartOff[] = {{Cmd::Write}, {Cmd::Verify}, {Cmd::Cwv}, {Cmd::Save}, {Cmd::HexView}, {Cmd::Dis51}};
constexpr Change kReadingOff[] = {{Cmd::Verify}, {Cmd::Read}, {Cmd::TestPort}};
constexpr Change kOutputOnlyOff[] = {{Cmd::ReadingSwitch}};
constexpr Change kReadingOn[] = {{Cmd::Read}, {Cmd::TestPort}};
constexpr Change kDis51[] = {{Cmd::Dis51}};
constexpr Change kHexView[] = {{Cmd::HexView}};
constexpr Change kAcceptedOn[] = {{Cmd::Dis51}, {Cmd::Save}, {Cmd::Write}, {Cmd::Cwv}};
constexpr Change kRefusedOff[] = {{Cmd::Dis51}, {Cmd::Write}};
constexpr Change kWriteButton[] = {{Cmd::Write, true}};
constexpr Change kVerify[] = {{Cmd::Verify}};
constexpr Change kReadButton[] = {{Cmd::Read, true}};
constexpr Change kReadDoneOn[] = {{Cmd::Save}, {Cmd::Dis51}};
constexpr Change kVerifyButton[] = {{Cmd::Verify, true}};
constexpr Change kListingOff[] = {{Cmd::Write}, {Cmd::Verify}, {Cmd::Dis51}};
constexpr Change kWrite[] = {{Cmd::Write}};

using Ev = FormEvent;
using Holds = ViewHolds;
const std::array<EnablingRow, 18> kRows{{
    {Ev::Start, {}, kStartOff, Holds::Nothing},
    {Ev::ReadingOff, {}, kReadingOff, std::nullopt},
    {Ev::OutputOnlyPort, {}, kOutputOnlyOff, std::nullopt},
    {Ev::ReadingOn, kReadingOn, {}, std::nullopt},
    {Ev::FileChosen, kDis51, kHexView, Holds::Image},
    {Ev::FileAccepted, kAcceptedOn, {}, std::nullopt},
    {Ev::FileRefused, {}, kRefusedOff, Holds::Refused},
    {Ev::WriteStarts, {}, kWriteButton, std::nullopt},
    {Ev::WriteEnds, kWriteButton, {}, std::nullopt},
    {Ev::WriteCompletedReadingBack, kVerify, {}, std::nullopt},
    {Ev::ReadStarts, {}, kReadButton, std::nullopt},
    {Ev::ReadEnds, kReadButton, {}, std::nullopt},
    {Ev::ReadDone, kReadDoneOn, kHexView, Holds::Image},
    {Ev::VerifyStarts, {}, kVerifyButton, std::nullopt},
    {Ev::VerifyEnds, kVerifyButton, {}, std::nullopt},
    {Ev::ListingShown, kHexView, kListingOff, Holds::Listing},
    {Ev::HexShown, kDis51, kHexView, Holds::Image},
    {Ev::HexShownOfAFile, kWrite, {}, std::nullopt},
}};

} // namespace

std::span<const CommandControls> CommandTable()
{
    return kCommands;
}

std::span<const EnablingRow> EnablingTable()
{
    return kRows;
}

const EnablingRow& EnablingRule(FormEvent event)
{
    for (const EnablingRow& row : kRows)
        if (row.event == event)
            return row;
    return kRows[0];   // every event has its row (the model's tests walk them all)
}

} // namespace zandor::form

#include "form/Enabling.h"

#include <array>

namespace zandor::form {

namespace {

using C = ControlId;
constexpr CommandControls kCommands[] = {
    {Command::Save, C::save, C::Save1},
    {Command::HexView, C::Hex, C::Hexa1},
    {Command::Dis51, C::Disa, C::dis51},
    {Command::Write, C::write, C::Wr},
    {Command::Verify, C::verify, C::Ve},
    {Command::Read, C::read, C::Re},
    {Command::Cwv, C::Cwv, std::nullopt},
    {Command::TestPort, std::nullopt, C::Test1},
    {Command::ReadingSwitch, std::nullopt, C::Disabled1},
};

using M = Command;
constexpr Change kStartOff[] = {{M::Write}, {M::Verify}, {M::Cwv}, {M::Save}, {M::HexView}, {M::Dis51}};
constexpr Change kReadingOff[] = {{M::Verify}, {M::Read}, {M::TestPort}};
constexpr Change kOutputOnlyOff[] = {{M::ReadingSwitch}};
constexpr Change kReadingOn[] = {{M::Read}, {M::TestPort}};
constexpr Change kDis51[] = {{M::Dis51}};
constexpr Change kHexView[] = {{M::HexView}};
constexpr Change kAcceptedOn[] = {{M::Dis51}, {M::Save}, {M::Write}, {M::Cwv}};
constexpr Change kRefusedOff[] = {{M::Dis51}, {M::Write}};
constexpr Change kWriteButton[] = {{M::Write, true}};
constexpr Change kVerify[] = {{M::Verify}};
constexpr Change kReadButton[] = {{M::Read, true}};
constexpr Change kReadDoneOn[] = {{M::Save}, {M::Dis51}};
constexpr Change kVerifyButton[] = {{M::Verify, true}};
constexpr Change kListingOff[] = {{M::Write}, {M::Verify}, {M::Dis51}};
constexpr Change kWrite[] = {{M::Write}};

using E = FormEvent;
using V = ViewHolds;
const std::array<EnablingRow, 18> kRows{{
    {E::Start, {}, kStartOff, V::Nothing},
    {E::ReadingOff, {}, kReadingOff, std::nullopt},
    {E::OutputOnlyPort, {}, kOutputOnlyOff, std::nullopt},
    {E::ReadingOn, kReadingOn, {}, std::nullopt},
    {E::FileChosen, kDis51, kHexView, V::Image},
    {E::FileAccepted, kAcceptedOn, {}, std::nullopt},
    {E::FileRefused, {}, kRefusedOff, V::Refused},
    {E::WriteStarts, {}, kWriteButton, std::nullopt},
    {E::WriteEnds, kWriteButton, {}, std::nullopt},
    {E::WriteCompletedReadingBack, kVerify, {}, std::nullopt},
    {E::ReadStarts, {}, kReadButton, std::nullopt},
    {E::ReadEnds, kReadButton, {}, std::nullopt},
    {E::ReadDone, kReadDoneOn, kHexView, V::Image},
    {E::VerifyStarts, {}, kVerifyButton, std::nullopt},
    {E::VerifyEnds, kVerifyButton, {}, std::nullopt},
    {E::ListingShown, kHexView, kListingOff, V::Listing},
    {E::HexShown, kDis51, kHexView, V::Image},
    {E::HexShownOfAFile, kWrite, {}, std::nullopt},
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

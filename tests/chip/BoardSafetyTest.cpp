// Whatever a chip command does and however it ends (its normal end, a No at
// a differing byte, a stop request at a stop point, the pulse guard giving
// up, an error after the board was first touched), the board is left idle
// and safe: the 12 V off, the control lines at rest, no pulse, no mode that
// changes the chip. Every command, every chip type, both programs.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "base/Failure.h"
#include "chip/ChipStation.h"
#include "chip/Sequences.h"
#include "chip/TimingProfile.h"
#include "sim/SimulatedBoard.h"
#include "tests/support/HexImage.h"
#include "image/ChipPlan.h"
#include "words/ChipWords.h"

namespace zandor::test {
namespace {

enum class Command { StartUp, Erase, Write, Verify, Read, Lock, Cwv, Id };
enum class Way { Normal, NoAtMismatch, StopAtStopPoint, PulseGuardGivesUp, ErrorAfterFirstAccess };

const char* Name(Command c)
{
    static const char* const names[] = {"start-up probe", "erase", "write", "verify", "read", "lock", "cwv", "id"};
    return names[static_cast<int>(c)];
}

const char* Name(Way w)
{
    static const char* const names[] = {"normal end", "No at a differing byte", "stop request",
                                        "pulse guard gives up", "error after the first access"};
    return names[static_cast<int>(w)];
}

// A front-end that answers No at every differing byte when told to, asks to
// stop from its n-th stop question on, or fails at its first progress call
// (as a window whose repaint throws would).
class ScriptedUi : public CommandUi {
public:
    bool answerNo = false;
    int stopFromQuestion = 0;   // 0: never
    bool failAtProgress = false;

    bool mismatch(uint16_t, uint8_t, uint8_t) override { return !answerNo; }
    bool stopRequested() override { return stopFromQuestion > 0 && ++questions_ >= stopFromQuestion; }
    void progress(Stage, uint32_t, uint32_t) override
    {
        if (failAtProgress)
            throw FailureError(Failure{.detail = "the front-end failed"});
    }

private:
    int questions_ = 0;
};

// Three records of 16 bytes from 0000; the last byte has bit 7 clear, the
// byte a read leaves on the lines when the closing sequence begins.
ImageText ThreeRecords(uint8_t salt)
{
    ImageText text;
    std::vector<std::string> lines;
    for (unsigned r = 0; r < 3; ++r) {
        std::vector<uint8_t> data;
        for (unsigned i = 0; i < 16; ++i)
            data.push_back(static_cast<uint8_t>((r == 2 && i == 15) ? 0x12u : ((r * 16 + i) * 7 + salt) & 0xFF));
        lines.push_back(ztest::HexRecord(0x00, static_cast<uint16_t>(r * 16), data));
    }
    lines.push_back(":00000001FF");
    text.setLines(lines);
    return text;
}

struct Row {
    Command command;
    Way way;
};

// The rows that mean something: a way out that a command cannot take is left out.
const Row kRows[] = {
    {Command::StartUp, Way::Normal},
    {Command::Erase, Way::Normal},
    {Command::Erase, Way::StopAtStopPoint},
    {Command::Write, Way::Normal},
    {Command::Write, Way::StopAtStopPoint},
    {Command::Write, Way::PulseGuardGivesUp},
    {Command::Write, Way::ErrorAfterFirstAccess},
    {Command::Verify, Way::Normal},
    {Command::Verify, Way::NoAtMismatch},
    {Command::Verify, Way::StopAtStopPoint},
    {Command::Verify, Way::ErrorAfterFirstAccess},
    {Command::Read, Way::Normal},
    {Command::Read, Way::StopAtStopPoint},
    {Command::Read, Way::ErrorAfterFirstAccess},
    {Command::Lock, Way::Normal},
    {Command::Lock, Way::StopAtStopPoint},
    {Command::Cwv, Way::Normal},
    {Command::Cwv, Way::NoAtMismatch},
    {Command::Cwv, Way::StopAtStopPoint},
    {Command::Cwv, Way::PulseGuardGivesUp},
    {Command::Cwv, Way::ErrorAfterFirstAccess},
    {Command::Id, Way::Normal},
    {Command::Id, Way::StopAtStopPoint},
};

class BoardSafety : public testing::TestWithParam<std::tuple<const DevicePart*, const TimingProfile*, const char*>> {
protected:
    const DevicePart& part() const { return *std::get<0>(GetParam()); }
    const TimingProfile& profile() const { return *std::get<1>(GetParam()); }
    std::string probe() const { return std::get<2>(GetParam()); }

    // Runs `row` on a fresh board whose chip holds something else than the
    // image (so a verification finds differing bytes) and returns why the
    // board is not idle and safe afterwards ("" when it is).
    std::string run(const Row& row)
    {
        std::string options = "time=virtual,probe=" + probe() + ",chip=" + std::string(part().name);
        if (row.way == Way::PulseGuardGivesUp)
            options += ",fault=stall:1:100";
        // A data line held low makes every written byte read back wrong, so
        // that the verification of a Clear-Write-Verify finds a differing byte.
        if (row.command == Command::Cwv && row.way == Way::NoAtMismatch)
            options += ",fault=stuck:D0=0";
        auto board = SimulatedBoard::create(options).board;
        if (!board)
            return "the board did not open: " + options;
        std::vector<uint8_t> memory(part().memory);
        for (size_t a = 0; a < memory.size(); ++a)
            memory[a] = static_cast<uint8_t>(a * 13 + 5);
        memory.back() = 0x12;   // bit 7 clear: what a read-out ends on
        board->setMemory(memory);

        ChipStation station(*board, nullptr, profile());
        station.startUp(1000.0, false);

        ScriptedUi ui;
        ui.answerNo = row.way == Way::NoAtMismatch;
        ui.failAtProgress = row.way == Way::ErrorAfterFirstAccess;
        // The first question comes before the board is touched: stop at the
        // second (after the first record or byte) where the command has one.
        if (row.way == Way::StopAtStopPoint)
            ui.stopFromQuestion = row.command == Command::Erase || row.command == Command::Lock
                                          || row.command == Command::Id
                                      ? 1
                                      : 2;
        ImageText image = ThreeRecords(0x31);
        const ByteSegments plan = PlanForChip(image, part());
        try {
            switch (row.command) {
            case Command::StartUp: break;
            case Command::Erase: station.erase(part(), ui); break;
            case Command::Write: station.write(part(), plan, ui); break;
            case Command::Verify: station.verify(part(), plan, ui); break;
            case Command::Read: {
                ByteMap out;
                station.read(part(), out, ui);
                break;
            }
            case Command::Lock: station.lock(part(), true, true, true, ui); break;
            case Command::Cwv: station.clearWriteVerify(part(), plan, ui); break;
            case Command::Id: station.readSignature(part(), ui); break;
            }
        } catch (const ChipFault&) {
            // Every way out but the normal end throws; the board is asked below.
        } catch (const FailureError&) {
        }
        std::string why;
        board->idleAndSafe(&why);
        return why;
    }
};

TEST_P(BoardSafety, EveryCommandAndEveryWayOutLeavesTheBoardIdleAndSafe)
{
    for (const Row& row : kRows) {
        const std::string why = run(row);
        EXPECT_EQ(why, "") << Name(row.command) << ", " << Name(row.way);
    }
}

std::string RowName(const testing::TestParamInfo<BoardSafety::ParamType>& info)
{
    std::string name = std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name + "_" +
                       std::get<2>(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// "nopullup": a board without its pull-ups, where the lines float low while
// released. The opening sequence's first strobe then latches 00 and briefly
// selects a mode with 12 V (the start-up warns of such a board); the end
// must still be safe.
INSTANTIATE_TEST_SUITE_P(AllTypes, BoardSafety,
                         testing::Combine(testing::ValuesIn([] {
                                              std::vector<const DevicePart*> parts;
                                              for (const auto& p : kDeviceParts)
                                                  parts.push_back(&p);
                                              return parts;
                                          }()),
                                          testing::Values(&kStandardTiming, &kShortTiming),
                                          testing::Values("bidi", "nopullup")),
                         RowName);

} // namespace
} // namespace zandor::test

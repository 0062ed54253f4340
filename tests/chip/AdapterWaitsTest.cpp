// How long each state of the board's wires stands through the USB adapter,
// with an adapter model whose commands take no time at all and one whose
// commands take the model's figure: the encoder rounds each wait up to
// whole clocks and takes nothing off for the commands, so no state is
// shorter than its wait, and the commands only add their own time.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "port/MpsseEncoder.h"
#include "sim/MpsseModel.h"

namespace zandor::test {
namespace {

// The board behind the model: its registers and when each write came, by
// the model's clock.
class TimedRegisters : public PortIo {
public:
    struct Write {
        int64_t ns;
        char reg;   // 'C' or 'D'
        uint8_t value;
    };
    uint8_t readData() override
    {
        readsAt.push_back(now);
        return 0x5A;
    }
    void writeData(uint8_t v) override { writes.push_back({now, 'D', v}); }
    uint8_t readControl() override { return 0; }
    void writeControl(uint8_t v) override { writes.push_back({now, 'C', v}); }
    int64_t clockNs() override { return now; }
    void holdUntilNs(int64_t ns) override { now = std::max(now, ns); }
    std::string describe() const override { return "timed registers"; }

    // Each control value the board got, with how long it stood until the
    // next one.
    std::vector<std::pair<uint8_t, int64_t>> controlStates() const
    {
        std::vector<std::pair<uint8_t, int64_t>> out;
        int64_t since = 0;
        for (const Write& w : writes) {
            if (w.reg != 'C')
                continue;
            if (!out.empty())
                out.back().second = w.ns - since;
            out.emplace_back(w.value, -1);
            since = w.ns;
        }
        return out;
    }

    int64_t now = 0;
    std::vector<Write> writes;
    std::vector<int64_t> readsAt;
};

struct Rig {
    explicit Rig(int64_t commandNs)
    {
        auto owned = std::make_unique<sim::MpsseModel>(board, MpssePins{}.control, commandNs);
        model = owned.get();
        std::string detail;
        EXPECT_EQ(model->open(FtdiDevice{}, &detail), FtdiStatus::Ok);
        encoder = std::make_unique<MpsseEncoder>(std::move(owned), MpssePins{}, "model");
        EXPECT_FALSE(encoder->start());
    }
    void wait(int64_t ns) { encoder->takeTimedDelay(1, 1, ns); }

    TimedRegisters board;
    sim::MpsseModel* model = nullptr;
    std::unique_ptr<MpsseEncoder> encoder;
};

// No time at all for a command, and the model's figure.
constexpr int64_t kCommandTimes[] = {0, sim::MpsseModel::kCommandNs};

// Whether `got` lies from `ns` up to one adapter clock more.
testing::AssertionResult WithinAClock(int64_t got, int64_t ns)
{
    if (got >= ns && got <= ns + MpsseEncoder::kClockNs)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << got << " ns for a wait of " << ns << " ns";
}

// A strobe (control 0x06) held for each wait, then rest held as long, then
// the strobe again: none lasts less than its wait, however long the
// adapter's commands take, nor, with the model's command time, more than
// one clock longer. The waits: lengths in 100 ns steps around the shortest
// that one, two and three clock commands give, every wait of the timing
// profiles, and lengths longer than one clock command gives. A wait that is
// not a whole number of clocks is rounded up to one.
TEST(AdapterWaits, NoStateIsShorterThanItsWait)
{
    using State = std::pair<uint8_t, int64_t>;
    std::vector<int64_t> waits;
    for (int64_t ns = 100; ns <= 6000; ns += 100)
        waits.push_back(ns);
    for (int64_t ns : {8'000, 20'000, 40'000, 60'000, 80'000, 400'000, 1'000'000, 2'000'000, 3'000'000, 12'000'000,
                       15'000'000, 262'144'000, 262'144'500, 300'000'000})
        waits.push_back(ns);
    for (int64_t command : kCommandTimes)
        for (int64_t ns : waits) {
            SCOPED_TRACE(std::to_string(ns) + " ns, " + std::to_string(command) + " ns a command");
            Rig r(command);
            r.encoder->writeControl(0x07);   // the lines driven
            r.encoder->writeControl(0x06);
            const int64_t on = r.encoder->clockNs();
            r.wait(ns);
            EXPECT_EQ(r.encoder->clockNs(), on + ns);
            r.encoder->writeControl(0x07);
            r.wait(ns);
            r.encoder->writeControl(0x06);
            r.wait(ns);
            r.encoder->writeControl(0x27);   // rest, then the lines released
            r.encoder->flush();
            const std::vector<uint8_t> values{0x27, 0x07, 0x06, 0x07, 0x06, 0x07, 0x27};
            const std::vector<State> got = r.board.controlStates();
            ASSERT_EQ(got.size(), values.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i].first, values[i]) << "state " << i;
            // The wait rounded up to whole clocks; with no command time
            // nothing else, with one only what the commands add.
            const int64_t clocks = (ns + MpsseEncoder::kClockNs - 1) / MpsseEncoder::kClockNs * MpsseEncoder::kClockNs;
            for (size_t i : {2, 3, 4}) {
                if (command == 0) {
                    EXPECT_EQ(got[i].second, clocks) << "state " << i;
                } else {
                    EXPECT_GT(got[i].second, clocks) << "state " << i;
                    if (ns % MpsseEncoder::kClockNs == 0) {
                        EXPECT_TRUE(WithinAClock(got[i].second, ns)) << "state " << i;
                    }
                }
            }
            // The rest between the two pin commands of one register write
            // stands only the command's time.
            EXPECT_EQ(got[5].second, command);
            EXPECT_TRUE(r.model->violations().empty()) << r.model->violations().front();
        }
}

// Every wait of a state counts from the command before it, a read and the
// send-immediate that asks for the answers included, and the pull-ups' rise
// after the lines are released comes before the first read: each read comes
// no sooner than asked, and with the model's command time no more than a
// clock later.
TEST(AdapterWaits, ReadsInsideAStateComeNoSoonerThanAsked)
{
    for (int64_t command : kCommandTimes) {
        SCOPED_TRACE(std::to_string(command) + " ns a command");
        Rig r(command);
        r.encoder->writeControl(0x06);
        r.wait(2000);
        r.encoder->writeControl(0x27);   // the lines released: 0x27 from a strobe, two pin commands
        r.encoder->queueRead();          // at once: the read waits for the pull-ups
        r.wait(2000);
        r.encoder->queueRead();
        r.wait(2000);
        r.encoder->queueRead();
        uint8_t answers[3];
        r.encoder->takeQueuedReads(answers, 3);   // a send-immediate, and a round trip after it
        ASSERT_EQ(r.board.readsAt.size(), 3u);
        const int64_t releasedAt = r.board.writes.back().ns;
        EXPECT_TRUE(WithinAClock(r.board.readsAt[0] - releasedAt, MpsseEncoder::kPullUpRiseNs));
        EXPECT_TRUE(WithinAClock(r.board.readsAt[1] - r.board.readsAt[0], 2000));
        EXPECT_TRUE(WithinAClock(r.board.readsAt[2] - r.board.readsAt[1], 2000));
        EXPECT_EQ(answers[0], 0x5A);
        EXPECT_TRUE(r.model->violations().empty()) << r.model->violations().front();
    }
}

} // namespace
} // namespace zandor::test

// How long each state of the board's wires stands through the USB adapter:
// the adapter model gives every command its time, and the encoder takes that
// time off the waits, so a state lasts its wait from the pin command that
// begins it to the one that ends it, whatever commands stand in it and
// however the wait has to be made of clock commands.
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
    Rig()
    {
        auto owned = std::make_unique<sim::MpsseModel>(board);
        model = owned.get();
        std::string detail;
        EXPECT_EQ(model->open(FtdiDevice{}, &detail), FtdiStatus::Ok);
        encoder = std::make_unique<MpsseEncoder>(std::move(owned), MpssePins{}, "model");
        std::string error;
        EXPECT_TRUE(encoder->start(&error)) << error;
    }
    void wait(int64_t ns) { encoder->takeTimedDelay(1, 1, ns); }

    TimedRegisters board;
    sim::MpsseModel* model = nullptr;
    std::unique_ptr<MpsseEncoder> encoder;
};

// A strobe (control 0x06) held for each wait, then rest held as long: both
// last exactly their wait, for every length in 100 ns steps that takes one,
// two or three clock commands, and for lengths longer than a single clock
// command gives. The rest between the two pin commands of one register
// write stands one command's time.
TEST(AdapterWaits, AStateLastsItsWaitExactly)
{
    using State = std::pair<uint8_t, int64_t>;
    const int64_t command = sim::MpsseModel::kCommandNs;
    std::vector<int64_t> waits;
    for (int64_t ns = 600; ns <= 4000; ns += 100)
        waits.push_back(ns);
    for (int64_t ns : {20'000, 1'000'000, 2'000'000, 15'000'000, 104'857'700, 120'000'000})
        waits.push_back(ns);
    for (int64_t ns : waits) {
        SCOPED_TRACE(std::to_string(ns) + " ns");
        Rig r;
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
        const std::vector<State> want{{0x27, -2}, {0x07, -2}, {0x06, ns}, {0x07, ns},
                                      {0x06, ns}, {0x07, command}, {0x27, -1}};
        auto got = r.board.controlStates();
        ASSERT_EQ(got.size(), want.size());
        got[0].second = got[1].second = -2;   // start-up
        EXPECT_EQ(got, want);
        EXPECT_TRUE(r.model->violations().empty()) << r.model->violations().front();
    }
}

// The commands inside a state (a read, the send-immediate that asks for the
// answers, the pull-up's rise after the lines are released) come off its
// waits: the read comes when it is due and the state still lasts its waits.
TEST(AdapterWaits, CommandsInsideAStateComeOffItsWaits)
{
    Rig r;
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
    EXPECT_EQ(r.board.readsAt[0] - releasedAt, MpsseEncoder::kPullUpRiseNs);
    EXPECT_EQ(r.board.readsAt[1] - r.board.readsAt[0], 2000);
    EXPECT_EQ(r.board.readsAt[2] - r.board.readsAt[1], 2000);
    EXPECT_EQ(answers[0], 0x5A);
    EXPECT_TRUE(r.model->violations().empty()) << r.model->violations().front();
}

} // namespace
} // namespace zandor::test

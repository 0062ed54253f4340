#include "backends/FtdiBackend.h"

#include "backends/PortBackends.h"
#include "port/FtdiOpen.h"
#include "port/FtdiUsb.h"
#include "sim/MpsseModel.h"
#include "sim/SimOptions.h"
#include "sim/SimulatedBoard.h"

namespace zandor {

bool IsFtdiSpec(const std::string& spec)
{
    return spec == "ftdi" || spec.rfind("ftdi:", 0) == 0;
}

namespace {

// The adapter as the program drives it, with the simulated board's records
// (log, value-change dump, chip file) written out and their failures
// reported at the program's stop points and at its end, as on the plain
// simulated board.
class ModelledAdapter : public PortIo {
public:
    ModelledAdapter(std::unique_ptr<MpsseEncoder> adapter, SimulatedBoard& board)
        : adapter_(std::move(adapter)), board_(board)
    {
    }
    uint8_t readData() override { return adapter_->readData(); }
    void writeData(uint8_t value) override { adapter_->writeData(value); }
    uint8_t readControl() override { return adapter_->readControl(); }
    void writeControl(uint8_t value) override { adapter_->writeControl(value); }
    bool takeSleep(uint32_t ms) override { return adapter_->takeSleep(ms); }
    bool takeDelay(uint32_t factor, uint32_t steps) override { return adapter_->takeDelay(factor, steps); }
    bool takeTimedDelay(uint32_t factor, uint32_t steps, int64_t nominalNs) override
    {
        return adapter_->takeTimedDelay(factor, steps, nominalNs);
    }
    int64_t clockNs() override { return adapter_->clockNs(); }
    void holdUntilNs(int64_t ns) override { adapter_->holdUntilNs(ns); }
    bool waitsForReal() const override { return adapter_->waitsForReal(); }
    std::optional<Failure> failure() const override { return adapter_->failure(); }
    std::vector<Failure> atStopPoint() override
    {
        std::vector<Failure> failures = adapter_->atStopPoint();
        for (Failure& f : board_.atStopPoint())
            failures.push_back(std::move(f));
        return failures;
    }
    std::vector<Failure> finish() override
    {
        adapter_->flush();
        return board_.finish();
    }
    void onKeepFailure(std::function<void(const Failure&)> handler) override
    {
        board_.onKeepFailure(std::move(handler));
    }
    std::optional<Failure> nextChip() override
    {
        adapter_->flush();
        return board_.nextChip();
    }
    std::string describe() const override { return adapter_->describe(); }
    std::string traceNote() const override { return adapter_->traceNote(); }
    bool timesDelays() const override { return adapter_->timesDelays(); }

private:
    std::unique_ptr<MpsseEncoder> adapter_;   // owns the model, which owns the board
    SimulatedBoard& board_;
};

// The simulated board behind the adapter model, reached through the same
// encoder as a real adapter. The board keeps the model's clock: the adapter
// times every step, so the board must see each when the adapter gives it.
// In real time (the default) the model's clock is the PC's.
PortChoice OpenModel(const FtdiOptions& o, const std::string& vcdPath)
{
    PortChoice out;
    sim::SimOptions asked;
    if ((out.failure = sim::ParseSimOptions(o.simOptions, &asked)))
        return out;
    SimBoardOpened opened =
        CreateSimulatedBoard(o.simOptions + (o.simOptions.empty() ? "" : ",") + "time=virtual", vcdPath);
    if ((out.failure = std::move(opened.failure)))
        return out;
    SimulatedBoard& boardRef = *opened.board;
    auto model = std::make_unique<sim::MpsseModel>(std::move(opened.board), o.pins.control);
    // An adapter pulled out leaves the board mid-sequence on purpose.
    model->unplugAt(o.unplugAt, [&boardRef] { boardRef.leaveNotIdleOnPurpose(); });
    model->realTime(asked.time == sim::TimeMode::Real);
    FtdiOpenResult r = OpenFtdiAdapter(o, std::move(model));
    if ((out.failure = std::move(r.failure)))
        return out;
    out.io = std::make_unique<ModelledAdapter>(std::move(r.port), boardRef);
    out.simulated = true;
    return out;
}

} // namespace

PortChoice OpenFtdiSpec(const std::string& spec, const std::string& vcdPath, bool fallBack)
{
    PortChoice out;
    FtdiOptions o;
    if ((out.failure = ParseFtdiOptions(spec.size() > 5 ? spec.substr(5) : std::string(), &o)))
        return out;
    if (o.model)
        return OpenModel(o, vcdPath);
    if (!vcdPath.empty()) {
        out.failure = VcdNotSim();
        return out;
    }
    FtdiOpenResult r = OpenFtdiAdapter(o, MakeFtdiUsb());
    if (r.port) {
        out.io = std::move(r.port);
        return out;
    }
    if (!fallBack) {
        out.failure = std::move(r.failure);
        return out;
    }
    SimBoardOpened opened = CreateSimulatedBoard("", vcdPath);
    out.failure = std::move(opened.failure);
    out.io = std::move(opened.board);
    out.simulated = true;
    out.fellBackFrom = std::move(r.failure);
    return out;
}

} // namespace zandor

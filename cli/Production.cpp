#include "cli/Production.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>

#include "chip/ChipStation.h"
#include "cli/ChipJobs.h"
#include "cli/ImageFile.h"
#include "cli/ImageSum.h"
#include "cli/ProductionBoard.h"
#include "cli/RunLog.h"
#include "cli/SerialCounter.h"
#include "cli/Sha256.h"
#include "platform/StopSignals.h"
#include "port/Timing.h"
#include "words/ChipWords.h"
#include "words/FailureWords.h"

namespace zandor::cli {

namespace {

std::string Seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// Standard error shows one line a board while a round runs, on a terminal.
class ProgressLines {
public:
    ProgressLines(std::FILE* err, bool enabled) : err_(err), enabled_(enabled) {}
    void draw(std::vector<std::unique_ptr<ProductionBoard>>& boards, const std::vector<bool>& running)
    {
        if (!enabled_)
            return;
        std::string text;
        if (drawn_ > 0)
            text += "\x1b[" + std::to_string(drawn_) + "A";
        drawn_ = 0;
        for (size_t i = 0; i < boards.size(); ++i) {
            BoardProgress& p = boards[i]->progress();
            const int stage = p.stage;
            std::string line = "board " + std::to_string(i + 1) + ": ";
            if (!running[i])
                line += boards[i]->out ? "out" : "done";
            else if (stage < 0)
                line += "starting";
            else {
                line += StageName(static_cast<Stage>(stage));
                const uint32_t total = p.total, done = p.done;
                if (total > 0)
                    line += " " + std::to_string(done * 100ull / total) + "%";
            }
            text += "\r\x1b[K" + line + "\n";
            ++drawn_;
        }
        std::fputs(text.c_str(), err_);
        std::fflush(err_);
    }
    void clear()
    {
        if (!enabled_ || drawn_ == 0)
            return;
        std::fprintf(err_, "\x1b[%dA\x1b[J", drawn_);
        std::fflush(err_);
        drawn_ = 0;
    }

private:
    std::FILE* err_;
    bool enabled_;
    int drawn_ = 0;
};

// What the run checks once, before any chip.
struct Plan {
    OpenedImage image;
    HexLoaderCells cells;
    std::string sha256;
    uint16_t sum = 0;
    ByteMap bytes;   // the image by address, for the serial number's bytes
};

std::optional<Failure> PrepareImage(const CliOptions& o, Plan& plan)
{
    if (std::optional<Failure> failure = OpenImageFile(o.file, plan.cells, plan.image, o.format, o.chip))
        return failure;
    if (std::optional<Failure> failure = PlanImage(plan.image, *o.chip))
        return failure;
    // Read once more: the bytes hashed for the log must be those checked,
    // not a file someone was still writing.
    std::string after;
    try {
        after = ImageText::ReadFileText(o.file);
    } catch (const FailureError&) {
        return Failure{.kind = FailureKind::ImageChanged, .path = o.file};
    }
    if (after != plan.image.contents)
        return Failure{.kind = FailureKind::ImageChanged, .path = o.file};
    plan.sha256 = Sha256Hex(after);
    plan.sum = ImageByteSum(plan.image.bytes, *o.chip);
    plan.bytes = BytesByAddress(plan.image.bytes);
    return std::nullopt;
}

// The image with one chip's serial number.
ByteSegments WithSerial(const Plan& plan, const SerialLayout& layout, const std::vector<uint8_t>& serial)
{
    ByteMap bytes = plan.bytes;
    for (uint32_t i = 0; i < layout.width; ++i)
        bytes.set(layout.address + i, serial[i]);
    return SegmentsOf(bytes);
}

// Reads the operator's answer at the prompt: false to finish (q, the end of
// standard input, a stop signal).
bool NextRound(std::FILE* in)
{
    // One line, however long: the rest of a long one is no second Enter.
    std::string answer;
    for (char piece[256]; answer.empty() || answer.back() != '\n';) {
        if (!std::fgets(piece, sizeof piece, in))
            return false;
        answer += piece;
    }
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' '))
        answer.pop_back();
    return answer != "q" && answer != "Q" && StopSignal() == 0;
}

} // namespace

int RunProduction(const CliOptions& o, const CliEnvironment& env, Console& console)
{
    const ProductionOptions& p = o.production;
    const DevicePart& part = *o.chip;
    const auto runStart = std::chrono::steady_clock::now();

    // Everything that can refuse the run, before any board is touched: the
    // image, the serial number's place and start, the counter file, the log.
    Plan plan;
    if (const std::optional<Failure> failure = PrepareImage(o, plan)) {
        console.error(*failure);
        return kTrouble;
    }
    SerialCounter counter;
    if (p.serial) {
        const std::string flag = "--serial " + p.serialText;
        if (const std::optional<Failure> refusal = SerialPlaceRefusal(*p.serial, part, plan.bytes, flag)) {
            console.error(*refusal);
            return kTrouble;
        }
        if (!SerialBytes(*p.serial, p.serialStart)) {
            Failure tooLarge;
            tooLarge.kind = FailureKind::SerialStartTooLarge;
            tooLarge.option = flag;
            tooLarge.count = static_cast<int64_t>(p.serialStart);
            tooLarge.expected = static_cast<int64_t>(LargestSerial(*p.serial));
            console.error(tooLarge);
            return kTrouble;
        }
        std::string path = p.serialFile;
        if (path.empty()) {
            const CounterPath counterPath = DefaultCounterPath();
            if (counterPath.failure) {
                console.error(*counterPath.failure);
                return kTrouble;
            }
            path = counterPath.path;
        }
        if (const std::optional<Failure> refusal = counter.open(path, p.serialStart, p.serialStep, p.serialStartGiven)) {
            console.error(*refusal);
            return kTrouble;
        }
        if (!SerialBytes(*p.serial, counter.next())) {
            Failure usedUp;
            usedUp.kind = FailureKind::SerialCounterUsedUp;
            usedUp.path = path;
            usedUp.count = static_cast<int64_t>(counter.next());
            usedUp.option = flag;
            usedUp.expected = static_cast<int64_t>(LargestSerial(*p.serial));
            console.error(usedUp);
            return kTrouble;
        }
        if (counter.startBelowFile())
            console.message("--serial-start " + std::to_string(p.serialStart) + " lies below the counter file's " +
                            std::to_string(counter.next()) + ": going on from " + std::to_string(counter.next()) +
                            ", so no number is given twice");
        console.detail(1, "serial counter: " + path + ", next " + std::to_string(counter.next()));
    }
    RunLog log;
    if (!p.log.empty())
        if (const std::optional<Failure> refusal = log.open(p.log)) {
            console.error(*refusal);
            return kTrouble;
        }
    const std::vector<std::string> specs = p.ports.empty() ? std::vector<std::string>{o.port} : p.ports;
    std::unique_ptr<FileTrace> trace;
    if (!o.trace.empty()) {
        if (specs.size() > 1) {
            Failure oneBoard;
            oneBoard.kind = FailureKind::TraceTakesOneBoard;
            oneBoard.option = "--trace";
            console.error(oneBoard);
            return kTrouble;
        }
        trace = std::make_unique<FileTrace>(o.trace);
        if (!trace->ok()) {
            const Failure failure = *trace->openError();
            console.error(failure);
            return ExitStatusOf(failure.kind);
        }
    }

    // The boards, each started as a single command starts its board.
    const double mhz = o.mhz ? *o.mhz : MeasureCpuMhz();
    std::vector<std::unique_ptr<ProductionBoard>> boards;
    const bool several = specs.size() > 1;
    for (size_t i = 0; i < specs.size(); ++i) {
        auto& board = boards.emplace_back(std::make_unique<ProductionBoard>(i, specs[i]));
        if (const std::optional<Failure> refusal =
                board->open(WithChipInSocket(specs[i], std::string(part.name)), mhz, *o.profile, trace.get(), o.exact)) {
            console.error(*refusal);
            for (auto& b : boards)
                b->close();
            return kTrouble;
        }
        if (several)
            console.message("board " + std::to_string(i + 1) + ": " + specs[i] + " (" + board->describe() + ")");
        else
            console.detail(1, "port: " + board->describe());
    }

    console.message(ByteSumLine(part, plan.sum));

    const TestStop stop = TestStopFromEnvironment();
    ProgressLines lines(env.err, env.errIsTerminal && !o.quiet);
    size_t passed = 0, failed = 0, halted = 0;
    int status = kSuccess;
    bool stopped = false;
    for (uint32_t round = 1;; ++round) {
        if (round > 1) {
            console.message("insert the next chip and press Enter (q and Enter to finish)");
            std::fflush(console.out());
            if (!NextRound(env.in))
                break;
            for (auto& b : boards) {
                if (b->out)
                    continue;
                if (const std::optional<Failure> failure = b->nextChip()) {
                    Failure out;
                    out.kind = FailureKind::ProductionBoardOut;
                    out.port = specs[b->index()];
                    out.count = static_cast<int64_t>(b->index() + 1);
                    out.cause = std::make_shared<const Failure>(*failure);
                    console.error(out);
                    b->out = *failure;
                }
            }
        }
        std::vector<bool> running(boards.size(), false);
        uint32_t active = 0;
        for (size_t i = 0; i < boards.size(); ++i)
            active += (running[i] = !boards[i]->out) ? 1 : 0;
        if (active == 0) {
            Failure noBoard;
            noBoard.kind = FailureKind::ProductionNoBoardLeft;
            console.error(noBoard);
            status = kTrouble;
            break;
        }
        // This round's serial numbers, one a board in board order, taken
        // from the counter file, which is on the disk past them before any
        // chip is touched.
        std::vector<std::string> serialText(boards.size());
        std::vector<ChipJob> jobs(boards.size());
        uint64_t first = 0;
        if (p.serial) {
            const uint64_t last = counter.next() + p.serialStep * (active - 1);
            if (last < counter.next() || !SerialBytes(*p.serial, last)) {
                Failure usedUp;
                usedUp.kind = FailureKind::SerialNumbersUsedUp;
                usedUp.count = static_cast<int64_t>(last);
                usedUp.option = "--serial " + p.serialText;
                console.error(usedUp);
                status = kTrouble;
                break;
            }
            if (const std::optional<Failure> failure = counter.take(active, &first)) {
                console.error(*failure);
                status = kTrouble;
                break;
            }
            stop.at(round, "counter");
        }
        const std::string time = UtcNow();
        uint64_t serial = first;
        for (size_t i = 0; i < boards.size(); ++i) {
            ChipJob& job = jobs[i];
            job.part = &part;
            job.number = round;
            job.lock = p.lock;
            std::copy(std::begin(p.lockBits), std::end(p.lockBits), job.lockBits);
            job.stopOnMismatch = o.stopOnMismatch;
            if (!running[i])
                continue;
            if (p.serial) {
                job.image = WithSerial(plan, *p.serial, *SerialBytes(*p.serial, serial));
                serialText[i] = SerialText(*p.serial, serial);
                serial += p.serialStep;
            } else {
                job.image = plan.image.bytes;
            }
        }

        // Every board's chip at once, each in its own thread.
        std::vector<ChipOutcome> outcomes(boards.size());
        std::mutex doneMutex;
        std::condition_variable doneChanged;
        uint32_t finished = 0;
        std::vector<std::thread> threads;
        // Every thread is joined on every way out of the round.
        struct Joiner {
            std::vector<std::thread>& threads;
            ~Joiner()
            {
                for (auto& t : threads)
                    if (t.joinable())
                        t.join();
            }
        } joiner{threads};
        for (size_t i = 0; i < boards.size(); ++i) {
            if (!running[i])
                continue;
            threads.emplace_back([&, i] {
                ChipOutcome outcome = boards[i]->runChip(jobs[i], stop);
                const std::lock_guard<std::mutex> hold(doneMutex);
                outcomes[i] = std::move(outcome);
                ++finished;
                doneChanged.notify_all();
            });
        }
        {
            // The progress lines are drawn again every tenth of a second
            // until every board's chip has ended.
            std::unique_lock<std::mutex> hold(doneMutex);
            while (!doneChanged.wait_for(hold, std::chrono::milliseconds(100), [&] { return finished == active; })) {
                hold.unlock();
                lines.draw(boards, running);
                hold.lock();
            }
        }
        for (auto& t : threads)
            t.join();
        lines.clear();

        // One line a chip on the terminal and in the log, in board order.
        stop.at(round, "log");
        for (size_t i = 0; i < boards.size(); ++i) {
            if (!running[i])
                continue;
            const ChipOutcome& c = outcomes[i];
            std::string line = (several ? "board " + std::to_string(i + 1) + ", " : std::string()) + "chip " +
                               std::to_string(round) + ": ";
            line += c.passed ? c.result : c.stopped ? c.why : "failed (" + c.result + "): " + c.why;
            if (p.serial)
                line += ", serial " + serialText[i] + (c.passed ? "" : " (not given again)");
            line += ", " + Seconds(c.seconds);
            // A failed chip's line is production's own, around the words of
            // its failure; the run goes on, and its exit status is
            // production's (1 a chip failed), whatever the chip's kind.
            if (c.passed)
                console.message(line);
            else
                console.verdict(line);
            c.passed ? ++passed : c.stopped ? ++halted : ++failed;
            if (c.boardLost)
                boards[i]->out = c.failures.front();   // a lost board always says why
            stopped = stopped || c.stopped;
            if (log.active()) {
                ChipRecord r;
                r.time = time;
                r.board = boards[i]->spec();
                r.boardDetail = boards[i]->describe();
                r.chip = std::string(part.name);
                r.signature = SignatureText(c.signature);
                r.image = o.file;
                r.imageSha256 = plan.sha256;
                r.imageSum = Hex(plan.sum, 4);
                r.serial = serialText[i];
                r.result = c.result;
                r.address = c.address ? Hex(*c.address, 4) : "";
                r.retries = c.retries;
                r.seconds = c.seconds;
                if (const std::optional<Failure> failure = log.append(r)) {
                    console.error(*failure);
                    status = kTrouble;
                }
            }
        }
        if (status == kTrouble)
            break;
        if (stopped || StopSignal() != 0) {
            stopped = true;
            break;
        }
        if (p.count && round >= *p.count)
            break;
    }

    for (auto& b : boards)
        for (const Failure& failure : b->close()) {
            console.error(failure);
            status = kTrouble;
        }
    if (stopped || StopSignal() != 0)
        console.message("production: stopped by a signal; every board was left idle");
    const double hours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count() / 3600.0;
    char rate[64] = "";
    if (passed > 0 && hours > 0)
        std::snprintf(rate, sizeof rate, ", %.0f chips per hour", static_cast<double>(passed) / hours);
    console.message("production: " + std::to_string(passed) + " passed, " + std::to_string(failed) + " failed" +
                    (halted ? ", " + std::to_string(halted) + " stopped" : std::string()) + rate);
    // A lost board was said as a failure: the console holds its status.
    console.run().result = failed == 0 && status == kSuccess && console.status() == kSuccess ? "done" : "failures";
    if (status == kSuccess && failed > 0)
        status = kDifferences;
    return status;
}

} // namespace zandor::cli

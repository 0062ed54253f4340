// The simulated programming board: the PC's two port registers, the board's
// latches and decoder (wired as sim/Wiring.h shows), the chip in the socket,
// the model clock, and what the board tells the user (log, value-change
// dump, the chip file).

#include "sim/SimulatedBoard.h"

#include <cstdio>
#include <cstdlib>

#include <utility>

#include "base/Hex.h"
#include "platform/Files.h"
#include "sim/ChipFile.h"
#include "sim/ChipRounds.h"
#include "sim/SimChip.h"
#include "sim/SimClock.h"
#include "sim/SimFaults.h"
#include "sim/SimLog.h"
#include "sim/SimOptions.h"
#include "sim/VcdWriter.h"
#include "sim/Wiring.h"

namespace zandor {

using namespace zandor::sim;

namespace {

// Power-up state of the PC registers and the board's latches.
constexpr uint8_t kPowerUpData = 0x00;
constexpr uint8_t kPowerUpControl = 0x07;
constexpr uint8_t kPowerUpLatch = 0xFF;

const char* ProbeName(ProbeKind p)
{
    switch (p) {
    case ProbeKind::Bidi: return "bidi";
    case ProbeKind::Spp: return "spp";
    case ProbeKind::NoPullup: return "nopullup";
    }
    return "?";
}

} // namespace

struct SimulatedBoard::Impl {
    Impl(SimOptions o, const SimChipType& t)
        : opt(std::move(o)), type(&t), chipName(t.name), clock(opt.time), chip(t, log),
          dropper(opt.dropPercent, opt.dropSeed)
    {
    }

    SimOptions opt;
    const SimChipType* type;
    std::string chipName;
    SimClock clock;
    SimLog log;
    VcdWriter vcd;
    SimChip chip;
    PulseDropper dropper;
    std::unique_ptr<ChipFileLock> fileLock;
    std::optional<Failure> saveFailure;   // why the last save failed, nullopt after one that worked
    bool fileHoldsChip = false;   // the chip file holds the chip as it stands (loaded or saved since)
    std::function<void(const Failure&)> saveFailed;

    uint8_t data = kPowerUpData;        // the PC's data register
    uint8_t control = kPowerUpControl;  // the PC's control register
    uint8_t latchA = kPowerUpLatch;     // loaded by the 0x06 strobe
    uint8_t latchB = kPowerUpLatch;     // loaded by the 0x05 strobe
    bool dropping = false;              // the PROG pulse in hand does not reach the chip
    uint32_t pulses = 0;                // PROG pulses begun, for fault=stall
    static constexpr int64_t kStallNs = 2000000;
    bool vpp12 = false;
    bool latched = false;               // a latch took a byte since power-up
    bool leftOnPurpose = false;         // a test leaves the board in the middle of a sequence
    uint32_t chipNumber = 1;            // the chip in the socket, counted from 1 (nextChip)
    std::string filePattern;            // file= as given, when it names the chip's number (%n)
    bool alwaysEmpty = false;           // fault=nochip: empty for every chip

    // The socket for the chip in hand: empty for every chip, or for this
    // one (fault=nochip@<n>).
    void placeChip()
    {
        opt.noChip = alwaysEmpty;
        for (uint32_t n : opt.noChipNumbers)
            opt.noChip = opt.noChip || n == chipNumber;
    }

    struct {
        int d, nStrobe, nAutoFd, nInit, nSelectIn, dir, latchA, latchB, vpp12;
    } sig{};

    bool pcDrives() const { return opt.probe == ProbeKind::Spp || (control & 0x20) == 0; }

    // The data lines as they stand: the PC's byte while it drives (the
    // series resistors keep it on the PC side against a driving chip), else
    // what the chip drives, the rest pulled up (or floating low without
    // pull-ups); a stuck line holds its level whoever drives.
    uint8_t lines() const
    {
        uint8_t v = data;
        if (!pcDrives()) {
            const ChipDrive d = opt.noChip ? ChipDrive{} : chip.drive();
            const uint8_t high = LinesOfPort(type->socket(), d.high);
            const uint8_t low = LinesOfPort(type->socket(), d.low);
            const auto floating = static_cast<uint8_t>(~(high | low));
            v = static_cast<uint8_t>(high | (opt.probe == ProbeKind::NoPullup ? 0 : floating));
        }
        return static_cast<uint8_t>((v & ~opt.stuckMask) | opt.stuckValue);
    }

    BoardSignals boardSignals() const { return BoardSignals{latchA, latchB, PinsOfControl(control), lines()}; }

    void start()
    {
        std::string faults;
        if (opt.noChip)
            faults += ", fault: empty socket";
        if (opt.stuckMask)
            faults += ", fault: stuck data lines " + UpperHex(opt.stuckMask, 2) + " at " + UpperHex(opt.stuckValue & opt.stuckMask, 2);
        if (dropper.active())
            faults += ", fault: " + std::to_string(opt.dropPercent) + "% of PROG pulses dropped";
        log.event(0, "simulated board: " + chipName + (opt.noChip ? " on the shelf" : " in the socket") + ", time "
                         + (opt.time == TimeMode::Virtual ? "virtual" : "real") + ", probe " + ProbeName(opt.probe)
                         + faults);
        if (!opt.noChip)
            chip.powerUp(SocketPins(type->socket(), boardSignals()), 0);
        vpp12 = Vpp12On(latchB);
        if (vcd.active()) {
            const BoardSignals s = boardSignals();
            sig.d = vcd.declare("lpt", "D", 8, s.lines);
            sig.nStrobe = vcd.declare("lpt", "nSTROBE", 1, s.control.nStrobe);
            sig.nAutoFd = vcd.declare("lpt", "nAUTOFD", 1, s.control.nAutoFd);
            sig.nInit = vcd.declare("lpt", "nINIT", 1, s.control.nInit);
            sig.nSelectIn = vcd.declare("lpt", "nSELECTIN", 1, s.control.nSelectIn);
            sig.dir = vcd.declare("lpt", "DIR", 1, s.control.released);
            sig.latchA = vcd.declare("board", "LATCH_A", 8, latchA);
            sig.latchB = vcd.declare("board", "LATCH_B", 8, latchB);
            sig.vpp12 = vcd.declare("board", "VPP12", 1, vpp12);
            vcd.begin();
        }
    }

    // The board and the chip follow a register write that happened at `now`.
    void settle(int64_t now)
    {
        if (!opt.noChip) {
            ChipPins p = SocketPins(type->socket(), boardSignals());
            if (dropping)
                p.prog = true;
            chip.apply(p, now);
        }
        const bool on = Vpp12On(latchB);
        if (on != vpp12) {
            vpp12 = on;
            log.event(now, on ? "12 V switched on" : "12 V switched off");
            if (!on)
                keepChip(now);
        }
        if (vcd.active()) {
            const BoardSignals s = boardSignals();
            vcd.set(sig.d, s.lines, now);
            vcd.set(sig.nStrobe, s.control.nStrobe, now);
            vcd.set(sig.nAutoFd, s.control.nAutoFd, now);
            vcd.set(sig.nInit, s.control.nInit, now);
            vcd.set(sig.nSelectIn, s.control.nSelectIn, now);
            vcd.set(sig.dir, s.control.released, now);
            vcd.set(sig.latchA, latchA, now);
            vcd.set(sig.latchB, latchB, now);
            vcd.set(sig.vpp12, vpp12, now);
        }
    }

    // A write of the control register that takes effect at `now`.
    void writeControl(uint8_t value, int64_t now)
    {
        const ControlPins before = PinsOfControl(control);
        const uint8_t standing = lines();   // the byte on the lines when the clock edge comes
        control = value;
        const ControlPins after = PinsOfControl(control);
        const Decoder was = DecoderOf(before);
        const Decoder is = DecoderOf(after);
        if (is != was && is == Decoder::ClockA) {
            latchA = standing;
            latched = true;
        }
        if (is != was && is == Decoder::ClockB) {
            latchB = standing;
            latched = true;
        }
        const bool pulseStarts = before.nSelectIn && !after.nSelectIn;
        if (pulseStarts && dropper.active() && dropper.drop()) {
            dropping = true;
            log.event(now, "fault: this PROG pulse does not reach the chip");
        }
        settle(now);
        if (pulseStarts && opt.stallCount > 0) {
            ++pulses;
            if (pulses >= opt.stallFirst && pulses - opt.stallFirst < opt.stallCount) {
                log.event(now, "fault: the program stalls for 2 ms inside this PROG pulse");
                clock.holdUntil(now + kStallNs);
            }
        }
        if (after.nSelectIn)
            dropping = false;
    }

    std::optional<Failure> saveChip()
    {
        if (opt.file.empty())
            return std::nullopt;
        if (std::optional<Failure> why = SaveChipFile(opt.file, ChipImage{chipName, chip.lockBits(), chip.memory()})) {
            Failure f;
            f.kind = FailureKind::PortSimChipNotKept;
            f.path = opt.file;
            f.cause = std::make_shared<const Failure>(std::move(*why));
            saveFailure = f;
            if (saveFailed)
                saveFailed(f);
            return f;
        }
        saveFailure.reset();
        chip.clearDirty();
        fileHoldsChip = true;
        return std::nullopt;
    }

    // The log's line of a save that failed, in the board's own words.
    void logSaveFailure(int64_t now, const Failure& f)
    {
        log.event(now, (f.cause ? ChipFileAccount(*f.cause) : f.detail) + "; the chip file does not hold the simulated chip");
    }

    // The chip file lags behind the chip: it was missing, the chip changed
    // since, or the last save failed.
    bool fileBehind() const { return !opt.file.empty() && (chip.dirty() || !fileHoldsChip || saveFailure); }

    // After a command the program switches the 12 V off: a good moment to
    // keep what the chip now holds.
    void keepChip(int64_t now)
    {
        if (opt.file.empty() || !chip.dirty())
            return;
        if (const std::optional<Failure> f = saveChip())
            logSaveFailure(now, *f);
    }
};

SimBoardOpened SimulatedBoard::create(const std::string& options)
{
    SimBoardOpened out;
    // A file the board cannot use: cause says why (its reading, or its lock).
    auto fail = [&](const std::string& path, Failure cause) {
        Failure f;
        f.kind = FailureKind::PortSimUnusable;
        f.path = path;
        f.cause = std::make_shared<const Failure>(std::move(cause));
        out.failure = f;
        return std::move(out);
    };

    SimOptions opt;
    if ((out.failure = ParseSimOptions(options, &opt)))
        return out;

    std::string filePattern;
    if (NamesChipNumber(opt.file)) {
        filePattern = opt.file;
        opt.file = ChipFileOfNumber(filePattern, 1);
    }
    // Locked before it is read, so that no other program saves between
    // this program's reading and its own saving.
    auto lock = std::make_unique<ChipFileLock>();
    if (!opt.file.empty())
        if (std::optional<Failure> locked = lock->acquire(opt.file))
            return fail(opt.file, std::move(*locked));
    ChipImage image;
    ChipFileStatus status = ChipFileStatus::Missing;
    if (!opt.file.empty()) {
        ChipFileRead read = LoadChipFile(opt.file, &image);
        status = read.status;
        if (read.failure)
            return fail(opt.file, std::move(*read.failure));
    }
    std::string name = opt.chip;
    if (name.empty())
        name = status == ChipFileStatus::Loaded ? image.chip : std::string(kDefaultSimChip);
    if (status == ChipFileStatus::Loaded && image.chip != name) {
        Failure f;
        f.kind = FailureKind::PortSimChipMismatch;
        f.path = opt.file;
        f.found = image.chip;
        f.detail = name;
        out.failure = f;
        return out;
    }
    const SimChipType* type = FindSimChipType(name);
    if (!type) {
        Failure f;
        f.kind = FailureKind::PortSimUnknownChip;
        f.found = name;
        out.failure = f;
        return out;
    }

    auto impl = std::make_unique<Impl>(opt, *type);
    impl->fileLock = std::move(lock);
    impl->filePattern = filePattern;
    impl->alwaysEmpty = opt.noChip;
    impl->placeChip();
    if (!opt.log.empty() && (out.failure = impl->log.open(opt.log)))
        return out;
    if (!opt.vcd.empty() && (out.failure = impl->vcd.open(opt.vcd)))
        return out;
    if (status == ChipFileStatus::Loaded) {
        impl->chip.setMemory(image.memory);
        impl->chip.setLockBits(image.lockBits);
        impl->chip.clearDirty();
        impl->fileHoldsChip = true;
    }
    impl->start();
    // The board's first lines reach the log before any command runs.
    if ((out.failure = impl->log.flush()))
        return out;
    out.board = std::unique_ptr<SimulatedBoard>(new SimulatedBoard(std::move(impl)));
    return out;
}

SimulatedBoard::SimulatedBoard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SimulatedBoard::~SimulatedBoard()
{
    const int64_t now = impl_->clock.nowNs();
    impl_->saveFailed = nullptr;   // whoever listened may be gone already
    // A chip only read is left in its file as it was: no write and no sync
    // of the disk (about 1.5 ms) for a read-out or a verification.
    if (impl_->fileBehind())
        if (const std::optional<Failure> f = impl_->saveChip())
            impl_->logSaveFailure(now, *f);
    // The last word of the log: how the program left the board. With
    // ZANDOR_BOARD_AUDIT set (the test runs set it), a board left otherwise
    // also adds a line to that file, so that a whole test run can be checked.
    std::string why;
    const bool safe = idleAndSafe(&why);
    impl_->log.event(now, safe ? "board left idle and safe" : "board left NOT idle and safe: " + why);
    if (const char* audit = std::getenv("ZANDOR_BOARD_AUDIT"); audit && *audit && !safe && !impl_->leftOnPurpose) {
        if (std::FILE* f = OpenFile(audit, "a")) {
            std::fprintf(f, "%ld %s: %s\n", ProcessNumber(), describe().c_str(), why.c_str());
            std::fclose(f);
        }
    }
    impl_->vcd.finish(now);
}

// Each access takes effect at the end of its bus cycle; the lines the chip
// drives change only with the pins, so a read samples them as they stand.
uint8_t SimulatedBoard::readData()
{
    const int64_t at = impl_->clock.accessBegins();
    // An output-only port reads back its own register.
    const uint8_t value = impl_->opt.probe == ProbeKind::Spp ? impl_->data : impl_->lines();
    if (impl_->log.active())
        impl_->log.event(at, "PC reads " + UpperHex(value, 2) + " from the data lines ("
                                 + ((impl_->control & 0x20) ? "released" : "driven by the PC") + ")");
    impl_->clock.accessEnds(at);
    return value;
}

void SimulatedBoard::writeData(uint8_t value)
{
    const int64_t at = impl_->clock.accessBegins();
    impl_->data = value;
    impl_->settle(at);
    impl_->clock.accessEnds(at);
}

uint8_t SimulatedBoard::readControl()
{
    impl_->clock.accessEnds(impl_->clock.accessBegins());
    return impl_->control;
}

void SimulatedBoard::writeControl(uint8_t value)
{
    const int64_t at = impl_->clock.accessBegins();
    impl_->writeControl(value, at);
    impl_->clock.accessEnds(at);
}

std::vector<Failure> SimulatedBoard::atStopPoint()
{
    std::vector<Failure> failures;
    for (std::optional<Failure> f : {impl_->log.flush(), impl_->vcd.flush()})
        if (f)
            failures.push_back(std::move(*f));
    return failures;
}

std::vector<Failure> SimulatedBoard::finish()
{
    std::vector<Failure> failures = atStopPoint();
    if (std::optional<Failure> f = keepChipFile())
        failures.push_back(std::move(*f));
    return failures;
}

bool SimulatedBoard::takeSleep(uint32_t ms) { return impl_->clock.takeSleep(ms); }

bool SimulatedBoard::takeDelay(uint32_t /*factor*/, uint32_t steps) { return impl_->clock.takeDelay(steps); }

int64_t SimulatedBoard::clockNs() { return impl_->clock.nowNs(); }

void SimulatedBoard::holdUntilNs(int64_t ns) { impl_->clock.holdUntil(ns); }

bool SimulatedBoard::waitsForReal() const { return impl_->clock.real(); }

std::string SimulatedBoard::describe() const
{
    if (impl_->opt.noChip)
        return "simulated board, empty socket";
    return "simulated board, " + impl_->chipName + " in the socket";
}

std::optional<Failure> SimulatedBoard::nextChip()
{
    Impl& b = *impl_;
    const int64_t now = b.clock.nowNs();
    auto unusable = [](const std::string& path, Failure cause) {
        Failure f;
        f.kind = FailureKind::PortSimUnusable;
        f.path = path;
        f.cause = std::make_shared<const Failure>(std::move(cause));
        return f;
    };
    // The chip that leaves is kept when its file lags behind it; an empty
    // socket had no chip to keep.
    if (!b.opt.noChip && b.fileBehind())
        if (std::optional<Failure> f = b.saveChip())
            return f;
    ChipImage image{b.chipName, 0, std::vector<uint8_t>(b.type->memory, 0xFF)};
    bool fresh = b.opt.file.empty();
    if (!b.filePattern.empty()) {
        // The next chip's own file, locked before it is read as at the start.
        const std::string path = ChipFileOfNumber(b.filePattern, b.chipNumber + 1);
        auto lock = std::make_unique<ChipFileLock>();
        if (std::optional<Failure> locked = lock->acquire(path))
            return unusable(path, std::move(*locked));
        ChipFileRead read = LoadChipFile(path, &image);
        if (read.failure)
            return unusable(path, std::move(*read.failure));
        const ChipFileStatus status = read.status;
        if (status == ChipFileStatus::Loaded && image.chip != b.chipName) {
            Failure f;
            f.kind = FailureKind::PortSimChipMismatch;
            f.path = path;
            f.found = image.chip;
            f.detail = b.chipName;
            return f;
        }
        b.fileLock = std::move(lock);
        b.opt.file = path;
        b.fileHoldsChip = status == ChipFileStatus::Loaded;
        fresh = true;
    }
    ++b.chipNumber;
    b.placeChip();
    if (fresh) {
        b.chip = SimChip(*b.type, b.log);
        b.chip.setMemory(image.memory);
        b.chip.setLockBits(image.lockBits);
        b.chip.clearDirty();
        if (!b.opt.noChip)
            b.chip.powerUp(SocketPins(b.type->socket(), b.boardSignals()), now);
    }
    b.log.event(now, "chip " + std::to_string(b.chipNumber) + ": " +
                         (b.opt.noChip ? std::string("the socket is empty")
                                       : b.chipName + " in the socket" + (b.opt.file.empty() ? "" : " (" + b.opt.file + ")")));
    return b.log.flush();
}

const std::string& SimulatedBoard::chipName() const { return impl_->chipName; }

std::vector<uint8_t> SimulatedBoard::memory() const { return impl_->chip.memory(); }

void SimulatedBoard::setMemory(const std::vector<uint8_t>& bytes) { impl_->chip.setMemory(bytes); }

uint8_t SimulatedBoard::lockBits() const { return impl_->chip.lockBits(); }

void SimulatedBoard::setLockBits(uint8_t bits) { impl_->chip.setLockBits(bits); }

std::optional<Failure> SimulatedBoard::save() { return impl_->saveChip(); }

std::optional<Failure> SimulatedBoard::keepChipFile()
{
    if (impl_->opt.file.empty())
        return std::nullopt;
    if (impl_->chip.dirty())
        impl_->saveChip();
    return impl_->saveFailure;
}

void SimulatedBoard::onSaveFailure(std::function<void(const Failure&)> handler)
{
    impl_->saveFailed = std::move(handler);
}

double SimulatedBoard::nowSeconds() const { return static_cast<double>(impl_->clock.nowNs()) / 1e9; }

SimulatedBoard::Signals SimulatedBoard::signals() const
{
    const BoardSignals s = impl_->boardSignals();
    return Signals{s.lines,
                   s.control.nStrobe,
                   s.control.nAutoFd,
                   s.control.nInit,
                   s.control.nSelectIn,
                   s.control.released,
                   s.latchA,
                   s.latchB,
                   Vpp12On(s.latchB)};
}

void SimulatedBoard::leaveNotIdleOnPurpose() { impl_->leftOnPurpose = true; }

bool SimulatedBoard::idleAndSafe(std::string* why) const
{
    const Impl& b = *impl_;
    const BoardSignals s = b.boardSignals();
    std::string wrong;
    if (Vpp12On(s.latchB))
        wrong = "the 12 V are on (latch B " + UpperHex(s.latchB, 2) + ")";
    else if (DecoderOf(s.control) != Decoder::Rest)
        wrong = "a latch clock or the reset is held (control " + UpperHex(b.control, 2) + ")";
    else if (!s.control.nSelectIn)
        wrong = "PROG is held low (control " + UpperHex(b.control, 2) + ")";
    else if (!b.opt.noChip && b.chip.pulseHeld())
        wrong = "a programming pulse is in progress";
    else if (!b.opt.noChip && b.latched && b.chip.mode() != ChipMode::None
             && !(b.type->socket() == Socket::Pin20
                  && (b.chip.mode() == ChipMode::ReadCode || b.chip.mode() == ChipMode::ReadSignature)))
        wrong = std::string("the chip is in mode ") + ModeName(b.chip.mode());
    if (why)
        *why = wrong;
    return wrong.empty();
}

} // namespace zandor

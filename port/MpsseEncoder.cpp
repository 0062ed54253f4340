#include "port/MpsseEncoder.h"

#include <algorithm>
#include <iterator>

namespace zandor {

namespace {

// MPSSE opcodes (FTDI application note AN_108).
constexpr uint8_t kSetLowPins = 0x80;      // value, direction: ADBUS
constexpr uint8_t kSetHighPins = 0x82;     // value, direction: ACBUS
constexpr uint8_t kGetHighPins = 0x83;     // answers the ACBUS levels
constexpr uint8_t kLoopbackOff = 0x85;
constexpr uint8_t kSetDivisor = 0x86;      // low, high byte
constexpr uint8_t kSendImmediate = 0x87;
constexpr uint8_t kDivideBy5Off = 0x8A;    // 60 MHz base clock
constexpr uint8_t kThreePhaseOff = 0x8D;
constexpr uint8_t kClockBits = 0x8E;       // n: n + 1 clocks, no data
constexpr uint8_t kClockBytes = 0x8F;      // low, high: (n + 1) x 8 clocks, no data
constexpr uint8_t kAdaptiveOff = 0x97;
constexpr uint8_t kOpenDrain = 0x9E;       // FT232H: pins that drive only low (ADBUS, ACBUS masks)
constexpr uint8_t kBadCommandAnswer = 0xFA;
constexpr uint8_t kProbeCommand = 0xAA;    // no such command: answered 0xFA 0xAA

// A parallel port inverts Strobe, Auto Feed and Select In between the
// control register and the pin; Init is not inverted.
constexpr std::array<bool, 4> kInvertedOnPin{true, true, false, true};

constexpr uint8_t kTckPin = 0x01;          // ADBUS0 toggles during the clock-only waits

} // namespace

MpsseEncoder::MpsseEncoder(std::unique_ptr<FtdiLink> link, MpssePins pins, std::string description)
    : link_(std::move(link)), pins_(pins), description_(std::move(description))
{
}

MpsseEncoder::~MpsseEncoder()
{
    if (broken_)
        return;   // nothing more can reach the board
    // However the run ended: the control lines at rest and the data lines
    // released, as every closing sequence leaves them.
    if ((control_ & 0x2F) != 0x27)
        writeControl(static_cast<uint8_t>((control_ & 0xD0) | 0x27));
    flush();
    link_->close();
}

std::optional<Failure> MpsseEncoder::start()
{
    Failure f;
    std::string detail;
    const uint8_t probe[] = {kProbeCommand};
    uint8_t answer[2] = {0, 0};
    if (link_->write(probe, sizeof probe, &detail) != FtdiStatus::Ok
        || link_->read(answer, sizeof answer, &detail) != FtdiStatus::Ok) {
        f.kind = FailureKind::PortAdapterNoMpsse;
        f.detail = detail;
        return f;
    }
    if (answer[0] != kBadCommandAnswer || answer[1] != kProbeCommand) {
        f.kind = FailureKind::PortAdapterOutOfStep;
        f.detail = std::to_string(answer[0]) + " " + std::to_string(answer[1]);
        return f;
    }
    for (uint8_t op : {kDivideBy5Off, kAdaptiveOff, kThreePhaseOff, kLoopbackOff})
        emit({op});
    emit({kSetDivisor, static_cast<uint8_t>(kClockDivisor & 0xFF), static_cast<uint8_t>(kClockDivisor >> 8)});
    if (pins_.openDrain) {
        uint8_t low = 0;
        for (uint8_t pin : pins_.control)
            low = static_cast<uint8_t>(low | (1u << pin));
        emit({kOpenDrain, low, 0xFF});
    }
    // The control lines at rest, the data lines inputs: the board stands as
    // a parallel port leaves it between commands (control 0x27) until the
    // program itself drives the lines. Before this the adapter had every pin
    // an input since its reset, so the data lines were released already.
    emitControlPins();
    emitDataPins();
    flush();
    if (broken_)
        return lost_;
    return std::nullopt;
}

std::string MpsseEncoder::traceNote() const
{
    return "waits timed by the USB adapter's clock (" + std::to_string(kClockNs)
           + " ns a clock); each programming pulse runs inside one USB transfer, so the PC does not time it and "
             "gives it no second try";
}

uint8_t MpsseEncoder::adbusPins(uint8_t control) const
{
    uint8_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        const bool bit = (control >> i) & 1;
        if (bit != kInvertedOnPin[i])
            v = static_cast<uint8_t>(v | (1u << pins_.control[i]));
    }
    return v;
}

void MpsseEncoder::emitControlPins()
{
    emitAction({kSetLowPins, adbusPins(control_), adbusDirection()});
}

uint8_t MpsseEncoder::adbusDirection() const
{
    uint8_t direction = kTckPin;
    for (uint8_t pin : pins_.control)
        direction = static_cast<uint8_t>(direction | (1u << pin));
    return direction;
}

void MpsseEncoder::emitDataPins()
{
    // Released data lines are inputs, so the board (or the chip) drives them.
    emitAction({kSetHighPins, data_, static_cast<uint8_t>(released() ? 0x00 : 0xFF)});
    if (released())
        releasedAtNs_ = streamNs_;
}

void MpsseEncoder::writeData(uint8_t value)
{
    const bool changed = value != data_;
    if (changed && !released())
        settle();
    data_ = value;
    if (changed && !released())
        emitDataPins();
}

void MpsseEncoder::writeControl(uint8_t value)
{
    const uint8_t old = control_;
    const bool direction = ((old ^ value) & 0x20) != 0;
    const bool lines = ((old ^ value) & 0x0F) != 0;
    // The wait of the state this write ends goes out first, while the
    // control lines still stand as they do in it.
    if (direction || lines)
        settle();
    if (direction && lines) {
        // One register write, two pin commands: the board sees the state
        // between them for a command's time. Keep that state at rest, so
        // that no latch is open, no pulse on and the chip's output off while
        // the data lines change direction: a strobe, pulse or output ends
        // before the lines are released or driven, and the lines stand as
        // wanted before a strobe, pulse or output begins. The commands go
        // together, with no transfer or packet boundary between them.
        oneWrite_ = true;
        if ((old & 0x0F) != kRest) {
            control_ = static_cast<uint8_t>((old & 0xF0) | kRest);
            emitControlPins();
        }
        control_ = static_cast<uint8_t>((value & 0x20) | kRest);
        emitDataPins();
        control_ = value;
        if ((value & 0x0F) != kRest)
            emitControlPins();
        oneWrite_ = false;
        if ((value & 0x0F) == kRest)
            markSafe();
    } else {
        control_ = value;
        if (direction)
            emitDataPins();
        if (lines)
            emitControlPins();
    }
    // Control 0x27 with 0x00 in the data register is where every command
    // leaves the board: idle, 12 V off. Whatever is queued goes now.
    if ((control_ & 0x2F) == 0x27 && data_ == 0x00)
        flush();
}

uint8_t MpsseEncoder::readData()
{
    if (queuedReads_ > 0) {
        // Out of turn: the answers come in order.
        std::vector<uint8_t> earlier(queuedReads_);
        takeQueuedReads(earlier.data(), earlier.size());
    }
    queueRead();
    uint8_t v = 0xFF;
    takeQueuedReads(&v, 1);
    return v;
}

bool MpsseEncoder::queueRead()
{
    // A line just released reads its pull-up only once the pull-up has
    // pulled it up: a port takes that long between two accesses anyway.
    if (released())
        dueNs_ = std::max(dueNs_, releasedAtNs_ + kPullUpRiseNs);
    settle();
    emitAction({kGetHighPins});
    ++queuedReads_;
    answersAsked_ = false;
    return true;
}

void MpsseEncoder::takeQueuedReads(uint8_t* answers, size_t n)
{
    n = std::min(n, queuedReads_);
    if (n == 0)
        return;
    // Everything queued goes now, so that the adapter runs on while the
    // oldest answers come back; it sends them at once.
    if (!answersAsked_)
        emit({kSendImmediate});
    answersAsked_ = true;
    flush();
    queuedReads_ -= n;
    if (broken_)
        return;
    std::string detail;
    if (link_->read(answers, n, &detail) != FtdiStatus::Ok) {
        std::fill(answers, answers + n, uint8_t{0xFF});
        lost(detail);
        return;
    }
    ++counts_.roundTrips;
}

bool MpsseEncoder::takeSleep(uint32_t ms)
{
    wait(static_cast<int64_t>(ms) * 1000000);
    return true;
}

bool MpsseEncoder::takeDelay(uint32_t factor, uint32_t steps)
{
    // Without the profile's unit: a count-down step taken as 1 ns.
    return takeTimedDelay(factor, steps, static_cast<int64_t>(steps));
}

bool MpsseEncoder::takeTimedDelay(uint32_t, uint32_t steps, int64_t nominalNs)
{
    wait(nominalNs > 0 ? nominalNs : static_cast<int64_t>(steps));
    return true;
}

std::vector<Failure> MpsseEncoder::atStopPoint()
{
    if (broken_)
        return {};
    markSafe();
    if (queuedSinceSendNs_ + (dueNs_ - streamNs_) >= maxQueuedNs_)
        flush();
    return {};
}

void MpsseEncoder::holdUntilNs(int64_t ns)
{
    dueNs_ = std::max(dueNs_, ns);
}

void MpsseEncoder::wait(int64_t ns)
{
    dueNs_ += ns;
    // At rest the board may stand while the PC sends the next transfer.
    if ((control_ & 0x0F) == kRest && queuedSinceSendNs_ + (dueNs_ - streamNs_) >= maxQueuedNs_)
        flush();
}

void MpsseEncoder::settle()
{
    // Clocks until the next command is due, rounded up to whole clocks and
    // nothing taken off for the commands that stand in the state: the state
    // lasts at least its waits however fast the adapter runs its commands,
    // and each of its commands adds only its own time.
    const int64_t left = dueNs_ - streamNs_;
    if (left > 0)
        clocks((left + kClockNs - 1) / kClockNs);
}

void MpsseEncoder::clocks(int64_t count)
{
    // As few clock-only commands as give the count, since each adds its
    // own time to the state: 0x8E for 1 to 8 clocks, 0x8F for whole bytes
    // of 8 clocks (up to 65536 bytes), both for whole bytes and a rest.
    constexpr int64_t kMostBytes = 65536;
    auto bits = [this](int64_t n) { emit({kClockBits, static_cast<uint8_t>(n - 1)}); };
    auto bytes = [this](int64_t n) {
        const auto code = static_cast<uint16_t>(n - 1);
        emit({kClockBytes, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)});
    };
    streamNs_ += count * kClockNs;
    queuedSinceSendNs_ += count * kClockNs;
    while (count > 8 * kMostBytes) {
        bytes(kMostBytes);
        count -= 8 * kMostBytes;
    }
    if (count > 8 || count % 8 == 0)
        bytes(count / 8);
    if (count % 8 != 0)
        bits(count % 8);
}

void MpsseEncoder::emitAction(std::initializer_list<uint8_t> bytes)
{
    // A pin command or a read: the next state's waits count from it.
    emit(bytes);
    dueNs_ = streamNs_;
}

void MpsseEncoder::emit(std::initializer_list<uint8_t> bytes)
{
    if (broken_)
        return;
    if (buffer_.size() + bytes.size() > maxTransfer_)
        send(safeMark_ > 0 ? safeMark_ : buffer_.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    // With the control lines at rest the board may hold as it stands for as
    // long as the PC takes: the next transfer may begin here.
    if ((control_ & 0x0F) == kRest && !oneWrite_)
        markSafe();
    else
        boundedSinceSafe_ = true;
}

void MpsseEncoder::markSafe()
{
    safeMark_ = buffer_.size();
    if (safePoints_.empty() || safePoints_.back().at != safeMark_)
        safePoints_.push_back({safeMark_, adbusPins(control_), boundedSinceSafe_});
    else
        safePoints_.back().adbus = adbusPins(control_);
    boundedSinceSafe_ = false;
}

std::vector<uint8_t> MpsseEncoder::packets(size_t n) const
{
    // The adapter takes a transfer in USB packets and runs each as it comes;
    // a packet that comes late holds the pins as they stand. So every
    // stretch between two points where the board may hold (a pulse, a
    // strobe, a bounded wait) is moved into one packet, by repeating the
    // control lines' pin command in front of it: the repeats stand in a
    // state that may last. 64 bytes is the packet of a full-speed link, so
    // this holds behind a full-speed hub too.
    std::vector<uint8_t> out;
    out.reserve(n + n / 8);
    size_t from = 0;
    bool mayHold = startSafe_;
    uint8_t adbus = startAdbus_;
    for (const SafePoint& p : safePoints_) {
        if (p.at > n)
            break;
        const size_t length = p.at - from;
        const size_t inPacket = out.size() % kPacketBytes;
        if (mayHold && p.bounded && inPacket + length > kPacketBytes && length + 2 <= kPacketBytes) {
            size_t fill = kPacketBytes - inPacket;
            fill += (3 - fill % 3) % 3;
            for (size_t i = 0; i < fill / 3; ++i)
                out.insert(out.end(), {kSetLowPins, adbus, adbusDirection()});
        }
        out.insert(out.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(from),
                   buffer_.begin() + static_cast<std::ptrdiff_t>(p.at));
        from = p.at;
        adbus = p.adbus;
        mayHold = true;
    }
    out.insert(out.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(from),
               buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

void MpsseEncoder::flush()
{
    settle();
    if (!buffer_.empty())
        send(buffer_.size());
    queuedSinceSendNs_ = 0;
}

void MpsseEncoder::send(size_t n)
{
    if (broken_)
        return;
    const std::vector<uint8_t> transfer = packets(n);
    std::string detail;
    if (link_->write(transfer.data(), transfer.size(), &detail) != FtdiStatus::Ok) {
        lost(detail);
        return;
    }
    ++counts_.transfers;
    counts_.bytes += transfer.size();
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    safeMark_ = safeMark_ > n ? safeMark_ - n : 0;
    auto kept = std::find_if(safePoints_.begin(), safePoints_.end(), [n](const SafePoint& p) { return p.at > n; });
    // The next transfer begins where the board may hold only if this one
    // was cut at such a point.
    startSafe_ = kept != safePoints_.begin() && std::prev(kept)->at == n;
    if (startSafe_)
        startAdbus_ = std::prev(kept)->adbus;
    safePoints_.erase(safePoints_.begin(), kept);
    for (SafePoint& p : safePoints_)
        p.at -= n;
}

void MpsseEncoder::lost(const std::string& detail)
{
    broken_ = true;
    buffer_.clear();
    safePoints_.clear();
    safeMark_ = 0;
    if (!lost_) {
        Failure f;
        f.kind = FailureKind::PortAdapterLost;
        f.detail = detail;
        lost_ = f;
    }
}

} // namespace zandor

#include "port/MpsseEncoder.h"

#include <algorithm>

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
        return;
    try {
        flush();
    } catch (const AdapterLost&) {
        // Nothing more can reach the board.
    }
    link_->close();
}

bool MpsseEncoder::start(std::string* error)
{
    std::string detail;
    const uint8_t probe[] = {kProbeCommand};
    uint8_t answer[2] = {0, 0};
    if (link_->write(probe, sizeof probe, &detail) != FtdiStatus::Ok
        || link_->read(answer, sizeof answer, &detail) != FtdiStatus::Ok) {
        if (error)
            *error = "the adapter does not answer in MPSSE mode: " + detail;
        return false;
    }
    if (answer[0] != kBadCommandAnswer || answer[1] != kProbeCommand) {
        if (error)
            *error = "the adapter's command processor is out of step (it answered a bad command with "
                     + std::to_string(answer[0]) + " " + std::to_string(answer[1]) + ")";
        return false;
    }
    emit({kDivideBy5Off, kAdaptiveOff, kThreePhaseOff, kLoopbackOff, kSetDivisor,
          static_cast<uint8_t>(kClockDivisor & 0xFF), static_cast<uint8_t>(kClockDivisor >> 8)});
    if (pins_.openDrain) {
        uint8_t low = 0;
        for (uint8_t pin : pins_.control)
            low = static_cast<uint8_t>(low | (1u << pin));
        emit({kOpenDrain, low, 0xFF});
    }
    // The control lines at rest first, then the data lines driven with 0x00.
    emitControlPins();
    emitDataPins();
    try {
        flush();
    } catch (const AdapterLost& e) {
        if (error)
            *error = e.what();
        return false;
    }
    return true;
}

std::string MpsseEncoder::traceNote() const
{
    return "waits timed by the USB adapter's clock (1 us a clock); each programming pulse runs inside one "
           "USB transfer, so the PC does not time it and gives it no second try";
}

uint8_t MpsseEncoder::adbusPins() const
{
    uint8_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        const bool bit = (control_ >> i) & 1;
        if (bit != kInvertedOnPin[i])
            v = static_cast<uint8_t>(v | (1u << pins_.control[i]));
    }
    return v;
}

void MpsseEncoder::emitControlPins()
{
    uint8_t direction = kTckPin;
    for (uint8_t pin : pins_.control)
        direction = static_cast<uint8_t>(direction | (1u << pin));
    emit({kSetLowPins, adbusPins(), direction});
}

void MpsseEncoder::emitDataPins()
{
    // Released data lines are inputs, so the board (or the chip) drives them.
    emit({kSetHighPins, data_, static_cast<uint8_t>(released() ? 0x00 : 0xFF)});
}

void MpsseEncoder::writeData(uint8_t value)
{
    const bool changed = value != data_;
    data_ = value;
    if (changed && !released())
        emitDataPins();
}

void MpsseEncoder::writeControl(uint8_t value)
{
    const uint8_t old = control_;
    control_ = value;
    // The data direction first (the byte stands on the lines before the
    // strobe that follows), then the control lines.
    if ((old ^ value) & 0x20)
        emitDataPins();
    if ((old ^ value) & 0x0F)
        emitControlPins();
    // Control 0x27 with 0x00 in the data register is where every command
    // leaves the board: idle, 12 V off. Whatever is queued goes now.
    if ((control_ & 0x2F) == 0x27 && data_ == 0x00)
        flush();
}

uint8_t MpsseEncoder::readData()
{
    emit({kGetHighPins, kSendImmediate});
    flush();
    uint8_t v = 0;
    std::string detail;
    if (link_->read(&v, 1, &detail) != FtdiStatus::Ok)
        lost(detail);
    ++counts_.roundTrips;
    return v;
}

bool MpsseEncoder::takeSleep(uint32_t ms)
{
    clocks(static_cast<int64_t>(ms) * 1000000);
    return true;
}

bool MpsseEncoder::takeDelay(uint32_t factor, uint32_t steps)
{
    // Without the profile's unit: a count-down step taken as 1 ns.
    return takeTimedDelay(factor, steps, static_cast<int64_t>(steps));
}

bool MpsseEncoder::takeTimedDelay(uint32_t, uint32_t steps, int64_t nominalNs)
{
    clocks(nominalNs > 0 ? nominalNs : static_cast<int64_t>(steps));
    return true;
}

std::string MpsseEncoder::atStopPoint()
{
    if (broken_)
        return "";
    safeMark_ = buffer_.size();
    if (queuedSinceSendNs_ >= maxQueuedNs_)
        flush();
    return "";
}

void MpsseEncoder::holdUntilNs(int64_t ns)
{
    if (ns > streamNs_)
        clocks(ns - streamNs_);
}

void MpsseEncoder::clocks(int64_t ns)
{
    // Never shorter than asked: whole clocks, rounded up.
    int64_t n = (ns + kClockNs - 1) / kClockNs;
    while (n >= 8) {
        const int64_t bytes = std::min<int64_t>(n / 8, 65536);
        const auto count = static_cast<uint16_t>(bytes - 1);
        emit({kClockBytes, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)});
        n -= bytes * 8;
        streamNs_ += bytes * 8 * kClockNs;
        queuedSinceSendNs_ += bytes * 8 * kClockNs;
    }
    if (n > 0) {
        emit({kClockBits, static_cast<uint8_t>(n - 1)});
        streamNs_ += n * kClockNs;
        queuedSinceSendNs_ += n * kClockNs;
    }
    if ((control_ & 0x0F) == 0x07 && queuedSinceSendNs_ >= maxQueuedNs_)
        flush();
}

void MpsseEncoder::emit(std::initializer_list<uint8_t> bytes)
{
    if (broken_)
        throw AdapterLost(lostText_);
    if (buffer_.size() + bytes.size() > maxTransfer_)
        send(safeMark_ > 0 ? safeMark_ : buffer_.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    // With the control lines at rest the board may hold as it stands for as
    // long as the PC takes: the next transfer may begin here.
    if ((control_ & 0x0F) == 0x07)
        safeMark_ = buffer_.size();
}

void MpsseEncoder::flush()
{
    if (!buffer_.empty())
        send(buffer_.size());
    queuedSinceSendNs_ = 0;
}

void MpsseEncoder::send(size_t n)
{
    std::string detail;
    if (link_->write(buffer_.data(), n, &detail) != FtdiStatus::Ok)
        lost(detail);
    ++counts_.transfers;
    counts_.bytes += n;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    safeMark_ = safeMark_ > n ? safeMark_ - n : 0;
}

void MpsseEncoder::lost(const std::string& detail)
{
    broken_ = true;
    buffer_.clear();
    lostText_ = "the USB adapter stopped answering (unplugged?): " + detail;
    throw AdapterLost(lostText_);
}

} // namespace zandor

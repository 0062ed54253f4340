#include "sim/MpsseModel.h"

#include <cstdio>

namespace zandor::sim {

namespace {

std::string Hex(unsigned v)
{
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", v & 0xFFu);
    return s;
}

// Which control register bit each ADBUS line stands for, and whether the
// parallel port inverts it between register and pin (Strobe, Auto Feed and
// Select In are inverted, Init is not).
constexpr bool kPortInverts[4] = {true, true, false, true};

} // namespace

MpsseModel::MpsseModel(PortIo& board, std::array<uint8_t, 4> controlPins) : board_(&board), pins_(controlPins) {}

MpsseModel::MpsseModel(std::unique_ptr<PortIo> board, std::array<uint8_t, 4> controlPins)
    : owned_(std::move(board)), board_(owned_.get()), pins_(controlPins)
{
}

std::vector<FtdiDevice> MpsseModel::devices(std::string*)
{
    return {FtdiDevice{0x0403, 0x6014, "ZSIM0001", "FT232H (model)", "model"}};
}

FtdiStatus MpsseModel::open(const FtdiDevice&, std::string*)
{
    // After a reset and the switch to MPSSE mode every pin is an input.
    opened_ = true;
    lowDirection_ = highDirection_ = 0;
    return FtdiStatus::Ok;
}

FtdiStatus MpsseModel::write(const uint8_t* bytes, size_t n, std::string* detail)
{
    if (!opened_) {
        if (detail)
            *detail = "not open";
        return FtdiStatus::Failed;
    }
    ++transfers_;
    if (unplugAt_ != 0 && transfers_ >= unplugAt_) {
        if (detail)
            *detail = "the adapter left the USB bus";
        return FtdiStatus::Lost;
    }
    // The transfer reaches the adapter no earlier than the PC can send it,
    // and no earlier than the board's clock (in real time, the PC's) says.
    if (pacedByHost_ && returned_)
        hostReadyNs_ += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now()
                                                                              - lastReturn_).count();
    if (now_ < hostReadyNs_)
        now_ = hostReadyNs_;
    if (const int64_t board = board_->clockNs(); board > now_)
        now_ = board;
    pending_.insert(pending_.end(), bytes, bytes + n);
    size_t at = 0;
    while (at < pending_.size()) {
        const size_t used = run(pending_.data() + at, pending_.size() - at);
        if (used == 0)
            break;
        at += used;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    if (pacedByHost_) {
        hostReadyNs_ = now_;
        returned_ = true;
        lastReturn_ = std::chrono::steady_clock::now();
    }
    return FtdiStatus::Ok;
}

FtdiStatus MpsseModel::read(uint8_t* bytes, size_t n, std::string* detail)
{
    if (unplugAt_ != 0 && transfers_ >= unplugAt_) {
        if (detail)
            *detail = "the adapter left the USB bus";
        return FtdiStatus::Lost;
    }
    if (answers_.size() < n) {
        violation("the PC waited for " + std::to_string(n) + " answer bytes, the adapter had "
                  + std::to_string(answers_.size()));
        if (detail)
            *detail = "no answer (timeout)";
        return FtdiStatus::Lost;
    }
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = answers_.front();
        answers_.pop_front();
    }
    ++roundTrips_;
    hostReadyNs_ = now_ + kRoundTripNs;
    if (pacedByHost_) {
        returned_ = true;
        lastReturn_ = std::chrono::steady_clock::now();
    }
    return FtdiStatus::Ok;
}

size_t MpsseModel::run(const uint8_t* p, size_t n)
{
    // Length of each command with its operands.
    auto need = [&](size_t len) { return n >= len; };
    const uint8_t op = p[0];
    switch (op) {
    case 0x80:
    case 0x82:
        if (!need(3))
            return 0;
        now_ += kCommandNs;
        if (op == 0x80)
            setLow(p[1], p[2]);
        else
            setHigh(p[1], p[2]);
        return 3;
    case 0x81:
    case 0x83: {
        now_ += kCommandNs;
        uint8_t v;
        if (op == 0x81) {
            v = static_cast<uint8_t>((lowValue_ & lowDirection_) | ~lowDirection_);
        } else {
            at();
            // Output pins read back what they drive; released lines what the
            // board (or the chip) puts on them. The board answers both.
            v = board_->readData();
        }
        if (loopback_)
            violation("a read with loopback on");
        answers_.push_back(v);
        return 1;
    }
    case 0x84:
    case 0x85:
        loopback_ = op == 0x84;
        now_ += kCommandNs;
        return 1;
    case 0x86:
        if (!need(3))
            return 0;
        divisor_ = static_cast<uint16_t>(p[1] | (p[2] << 8));
        now_ += kCommandNs;
        return 3;
    case 0x87:
        now_ += kCommandNs;
        return 1;
    case 0x8A:
    case 0x8B:
        divideBy5_ = op == 0x8B;
        now_ += kCommandNs;
        return 1;
    case 0x8C:
    case 0x8D:
        threePhase_ = op == 0x8C;
        now_ += kCommandNs;
        return 1;
    case 0x8E:
        if (!need(2))
            return 0;
        now_ += kCommandNs;
        clocks(static_cast<int64_t>(p[1]) + 1);
        return 2;
    case 0x8F:
        if (!need(3))
            return 0;
        now_ += kCommandNs;
        clocks((static_cast<int64_t>(p[1] | (p[2] << 8)) + 1) * 8);
        return 3;
    case 0x96:
    case 0x97:
        adaptive_ = op == 0x96;
        now_ += kCommandNs;
        return 1;
    case 0x9E:
        if (!need(3))
            return 0;
        // Drive-only-zero pins: a high is the board's pull-up, which the
        // board reads as high; nothing to tell apart here.
        now_ += kCommandNs;
        return 3;
    default:
        now_ += kCommandNs;
        answers_.push_back(0xFA);
        answers_.push_back(op);
        return 1;
    }
}

void MpsseModel::clocks(int64_t count)
{
    if (adaptive_)
        violation("clocks with adaptive clocking on (the adapter would wait for RTCK)");
    // One clock: (1 + divisor) x 2 cycles of 60 MHz (12 MHz with divide-by-5).
    const int64_t cycles = count * (1 + static_cast<int64_t>(divisor_)) * 2 * (divideBy5_ ? 5 : 1);
    int64_t ns = cycles * 1'000'000'000 / kBaseClockHz;
    if (threePhase_)
        ns = ns * 3 / 2;
    now_ += ns;
}

void MpsseModel::at()
{
    board_->holdUntilNs(now_);
}

uint8_t MpsseModel::controlRegister() const
{
    uint8_t c = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t bit = static_cast<uint8_t>(1u << pins_[static_cast<size_t>(i)]);
        // An input pin floats high through the board's pull-up.
        const bool pinHigh = (lowDirection_ & bit) ? (lowValue_ & bit) != 0 : true;
        if (pinHigh != kPortInverts[i])
            c = static_cast<uint8_t>(c | (1u << i));
    }
    if (highDirection_ == 0x00)
        c = static_cast<uint8_t>(c | 0x20);
    return c;
}

void MpsseModel::setLow(uint8_t value, uint8_t direction)
{
    lowValue_ = value;
    lowDirection_ = direction;
    for (uint8_t pin : pins_)
        if (!(direction & (1u << pin)))
            violation("control line on ADBUS" + std::to_string(pin) + " is an input");
    at();
    board_->writeControl(controlRegister());
}

void MpsseModel::setHigh(uint8_t value, uint8_t direction)
{
    if (direction != 0x00 && direction != 0xFF)
        violation("ACBUS direction " + Hex(direction) + ": part of the data lines released");
    const bool wasReleased = highDirection_ == 0x00;
    const bool released = direction == 0x00;
    const bool valueChanged = value != highValue_;
    highValue_ = value;
    highDirection_ = direction;
    at();
    if (released) {
        if (!wasReleased)
            board_->writeControl(controlRegister());
        if (valueChanged)
            board_->writeData(value);
    } else {
        // The byte stands on the lines the moment they are driven.
        board_->writeData(value);
        if (wasReleased)
            board_->writeControl(controlRegister());
    }
}

void MpsseModel::violation(const std::string& text)
{
    if (violations_.size() < 100)
        violations_.push_back(text);
}

} // namespace zandor::sim

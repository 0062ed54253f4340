#include "sim/MpsseModel.h"

#include <thread>

#include "base/Hex.h"

namespace zandor::sim {

namespace {

// The control nibble at rest: no latch clocked, PROG high, Init high.
constexpr uint8_t kRestNibble = 0x07;

// The board's decoder output from the control register's Strobe and Auto
// Feed bits: 3 rest, 2 clock A, 1 clock B, 0 reset.
unsigned Decoder(uint8_t control)
{
    return control & 0x03u;
}

bool LatchClocked(uint8_t control)
{
    return Decoder(control) == 1 || Decoder(control) == 2;
}

bool PulseOn(uint8_t control)
{
    return (control & 0x08) != 0;
}

std::string Describe(uint8_t control, bool driven, uint8_t data)
{
    return "C=" + UpperHex(control & 0x0Fu, 2) + (driven ? ", D=" + UpperHex(data, 2) + " driven" : ", lines released");
}

// Which control register bit each ADBUS line stands for, and whether the
// parallel port inverts it between register and pin (Strobe, Auto Feed and
// Select In are inverted, Init is not).
constexpr bool kPortInverts[4] = {true, true, false, true};

} // namespace

MpsseModel::MpsseModel(PortIo& board, std::array<uint8_t, 4> controlPins, int64_t commandNs)
    : board_(&board), pins_(controlPins), commandNs_(std::max<int64_t>(0, commandNs))
{
}

MpsseModel::MpsseModel(std::unique_ptr<PortIo> board, std::array<uint8_t, 4> controlPins, int64_t commandNs)
    : owned_(std::move(board)), board_(owned_.get()), pins_(controlPins), commandNs_(std::max<int64_t>(0, commandNs))
{
}

std::vector<FtdiDevice> MpsseModel::devices(std::optional<Failure>*)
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
        if (transfers_ == unplugAt_ && onUnplug_)
            onUnplug_();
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
    if (realTime_)
        now_ = std::max(now_, wallNs());
    if (const int64_t board = board_->clockNs(); board > now_)
        now_ = board;
    // The PC's write returns once the adapter's buffer has taken the
    // transfer's last packets: when the adapter begins on the packet that
    // leaves no more than kFifoBytes to take.
    const size_t lastInFifo = n > kFifoBytes ? n - kFifoBytes : 0;
    int64_t acceptedNs = now_;
    for (size_t from = 0; from < n; from += packetBytes_) {
        // A packet that comes late: the adapter's FIFO ran dry meanwhile.
        if (from > 0)
            now_ += packetHoldNs_;
        if (from <= lastInFifo)
            acceptedNs = now_;
        runPacket(bytes + from, std::min(packetBytes_, n - from));
    }
    if (pacedByHost_) {
        hostReadyNs_ = std::max(hostReadyNs_, acceptedNs);
        returned_ = true;
        lastReturn_ = std::chrono::steady_clock::now();
    }
    return FtdiStatus::Ok;
}

void MpsseModel::runPacket(const uint8_t* bytes, size_t n)
{
    pending_.insert(pending_.end(), bytes, bytes + n);
    size_t at = 0;
    while (at < pending_.size()) {
        const size_t used = run(pending_.data() + at, pending_.size() - at);
        if (used == 0)
            break;
        at += used;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

void MpsseModel::realTime(bool on)
{
    realTime_ = on;
    wallStart_ = std::chrono::steady_clock::now();
}

int64_t MpsseModel::wallNs() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallStart_)
        .count();
}

void MpsseModel::close()
{
    // The program is done when the adapter has run what it was sent.
    if (realTime_ && now_ > wallNs())
        std::this_thread::sleep_for(std::chrono::nanoseconds(now_ - wallNs()));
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
    // The PC has the answers a round trip after the adapter gave the last
    // of them; the adapter meanwhile runs on what it still holds.
    int64_t given = 0;
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = answers_.front().value;
        given = answers_.front().atNs;
        answers_.pop_front();
    }
    ++roundTrips_;
    hostReadyNs_ = std::max(hostReadyNs_, given + roundTripNs_);
    if (realTime_ && hostReadyNs_ > wallNs())
        std::this_thread::sleep_for(std::chrono::nanoseconds(hostReadyNs_ - wallNs()));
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
        now_ += commandNs_;
        if (op == 0x80)
            setLow(p[1], p[2]);
        else
            setHigh(p[1], p[2]);
        return 3;
    case 0x81:
    case 0x83: {
        now_ += commandNs_;
        uint8_t v;
        if (op == 0x81) {
            v = static_cast<uint8_t>((lowValue_ & lowDirection_) | ~lowDirection_);
        } else {
            at();
            if (highDirection_ == 0x00 && now_ < risingUntilNs_)
                violation("the data lines read " + std::to_string(risingUntilNs_ - now_)
                          + " ns before their pull-ups have raised them");
            // Output pins read back what they drive; released lines what the
            // board (or the chip) puts on them. The board answers both.
            v = board_->readData();
        }
        afterPinChange_ = false;
        if (loopback_)
            violation("a read with loopback on");
        answers_.push_back({v, now_});
        return 1;
    }
    case 0x84:
    case 0x85:
        loopback_ = op == 0x84;
        now_ += commandNs_;
        return 1;
    case 0x86:
        if (!need(3))
            return 0;
        divisor_ = static_cast<uint16_t>(p[1] | (p[2] << 8));
        now_ += commandNs_;
        return 3;
    case 0x87:
        now_ += commandNs_;
        return 1;
    case 0x8A:
    case 0x8B:
        divideBy5_ = op == 0x8B;
        now_ += commandNs_;
        return 1;
    case 0x8C:
    case 0x8D:
        threePhase_ = op == 0x8C;
        now_ += commandNs_;
        return 1;
    case 0x8E:
        if (!need(2))
            return 0;
        now_ += commandNs_;
        clocks(static_cast<int64_t>(p[1]) + 1);
        return 2;
    case 0x8F:
        if (!need(3))
            return 0;
        now_ += commandNs_;
        clocks((static_cast<int64_t>(p[1] | (p[2] << 8)) + 1) * 8);
        return 3;
    case 0x96:
    case 0x97:
        adaptive_ = op == 0x96;
        now_ += commandNs_;
        return 1;
    case 0x9E:
        if (!need(3))
            return 0;
        // Drive-only-zero pins: a high is the board's pull-up, which the
        // board reads as high; nothing to tell apart here.
        now_ += commandNs_;
        return 3;
    default:
        now_ += commandNs_;
        answers_.push_back({0xFA, now_});
        answers_.push_back({op, now_});
        return 1;
    }
}

void MpsseModel::clocks(int64_t count)
{
    afterPinChange_ = false;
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
    const Pins before = pins();
    lowValue_ = value;
    lowDirection_ = direction;
    for (uint8_t pin : pins_)
        if (!(direction & (1u << pin)))
            violation("control line on ADBUS" + std::to_string(pin) + " is an input");
    at();
    pinsChanged(before);
    board_->writeControl(controlRegister());
}

void MpsseModel::pinsChanged(const Pins& before)
{
    const Pins after = pins();
    const bool lines = after.driven != before.driven || (after.driven && after.data != before.data);
    const bool control = (after.control & 0x2F) != (before.control & 0x2F);
    if (!lines && !control)
        return;
    // The state just left stood one command's time, set by the pin command
    // before this one: a parallel port never shows it while something on
    // the board takes the lines or the chip drives them.
    if (afterPinChange_ && (before.control & 0x0F) != kRestNibble)
        violation("a state between two pin commands (" + Describe(before.control, before.driven, before.data)
                  + ", then " + Describe(after.control, after.driven, after.data) + ")");
    if (now_ < risingUntilNs_
        && ((Decoder(before.control) != Decoder(after.control)
             && (LatchClocked(before.control) || LatchClocked(after.control)))
            || PulseOn(before.control) != PulseOn(after.control)))
        violation("a latch clocked or a pulse switched " + std::to_string(risingUntilNs_ - now_)
                  + " ns before the released data lines reach their level ("
                  + Describe(before.control, before.driven, before.data) + ", then "
                  + Describe(after.control, after.driven, after.data) + ")");
    if (before.driven && !after.driven)
        risingUntilNs_ = now_ + kPullUpRiseNs;
    afterPinChange_ = true;
}

void MpsseModel::setHigh(uint8_t value, uint8_t direction)
{
    if (direction != 0x00 && direction != 0xFF)
        violation("ACBUS direction 0x" + UpperHex(direction, 2) + ": part of the data lines released");
    const Pins before = pins();
    const bool wasReleased = highDirection_ == 0x00;
    const bool released = direction == 0x00;
    const bool valueChanged = value != highValue_;
    highValue_ = value;
    highDirection_ = direction;
    at();
    pinsChanged(before);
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

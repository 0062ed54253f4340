#pragma once
// The parallel-port registers over an FTDI adapter in MPSSE mode. Every
// PortIo call becomes MPSSE commands in a buffer: register writes set the
// pins (0x80 for the control lines on ADBUS, 0x82 for the data lines on
// ACBUS), waits become clock-only commands (0x8E/0x8F) that the adapter
// times with its own clock, reads become get-bits (0x83) and send-immediate
// (0x87). A state's waits are rounded up to whole clocks and nothing is
// taken off them for the adapter's own command time, which FTDI does not
// state: however fast the adapter runs its commands, no state is shorter
// than the program asked, and each command only adds its own time. The
// buffer goes to the adapter when a read needs its answer, when the board
// is left idle, and otherwise only where the control lines stand at rest,
// so that a programming pulse or any other wait that is bounded never
// straddles two USB transfers: the adapter runs each of them from its FIFO
// with exact timing, whatever the PC does meanwhile.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "port/FtdiLink.h"
#include "port/PortIo.h"

namespace zandor {

// Which ADBUS pins carry the four control lines (Strobe, Auto Feed, Init,
// Select In, in the order of control bits 0 to 3), and how the pins drive.
// The data lines D0..D7 are ACBUS0..7.
struct MpssePins {
    std::array<uint8_t, 4> control{4, 5, 6, 7};
    bool openDrain = false;   // drive only low; highs come from the board's pull-ups
};

class MpsseEncoder : public PortIo {
public:
    // The adapter clock: 60 MHz / ((1 + 14) x 2) = 2 MHz, 500 ns a clock.
    // Every wait of both timing profiles (whole delay units of 2 us or
    // 20 us, whole milliseconds, the pull-ups' 1 us) is then a whole number
    // of clocks, and the waits of every strobe, pulse and other state away
    // from rest are clocks that one clock-only command gives (1 to 8, or
    // whole bytes of 8): such a state stands its wait and the time of two
    // commands, the clock command and the pin command that ends it. With a
    // faster clock the 2 us unit of the short timing would take two clock
    // commands, and each command stands in the state with its own time.
    static constexpr uint16_t kClockDivisor = 14;
    static constexpr int64_t kClockNs = 500;
    // Sent at once when this many bytes are queued (one USB transfer).
    static constexpr size_t kMaxTransfer = 4096;
    // ... or when this much adapter time is queued, so that progress and
    // stop requests keep up with the chip.
    static constexpr int64_t kMaxQueuedNs = 200'000'000;
    // The time a data line takes to reach its level through the board's
    // 4K7 pull-up once the adapter lets go of it (with the cable and the
    // board, about 200 pF: 1 us to pass the logic threshold, rounded up).
    static constexpr int64_t kPullUpRiseNs = 1000;
    // The control nibble at rest: no latch clocked, no pulse, Init high.
    static constexpr uint8_t kRest = 0x07;
    // The USB packet of a full-speed link; a high-speed packet (512 bytes)
    // holds whole ones.
    static constexpr size_t kPacketBytes = 64;

    MpsseEncoder(std::unique_ptr<FtdiLink> link, MpssePins pins, std::string description);
    ~MpsseEncoder() override;   // sends what is still queued
    MpsseEncoder(const MpsseEncoder&) = delete;
    MpsseEncoder& operator=(const MpsseEncoder&) = delete;

    // Synchronises with the command processor (a bad command must come back
    // as 0xFA and the command), sets the clock and puts the lines in the
    // state a parallel port leaves between commands: control 0x27, the
    // data lines released, the data register 0x00.
    std::optional<Failure> start();

    uint8_t readData() override;
    // Up to this many reads wait for their answers in the adapter (its
    // buffer towards the PC holds 1 KB).
    static constexpr size_t kReadsAhead = 256;
    size_t readsAhead() const override { return kReadsAhead; }
    bool queueRead() override;
    void takeQueuedReads(uint8_t* answers, size_t n) override;
    void writeData(uint8_t value) override;
    uint8_t readControl() override { return control_; }
    void writeControl(uint8_t value) override;
    bool takeSleep(uint32_t ms) override;
    bool takeDelay(uint32_t factor, uint32_t steps) override;
    bool takeTimedDelay(uint32_t factor, uint32_t steps, int64_t nominalNs) override;
    // The adapter's time where the stream stands, by its clocks alone (the
    // commands' own time left out): the last pin change or read and the
    // waits queued since.
    int64_t clockNs() override { return std::max(dueNs_, streamNs_); }
    void holdUntilNs(int64_t ns) override;
    bool waitsForReal() const override { return false; }
    bool timesDelays() const override { return true; }
    // Between bytes: the board may hold here as long as the PC takes, so the
    // stream may be cut here; it is sent when enough adapter time is queued.
    std::vector<Failure> atStopPoint() override;
    std::string describe() const override { return description_; }
    std::string traceNote() const override;
    std::optional<Failure> failure() const override { return lost_; }

    struct Counts {
        uint64_t transfers = 0;    // USB writes
        uint64_t roundTrips = 0;   // reads that waited for the adapter's answer
        uint64_t bytes = 0;        // command bytes sent
    };
    const Counts& counts() const { return counts_; }
    // Smaller transfers than a real adapter needs, for checking where the
    // stream is cut.
    void setTransferLimits(size_t bytes, int64_t ns)
    {
        maxTransfer_ = bytes;
        maxQueuedNs_ = ns;
    }
    // Sends what is queued now.
    void flush();

private:
    void wait(int64_t ns);
    void settle();
    void clocks(int64_t count);
    void emit(std::initializer_list<uint8_t> bytes);
    void emitAction(std::initializer_list<uint8_t> bytes);
    void emitControlPins();
    void emitDataPins();
    void send(size_t n);
    void markSafe();
    std::vector<uint8_t> packets(size_t n) const;
    // The adapter stopped answering (unplugged, or its USB link broke): the
    // failure is kept for failure(), nothing more is sent and every read
    // answers 0xFF; the command stops at its next stop point. The board
    // holds whatever the adapter last set.
    void lost(const std::string& detail);
    uint8_t adbusPins(uint8_t control) const;
    uint8_t adbusDirection() const;
    bool released() const { return (control_ & 0x20) != 0; }

    std::unique_ptr<FtdiLink> link_;
    MpssePins pins_;
    std::string description_;
    std::vector<uint8_t> buffer_;
    size_t safeMark_ = 0;          // the buffer may be cut here
    struct SafePoint {
        size_t at;                 // the board may hold after buffer_[at - 1]
        uint8_t adbus;             // the control pins there
        bool bounded;              // the stretch before it left rest
    };
    std::vector<SafePoint> safePoints_;
    bool startSafe_ = false;       // buffer_ begins where the board may hold
    uint8_t startAdbus_ = 0;       // ... with these control pins
    int64_t streamNs_ = 0;         // the clocks of the queued commands, in ns
    int64_t dueNs_ = 0;            // when the next pin change or read is due
    int64_t queuedSinceSendNs_ = 0;
    uint8_t data_ = 0x00;
    uint8_t control_ = 0x27;
    int64_t releasedAtNs_ = 0;     // adapter time the data lines were last released
    size_t queuedReads_ = 0;       // reads sent or queued whose answers the PC has not taken
    bool answersAsked_ = true;     // a send-immediate follows the last get-bits
    bool oneWrite_ = false;        // between the pin commands of one register write
    bool boundedSinceSafe_ = false;
    bool broken_ = false;
    std::optional<Failure> lost_;   // PortAdapterLost, with the link's account
    size_t maxTransfer_ = kMaxTransfer;
    int64_t maxQueuedNs_ = kMaxQueuedNs;
    Counts counts_;
};

} // namespace zandor

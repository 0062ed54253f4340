#pragma once
// A model of an FT232H in MPSSE mode with the programming board on its pins,
// written from FTDI's published command set (application notes AN_108 and
// AN_135), for checking the USB adapter backend without an adapter. It takes
// the USB transfers the backend sends, runs their commands one after the
// other on its own clock and drives the simulated board's wires at the times
// the stream gives, so that everything the board checks (pulse widths,
// latching, 12 V, the chip's memory, the log and VCD) applies to the stream.
//
// The adapter as modelled:
//   - a 60 MHz base clock, divided by 5 or not (0x8B/0x8A), then by
//     (1 + divisor) x 2 (0x86); 0x8E n runs n + 1 clocks, 0x8F n (n + 1) x 8,
//     half as long again with three-phase clocking (0x8C) on;
//   - every command (pin commands and reads as clock commands and settings)
//     takes a command time on top of its clocks: kCommandNs unless the
//     model is made with another, down to 0 ns (FTDI states no figure, so
//     the backend is checked from no time at all up to this one). With a
//     command time the board sees the state between two pin commands;
//   - a data line the adapter lets go of reaches its pull-up's level
//     kPullUpRiseNs later (4K7 with about 200 pF of cable and board);
//   - a transfer comes in USB packets (512 bytes at high speed, 64 at full
//     speed) and a packet may come late (holdPackets): meanwhile, as
//     between transfers, the empty FIFO holds every pin as it is, however
//     long the PC or the bus takes;
//   - a read's answer reaches the PC kRoundTripNs after the adapter had
//     it, and a transfer the PC sends after waiting for it cannot reach the
//     adapter before that; the adapter runs on meanwhile with what it
//     still holds;
//   - an unknown command is answered 0xFA and the command (AN_135).
// The board sees a parallel port: ACBUS0..7 are D0..D7 (inputs: the data
// lines released, control bit 5), four ADBUS pins are Strobe, Auto Feed,
// Init and Select In, with the port's inversion of Strobe, Auto Feed and
// Select In. It shares no code with the backend it checks.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "port/FtdiLink.h"
#include "port/PortIo.h"

namespace zandor::sim {

class MpsseModel : public FtdiLink {
public:
    static constexpr int64_t kBaseClockHz = 60'000'000;
    static constexpr int64_t kCommandNs = 100;
    static constexpr int64_t kRoundTripNs = 250'000;
    static constexpr int64_t kPullUpRiseNs = 1000;
    static constexpr size_t kHighSpeedPacket = 512;
    static constexpr size_t kFifoBytes = 1024;   // the FT232H's buffer from the PC

    // `board` is driven through its registers; `controlPins` are the ADBUS
    // pins of Strobe, Auto Feed, Init and Select In; `commandNs` is each
    // command's own time.
    MpsseModel(PortIo& board, std::array<uint8_t, 4> controlPins = {4, 5, 6, 7}, int64_t commandNs = kCommandNs);
    // The same, keeping the board.
    MpsseModel(std::unique_ptr<PortIo> board, std::array<uint8_t, 4> controlPins = {4, 5, 6, 7},
               int64_t commandNs = kCommandNs);

    std::vector<FtdiDevice> devices(std::optional<Failure>* failure) override;
    FtdiStatus open(const FtdiDevice& device, std::string* detail) override;
    FtdiStatus write(const uint8_t* bytes, size_t n, std::string* detail) override;
    FtdiStatus read(uint8_t* bytes, size_t n, std::string* detail) override;
    void close() override;

    PortIo& board() { return *board_; }
    // The adapter leaves the bus at its n-th transfer (from 1): that
    // transfer and everything after it fail.
    // `then` is told when it leaves: the board stays as the adapter last
    // set it.
    void unplugAt(uint64_t n, std::function<void()> then = {})
    {
        unplugAt_ = n;
        onUnplug_ = std::move(then);
    }
    // The PC as it really runs: a transfer reaches the adapter no earlier
    // than the wall time the program took since its last write returned
    // (once the adapter's 1 KB buffer had taken the transfer's end) or its
    // last answer came. Off: a PC that is never late.
    void pacedByHost(bool on) { pacedByHost_ = on; }
    // The adapter's clock is the PC's: a transfer reaches the adapter no
    // earlier than the PC sends it, and the PC has a read's answer no
    // earlier than the adapter can give it (the program waits for real).
    // The board behind the model keeps the model's clock either way.
    void realTime(bool on);
    // Transfers come in packets of `bytes`, each after the first `ns` late.
    void holdPackets(size_t bytes, int64_t ns)
    {
        packetBytes_ = bytes;
        packetHoldNs_ = ns;
    }
    // The time a read's answer takes back to the PC.
    void setRoundTrip(int64_t ns) { roundTripNs_ = ns; }
    int64_t nowNs() const { return now_; }
    uint64_t transfers() const { return transfers_; }
    uint64_t roundTrips() const { return roundTrips_; }
    // What the board could not have seen from a parallel port, or what the
    // adapter would not do: part of the data lines released, loopback or
    // adaptive clocking on, a read never asked for; a state that stood only
    // between two pin commands with a latch clocked, a pulse on or the
    // chip's output enabled (a parallel port changes direction and control
    // lines in one write, so such a state is never the port's); a latch
    // clocked, a pulse begun or ended or the lines read while released lines
    // still rise. Empty when all was well.
    const std::vector<std::string>& violations() const { return violations_; }

private:
    size_t run(const uint8_t* p, size_t n);   // bytes used; 0: the command is not complete yet
    void setLow(uint8_t value, uint8_t direction);
    void setHigh(uint8_t value, uint8_t direction);
    void clocks(int64_t count);
    void at();                                // the board's clock to the model's
    void runPacket(const uint8_t* bytes, size_t n);
    struct Pins {
        uint8_t control;                      // as a parallel port's register
        bool driven;
        uint8_t data;
    };
    Pins pins() const { return {controlRegister(), highDirection_ == 0xFF, highValue_}; }
    void pinsChanged(const Pins& before);
    int64_t wallNs() const;
    uint8_t controlRegister() const;
    void violation(const std::string& text);

    std::unique_ptr<PortIo> owned_;
    PortIo* board_;
    std::array<uint8_t, 4> pins_;
    int64_t commandNs_;
    std::vector<uint8_t> pending_;            // a command cut by the end of a transfer
    struct Answer {
        uint8_t value;
        int64_t atNs;                         // when the adapter had it
    };
    std::deque<Answer> answers_;
    int64_t now_ = 0;
    int64_t hostReadyNs_ = 0;                 // the PC has the last answer
    uint16_t divisor_ = 0xFFFF;               // the adapter's values after a reset
    bool divideBy5_ = true;
    bool threePhase_ = false;
    bool adaptive_ = false;
    bool loopback_ = false;
    uint8_t lowValue_ = 0, lowDirection_ = 0;
    uint8_t highValue_ = 0, highDirection_ = 0;
    bool opened_ = false;
    uint64_t transfers_ = 0;
    uint64_t roundTrips_ = 0;
    uint64_t unplugAt_ = 0;
    std::function<void()> onUnplug_;
    bool pacedByHost_ = false;
    bool returned_ = false;
    std::chrono::steady_clock::time_point lastReturn_;
    bool realTime_ = false;
    std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
    size_t packetBytes_ = kHighSpeedPacket;
    int64_t packetHoldNs_ = 0;
    int64_t roundTripNs_ = kRoundTripNs;
    bool afterPinChange_ = false;             // the last command changed the pins
    int64_t risingUntilNs_ = 0;               // released data lines reach their level
    std::vector<std::string> violations_;
};

} // namespace zandor::sim

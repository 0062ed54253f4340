#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "port/PortIo.h"

struct parport;

namespace zandor {

// The four libieee1284 calls the board needs; a fake takes their place in
// tests. Each says whether it went through: the writes return 0 or the
// system's error number, readData the byte or a negative libieee1284 error,
// dataDir libieee1284's result (E1284_OK, else an error; errno tells more).
class Ieee1284Calls {
public:
    virtual ~Ieee1284Calls() = default;
    virtual int writeData(uint8_t value) = 0;
    virtual int readData() = 0;
    virtual int writeControl(uint8_t ieeeValue) = 0;
    virtual int dataDir(int reverse) = 0;
};

// A real parallel port through libieee1284. The program thinks in raw PC
// register values; libieee1284 takes the control lines as IEEE 1284 levels,
// which are the raw low nibble XOR 0x0B (Strobe, Auto Feed and Select In are
// inverted by the PC hardware). Bit 5 of the raw control value is the data
// direction. Bits 4, 6 and 7 have no counterpart and live in a shadow, read
// back as written; the whole control value is kept there, because reading
// the control lines back is unreliable on many ports.
class Ieee1284Port : public PortIo {
public:
    Ieee1284Port(std::unique_ptr<Ieee1284Calls> calls, std::string description);

    uint8_t readData() override;
    void writeData(uint8_t value) override;
    uint8_t readControl() override { return shadow_; }
    void writeControl(uint8_t value) override;
    std::string describe() const override { return description_; }
    int64_t clockNs() override;
    void holdUntilNs(int64_t ns) override;
    bool waitsForReal() const override { return true; }
    std::optional<Failure> failure() const override { return failure_; }
    std::optional<Failure> nothingAnswers() const override;

private:
    // Keeps the first failure; later accesses are still tried, so that the
    // closing sequence reaches the board as far as the port answers.
    void failed(const char* access, int err);

    std::unique_ptr<Ieee1284Calls> calls_;
    std::string description_;
    uint8_t shadow_ = 0;
    int direction_ = -1;   // unknown until the first write
    std::optional<Failure> failure_;   // PortAccessFailed
    // Whether the data register, driven, read back the first value written
    // that is not FF: -1 not yet seen, 0 it read FF (nothing there), 1 it did.
    int dataEchoes_ = -1;
};

} // namespace zandor

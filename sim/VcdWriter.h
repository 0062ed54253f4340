#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim/RecordFile.h"

namespace zandor::sim {

// A value-change dump (IEEE 1364 VCD) with a 1 ns timescale, for GTKWave or
// PulseView. Signals are declared first, then begin() writes the header and
// the initial values; set() records a change at a time no earlier than the
// last one. A signal of more than one bit is written as one 1-bit wire a
// bit, NAME0 (the lowest) to NAMEn: sigrok (PulseView, sigrok-cli) reads
// 1-bit wires only and stops at the first vector value; GTKWave can combine
// the wires into a bus again. The header goes to the file at once; the
// changes are held back while the program's steps are timed and written
// with flush() at its stop points, so a program that is killed leaves a
// dump that ends after the last byte it finished.
class VcdWriter {
public:
    VcdWriter() = default;
    ~VcdWriter();

    std::optional<Failure> open(const std::string& path) { return out_.open(path); }
    bool active() const { return out_.file() != nullptr; }

    // Returns the signal's handle. `width` 1..32: that many wires.
    int declare(const std::string& scope, const std::string& name, int width, uint32_t initial);
    void begin();
    void set(int signal, uint32_t value, int64_t ns);
    // Hands the changes recorded since the last flush to the file; why that
    // failed (nullopt when it did not).
    std::optional<Failure> flush() { return out_.flush(); }
    // Closes the dump with a last timestamp, so the last values have a length.
    void finish(int64_t ns);

private:
    struct Signal {
        std::string scope, name;
        int width;
        uint32_t value;
        std::vector<std::string> ids;   // of each bit's wire, bit 0 first
    };
    void writeBit(const Signal& s, int bit);
    std::string nextId();
    std::FILE* file() const { return out_.file(); }

    RecordFile out_{"vcd"};
    std::vector<Signal> signals_;
    bool begun_ = false;
    int64_t lastNs_ = 0;
    int wires_ = 0;
};

} // namespace zandor::sim

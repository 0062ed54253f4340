#pragma once
#include <cstdint>
#include <string>

#include "sim/RecordFile.h"

namespace zandor::sim {

// The readable log of what the chip did (log=PATH): one event a line, with
// the model's clock in front. The lines are held back while the program's
// steps are timed and written at its stop points (flush), so that the log
// is complete up to the last byte done even when the program is killed.
// Without a path it takes the events and drops them.
class SimLog {
public:
    std::optional<Failure> open(const std::string& path) { return file_.open(path); }
    bool active() const { return file_.file() != nullptr; }
    void event(int64_t ns, const std::string& text);
    // Writes out what is held back; why that failed (nullopt when it did not).
    std::optional<Failure> flush() { return file_.flush(); }

private:
    RecordFile file_{"log"};
};

// A duration for messages: "850 ns", "2.394 us", "15.000 ms".
std::string Duration(int64_t ns);

} // namespace zandor::sim

#pragma once
// Where zandor-cli speaks: its messages on standard output (on standard
// error while standard output carries a read-out), errors on standard
// error, and the progress bar on standard error. With --json the messages
// are kept for the one JSON object printed at the end instead.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "cli/Progress.h"

namespace zandor::cli {

// What one run did, for --json.
struct RunReport {
    struct Mismatch {
        uint16_t address;
        uint8_t chip, file;
    };
    std::string command, chip, port, file, format;
    std::string result;                 // one word or phrase: "verified", "unchanged", ...
    int64_t bytes = -1;                 // data bytes of the image or the read-out; -1: none
    int64_t skippedErased = -1;         // FF bytes that got no pulse; -1: not a write
    int32_t byteSum = -1;               // the image's 16-bit byte sum (ImageByteSum); -1: no image
    std::vector<Mismatch> mismatches;
    std::vector<uint8_t> signature;
    bool signatureRead = false;
    uint32_t disturbedPulses = 0, pulseRetries = 0;
    std::vector<std::string> messages, errors;
    // Each error said as a failure value, with its words: --json's "failures".
    struct Said {
        Failure failure;
        std::string text;
    };
    std::vector<Said> failures;
};

class Console {
public:
    Console(std::FILE* out, std::FILE* err, bool errIsTerminal, bool quiet, bool json = false, int verbose = 0,
            BarTerminal terminal = {})
        : out_(out), err_(err), quiet_(quiet || json), userQuiet_(quiet), json_(json), verbose_(verbose),
          bar_(err, errIsTerminal && !quiet && !json, terminal) {}

    // A message; each "\r" starts a new line.
    void message(const std::string& text);
    // An error or a warning: "zandor-cli: TEXT" on standard error, shown
    // also with --quiet.
    void error(const std::string& text);
    // A failure, worded for zandor-cli (words/FailureWords.h) and said as
    // error() says it; --json keeps its kind and fields too, and the run's
    // exit status takes the failure's (ExitStatusOf).
    void error(const Failure& failure);
    // A failure the caller has worded from more than the failure holds (a
    // ChipFault's stage and what the chip holds), said as error() says it;
    // --json keeps its kind and fields.
    void error(const Failure& failure, const std::string& text);
    // A verdict that is a failure (the chip answered, not as hoped: bytes
    // differ, not blank), said as verdict() says it; --json keeps it.
    void verdict(const Failure& failure);
    // A failure that answers what the user asked to see (id's signature that
    // names no type), said as report() says it; --json keeps it.
    void report(const Failure& failure);
    // The run's exit status from what it met: each failure said, and each
    // status a command returned (noteStatus). The gravest counts: 2 (it
    // could not be done) over 141 (standard output's reader went away) over
    // 1 (the chip answered, not as hoped) over 0.
    void noteStatus(int status);
    int status() const { return status_; }
    // A warning: "zandor-cli: warning: TEXT" on standard error, shown also
    // with --quiet; the run goes on, and a failure later still gets its
    // one line with --quiet. With --json it is one of the messages too.
    void warning(const std::string& text);
    // The message that sums up a run ("verify: 3 bytes differ, first at
    // 0x01A3"). With --quiet it is kept back, and shown on standard error
    // when the run ends with a status other than 0 and no error said why.
    void verdict(const std::string& text);
    // A detail of the set-up for -v (level 1) or -vv (level 2): on standard
    // error, shown only at that verbosity.
    void detail(int level, const std::string& text);
    int verbosity() const { return verbose_; }
    // Why standard output lost a message (OutputFailed with the system's
    // error; nullopt when every write reached it).
    std::optional<Failure> outputFailure();
    // Data for standard output as it is (a read-out, a listing, the JSON
    // object): nullopt when all of it went out, else OutputClosed (the
    // reader went away) or OutputFailed.
    std::optional<Failure> writeOut(std::string_view data);
    // True once standard output's reader has gone (a write found the pipe
    // closed: `| head -1`, `| true`). From then on the run says nothing
    // more, on either stream, but its errors, and ends with 141 as SIGPIPE
    // would have ended it; the board is left idle as on every way out.
    bool outputClosed() const { return outputClosed_; }
    // The end of the run: with --quiet, one line for a status other than 0.
    void finish(int status);
    // What the user asked to see (the probe's report, a listing): shown also
    // with --quiet.
    void report(const std::string& text);
    // Standard output carries data from now on; messages go to standard error.
    void outputCarriesData() { messagesToErr_ = true; }

    std::FILE* out() const { return out_; }
    ProgressBar& bar() { return bar_; }
    RunReport& run() { return run_; }
    // What the board is known to do that explains a chip reading erased (a
    // simulated board without file=); "" for a real board.
    const std::string& boardNote() const { return boardNote_; }
    void setBoardNote(std::string note) { boardNote_ = std::move(note); }
    bool json() const { return json_; }

    // "\r" -> "\n".
    static std::string Lines(const std::string& text);

private:
    // A failure's status noted and, with --json, the failure kept with its
    // words; returns the words.
    std::string keep(const Failure& failure, const std::string& text);
    void print(std::FILE* to, const std::string& text, bool isError = false);
    // After a write to standard output: the first failure kept, a closed
    // pipe noted.
    void noteOutput(bool failed);
    std::FILE* out_;
    std::FILE* err_;
    bool quiet_;
    bool userQuiet_;
    bool json_;
    int verbose_;
    bool errorShown_ = false;
    int outErrno_ = 0;   // of the first failed write to standard output
    bool outputClosed_ = false;
    int status_ = 0;
    std::string verdict_;
    bool messagesToErr_ = false;
    ProgressBar bar_;
    RunReport run_;
    std::string boardNote_;
};

// An address or a byte as zandor-cli writes it: 0x01A3, 0xFF (`digits` at
// least, more when the value needs them); base/Hex.h's CliHex.
std::string Hex(unsigned value, int digits);

// Which of two exit statuses a run ends with when it met both.
int GraverStatus(int a, int b);

// The run as one JSON object (one line), with its exit status and duration.
std::string RunReportJson(const RunReport& r, int exitStatus, double seconds);

} // namespace zandor::cli

#include "cli/Console.h"

#include <nlohmann/json.hpp>

#include <cerrno>

#include "base/Hex.h"
#include "words/FailureWords.h"

namespace zandor::cli {

std::string Console::Lines(const std::string& text)
{
    std::string s = text;
    for (auto& c : s)
        if (c == '\r')
            c = '\n';
    return s;
}

void Console::noteOutput(bool failed)
{
    if (!failed)
        return;
    const int err = errno != 0 ? errno : EIO;
    if (outErrno_ == 0)
        outErrno_ = err;
    outputClosed_ = outputClosed_ || err == EPIPE;
}

void Console::print(std::FILE* to, const std::string& text, bool isError)
{
    // Once the reader of standard output has gone, the run speaks only of
    // what went wrong besides.
    if (outputClosed_ && !isError)
        return;
    bar_.clearLine();
    errno = 0;
    std::fputs(text.c_str(), to);
    std::fputc('\n', to);
    const bool failed = std::fflush(to) != 0 || std::ferror(to);
    if (to == out_)
        noteOutput(failed);
}

namespace {

Failure OutputFailure(FailureKind kind, int systemError)
{
    Failure f;
    f.kind = kind;
    f.path = "-";
    f.systemError = systemError;
    return f;
}

} // namespace

std::optional<Failure> Console::writeOut(std::string_view data)
{
    if (outputClosed_)
        return OutputFailure(FailureKind::OutputClosed, EPIPE);
    errno = 0;
    const bool written = std::fwrite(data.data(), 1, data.size(), out_) == data.size();
    const bool failed = !written || std::fflush(out_) != 0 || std::ferror(out_);
    const int err = errno != 0 ? errno : EIO;
    noteOutput(failed);
    if (!failed)
        return std::nullopt;
    return OutputFailure(outputClosed_ ? FailureKind::OutputClosed : FailureKind::OutputFailed, err);
}

std::optional<Failure> Console::outputFailure()
{
    errno = 0;
    noteOutput(std::fflush(out_) != 0 || std::ferror(out_));
    if (outErrno_ == 0)
        return std::nullopt;
    return OutputFailure(FailureKind::OutputFailed, outErrno_);
}

int GraverStatus(int a, int b)
{
    // 0 nothing met, 1 the chip's answer, 141 the reader gone, 2 (and
    // anything else) a run that could not do what was asked.
    const auto rank = [](int s) {
        return s == 0 ? 0 : s == 1 ? 1 : s == ExitStatusOf(FailureKind::OutputClosed) ? 2 : 3;
    };
    return rank(b) > rank(a) ? b : a;
}

void Console::noteStatus(int status)
{
    status_ = GraverStatus(status_, status);
}

void Console::message(const std::string& text)
{
    if (json_)
        run_.messages.push_back(Lines(text));
    if (quiet_)
        return;
    print(messagesToErr_ ? err_ : out_, Lines(text));
}

void Console::verdict(const std::string& text)
{
    verdict_ = Lines(text);
    message(text);
}

void Console::detail(int level, const std::string& text)
{
    if (verbose_ >= level && !json_)
        print(err_, Lines(text));
}

void Console::finish(int status)
{
    if (status == 0 || !userQuiet_ || json_ || errorShown_ || outputClosed_)
        return;
    print(err_, "zandor-cli: " + (verdict_.empty() ? "ended with status " + std::to_string(status) : verdict_));
}

void Console::report(const std::string& text)
{
    if (json_) {
        run_.messages.push_back(Lines(text));
        return;
    }
    print(messagesToErr_ ? err_ : out_, Lines(text));
}

void Console::warning(const std::string& text)
{
    if (json_)
        run_.messages.push_back("warning: " + Lines(text));
    print(err_, "zandor-cli: warning: " + Lines(text));
}

void Console::error(const std::string& text)
{
    if (json_)
        run_.errors.push_back(Lines(text));
    errorShown_ = true;
    print(err_, "zandor-cli: " + Lines(text), true);
}

void Console::error(const Failure& failure)
{
    if (failure.kind == FailureKind::OutputClosed) {
        // Said to nobody: the reader has gone. --json has nowhere to go either.
        noteStatus(ExitStatusOf(failure.kind));
        outputClosed_ = true;
        return;
    }
    error(failure, FailureText(failure, FaultReader::Cli));
}

void Console::error(const Failure& failure, const std::string& text)
{
    error(keep(failure, text));
}

void Console::verdict(const Failure& failure)
{
    verdict(keep(failure, FailureText(failure, FaultReader::Cli)));
}

void Console::report(const Failure& failure)
{
    report(keep(failure, FailureText(failure, FaultReader::Cli)));
}

std::string Console::keep(const Failure& failure, const std::string& text)
{
    noteStatus(ExitStatusOf(failure.kind));
    if (json_)
        run_.failures.push_back({failure, Lines(text)});
    return text;
}

std::string Hex(unsigned value, int digits)
{
    return CliHex(value, digits);
}

namespace {

// A failure as --json gives it: its kind's stable name, its words, and the
// fields it has (addresses as 0x01A3).
nlohmann::json FailureJson(const Failure& f, const std::string& text)
{
    nlohmann::json j;
    j["kind"] = KindName(f.kind);
    j["text"] = text;
    if (!f.path.empty())
        j["path"] = f.path;
    if (f.line)
        j["line"] = *f.line;
    if (f.column)
        j["column"] = *f.column;
    if (f.otherLine)
        j["other_line"] = *f.otherLine;
    if (f.address)
        j["address"] = Hex(*f.address, 4);
    if (f.expected)
        j["expected"] = *f.expected;
    if (f.actual)
        j["actual"] = *f.actual;
    if (f.count)
        j["count"] = *f.count;
    if (!f.port.empty())
        j["port"] = f.port;
    if (!f.option.empty())
        j["option"] = f.option;
    if (!f.command.empty())
        j["command"] = f.command;
    if (!f.found.empty())
        j["found"] = f.found;
    if (f.systemError != 0)
        j["system_error"] = f.systemError;
    if (!f.detail.empty())
        j["detail"] = f.detail;
    if (!f.otherPath.empty())
        j["other_path"] = f.otherPath;
    if (f.cause)
        j["cause"] = FailureJson(*f.cause, FailureText(*f.cause, FaultReader::Cli));
    return j;
}

} // namespace

std::string RunReportJson(const RunReport& r, int exitStatus, double seconds)
{
    nlohmann::json j;
    j["command"] = r.command.empty() ? nlohmann::json(nullptr) : nlohmann::json(r.command);
    j["chip"] = r.chip.empty() ? nlohmann::json(nullptr) : nlohmann::json(r.chip);
    j["port"] = r.port;
    if (!r.file.empty()) {
        j["file"] = r.file;
        j["format"] = r.format;
    }
    j["result"] = r.result;
    j["bytes"] = r.bytes < 0 ? nlohmann::json(nullptr) : nlohmann::json(r.bytes);
    if (r.skippedErased >= 0)
        j["skipped_ff_bytes"] = r.skippedErased;
    if (r.byteSum >= 0)
        j["byte_sum"] = Hex(static_cast<unsigned>(r.byteSum), 4);
    auto mismatches = nlohmann::json::array();
    for (const auto& m : r.mismatches)
        mismatches.push_back({{"address", Hex(m.address, 4)}, {"chip", Hex(m.chip, 2)}, {"file", Hex(m.file, 2)}});
    j["mismatches"] = mismatches;
    if (r.signatureRead) {
        auto sig = nlohmann::json::array();
        for (uint8_t b : r.signature)
            sig.push_back(Hex(b, 2));
        j["signature"] = sig;
    }
    j["disturbed_pulses"] = r.disturbedPulses;
    j["pulse_retries"] = r.pulseRetries;
    j["duration_s"] = seconds;
    j["exit_status"] = exitStatus;
    j["messages"] = r.messages;
    j["errors"] = r.errors;
    auto failures = nlohmann::json::array();
    for (const RunReport::Said& said : r.failures)
        failures.push_back(FailureJson(said.failure, said.text));
    j["failures"] = failures;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace zandor::cli

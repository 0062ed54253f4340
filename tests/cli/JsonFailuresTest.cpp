// What a script reads from `zandor-cli --json` when a run fails: each
// failure's stable kind and its fields, the exit status in the object, and
// the process's own exit status that follows from the kinds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/ChipJobs.h"
#include "cli/Console.h"
#include "tests/cli/CliSupport.h"

namespace {

using zt::InFolder;
using zt::Join;

// Where the run's standard output goes.
enum class Out {
    Kept,     // a file: the JSON object is read back
    Full,     // /dev/full: nothing can be written
    Closed,   // a pipe whose reader has gone
};

// zandor-cli with standard output to `out` and $TMPDIR in the scratch
// folder, where a read-out that its file could not take is kept.
zt::Outcome RunWithTemp(const zt::Scratch& dir, const std::vector<std::string>& args, const std::string& out)
{
    std::vector<std::string> argv{zt::CliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env{"TMPDIR=" + dir.file("tmp")};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0)
            env.push_back(*e);
    zt::Outcome o;
    o.status = zt::WaitStatus(zt::Start(argv, "/dev/null", out, dir.file(".stderr"), &env));
    o.out = out == "/dev/full" || out == zt::kClosedPipe ? "" : zt::ReadText(out);
    o.err = zt::ReadText(dir.file(".stderr"));
    return o;
}

// Whether every key of `expected` is in `actual` with the same value (an
// object, such as a cause, with at least its fields).
::testing::AssertionResult HasFields(const nlohmann::json& actual, const nlohmann::json& expected)
{
    for (const auto& [key, value] : expected.items()) {
        if (actual.contains(key) && value.is_object() && actual[key].is_object()) {
            if (::testing::AssertionResult inner = HasFields(actual[key], value); !inner)
                return inner;
        } else if (!actual.contains(key) || actual[key] != value) {
            return ::testing::AssertionFailure() << "\"" << key << "\" should be " << value.dump() << " in "
                                                 << actual.dump();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// One row a failing run. `failures` is the array the object should give, each
// entry with the fields it must have ('@' for the scratch folder, with its
// '/'); "[]" for a failure still said as text alone. `said`: a part of
// standard error.
TEST(CliJsonFailures, EachFailureGivesItsKindFieldsAndExitStatus)
{
    zt::Scratch dir;
    const std::string folder = dir.file("");
    const std::string chip = dir.file("board.chip");
    const std::string good = zt::HexImage(zt::Pattern(0, 32));
    std::string corrupt = good;
    corrupt[good.find("\r\n") - 1] ^= 1;
    zt::WriteText(dir.file("good.hex"), good);
    zt::WriteText(dir.file("corrupt.hex"), corrupt);
    zt::WriteText(dir.file("kept.hex"), "keep me\n");
    zt::WriteText(dir.file("bad.chip"), "zandor simulated chip 1\nchip AT89C2051\nlock 9\n");
    ASSERT_EQ(chmod(dir.file("kept.hex").c_str(), 0444), 0);
    std::filesystem::create_directory(dir.file("tmp"));
    const auto sim = zt::SimArgs("AT89C2051", chip);

    struct Row {
        const char* what;
        std::vector<std::string> args;   // after --json; '@' for the scratch folder
        Out out;
        int exitStatus;
        const char* failures;            // JSON
        const char* said;
    };
    const std::vector<Row> rows{
        {"a corrupt file", Join(sim, {"verify", "@corrupt.hex"}), Out::Kept, 2,
         R"([{"kind": "hex-bad-checksum", "path": "@corrupt.hex", "line": 1, "actual": 193, "expected": 192}])",
         "corrupt.hex line 1: checksum C1, the record's bytes give C0"},
        {"a missing port", {"--port", "parport7", "probe"}, Out::Kept, 2,
         R"([{"kind": "port-no-such-port", "port": "parport7", "found": "parport7"}])",
         "--port parport7: parport7: no such parallel port"},
        {"an unknown option", {"--chp", "AT89C2051", "probe"}, Out::Kept, 2,
         R"([{"kind": "unknown-option", "found": "--chp"}])", "unknown option --chp"},
        {"a bad value", {"--chip", "AT89X", "erase"}, Out::Kept, 2,
         R"([{"kind": "bad-option-value", "option": "--chip", "found": "AT89X"}])", "unknown chip 'AT89X'"},
        {"a value missing", {"probe", "--trace"}, Out::Kept, 2,
         R"([{"kind": "option-needs-value", "option": "--trace"}])", "option --trace needs a value"},
        {"a command that does not fit", {"--chip", "AT89C2051", "burn"}, Out::Kept, 2,
         R"([{"kind": "bad-command-line", "found": "burn"}])", "unknown command 'burn'"},
        {"a failed verification", Join(sim, {"verify", "@good.hex"}), Out::Kept, 1,
         R"([{"kind": "verify-differences", "command": "verify", "address": "0x0000", "count": 32, "expected": 77,
              "actual": 255}])",
         ""},
        {"a read-only read-out target", Join(sim, {"read", "@kept.hex"}), Out::Kept, 2,
         R"([{"kind": "file-read-only", "path": "@kept.hex"}])", "Cannot write file \"@kept.hex\". The file is read-only"},
        {"a read-out target in no folder", Join(sim, {"read", "@no/such/out.hex"}), Out::Kept, 2,
         R"([{"kind": "folder-takes-no-file", "path": "@no/such/out.hex", "other_path": "@no/such", "system_error": 2}])",
         "The directory @no/such cannot be written: No such file or directory"},
        {"a read-out that its device did not take, kept", Join(sim, {"read", "/dev/full"}), Out::Kept, 2,
         R"([{"kind": "read-out-kept", "path": "/dev/full", "other_path": "@tmp/full.zandor-read",
              "cause": {"kind": "file-unwritable", "path": "/dev/full", "system_error": 28}}])",
         "the read-out is kept in @tmp/full.zandor-read instead"},
        {"a trace file that cannot be made", Join(sim, {"--trace", "@no/such/trace.txt", "erase"}), Out::Kept, 2,
         R"([{"kind": "trace-unwritable", "path": "@no/such/trace.txt"}])", "cannot write the trace file @no/such/trace.txt"},
        {"a chip file in no folder",
         {"--chip", "AT89C2051", "--port", "sim:time=virtual,file=@no/such/board.chip", "--mhz", "2394.9", "erase"},
         Out::Kept, 2,
         R"([{"kind": "chip-file-folder-unwritable", "port": "sim:time=virtual,file=@no/such/board.chip",
              "path": "@no/such/board.chip", "other_path": "@no/such", "system_error": 2}])",
         "cannot write the chip file @no/such/board.chip: @no/such: No such file or directory"},
        {"a simulated chip file that is not one",
         {"--chip", "AT89C2051", "--port", "sim:time=virtual,file=@bad.chip", "--mhz", "2394.9", "erase"}, Out::Kept, 2,
         R"([{"kind": "port-sim-unusable", "port": "sim:time=virtual,file=@bad.chip", "path": "@bad.chip",
              "cause": {"kind": "chip-file-corrupt", "path": "@bad.chip", "line": 3,
                        "detail": "lock bits must be a digit 0..7"}}])",
         "--port sim:time=virtual,file=@bad.chip: sim: chip file @bad.chip, line 3: lock bits must be a digit 0..7"},
        {"standard output full", Join(sim, {"erase"}), Out::Full, 2, "", "cannot write to standard output: No space left"},
        {"standard output closed", Join(sim, {"erase"}), Out::Closed, 141, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> args{"--json"};
        for (const std::string& a : row.args)
            args.push_back(InFolder(a, folder));
        const zt::Outcome r = RunWithTemp(dir, args, row.out == Out::Closed ? zt::kClosedPipe
                                                     : row.out == Out::Full ? "/dev/full"
                                                                              : dir.file(".stdout"));
        EXPECT_EQ(r.status, row.exitStatus) << r.err;
        EXPECT_NE(r.err.find(InFolder(row.said, folder)), std::string::npos) << r.err;
        if (row.out == Out::Closed) {
            EXPECT_EQ(r.err, "") << "the reader has gone: nothing more to say";
        }
        if (row.out != Out::Kept)
            continue;   // no object reached anyone
        const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        EXPECT_EQ(j["exit_status"], row.exitStatus);
        const nlohmann::json expected = nlohmann::json::parse(InFolder(row.failures, folder));
        ASSERT_EQ(j["failures"].size(), expected.size()) << j["failures"].dump();
        for (size_t i = 0; i < expected.size(); ++i) {
            const nlohmann::json& f = j["failures"][i];
            EXPECT_TRUE(HasFields(f, expected[i]));
            // Its words are the line said on standard error, and one of the
            // old "errors" strings; a verdict's (the chip answered, not as
            // hoped: status 1) are one of the messages, as without --json
            // they are said on standard output.
            const std::string text = f.value("text", "");
            if (row.exitStatus == 1) {
                EXPECT_NE(std::find(j["messages"].begin(), j["messages"].end(), text), j["messages"].end()) << text;
                continue;
            }
            EXPECT_NE(r.err.find("zandor-cli: " + text + "\n"), std::string::npos) << text << "\n" << r.err;
            EXPECT_NE(std::find(j["errors"].begin(), j["errors"].end(), text), j["errors"].end()) << text;
        }
        EXPECT_FALSE(j["errors"].empty() && j["mismatches"].empty()) << "a failing run says why";
    }
}

// A run that met several failures ends with the gravest; the statuses the
// chip jobs still return are the table's.
TEST(CliJsonFailures, TheGravestStatusCounts)
{
    using zandor::cli::GraverStatus;
    EXPECT_EQ(zandor::cli::kTrouble, zandor::ExitStatusOf(zandor::FailureKind::Internal));
    EXPECT_EQ(zandor::ExitStatusOf(zandor::FailureKind::OutputClosed), 141);
    const int cases[][3] = {{0, 0, 0}, {0, 1, 1}, {1, 2, 2}, {2, 1, 2}, {1, 141, 141}, {141, 1, 141}, {141, 2, 2}, {2, 141, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(GraverStatus(c[0], c[1]), c[2]) << c[0] << " and " << c[1];
}

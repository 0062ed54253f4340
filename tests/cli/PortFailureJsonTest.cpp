// Each way --port can fail, as zandor-cli reports it: the line on standard
// error, and --json's failure with its kind, the fields that show what was
// wrong, and the exit status the kind gives.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "tests/cli/CliSupport.h"

namespace {

using zt::RunCliProgram;

// One row: a --port value and what the run must say about it. The fields map lists what is
// checked, not all that may be there: a field it leaves out is not compared, and an empty map
// leaves the check to kind, port and text.
struct Case {
    const char* what;
    std::string port;                            // the --port value
    std::string kind;                            // --json's "kind"
    std::map<std::string, std::string> fields;   // the failure's fields, as --json gives them
    std::string line;                            // zandor-cli's line on standard error ("" not checked)
};

// One program run a row, all in one scratch folder. The rows about chip files need the files made
// here first, so their paths are built before the table.
TEST(PortFailureJson, EachPortFailureGivesItsKindAndFields)
{
    zt::Scratch dir;
    // A chip file that holds an AT89C2051, for a run that asks for another type.
    const std::string chip = dir.file("c2051.chip");
    // The erase run leaves c2051.chip behind, which the mismatch row later opens as an AT89C4051.
    // Without a good file that row would fail for another reason, so the test ends here if the run
    // does not give 0.
    ASSERT_EQ(RunCliProgram(dir, zt::Join(zt::SimArgs("AT89C2051", chip), {"erase"})).status, 0);
    // The folder is never made, so creating x.log in it fails with "No such file or directory",
    // the system's words that the expected line ends with.
    const std::string noDir = dir.file("no-such-folder") + "/x.log";
    const std::string broken = dir.file("broken.chip");
    zt::WriteText(broken, "hello\n");

    const std::vector<Case> cases{
        {"a chip type the board does not know", "sim:chip=AT89C52", "port-sim-option-bad-value",
         {{"option", "chip"}, {"found", "AT89C52"}},
         "zandor-cli: --port sim:chip=AT89C52: sim: unknown chip 'AT89C52' (known: AT89C51-12V, AT89C51-5V, "
         "AT89C1051, AT89C2051, AT89C4051)"},
        {"a key the board does not have", "sim:colour=red", "port-sim-option-unknown",
         {{"option", "colour"}, {"detail", "chip, file, time, probe, log, vcd, fault"}},
         "zandor-cli: --port sim:colour=red: sim: unknown option 'colour' (known: chip, file, time, probe, log, vcd, "
         "fault)"},
        {"a word without its key", "sim:AT89C2051", "port-sim-option-not-key-value", {{"found", "AT89C2051"}},
         "zandor-cli: --port sim:AT89C2051: sim: option 'AT89C2051' is not KEY=VALUE"},
        {"a path left empty", "sim:log=", "port-sim-option-no-value", {{"option", "log"}},
         "zandor-cli: --port sim:log=: sim: option 'log' needs a path"},
        {"a fault of a known form, badly written", "sim:fault=nochip@0", "port-sim-option-bad-value",
         {{"option", "fault"}, {"found", "nochip@0"}, {"detail", "nochip@"}},
         "zandor-cli: --port sim:fault=nochip@0: sim: bad fault 'nochip@0': use nochip@<chip number, from 1>"},
        {"a fault of no known form", "sim:fault=melted", "port-sim-option-bad-value",
         {{"option", "fault"}, {"found", "melted"}}, ""},
        {"a quoted value left open", "sim:log=\"a,b", "port-sim-option-quote-open", {{"option", "log"}},
         "zandor-cli: --port sim:log=\"a,b: sim: the quote that opens the value of 'log' is not closed"},
        {"the adapter's own key, bad", "ftdi:sim,index=x", "port-ftdi-option-bad-value",
         {{"option", "index"}, {"found", "x"}}, "zandor-cli: --port ftdi:sim,index=x: ftdi: bad index 'x': use 0, 1, 2, ..."},
        {"a board key without the adapter model", "ftdi:chip=AT89C2051", "port-ftdi-option-unknown",
         {{"option", "chip"}}, ""},
        {"the board's key behind the adapter model", "ftdi:sim,probe=ecp", "port-sim-option-bad-value",
         {{"option", "probe"}, {"found", "ecp"}}, "zandor-cli: --port ftdi:sim,probe=ecp: sim: bad probe 'ecp' (known: bidi, spp, nopullup)"},
        {"unplug on a real adapter", "ftdi:unplug=3", "port-unplug-without-sim", {},
         "zandor-cli: --port ftdi:unplug=3: ftdi: unplug goes with sim: a real adapter is unplugged by hand"},
        {"a log the board cannot make", "sim:log=" + noDir, "port-sim-record-uncreatable",
         {{"path", noDir}, {"option", "log"}},
         "zandor-cli: --port sim:log=" + noDir + ": sim: cannot write the log " + noDir + ": No such file or directory"},
        {"a chip file the board cannot read", "sim:file=" + broken, "port-sim-unusable", {{"path", broken}}, ""},
        {"a chip file that holds another type", "sim:time=virtual,chip=AT89C4051,file=" + chip,
         "port-sim-chip-mismatch", {{"path", chip}, {"found", "AT89C2051"}, {"detail", "AT89C4051"}},
         "zandor-cli: --port sim:time=virtual,chip=AT89C4051,file=" + chip + ": sim: the chip file " + chip +
             " holds an AT89C2051, not an AT89C4051"},
        {"a parallel port that is not there", "parport7", "port-no-such-port", {{"found", "parport7"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = RunCliProgram(dir, {"--json", "--port", c.port, "--mhz", "2394.9", "probe"});
        // With exceptions off, output that is not JSON gives a discarded value instead of a throw,
        // and the assertion below can print what the program wrote.
        const auto j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        // Exactly one failure: a second one for the same cause would fail here. It must be an
        // assertion, since the next line takes element 0. It ends the whole test, so the rows
        // after it do not run.
        ASSERT_EQ(j["failures"].size(), 1u) << r.out;
        const auto& f = j["failures"][0];
        EXPECT_EQ(f["kind"], c.kind) << r.out;
        // The value comes back as it was given, with its quote or its commas, not only the part
        // that was wrong.
        EXPECT_EQ(f["port"], c.port) << r.out;
        for (const auto& [key, value] : c.fields)
            EXPECT_EQ(f.value(key, std::string("(none)")), value) << key << " in " << r.out;
        // The kind's exit status, by the one table.
        int status = -1;
        // Finds the kind by its name, since the table holds the name as text. The loop relies on
        // the kinds being numbered without gaps from 0 with Internal as the last: a kind placed
        // after Internal would not be found, status would stay -1 and both checks below would
        // fail.
        for (int k = 0; k <= static_cast<int>(zandor::FailureKind::Internal); ++k)
            if (zandor::KindName(static_cast<zandor::FailureKind>(k)) == c.kind)
                status = zandor::ExitStatusOf(static_cast<zandor::FailureKind>(k));
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(j["exit_status"], status);
        // The same words on standard error as in --json's "text".
        EXPECT_NE(r.err.find("zandor-cli: " + f["text"].get<std::string>()), std::string::npos) << r.err;
        // A row with a line compares all of standard error, so one extra warning fails it. A row
        // with "" has only the check above, that the JSON text stands somewhere behind
        // "zandor-cli: ".
        if (!c.line.empty()) {
            EXPECT_EQ(r.err, c.line + "\n");
        }
    }
}

} // namespace

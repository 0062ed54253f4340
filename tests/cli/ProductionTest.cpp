// Production runs: chip after chip on two simulated adapters, serial
// numbers that are never given twice (also after SIGKILL at every stage of
// a chip), one log line a chip, the refusals before any board is touched,
// and Ctrl-C during a round with two boards.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <set>

#include "cli/RunLog.h"
#include "tests/cli/CliSupport.h"

namespace {

// A 1 KB image with FF left at the top of a 2 KB chip for the serial number.
std::map<uint16_t, uint8_t> ProductImage() { return zt::Pattern(0x0000, 1024, 5); }

// The fields of a CSV line that has no quoted comma in the fields looked at
// (time ... chip are before the quoted board fields).
std::vector<std::string> CsvFields(const std::string& line)
{
    // One pass over the line: a quote switches between inside and outside and is itself dropped,
    // and a comma splits only outside. So a,"b,c",d gives the three fields a / b,c / d. Carriage
    // returns are dropped too, so the last field compares equal with either line ending.
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else if (c != '\r')
            field += c;
    }
    // The last field has no comma behind it and is added here. An empty line therefore gives one
    // empty field, not none.
    fields.push_back(field);
    return fields;
}

// Looks the index up in the program's own list of columns, so the tests keep reading the right
// field when a column is added or moved.
size_t Column(const char* name)
{
    for (size_t i = 0; i < zandor::cli::kLogColumns.size(); ++i)
        if (std::string(zandor::cli::kLogColumns[i]) == name)
            return i;
    // A wrong name marks the test as failed but still returns a usable index, so the caller's
    // expression goes on without reading past the fields.
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// The chip a simulated board kept, with the serial number at 07FE.
void ExpectChipHolds(const std::string& chipFile, const std::map<uint16_t, uint8_t>& image, unsigned serial)
{
    // The serial number takes the top two bytes of the 2 KB chip, so the loop stops at 0x07FD. An
    // address the image does not name must read FF, which also catches bytes written outside the
    // image.
    const auto chip = zt::LoadChip(chipFile);
    // Guards the indexing below. An assertion in a helper leaves only the helper: the calling test
    // is marked failed and goes on with its next check.
    ASSERT_EQ(chip.memory.size(), 2048u) << chipFile;
    for (unsigned a = 0; a < 0x07FE; ++a) {
        const auto it = image.find(static_cast<uint16_t>(a));
        ASSERT_EQ(chip.memory[a], it == image.end() ? 0xFF : it->second) << chipFile << " at " << a;
    }
    // High byte first, as the be format stores it: serial 7 is 00 07. A caller that passes 0xFFFF
    // asks for FF FF, two bytes left unwritten, for a run without serial numbers.
    EXPECT_EQ(chip.memory[0x07FE], serial >> 8) << chipFile;
    EXPECT_EQ(chip.memory[0x07FF], serial & 0xFF) << chipFile;
}

// The chip lines of a CSV log without its header, so index 0 is the first chip. A .jsonl log has
// no header line and is read with ReadLines instead, or its first chip would be lost.
std::vector<std::string> LogLines(const std::string& path)
{
    std::vector<std::string> lines = zt::ReadLines(path);
    EXPECT_FALSE(lines.empty()) << "no header in " << path;
    // Erasing from an empty vector is undefined, and the check above only records its failure and
    // goes on.
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

} // namespace

// Numbers are given by round and then by board: round 1 takes 1 and 2, round 2 takes 3 and 4,
// round 3 takes 5 and 6. The second board's socket is empty in round 2, so number 4 belongs to no
// chip.
TEST(CliProduction, ThreeChipsOnTwoAdaptersWithOneSocketEmpty)
{
    zt::Scratch dir;
    const auto image = ProductImage();
    zt::WriteText(dir.file("fw.hex"), zt::HexImage(image));
    // Two Enters for three rounds: the first round starts without one. The count of prompts below
    // must match.
    zt::WriteText(dir.file("enter.txt"), "\n\n");
    // The program puts the chip's number in place of %n, so each chip has a file of its own:
    // a1.chip, a2.chip, a3.chip. With one fixed name the chips would share a file and only the
    // last could be checked.
    const std::string a = dir.file("a%n.chip"), b = dir.file("b%n.chip");
    const auto r = zt::RunCliProgram(
        dir,
        {"-p", "AT89C2051", "--mhz", "2394.9", "--port", "ftdi:sim,time=virtual,file=" + a, "--port",
         "ftdi:sim,time=virtual,file=" + b + ",fault=nochip@2", "production", dir.file("fw.hex"), "--serial",
         "07FE:2:be", "--count", "3", "--log", dir.file("run.csv"), "--serial-file", dir.file("counter")},
        dir.file("enter.txt"));
    // One failed chip is enough for status 1, although the other five passed and the run went on
    // to its end.
    EXPECT_EQ(r.status, 1) << "a chip failed: " << r.out << r.err;
    EXPECT_NE(r.out.find("board 2, chip 2: failed (no chip): no chip answers (the signature reads FF FF); nothing "
                         "was erased or written, serial 00004 (not given again)"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(zt::CountOf(r.out, "insert the next chip and press Enter (q and Enter to finish)\n"), 2u) << r.out;
    EXPECT_NE(r.out.find("production: 5 passed, 1 failed"), std::string::npos) << r.out;

    // One line a chip and board, in round and board order, every serial
    // number once; the empty socket's number is kept there and not reused.
    const auto lines = LogLines(dir.file("run.csv"));
    ASSERT_EQ(lines.size(), 6u);
    // The header is spelled out here rather than built from kLogColumns, so renaming or moving a
    // column shows up as a failure: the checks through Column() would follow the change unnoticed.
    EXPECT_EQ(zt::ReadLines(dir.file("run.csv"))[0],
              "time,board,board_detail,chip,signature,image,image_sha256,image_sum,serial,result,address,retries,"
              "seconds");
    std::set<std::string> serials;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto f = CsvFields(lines[i]);
        ASSERT_EQ(f.size(), zandor::cli::kLogColumns.size());
        // Two boards give two lines a round, so index 3 is round 2, board 2: the empty socket.
        const bool empty = i == 3;
        // Even lines are the first board's, odd ones the second's. The column holds the --port
        // value as given, with %n not replaced, and its commas are why the field is quoted.
        EXPECT_EQ(f[Column("board")], "ftdi:sim,time=virtual,file=" + (i % 2 ? b + ",fault=nochip@2" : a));
        // The four fixed zeros work only while the number has one digit; a run of ten or more
        // chips would need real padding here.
        EXPECT_EQ(f[Column("serial")], "0000" + std::to_string(i + 1));
        EXPECT_EQ(f[Column("result")], empty ? "no chip" : "verified");
        EXPECT_EQ(f[Column("signature")], empty ? "FF FF" : "1E 21");
        EXPECT_EQ(f[Column("chip")], "AT89C2051");
        EXPECT_EQ(f[Column("image")], dir.file("fw.hex"));
        // Hash and time are checked by length alone here: 64 hex digits are the 32 bytes of a
        // SHA-256, and the time differs from run to run.
        EXPECT_EQ(f[Column("image_sha256")].size(), 64u);
        EXPECT_EQ(f[Column("time")].size(), 20u);
        serials.insert(f[Column("serial")]);
    }
    EXPECT_EQ(serials.size(), 6u);
    // Six numbers were taken, the failed chip's among them, so the file names 7 and not 6.
    EXPECT_EQ(zt::ReadText(dir.file("counter")), "next 7\n");

    // Each chip holds the image and its own number; the empty socket kept no chip.
    ExpectChipHolds(dir.file("a1.chip"), image, 1);
    // The files follow the chip's number on its board, the serials the order of the whole run:
    // board 1's third chip is a3.chip with serial 5. Number 4 is missing from these checks because
    // no chip got it.
    ExpectChipHolds(dir.file("b1.chip"), image, 2);
    ExpectChipHolds(dir.file("a2.chip"), image, 3);
    ExpectChipHolds(dir.file("a3.chip"), image, 5);
    ExpectChipHolds(dir.file("b3.chip"), image, 6);
    EXPECT_FALSE(std::ifstream(dir.file("b2.chip")).good()) << "an empty socket has no chip to keep";

    // The next run goes on from the counter file, and logs as JSON lines.
    const auto next = zt::RunCliProgram(
        dir, {"-p", "AT89C2051", "--mhz", "2394.9", "--port", "sim:time=virtual,file=" + dir.file("c.chip"),
              "production", dir.file("fw.hex"), "--serial", "07FE:2:be", "--serial-start", "1", "--count", "1",
              "--log", dir.file("run.jsonl"), "--serial-file", dir.file("counter")});
    EXPECT_EQ(next.status, 0) << next.err;
    // The counter file wins over a lower start value: asked for 1, the run takes 7 and says so.
    // Starting at 1 would give the first run's numbers a second time.
    EXPECT_NE(next.out.find("--serial-start 1 lies below the counter file's 7: going on from 7"), std::string::npos)
        << next.out;
    EXPECT_NE(next.out.find("chip 1: verified, serial 00007, "), std::string::npos) << next.out;
    ExpectChipHolds(dir.file("c.chip"), image, 7);
    const auto jsonLines = zt::ReadLines(dir.file("run.jsonl"));
    ASSERT_EQ(jsonLines.size(), 1u);
    const auto j = nlohmann::json::parse(jsonLines[0]);
    // One key for each CSV column, so neither log format can gain a field without the other.
    EXPECT_EQ(j.size(), zandor::cli::kLogColumns.size());
    EXPECT_EQ(j["serial"], "00007");
    EXPECT_EQ(j["result"], "verified");
    // The same image file must give the same hash in both formats; lines[0] is the first run's
    // first chip.
    EXPECT_EQ(j["image_sha256"], CsvFields(lines[0])[Column("image_sha256")]);
}

// Two runs into one log: a chip that is locked after it verified, then a chip of the wrong type,
// which must be left as it was.
TEST(CliProduction, LockBitsOnlyAfterTheVerificationPassed)
{
    zt::Scratch dir;
    const auto image = ProductImage();
    zt::WriteText(dir.file("fw.hex"), zt::HexImage(image));
    const auto r = zt::RunCliProgram(
        dir, {"-p", "AT89C2051", "--mhz", "2394.9", "--port", "sim:time=virtual,file=" + dir.file("c.chip"),
              "production", dir.file("fw.hex"), "--lock", "1,2", "--count", "1", "--log", dir.file("run.csv")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The lock bits are kept as a mask: bit 1 counts 1 and bit 2 counts 2, so both give 3.
    EXPECT_EQ(zt::LoadChip(dir.file("c.chip")).lockBits, 3);
    // at() throws when the line is missing, so a run that logged nothing fails the test instead of
    // reading past the vector.
    EXPECT_EQ(CsvFields(LogLines(dir.file("run.csv")).at(0))[Column("result")], "verified and locked");

    // A chip of another type is not touched: no erase, no lock bits.
    const auto other = zt::RunCliProgram(
        dir, {"-p", "AT89C2051", "--mhz", "2394.9", "--port",
              "sim:time=virtual,chip=AT89C4051,file=" + dir.file("d.chip"), "production", dir.file("fw.hex"),
              "--lock", "1", "--count", "1", "--log", dir.file("run.csv")});
    EXPECT_EQ(other.status, 1) << other.err;
    EXPECT_NE(other.out.find("failed (wrong chip): the signature 1E 41 names AT89C4051, not AT89C2051"),
              std::string::npos)
        << other.out;
    const auto chip = zt::LoadChip(dir.file("d.chip"));
    // The run asked for lock bit 1, yet the mask stays 0: the signature is compared before the
    // lock step is reached.
    EXPECT_EQ(chip.lockBits, 0);
    // The size is the AT89C4051's 4096 bytes, not the 2048 of the type asked for, and none of the
    // image's bytes arrived.
    EXPECT_EQ(chip.memory, std::vector<uint8_t>(4096, 0xFF));
    // Index 1, because the second run adds to the log of the first. A log started anew would have
    // one chip line, and at(1) would throw.
    EXPECT_EQ(CsvFields(LogLines(dir.file("run.csv")).at(1))[Column("result")], "wrong chip");
}

// Mistakes that can be seen from the options and files alone must end the run with status 2 while
// the board is still closed. Each row adds its options to the same valid command, so the row's own
// options are the cause.
TEST(CliProduction, RefusedBeforeAnyBoardIsTouched)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("fw.hex"), zt::HexImage(ProductImage()));
    // An ordinary file used as a folder: a counter path below plain.txt cannot be created,
    // whatever rights the user running the test has.
    zt::WriteText(dir.file("plain.txt"), "");
    zt::WriteText(dir.file("garbage"), "twelve\n");
    // 300 is a well-formed counter line, but it does not fit the one-byte field its row asks for,
    // which ends at 255.
    zt::WriteText(dir.file("full"), "next 300\n");
    const std::string counter = dir.file("counter");
    struct Case {
        std::vector<std::string> options;
        std::string why;   // a part of the error
    };
    // The limits behind the rows: two bytes from 07FF reach 0800, one past the end of 2 KB; the
    // image fills 0000 to 03FF, so 0100 lies inside it; one byte holds up to 255 in be but only up
    // to 99 in bcd, so 256 and 100 are the first values that do not fit. The --trace row adds a
    // second --port, which makes two boards.
    const std::vector<Case> cases{
        {{"--serial", "07FF:2:be", "--serial-file", counter},
         "--serial 07FF:2:be: the serial number's bytes 0x07FF-0x0800 lie outside the AT89C2051's memory "
         "(0x0000-0x07FF)"},
        {{"--serial", "0100:2:be", "--serial-file", counter}, "the image holds 0x"},
        {{"--serial", "0700:9:be", "--serial-file", counter}, "the be format fills 1 to 8 bytes, not 9"},
        {{"--serial", "07FF:1:be", "--serial-start", "256", "--serial-file", counter},
         "--serial-start 256 does not fit --serial 07FF:1:be (0 to 255)"},
        {{"--serial", "07FF:1:bcd", "--serial-start", "100", "--serial-file", counter}, "does not fit"},
        {{"--serial", "07FE:2:be", "--serial-file", dir.file("plain.txt") + "/counter"},
         "cannot write the serial counter file"},
        {{"--serial", "07FE:2:be", "--serial-file", dir.file("garbage")}, "does not hold a line \"next N\""},
        {{"--serial", "07FE:2:be", "--serial-file", dir.root().string()}, "not a regular file"},
        {{"--serial", "07FF:1:be", "--serial-file", dir.file("full")},
         "the serial counter file " + dir.file("full") +
             " names 300, which does not fit --serial 07FF:1:be (0 to 255): the numbers are used up"},
        {{"--log", dir.root().string()}, "cannot write the log"},
        {{"--port", "sim:time=virtual", "--trace", dir.file("t.txt")},
         "--trace takes one board; give --port once to trace it"},
        {{"--serial-start", "5"}, "--serial-start needs --serial"},
        {{"--lock", "3"}, "AT89C2051 has lock bits 1 and 2 only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string board = dir.file("board.log"), chip = dir.file("board.chip");
        const auto r = zt::RunCliProgram(
            dir, zt::Join({"-p", "AT89C2051", "--mhz", "2394.9", "--port",
                           "sim:time=virtual,file=" + chip + ",log=" + board, "production", dir.file("fw.hex")},
                          c.options));
        // Status 2 says that the run was refused; a run that started and had a failed chip ends
        // with 1.
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        // A simulated board that is opened writes its log, so a missing log shows that it never
        // was. The paths are the same for all rows: a file left by one row would fail the later
        // ones too.
        EXPECT_FALSE(std::ifstream(board).good()) << "the board was opened: " << zt::ReadText(board);
        EXPECT_FALSE(std::ifstream(chip).good());
        // Several rows share this counter path, so it is cleared in case a row created it.
        // Removing a file that is not there just returns an error, which is ignored here.
        std::remove(counter.c_str());
    }
    // The counter file untouched by a refusal before it was read.
    EXPECT_EQ(zt::ReadText(dir.file("garbage")), "twelve\n");
    // Refusing a used-up counter must not rewrite it, for instance back to a number that would fit
    // again.
    EXPECT_EQ(zt::ReadText(dir.file("full")), "next 300\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.txt"))) << "no trace of a run that did not start";
}

// The count is for each board, so the first still does its three chips alone. The lost board had
// already taken number 2, which stays used; the first goes on with 3 and 4, and four lines are
// logged instead of six.
TEST(CliProduction, ALostAdapterLeavesTheOtherBoardAtWork)
{
    zt::Scratch dir;
    const auto image = ProductImage();
    zt::WriteText(dir.file("fw.hex"), zt::HexImage(image));
    zt::WriteText(dir.file("enter.txt"), "\n\n");
    // The second adapter leaves the USB bus in its first chip.
    const auto r = zt::RunCliProgram(
        dir,
        {"-p", "AT89C2051", "--mhz", "2394.9", "--port", "ftdi:sim,time=virtual,file=" + dir.file("a%n.chip"),
         "--port", "ftdi:sim,time=virtual,unplug=40,file=" + dir.file("b%n.chip"), "production", dir.file("fw.hex"),
         "--serial", "07FE:2:be", "--count", "3", "--log", dir.file("run.csv"), "--serial-file", dir.file("counter")},
        dir.file("enter.txt"));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("board 2, chip 1: failed (port failed): the USB adapter stopped answering"), std::string::npos)
        << r.out;
    // The chips the lost board never started count neither as passed nor as failed: 3 and 1, not 3
    // and 3.
    EXPECT_NE(r.out.find("production: 3 passed, 1 failed"), std::string::npos) << r.out;
    // Serial and result are joined into one string a line, so a single comparison checks the
    // order, the numbers and the absence of further lines.
    std::vector<std::string> results;
    for (const auto& line : LogLines(dir.file("run.csv"))) {
        const auto f = CsvFields(line);
        results.push_back(f[Column("serial")] + " " + f[Column("result")]);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"00001 verified", "00002 port failed", "00003 verified",
                                                  "00004 verified"}))
        << "the lost board takes no more chips and no more numbers";
    // From the second chip on, file number and serial differ: a2.chip holds 3, since 2 went to the
    // lost board, and a3.chip holds 4.
    ExpectChipHolds(dir.file("a1.chip"), image, 1);
    ExpectChipHolds(dir.file("a2.chip"), image, 3);
    ExpectChipHolds(dir.file("a3.chip"), image, 4);
    EXPECT_EQ(zt::ReadText(dir.file("counter")), "next 5\n");
}

// A board whose next chip cannot be used takes no more chips; with no board
// left the run ends, the chips done kept.
TEST(CliProduction, ABoardWhoseNextChipCannotBeUsedIsOut)
{
    zt::Scratch dir;
    const auto image = ProductImage();
    zt::WriteText(dir.file("fw.hex"), zt::HexImage(image));
    zt::WriteText(dir.file("enter.txt"), "\n\n");
    // Chip 2's file is made beforehand with another type, while c1.chip does not exist yet. So the
    // first chip goes through and the board fails at the second. SaveChipFile gives back a
    // failure, if any, so false means that the file was written.
    ASSERT_FALSE(zandor::sim::SaveChipFile(dir.file("c2.chip"),
                                           zandor::sim::ChipImage{"AT89C4051", 0, std::vector<uint8_t>(4096, 0xFF)}));
    const auto r = zt::RunCliProgram(
        dir, {"-p", "AT89C2051", "--mhz", "2394.9", "--port", "sim:time=virtual,file=" + dir.file("c%n.chip"),
              "production", dir.file("fw.hex"), "--count", "3"},
        dir.file("enter.txt"));
    // Status 2 rather than 1: no chip failed its work, but the run could not go on to the three
    // chips asked for.
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("board 1: sim: the chip file " + dir.file("c2.chip") +
                         " holds an AT89C4051, not an AT89C2051; no more chips on it\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("production: no board is left to work on\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("production: 1 passed"), std::string::npos) << r.out;
    // No --serial was given, so 0xFFFF stands for two bytes still erased. It also shows that the
    // chip done before the end of the run was kept.
    ExpectChipHolds(dir.file("c1.chip"), image, 0xFFFF);
}

// A board that cannot be used, or cannot read back what every chip's
// verification needs, refuses the run before any chip, naming the board.
TEST(CliProduction, ABoardThatCannotVerifyRefusesTheRun)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("fw.hex"), zt::HexImage(ProductImage()));
    struct Case {
        std::string port;
        std::string line;   // standard error, whole
    };
    // The reason is kept apart from the row because the line around it repeats the --port value
    // before it and the refusal after it.
    const std::string partly = "the port reads back what it writes only partly: the board's pull-up resistors are "
                               "missing or the port is not bidirectional";
    const std::vector<Case> cases{
        {"sim:time=virtual,probe=nopullup", "zandor-cli: production: --port sim:time=virtual,probe=nopullup: " +
                                                partly + "; production verifies every chip; no chip was touched"},
        {"sim:time=virtual,probe=spp",
         "zandor-cli: production: --port sim:time=virtual,probe=spp: the port is output-only (the probe read back "
         "03): the chip cannot be read; production verifies every chip; no chip was touched"},
        {"sim:colour=red", "zandor-cli: production: --port sim:colour=red: sim: unknown option 'colour' (known: chip, "
                           "file, time, probe, log, vcd, fault); no chip was touched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        const auto r = zt::RunCliProgram(dir, {"-p", "AT89C2051", "--mhz", "2394.9", "--port", c.port, "production",
                                               dir.file("fw.hex"), "--count", "1"});
        EXPECT_EQ(r.status, 2) << r.out;
        // The whole of standard error is compared, so the refusal has to be one line, ending with
        // the assurance that no chip was touched.
        EXPECT_EQ(r.err, c.line + "\n");
        // Nothing on standard output: no chip line and no closing count, since no round began.
        EXPECT_EQ(r.out, "");
    }
}

// Each way a chip fails on its own board, in one round: the line says why,
// the log has its result, the run goes on and ends with 1.
TEST(CliProduction, EachChipVerdictInItsLine)
{
    // Five boards, one chip each, in one round, so no Enter has to be fed. The boards have no
    // file= and keep no chip; the verdict is read from the output and the log alone.
    zt::Scratch dir;
    zt::WriteText(dir.file("fw.hex"), zt::HexImage(ProductImage()));
    struct Board {
        std::string port;
        std::string result;
        std::string line;   // after "board N, chip 1: "
    };
    // The order of the rows is the order of the boards: row i becomes board i + 1 in the output
    // and line i of the log. The first three end at the signature; the fourth gets past it and
    // fails only when the chip is compared with the image.
    const std::vector<Board> boards{
        {"sim:time=virtual,fault=nochip", "no chip",
         "failed (no chip): no chip answers (the signature reads FF FF); nothing was erased or written, "},
        {"sim:time=virtual,chip=AT89C4051", "wrong chip",
         "failed (wrong chip): the signature 1E 41 names AT89C4051, not AT89C2051; nothing was erased or written, "},
        // A data line held high: the signature reads 1E 1E, no type's.
        {"sim:time=virtual,fault=stuck:D4=1", "unknown chip",
         "failed (unknown chip): the signature 1E 1E names none of the five types; nothing was erased or written, "},
        // No pulse reaches the chip: every byte but the FF ones differs.
        {"sim:time=virtual,fault=droppulse:100:1", "differences", "failed (differences): "},
        {"sim:time=virtual", "verified", "verified, "},
    };
    std::vector<std::string> args{"-p", "AT89C2051", "--mhz", "2394.9"};
    for (const Board& b : boards)
        args.insert(args.end(), {"--port", b.port});
    args.insert(args.end(), {"production", dir.file("fw.hex"), "--count", "1", "--log", dir.file("run.csv")});
    const auto r = zt::RunCliProgram(dir, args);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // A failed chip is a result of the run, not an error of the program: it is told on standard
    // output, and standard error stays empty.
    EXPECT_EQ(r.err, "");
    for (size_t i = 0; i < boards.size(); ++i)
        EXPECT_NE(r.out.find("board " + std::to_string(i + 1) + ", chip 1: " + boards[i].line), std::string::npos)
            << r.out;
    // The number of differing bytes is left open; the first is fixed at 0x0000, because the image
    // starts there.
    EXPECT_NE(r.out.find(" bytes differ, first at 0x0000, "), std::string::npos) << r.out;
    // These counts go with the table above: one row expects "verified", four do not. A new row
    // changes them.
    EXPECT_NE(r.out.find("production: 1 passed, 4 failed"), std::string::npos) << r.out;
    const auto lines = LogLines(dir.file("run.csv"));
    // One chip a board gives one line a row. Asserted, because the loop below reads lines by the
    // rows' index.
    ASSERT_EQ(lines.size(), boards.size());
    for (size_t i = 0; i < boards.size(); ++i)
        EXPECT_EQ(CsvFields(lines[i])[Column("result")], boards[i].result) << lines[i];
}

// Files that trip up a new user, one row each: what zandor-cli is given,
// its exit status, the line it says, whether the port saw any traffic
// (its --trace), and which files there are afterwards. Records that give
// one address two values and text after the end record are refused before
// the port is touched; UTF-16 text is read as the text it is; the format a
// read writes agrees with its name; and a read-out whose file cannot take
// it at the end is kept beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <thread>

#include "tests/cli/CliSupport.h"
#include "tests/cli/TracePipe.h"

namespace traps {

namespace fs = std::filesystem;

// Something done to the folder while the chip is being read.
using Meddle = std::function<void(const std::string& dir)>;

struct Row {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;   // made in the folder before the run
    std::vector<std::string> args;                            // after the board's options
    int status;
    std::string said;            // a whole line of standard output or standard error
    bool traffic;                // the port was touched
    std::vector<std::string> present = {}, absent = {};        // files afterwards
    std::string chip = "AT89C2051";
    Meddle meddle = nullptr;     // the trace is a pipe then, and this is done after 100 reads
    std::string keptIn = "";     // the file that must hold what was read
};

std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

std::string Rec(uint16_t address, std::vector<uint8_t> data) { return ztest::HexRecord(0x00, address, data); }
const std::string kEnd = ":00000001FF";

// An S-record line with its length and checksum: S('1', "0000AABB").
std::string S(char type, const std::string& addressAndData)
{
    std::vector<unsigned> bytes;
    for (size_t i = 0; i + 1 < addressAndData.size(); i += 2)
        bytes.push_back(static_cast<unsigned>(std::stoul(addressAndData.substr(i, 2), nullptr, 16)));
    const unsigned length = static_cast<unsigned>(bytes.size()) + 1;
    unsigned sum = length;
    for (unsigned b : bytes)
        sum += b;
    char tail[8];
    std::snprintf(tail, sizeof tail, "%02X", ~sum & 0xFF);
    char head[8];
    std::snprintf(head, sizeof head, "%02X", length);
    return std::string("S") + type + head + addressAndData + tail;
}

// UTF-16 of ASCII text, little- or big-endian, with or without its mark.
std::string Utf16(const std::string& text, bool bigEndian, bool mark)
{
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : text) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// An image without its end record, to be joined to another.
std::string WithoutEnd(const std::string& hex) { return hex.substr(0, hex.size() - (kEnd.size() + 2)); }

const std::string kImage = Lines({Rec(0x0000, {0x12, 0x34, 0x56}), Rec(0x0010, {0xA5}), kEnd});

std::vector<std::string> Environment(const std::string& dir)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0)
            env.push_back(*e);
    env.push_back("TMPDIR=" + dir + "/tmp");
    return env;
}

// zandor-cli in `dir`, which is also its folder for temporary files' tmp/.
zt::Outcome RunHere(const std::string& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{zt::CliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = Environment(dir);
    zt::Outcome o;
    const pid_t pid = zt::Start(argv, "/dev/null", dir + "/.stdout", dir + "/.stderr", &env, dir);
    o.status = zt::WaitStatus(pid);
    o.out = zt::ReadText(dir + "/.stdout");
    o.err = zt::ReadText(dir + "/.stderr");
    return o;
}

using zt::HasLine;

std::vector<std::string> Board(const std::string& chip)
{
    return zt::SimArgs(chip, "board.chip");
}

void Check(const Row& row)
{
    SCOPED_TRACE(row.name);
    zt::Scratch scratch;
    const std::string dir = scratch.root().string();
    fs::create_directories(dir + "/tmp");
    fs::create_directories(dir + "/sub");
    // A chip with a program in it, for the rows that read it.
    zt::WriteText(dir + "/seed.hex", zt::HexImage(zt::Pattern(0, 256)));
    ASSERT_EQ(RunHere(dir, zt::Join(Board(row.chip), {"cwv", "seed.hex"})).status, 0);
    const std::string seeded = zt::ReadText(dir + "/board.chip");
    for (const auto& [name, contents] : row.files)
        zt::WriteText(dir + "/" + name, contents);

    const std::string trace = dir + "/trace";
    std::vector<std::string> args = zt::Join(zt::Join(Board(row.chip), {"--trace", trace}), row.args);
    zt::Outcome r;
    if (row.meddle) {
        ASSERT_EQ(mkfifo(trace.c_str(), 0600), 0);
        std::thread run([&] { r = RunHere(dir, args); });
        zt::TraceReader reader(trace);
        bool meddled = false;
        if (reader.ok()) {
            meddled = reader.readUntil("R ", 100);
            if (meddled)
                row.meddle(dir);
            reader.readAll();
        }
        run.join();
        EXPECT_TRUE(meddled) << "the read ended before the folder was changed: " << r.err;
        EXPECT_TRUE(row.traffic);
    } else {
        r = RunHere(dir, args);
        EXPECT_EQ(fs::exists(trace) && fs::file_size(trace) > 0, row.traffic) << r.err;
        if (!row.traffic) {
            EXPECT_EQ(zt::ReadText(dir + "/board.chip"), seeded) << "the chip was touched";
        }
    }
    EXPECT_EQ(r.status, row.status) << r.out << r.err;
    // TMP/ in the line is the folder for temporary files.
    std::string said = row.said;
    if (const size_t at = said.find("TMP/"); at != std::string::npos)
        said.replace(at, 4, dir + "/tmp/");
    EXPECT_TRUE(HasLine(r.out, said) || HasLine(r.err, said))
        << "wanted: " << said << "\nstdout:\n" << r.out << "stderr:\n" << r.err;
    for (const auto& f : row.present)
        EXPECT_TRUE(fs::exists(dir + "/" + f)) << f;
    for (const auto& f : row.absent)
        EXPECT_FALSE(fs::exists(dir + "/" + f)) << f;
    if (!row.keptIn.empty()) {
        // What was kept is what the chip holds, as a read writes it.
        ASSERT_EQ(RunHere(dir, zt::Join(Board(row.chip), {"read", "again.hex"})).status, 0);
        EXPECT_EQ(zt::ReadText(dir + "/" + row.keptIn), zt::ReadText(dir + "/again.hex"));
    }
    // Nothing of the writer's own (.NAME.zandor-PID-N, .zandor-probe-PID) is left in the folder.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(name.front() == '.' && name.find(".zandor-") != std::string::npos) << name;
    }
}

// Rows that refuse the file before the port is touched, with the line that says why.
Row Refused(const char* name, std::vector<std::pair<std::string, std::string>> files,
            std::vector<std::string> args, std::string said)
{
    return {name, std::move(files), std::move(args), 2, "zandor-cli: " + said, false};
}

Row On(const std::string& chip, Row row)
{
    row.chip = chip;
    return row;
}

// The cases, in this namespace too: their helpers' short names stay here.

TEST(CliFileTraps, RecordsThatDisagreeOrFollowTheEnd)
{
    const std::string end = kEnd;
    const std::vector<Row> rows{
        Refused("another value for an address", {{"fw.hex", Lines({Rec(0, {0x12, 0x34}), Rec(0x10, {0x01}),
                                                                    Rec(0x0001, {0x56}), end})}},
                {"cwv", "fw.hex"}, "fw.hex line 3: address 0x0001 given again with another value, 0x56 (line 1 gave it 0x34)"),
        Refused("another value, seen by verify too", {{"fw.hex", Lines({Rec(0, {0x12, 0x34}), Rec(0, {0x12, 0x35}), end})}},
                {"verify", "fw.hex"}, "fw.hex line 2: address 0x0001 given again with another value, 0x35 (line 1 gave it 0x34)"),
        Refused("another value in S-records",
                {{"fw.s19", Lines({"S0030000FC", S('1', "00001234"), S('1', "000156"), "S9030000FC"})}},
                {"cwv", "fw.s19"}, "fw.s19 line 3: address 0x0001 given again with another value, 0x56 (line 2 gave it 0x34)"),
        {"the same value again: harmless, listed once",
         {{"fw.hex", Lines({Rec(0, {0x12, 0x34}), Rec(1, {0x34}), end})}},
         {"verify", "fw.hex"},
         1,
         "verify: 2 bytes differ, first at 0x0000",
         true},
        {"the same value again is said",
         {{"fw.hex", Lines({Rec(0, {0x12, 0x34}), Rec(1, {0x34}), end})}},
         {"cwv", "fw.hex"},
         0,
         "fw.hex: 1 byte gives its address again with the same value (first 0x0001, lines 1 and 2); harmless: such a "
         "byte is written and compared twice",
         true},
        // The window refuses more than 4096 bytes of records; zandor-cli
        // counts the addresses they give.
        {"counted by addresses, beyond what the window takes",
         {{"fw.hex", WithoutEnd(zt::HexImage(zt::Pattern(0, 4096))) + zt::HexImage(zt::Pattern(0, 4096))}},
         {"verify", "fw.hex"},
         1,
         "fw.hex: 4,096 bytes give their addresses again with the same value (first 0x0000, lines 1 and 257); "
         "harmless: such a byte is written and compared twice",
         true,
         {},
         {},
         "AT89C4051"},
        {"counted by addresses, repeated inside one file",
         {{"fw.hex", WithoutEnd(zt::HexImage(zt::Pattern(0, 1024))) + zt::HexImage(zt::Pattern(0, 1024))}},
         {"cwv", "fw.hex"},
         0,
         "cwv: all 2048 bytes match",
         true,
         {},
         {},
         "AT89C1051"},
        On("AT89C1051", Refused("more addresses than the chip has", {{"fw.hex", zt::HexImage(zt::Pattern(0, 1040))}},
                                       {"verify", "fw.hex"}, "fw.hex holds 1,040 bytes; the AT89C1051 has 1,024 (0000-03FF)")),
        Refused("a comment after the end record", {{"fw.hex", kImage + "; built by hand\r\n"}}, {"cwv", "fw.hex"},
                "fw.hex line 4: text (it begins with ';') after the end record of line 3; only blank lines may follow it"),
        Refused("a second end record", {{"fw.hex", kImage + "\r\n" + end + "\r\n"}}, {"write", "fw.hex"},
                "fw.hex line 5: another end record after the end record of line 3; only blank lines may follow it"),
        Refused("a record after the end record", {{"fw.hex", kImage + Rec(0x20, {1}) + "\r\n"}}, {"cwv", "fw.hex"},
                "fw.hex line 4: data after the end record of line 3; two files joined?"),
        Refused("text after a Ctrl-Z", {{"fw.hex", kImage + "\x1A\r\nJUNK\r\n"}}, {"cwv", "fw.hex"},
                "fw.hex line 5: text (it begins with 'J') after the end record of line 3; only blank lines may follow it"),
        {"blank lines after the end record: silently", {{"fw.hex", kImage + "\r\n  \r\n\t\r\n"}}, {"cwv", "fw.hex"}, 0,
         "cwv: all 4 bytes match", true},
        {"a Ctrl-Z after the end record", {{"fw.hex", kImage + "\x1A"}}, {"cwv", "fw.hex"}, 0,
         "fw.hex line 4: a Ctrl-Z (end-of-file mark) after the end record; ignored", true},
        {"a Ctrl-Z after S-records", {{"fw.s19", Lines({S('1', "00001234"), "S9030000FC", "\x1A"})}}, {"cwv", "fw.s19"},
         0, "fw.s19 line 3: a Ctrl-Z (end-of-file mark) after the last record; ignored", true},
    };
    for (const auto& row : rows)
        Check(row);
}

TEST(CliFileTraps, Utf16TextIsReadAsText)
{
    const std::string hex = kImage;
    const std::vector<Row> rows{
        {"PowerShell's UTF-16LE", {{"utf16.hex", Utf16(hex, false, true)}}, {"cwv", "utf16.hex"}, 0,
         "cwv: all 4 bytes match", true},
        {"UTF-16BE", {{"utf16.hex", Utf16(hex, true, true)}}, {"cwv", "utf16.hex"}, 0, "cwv: all 4 bytes match", true},
        {"UTF-16LE without a mark, in a file of no known extension", {{"utf16", Utf16(hex, false, false)}},
         {"cwv", "utf16"}, 0, "cwv: all 4 bytes match", true},
        {"UTF-16BE without a mark", {{"utf16.hex", Utf16(hex, true, false)}}, {"verify", "utf16.hex"}, 1,
         "verify: 4 bytes differ, first at 0x0000", true},
        {"S-records in UTF-16", {{"utf16.s19", Utf16(Lines({S('1', "00001234"), "S9030000FC"}), false, true)}},
         {"cwv", "utf16.s19"}, 0, "cwv: all 2 bytes match", true},
        Refused("UTF-16 cut short", {{"utf16.hex", Utf16(hex, false, true) + ":"}}, {"cwv", "utf16.hex"},
                "utf16.hex is UTF-16 (little-endian, with a byte order mark) text with an odd number of bytes (97): its "
                "last character is cut short; save it as UTF-8 or ANSI"),
        Refused("UTF-16 text that is not Intel HEX", {{"utf16.hex", Utf16("hello\r\n", false, true)}}, {"cwv", "utf16.hex"},
                "utf16.hex is not Intel HEX: line 1 begins with 'h'; a binary image takes .bin or --format bin"),
        Refused("Intel HEX in UTF-16 named .bin", {{"utf16.bin", Utf16(hex, false, true)}}, {"cwv", "utf16.bin"},
                "utf16.bin holds Intel HEX text; use utf16.hex, or --format bin to burn the text as bytes"),
        {"--format bin takes its bytes", {{"utf16.hex", Utf16(hex, false, true)}}, {"--format", "bin", "cwv", "utf16.hex"},
         0, "cwv: all 96 bytes match", true},
    };
    for (const auto& row : rows)
        Check(row);
}

TEST(CliFileTraps, ReadWritesWhatItsNameSays)
{
    const std::vector<Row> rows{
        Refused("Intel HEX into a .bin", {}, {"--format", "ihex", "read", "fmt.bin"},
                "--format ihex, but the name fmt.bin stands for binary data; use fmt.hex, or --format bin"),
        Refused("S-records into a .hex", {}, {"--format", "srec", "read", "out.hex"},
                "--format srec, but the name out.hex stands for Intel HEX text; use out.s19, or --format ihex"),
        Refused("binary into an .s28", {}, {"--format", "bin", "read", "out.s28"},
                "--format bin, but the name out.s28 stands for Motorola S-records; use out.bin, or --format srec"),
        {"a name without a known extension takes --format", {}, {"--format", "bin", "read", "out.img"}, 0,
         "read: 2048 bytes of AT89C2051 written to out.img (raw binary)", true, {"out.img"}},
        {"--format that agrees", {}, {"--format", "srec", "read", "out.s37"}, 0,
         "read: 2048 bytes of AT89C2051 written to out.s37 (Motorola S-record)", true, {"out.s37"}},
    };
    for (auto row : rows) {
        if (row.status != 0)
            row.absent = {row.args.back()};
        Check(row);
    }
}

TEST(CliFileTraps, ReadOutKeptWhenItsFileCannotTakeIt)
{
    const std::vector<Row> rows{
        {"the file made read-only during the read", {{"backup.hex", "old\n"}}, {"read", "backup.hex"}, 2,
         "zandor-cli: Cannot write file \"backup.hex\". The file is read-only; the read-out is kept in "
         "backup.hex.zandor-read instead",
         true, {"backup.hex"}, {}, "AT89C2051",
         [](const std::string& dir) { chmod((dir + "/backup.hex").c_str(), 0444); }, "backup.hex.zandor-read"},
        {"a kept read-out is not overwritten", {{"backup.hex", "old\n"}, {"backup.hex.zandor-read", "earlier\n"}},
         {"read", "backup.hex"}, 2,
         "zandor-cli: Cannot write file \"backup.hex\". The file is read-only; the read-out is kept in "
         "backup.hex.zandor-read-2 instead",
         true, {"backup.hex"}, {}, "AT89C2051",
         [](const std::string& dir) { chmod((dir + "/backup.hex").c_str(), 0444); }, "backup.hex.zandor-read-2"},
        {"its folder removed during the read", {}, {"read", "sub/backup.s28"}, 2,
         "zandor-cli: Cannot create file \"sub/backup.s28\". No such file or directory; the read-out is kept in "
         "TMP/backup.s28.zandor-read instead",
         true, {"tmp/backup.s28.zandor-read"}, {"sub"}, "AT89C2051",
         [](const std::string& dir) { std::filesystem::remove_all(dir + "/sub"); }},
        {"a device that takes nothing", {}, {"read", "/dev/full"}, 2,
         "zandor-cli: Cannot write file \"/dev/full\". No space left on device; the read-out is kept in "
         "TMP/full.zandor-read instead",
         true, {"tmp/full.zandor-read"}},
    };
    for (const auto& row : rows)
        Check(row);
}

// Each S-record name gets the records it stands for; srec_cat, the
// independent reader, reads the same bytes back as the binary read-out,
// and so does zandor-cli's verify.
TEST(CliFileTraps, SRecordsOfTheirNamesWidth)
{
    zt::Scratch scratch;
    const std::string dir = scratch.root().string();
    const auto board = Board("AT89C2051");
    zt::WriteText(dir + "/seed.hex", zt::HexImage(zt::Pattern(0x0123, 1500)));
    ASSERT_EQ(RunHere(dir, zt::Join(board, {"cwv", "seed.hex"})).status, 0);
    ASSERT_EQ(RunHere(dir, zt::Join(board, {"read", "out.bin"})).status, 0);
    const std::string image = zt::ReadText(dir + "/out.bin");
    ASSERT_EQ(image.size(), 2048u);
    const struct {
        const char* name;
        char data, end;
    } names[]{{"out.s19", '1', '9'}, {"out.s28", '2', '8'}, {"out.S37", '3', '7'}, {"out.srec", '1', '9'},
              {"out.mot", '1', '9'}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        const zt::Outcome r = RunHere(dir, zt::Join(board, {"read", n.name}));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = zt::ReadLines(dir + "/" + n.name);
        ASSERT_EQ(lines.size(), 2u + 2048 / 16);
        EXPECT_EQ(lines.front(), "S0030000FC");
        for (size_t i = 1; i + 1 < lines.size(); ++i)
            ASSERT_EQ(lines[i].substr(0, 2), std::string("S") + n.data) << lines[i];
        EXPECT_EQ(lines.back().substr(0, 2), std::string("S") + n.end);
        ASSERT_EQ(std::system(("srec_cat " + dir + "/" + n.name + " -motorola -o " + dir + "/back.bin -binary").c_str()),
                  0);
        EXPECT_EQ(zt::ReadText(dir + "/back.bin"), image);
        EXPECT_EQ(RunHere(dir, zt::Join(board, {"verify", n.name})).status, 0);
    }
}

} // namespace traps

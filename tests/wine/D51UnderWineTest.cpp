// d51.exe under Wine makes the listing the Linux d51.exe makes, byte for
// byte but for its line ends (CR LF on Windows, LF on Linux), from HEX and
// control files with CR LF line ends; its refusals are the same too.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/wine/WineSupport.h"

namespace {

namespace fs = std::filesystem;

struct Listing {
    const char* name;
    std::string hex;        // NAME.hex; none when empty
    std::string control;    // NAME.ctl; none when empty
};

std::vector<Listing> Listings()
{
    auto code = zt::Pattern(0, 2048, 1);
    auto tables = zt::Pattern(0, 600, 4);
    for (auto& [a, v] : zt::Pattern(0x800, 300, 8))
        tables[a] = v;
    return {
        {"every_byte", zt::HexImage(code), ""},
        {"two_blocks", zt::HexImage(tables), ""},
        {"with_control", zt::HexImage(tables),
         "entry 0010 start\r\nentry 0100\r\ndata 0200-02FF\r\nlabel 0300 table\r\n"},
        {"bad_control", zt::HexImage(tables), "entry 0010\r\nbogus 12\r\n"},
        {"bad_hex", ":0100000002FD\r\n:0100010003FA\r\n:00000001FF\r\n", ""},
        {"missing", "", ""},
    };
}

TEST(D51UnderWine, SameListingsAndRefusalsAsLinux)
{
    zt::Scratch scratch;
    const std::vector<Listing> listings = Listings();
    const std::string linuxDir = scratch.file("linux"), winDir = scratch.file("windows");
    std::vector<zw::BatchRun> batch;
    for (const std::string& dir : {linuxDir, winDir}) {
        fs::create_directories(dir);
        for (const Listing& l : listings) {
            if (!l.hex.empty())
                zt::WriteText(dir + "/" + l.name + ".hex", l.hex);
            if (!l.control.empty())
                zt::WriteText(dir + "/" + l.name + ".ctl", l.control);
        }
    }
    for (const Listing& l : listings)
        batch.push_back({winDir, l.name, zw::WindowsBin() + "/d51.exe", {l.name}, "", {}});
    zw::RunBatches(scratch.dir(), {batch});

    for (size_t i = 0; i < listings.size(); ++i) {
        const Listing& l = listings[i];
        SCOPED_TRACE(l.name);
        const zt::Outcome want = zw::RunLinux(linuxDir, std::string(ZANDOR_BIN_DIR) + "/d51.exe", {l.name});
        const zt::Outcome got = zw::BatchOutcome(batch[i]);
        EXPECT_EQ(got.status, want.status) << got.err;
        EXPECT_EQ(got.out, want.out);
        EXPECT_EQ(got.err, want.err);
        const std::string listing = std::string("/") + l.name + ".d51";
        EXPECT_EQ(fs::exists(winDir + listing), fs::exists(linuxDir + listing));
        EXPECT_EQ(zt::ReadText(winDir + listing), zw::WithCrLf(zt::ReadText(linuxDir + listing)));
    }
}

} // namespace

// Ctrl-C on the console while zandor-cli.exe writes a chip under Wine: the
// console control handler notes it, the write ends after the byte in hand
// with the closing sequence, the board is left idle with 12 V off, and the
// exit status is 130 as on Linux. (Wine 8 sends no Ctrl-Break to a whole
// console, so that key, which takes the same path, is not pressed here.)
//
// send-ctrl-c.exe (tests/wine/windows/) starts zandor-cli.exe on a console
// of its own with its trace going into a named pipe, which it reads. The
// trace is written between bytes: once the helper stops reading, a few
// hundred bytes into the write, zandor-cli waits there, and Ctrl-C comes in
// the middle of the write however busy the machine is. The board runs in
// virtual time.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wine/WineSupport.h"

namespace {

TEST(InterruptUnderWine, WriteStopsWithTheBoardIdle)
{
    zt::Scratch dir;
    zt::WriteText(dir.file("image.hex"), zt::HexImage(zt::Pattern(0, 2048)));
    const std::string audit = dir.file("audit.txt");
    const std::string pipe = "\\\\.\\pipe\\zandor-trace-" + std::to_string(getpid());
    const pid_t pid = zw::StartWine(
        {"wine", zw::WindowsBin() + "/send-ctrl-c.exe", pipe, "40000", "trace.txt",
         zw::WinPath(zw::WindowsBin() + "/zandor-cli.exe"), "--chip", "AT89C2051", "--port",
         "sim:time=virtual,file=chip.sim,log=board.log", "--mhz", "500", "--trace", pipe, "-q", "write",
         "image.hex"},
        dir.file("out.txt"), dir.file("err.txt"), dir.dir(), {"ZANDOR_BOARD_AUDIT=" + audit});
    EXPECT_EQ(zw::WaitFor(pid), 130) << zt::ReadText(dir.file("out.txt")) << zt::ReadText(dir.file("err.txt"));
    EXPECT_EQ(zt::ReadText(dir.file("out.txt")).rfind("Ctrl-C sent", 0), 0u)
        << zt::ReadText(dir.file("out.txt"));

    const auto t = zt::ReadLines(dir.file("trace.txt"));
    ASSERT_GE(t.size(), 7u);
    const std::vector<std::string> closing{"W 80", "DELAY 1", "C 05", "DELAY 1", "D 07", "W 00", "C 27"};
    EXPECT_EQ(std::vector<std::string>(t.end() - 7, t.end()), closing);
    EXPECT_LT(std::count(t.begin(), t.end(), "C 0F"), 2048) << "the write did not run to its end";
    const std::string board = zt::ReadText(dir.file("board.log"));
    EXPECT_GT(board.rfind("12 V switched off"), board.rfind("12 V switched on")) << board;
    EXPECT_NE(board.find("board left idle and safe"), std::string::npos);
    EXPECT_EQ(zt::ReadText(audit), "") << "a board was left with 12 V on or a mode latched";
    const std::string said = zt::ReadText(dir.file("err.txt"));
    EXPECT_EQ(said.rfind("zandor-cli: stopped on request; the board was left idle; the chip was not erased and "
                         "holds the image up to 0x0",
                         0),
              0u)
        << said;
    EXPECT_EQ(zt::CountOf(said, "\n"), 1u) << said;
}

} // namespace

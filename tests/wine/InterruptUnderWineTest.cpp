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

    EXPECT_EQ(zt::ReadText(audit), "") << "a board was left with 12 V on or a mode latched";
    zt::ExpectWriteStoppedWithTheBoardIdle(zt::ReadLines(dir.file("trace.txt")), zt::ReadText(dir.file("board.log")),
                                           zt::ReadText(dir.file("err.txt")));
}

} // namespace

// A window that waits for the user closes on SIGTERM (or Ctrl-C in its
// terminal) like on its Exit button: the board is left idle and the
// simulated board's dump and log are complete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "tests/app/AppFixture.h"

TEST(Signals, IdleWindowClosesCleanly)
{
    for (const char* sig : {"TERM", "INT", "USR1"}) {
        SCOPED_TRACE(sig);
        zt::TempDir dir;
        const std::string vcd = dir.file("board.vcd"), log = dir.file("board.log");
        const std::string bin = std::string(ZANDOR_BIN_DIR) + "/zandor";
        const std::string script = "QT_QPA_PLATFORM=offscreen " + bin + " --port sim:time=virtual,vcd=" + vcd +
                                   ",log=" + log + " 2>/dev/null & p=$!; sleep 1.5; kill -" + sig +
                                   " $p; wait $p";
        const int rc = std::system(("sh -c '" + script + "'").c_str());
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), 0);
        std::ifstream in(vcd);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string dump = ss.str();
        EXPECT_NE(dump.find("$enddefinitions"), std::string::npos);
        ASSERT_FALSE(dump.empty());
        EXPECT_EQ(dump.back(), '\n') << "the dump ends on a complete line";
    }
}

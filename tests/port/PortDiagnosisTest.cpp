// Why no port opened, read from fake /sys, /dev and /proc trees and faked
// libieee1284 errors: one row a case, with the text the user gets.
#include <gtest/gtest.h>

#include "tests/port/Said.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ieee1284.h>
#include <sstream>
#include <unistd.h>

#include "port/ParallelPort.h"
#include "port/PortDiagnosis.h"

using namespace zandor;
namespace fs = std::filesystem;

namespace {

// A fake system: folders and files made on demand under one temporary root.
struct FakeSystem {
    fs::path root;
    SystemRoots roots;
    FakeSystem()
    {
        static int n = 0;
        root = fs::temp_directory_path() / ("zandor-sys-" + std::to_string(getpid()) + "-" + std::to_string(n++));
        fs::remove_all(root);
        for (const char* d : {"sys/class", "sys/module", "dev", "proc"})
            fs::create_directories(root / d);
        roots = {(root / "sys").string(), (root / "dev").string(), (root / "proc").string()};
    }
    ~FakeSystem() { fs::remove_all(root); }
    void port(const std::string& name) { fs::create_directories(root / "sys/class/parport" / name); }
    void node(const std::string& name) { std::ofstream(root / "dev" / name); }
    void module(const std::string& name) { fs::create_directories(root / "sys/module" / name); }
    // A process with the device node open.
    void holder(const std::string& pid, const std::string& comm, const std::string& node)
    {
        fs::create_directories(root / "proc" / pid / "fd");
        std::ofstream(root / "proc" / pid / "comm") << comm << "\n";
        fs::create_symlink(node, root / "proc" / pid / "fd" / "3");
    }
};

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// What libieee1284 said, as the open passes it on.
Failure Other(FailureKind kind, std::string path = "", int systemError = 0)
{
    Failure f;
    f.kind = kind;
    f.path = std::move(path);
    f.systemError = systemError;
    return f;
}

struct Case {
    const char* what;
    std::function<void(FakeSystem&)> setUp;
    OpenAttempt attempt;
    PortTrouble trouble;
    std::string text;
    bool inReadme;   // the README quotes this text word for word
};

} // namespace

TEST(PortDiagnosis, TellsTheCasesApart)
{
    const std::vector<Case> cases{
        {"no driver: nothing in /sys, no parport_pc", [](FakeSystem&) {}, {"", 0, 0, Other(FailureKind::PortNoneFound), ""},
         PortTrouble::NoDriver,
         "no parallel port driver is loaded; if this PC has a parallel port, load the drivers "
         "(sudo modprobe parport_pc ppdev)",
         true},
        {"no driver, although libieee1284 guessed a port at 0x378 and /dev/port failed",
         [](FakeSystem&) {}, {"parport0 at 0x378", E1284_INIT, EACCES, Other(FailureKind::PortCannotOpen, "/dev/port"), "parport0"},
         PortTrouble::NoDriver,
         "no parallel port driver is loaded; if this PC has a parallel port, load the drivers "
         "(sudo modprobe parport_pc ppdev)",
         true},
        {"the kernel knows the port but ppdev is missing",
         [](FakeSystem& s) {
             s.module("parport_pc");
             s.port("parport0");
         },
         {"parport0 at 0x378", E1284_NOTAVAIL, 0, Other(FailureKind::PortCannotOpen, "x"), "parport0"}, PortTrouble::NoDriver,
         "the kernel knows parport0, but its driver for programs, ppdev, is not loaded (sudo modprobe ppdev)", true},
        {"no port: parport_pc loaded and found none", [](FakeSystem& s) { s.module("parport_pc"); },
         {"", 0, 0, Other(FailureKind::PortNoneFound), ""}, PortTrouble::NoPort,
         "no parallel port found: the parallel port driver is loaded but the kernel knows no port", true},
        {"permission: the node exists and opening it was refused",
         [](FakeSystem& s) {
             s.module("parport_pc");
             s.module("ppdev");
             s.port("parport0");
             s.node("parport0");
         },
         {"/dev/parport0", E1284_INIT, EACCES, Other(FailureKind::PortCannotOpen, "x"), "parport0"}, PortTrouble::Permission,
         "/dev/parport0: permission denied; add yourself to the lp group (sudo adduser $USER lp), then log out "
         "and in again",
         true},
        {"busy: a process we can see holds the node",
         [](FakeSystem& s) {
             s.module("ppdev");
             s.port("parport0");
             s.node("parport0");
             s.holder("4242", "cupsd", "/dev/parport0");
         },
         {"/dev/parport0", E1284_INIT, EBUSY, Other(FailureKind::PortCannotOpen, "x"), "parport0"}, PortTrouble::Busy,
         "/dev/parport0 is busy: process 4242 (cupsd) holds it; end that program and start again", false},
        {"busy: nobody visible, the printer driver is loaded",
         [](FakeSystem& s) {
             s.module("ppdev");
             s.module("lp");
             s.port("parport0");
             s.node("parport0");
         },
         {"/dev/parport0", E1284_SYS, EBUSY, Other(FailureKind::PortCannotOpen, "x"), "parport0"}, PortTrouble::Busy,
         "/dev/parport0 is busy: another program or the printer driver holds it; end that program, or unload the "
         "printer driver (sudo modprobe -r lp) and start again",
         true},
        {"busy told by the holder although errno says something else",
         [](FakeSystem& s) {
             s.port("parport1");
             s.node("parport0");
             s.node("parport1");
             s.holder("77", "minicom", "/dev/parport1");
         },
         {"/dev/parport1", E1284_INIT, EIO, Other(FailureKind::PortCannotOpen, "x"), "parport1"}, PortTrouble::Busy,
         "/dev/parport1 is busy: process 77 (minicom) holds it; end that program and start again", false},
        {"something else: libieee1284's words stay",
         [](FakeSystem& s) {
             s.module("ppdev");
             s.port("parport0");
             s.node("parport0");
         },
         {"/dev/parport0", E1284_INIT, EIO, Other(FailureKind::PortCannotOpen, "/dev/parport0", EIO), "parport0"},
         PortTrouble::Other, "/dev/parport0: cannot be opened (Input/output error)", false},
    };
    const std::string readme = ReadFile(ZANDOR_SOURCE_DIR "/README.md");
    for (const auto& c : cases) {
        FakeSystem sys;
        c.setUp(sys);
        const PortDiagnosis d = DiagnosePort(c.attempt, sys.roots);
        EXPECT_EQ(d.trouble, c.trouble) << c.what;
        EXPECT_EQ(Said(d.failure), c.text) << c.what;
        // Only a port that is there but cannot be opened is worth a box at start-up.
        EXPECT_EQ(d.portExists(), c.trouble == PortTrouble::Permission || c.trouble == PortTrouble::Busy) << c.what;
        if (c.inReadme) {
            EXPECT_NE(readme.find(c.text), std::string::npos) << "the README lacks: " << c.text;
        }
    }
}

TEST(PortDiagnosis, TheRealOpenExplainsWithTheSystemsView)
{
    // Whatever libieee1284 finds on this machine, with an empty fake system
    // the answer is the missing driver, and no box at start-up.
    FakeSystem sys;
    const OpenResult r = OpenParallelPort("auto", sys.roots);
    if (r.port)
        GTEST_SKIP() << "a port opens here";
    EXPECT_EQ(Said(r.failure), "no parallel port driver is loaded; if this PC has a parallel port, load the drivers "
                         "(sudo modprobe parport_pc ppdev)");
    EXPECT_FALSE(r.portsExist);

    const OpenResult named = OpenParallelPort("parport7", sys.roots);
    ASSERT_FALSE(named.port);
    EXPECT_EQ(Said(named.failure).rfind("parport7: no such parallel port; no parallel port driver is loaded", 0), 0u)
        << Said(named.failure);
}

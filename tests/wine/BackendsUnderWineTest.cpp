// The USB adapter and the parallel port on Windows, under Wine: zandor-cli.exe
// loads ftd2xx.dll and inpoutx64.dll when a run asks for them. Stand-ins
// built from the test sources (tests/wine/windows/) put the adapter model
// and the simulated board behind them, so cwv, verify and read run on every
// chip type with the trace, the messages and the chip file of the Linux
// build on the same board (the adapter model behind ftdi:sim, the plain
// simulated board for the port), and the board is left idle. Without the
// DLLs, without an adapter, with the adapter busy or pulled out, and with
// the port driver not started, the run says so and what to do.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/wine/WineSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChips[] = {"AT89C51-12V", "AT89C51-5V", "AT89C1051", "AT89C2051", "AT89C4051"};

struct Backend {
    const char* name;
    const char* winPort;     // --port under Wine
    const char* fakeEnv;     // the stand-in's board options
    const char* linuxPort;   // --port of the same board on Linux, before its sim: keys
};
constexpr Backend kBackends[] = {
    {"usb", "ftdi", "ZANDOR_FAKE_D2XX", "ftdi:sim,time=virtual,"},
    {"lpt", "lpt1", "ZANDOR_FAKE_INPOUT", "sim:time=virtual,"},
};

const std::vector<std::vector<std::string>> kCommands{
    {"cwv", "fw.hex"}, {"verify", "fw.hex"}, {"read", "out.hex"}, {"verify", "other.hex"}};

std::string Safe(std::string s)
{
    for (char& c : s)
        if (c == '-')
            c = '_';
    return s;
}

// The parallel port waits in the PC's real time: on a busy machine the
// pulse guard may find a stretched programming pulse and give the byte
// again, which the trace and the messages say. Such a run's traffic is not
// the Linux run's by design; its status and the chip it leaves still are.
// The USB adapter's model runs in its own time and always gives the same
// traffic. When the machine is so busy that a pulse cannot be kept short
// at all, the run stops and says so (the chip half programmed, as it
// should): that board's runs are made again, at most twice.
bool PulsesGivenAgain(const std::string& trace)
{
    return trace.find("given again") != std::string::npos;
}

bool TooBusy(const std::vector<zw::BatchRun>& batch)
{
    for (const auto& r : batch)
        if (zw::BatchOutcome(r).err.find("the computer is too busy") != std::string::npos)
            return true;
    return false;
}

std::string Step(size_t i)
{
    return "step" + std::to_string(i);
}

TEST(BackendsUnderWine, CwvVerifyReadAsOnLinuxForEveryChip)
{
    zt::Scratch scratch;
    // One batch a board, side by side: the parallel port's waits are real.
    std::vector<std::vector<zw::BatchRun>> batches;
    const std::string fakes = "PATH=" + zw::WinPath(zw::FakeDlls()) + ";%PATH%";
    for (const Backend& b : kBackends)
        for (const char* chip : kChips) {
            const std::string name = std::string(b.name) + "_" + Safe(chip);
            const std::string linuxDir = scratch.file("linux_" + name), winDir = scratch.file("windows_" + name);
            const auto image = zt::HexImage(zt::Pattern(0, 64, 2));
            const auto other = zt::HexImage(zt::Pattern(0, 64, 5));
            for (const std::string& dir : {linuxDir, winDir}) {
                fs::create_directories(dir);
                zt::WriteText(dir + "/fw.hex", image);
                zt::WriteText(dir + "/other.hex", other);
            }
            const std::string board = std::string("chip=") + chip + ",file=chip.sim,log=board.log";
            std::vector<zw::BatchRun>& batch = batches.emplace_back();
            for (size_t i = 0; i < kCommands.size(); ++i) {
                const std::vector<std::string> common{"-p", chip, "--mhz", "2394.9", "--trace", Step(i) + ".trace"};
                const zt::Outcome o = zw::RunLinux(
                    linuxDir, zt::CliPath(),
                    zt::Join(zt::Join(common, {"--port", std::string(b.linuxPort) + board}), kCommands[i]));
                zt::WriteText(linuxDir + "/" + Step(i) + ".out", o.out);
                zt::WriteText(linuxDir + "/" + Step(i) + ".err", o.err);
                zt::WriteText(linuxDir + "/" + Step(i) + ".status", std::to_string(o.status) + "\n");
                batch.push_back({winDir, Step(i), zw::WindowsBin() + "/zandor-cli.exe",
                                 zt::Join(zt::Join(common, {"--port", b.winPort}), kCommands[i]), "",
                                 {fakes, std::string(b.fakeEnv) + "=" + board}});
            }
        }
    const std::string audit = scratch.file("audit.txt");
    setenv("ZANDOR_BOARD_AUDIT", audit.c_str(), 1);
    zw::RunBatches(scratch.dir(), batches);
    for (int again = 0; again < 2; ++again)
        for (const auto& batch : batches)
            if (TooBusy(batch)) {
                std::error_code ec;
                for (const char* left : {"chip.sim", "out.hex", "board.log"})
                    fs::remove(batch[0].folder + "/" + left, ec);
                zw::RunBatches(scratch.dir(), {batch});
            }
    unsetenv("ZANDOR_BOARD_AUDIT");

    for (const Backend& b : kBackends)
        for (const char* chip : kChips) {
            const std::string name = std::string(b.name) + "_" + Safe(chip);
            SCOPED_TRACE(name);
            const std::string linuxDir = scratch.file("linux_" + name), winDir = scratch.file("windows_" + name);
            for (size_t i = 0; i < kCommands.size(); ++i) {
                SCOPED_TRACE(kCommands[i][0] + " " + kCommands[i][1]);
                const zt::Outcome got = zw::BatchOutcome({winDir, Step(i), "", {}, "", {}});
                const std::string stem = "/" + Step(i);
                const std::string trace = zt::ReadText(winDir + stem + ".trace");
                EXPECT_EQ(got.status, std::stoi(zt::ReadText(linuxDir + stem + ".status"))) << got.err;
                EXPECT_EQ(got.err, zt::ReadText(linuxDir + stem + ".err"));
                if (std::string(b.name) == "lpt" && PulsesGivenAgain(trace))
                    continue;
                EXPECT_EQ(got.out, zt::ReadText(linuxDir + stem + ".out"));
                EXPECT_EQ(trace, zt::ReadText(linuxDir + stem + ".trace"));
            }
            EXPECT_EQ(zt::ReadText(winDir + "/chip.sim"), zt::ReadText(linuxDir + "/chip.sim"));
            EXPECT_EQ(zt::ReadText(winDir + "/out.hex"), zt::ReadText(linuxDir + "/out.hex"));
            const std::string log = zt::ReadText(winDir + "/board.log");
            EXPECT_NE(log.rfind("board left idle and safe"), std::string::npos) << log;
        }
    EXPECT_EQ(zt::ReadText(audit), "") << "a board was left with 12 V on or a mode latched";
}

struct Trouble {
    const char* name;
    const char* port;
    std::vector<std::string> env;   // with the stand-ins on the path unless empty
    std::string says;                // the one line on standard error
};

TEST(BackendsUnderWine, EachTroubleIsNamedWithTheFix)
{
    const std::vector<Trouble> troubles{
        {"no_d2xx", "ftdi", {},
         "zandor-cli: --port ftdi: FTDI's D2XX driver is not installed (ftd2xx.dll was not found): install the "
         "adapter's driver from ftdichip.com (D2XX Drivers), or plug the adapter in once with Windows Update on\n"},
        {"no_adapter", "ftdi", {"ZANDOR_FAKE_D2XX_STATE=none"},
         "zandor-cli: --port ftdi: no USB adapter found: no FT232H (0403:6014) or FT2232H (0403:6010) is plugged "
         "in\n"},
        {"busy", "ftdi", {"ZANDOR_FAKE_D2XX_STATE=busy"},
         "zandor-cli: --port ftdi: the FT232H adapter (serial FAKE0001) is busy: another program holds it (the "
         "driver reports it open); end that program and start again\n"},
        {"other_serial", "ftdi:serial=XY12", {"ZANDOR_FAKE_D2XX=chip=AT89C2051"},
         "zandor-cli: --port ftdi:serial=XY12: no FT232H/FT2232H adapter with serial XY12 (found: FT232H "
         "FAKE0001)\n"},
        {"no_inpout", "lpt1", {},
         "zandor-cli: --port lpt1: the parallel port needs a port I/O driver, and inpoutx64.dll was not found; "
         "install InpOut32 (inpoutx64.dll, from highrez.co.uk): put inpoutx64.dll beside zandor-cli.exe and run "
         "zandor-cli once as administrator, which installs its driver\n"},
        {"no_driver", "0x378", {"ZANDOR_FAKE_INPOUT_STATE=nodriver"},
         "zandor-cli: --port 0x378: the port I/O driver of inpoutx64.dll could not start (it installs itself only "
         "when zandor-cli runs as administrator); install InpOut32 (inpoutx64.dll, from highrez.co.uk): put "
         "inpoutx64.dll beside zandor-cli.exe and run zandor-cli once as administrator, which installs its "
         "driver\n"},
        // lpt2 at 0x278, where the stand-in has no port: every register reads FF.
        {"nothing_at_lpt2", "lpt2", {"ZANDOR_FAKE_INPOUT=chip=AT89C2051"},
         "zandor-cli: --port lpt2: nothing answers at this address: no parallel port here? (parallel port at 0x278 "
         "(inpoutx64.dll): its data register reads FF whatever is written, and its control register does not read "
         "back what was written)\n"},
        {"not_a_port", "lpt9", {},
         "zandor-cli: --port lpt9: not a parallel port; give lpt1, lpt2, lpt3 or the port's base address in hex, "
         "such as 0x378 or 0xE010 (Device Manager, the port's Resources tab)\n"},
    };
    zt::Scratch scratch;
    zt::WriteText(scratch.file("fw.hex"), zt::HexImage(zt::Pattern(0, 64, 2)));
    std::vector<zw::BatchRun> batch;
    for (const Trouble& t : troubles) {
        std::vector<std::string> env = t.env;
        if (!env.empty())
            env.push_back("PATH=" + zw::WinPath(zw::FakeDlls()) + ";%PATH%");
        batch.push_back({scratch.dir(), t.name, zw::WindowsBin() + "/zandor-cli.exe",
                         {"-p", "AT89C2051", "--mhz", "2394.9", "--port", t.port, "cwv", "fw.hex"}, "", env});
    }
    zw::RunBatches(scratch.dir(), {batch});
    for (size_t i = 0; i < troubles.size(); ++i) {
        SCOPED_TRACE(troubles[i].name);
        const zt::Outcome o = zw::BatchOutcome(batch[i]);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, troubles[i].says);
        EXPECT_EQ(o.out, "");
    }
}

// An adapter pulled out during a write: the run stops, says what the chip
// holds, and ends with status 2.
TEST(BackendsUnderWine, UnpluggedAdapterEndsTheRun)
{
    zt::Scratch scratch;
    zt::WriteText(scratch.file("fw.hex"), zt::HexImage(zt::Pattern(0, 2048, 2)));
    std::vector<zw::BatchRun> batch{
        {scratch.dir(), "unplugged", zw::WindowsBin() + "/zandor-cli.exe",
         {"-p", "AT89C2051", "--port", "ftdi", "write", "fw.hex"}, "",
         {"PATH=" + zw::WinPath(zw::FakeDlls()) + ";%PATH%", "ZANDOR_FAKE_D2XX=chip=AT89C2051,file=chip.sim",
          "ZANDOR_FAKE_D2XX_STATE=unplug:40"}}};
    zw::RunBatches(scratch.dir(), {batch});
    const zt::Outcome o = zw::BatchOutcome(batch[0]);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("the adapter left the USB bus"), std::string::npos) << o.err;
    EXPECT_EQ(zt::CountOf(o.err, "zandor-cli:"), 1u) << o.err;
}

} // namespace

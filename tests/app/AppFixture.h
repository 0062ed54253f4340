#pragma once
// The real window under the offscreen platform, with scripted dialogs, a
// temporary program directory and a port of the test's choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/HexImage.h"
#include "tests/support/ScratchFolder.h"
#include "app/TForm1.h"
#include "port/Trace.h"

namespace zt {

using ScriptedDialogs = ztest::ScriptedDialogs;

#ifdef ZANDOR_WINDOW_DRIVER
// The shell words that load the test driver into a window program started
// by a test. A sanitizer build checks that its runtime comes first among
// the libraries; a preloaded driver comes before it, which is harmless here.
inline std::string DriverPreload()
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS='" + std::string(asan && *asan ? std::string(asan) + ":" : "") +
           "verify_asan_link_order=0' LD_PRELOAD=" + std::string(ZANDOR_WINDOW_DRIVER);
}
#endif

// One QApplication for the whole test program.
inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

// A fresh program directory per test.
struct TempDir : ztest::ScratchFolder {
    TempDir() : ztest::ScratchFolder("zandor-app"), path(root()) {}
    const std::filesystem::path& path;
    void touch(const std::string& name) const { std::ofstream(path / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path / name); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name, std::ios::binary) << text; }
};

// A window on a given port.
struct Window {
    ScriptedDialogs dialogs;
    zandor::MemoryTrace trace;
    std::unique_ptr<zandor::TForm1> form;

    Window(zandor::PortIo& io, const std::string& dir, const zandor::TimingProfile& profile = zandor::kStandardTiming,
           double mhz = 2394.9, const zandor::StatePaths* places = nullptr,
           const std::function<void(zandor::FormConfig&)>& adjust = {})
    {
        app();
        zandor::FormConfig c;
        c.programDir = dir;
        c.profile = &profile;
        c.portIo = &io;
        c.trace = &trace;
        c.dialogs = &dialogs;
        c.measureMhz = [mhz] { return mhz; };
        c.contact = "zandor@example.org";
        if (places)
            c.places = *places;
        if (adjust)
            adjust(c);
        form = std::make_unique<zandor::TForm1>(c);
    }
    zandor::TForm1& operator*() { return *form; }
    zandor::TForm1* operator->() { return form.get(); }
};

// A window on a register port in a fresh folder, and the Open command of a
// file written there.
template <class Io>
struct FormFixture : ::testing::Test {
    TempDir dir;
    Io io;
    Window w{io, dir.dir()};
    zandor::TForm1& f = *w;

    void open(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        w.dialogs.openFiles.push_back(dir.file(name));
        f.SpeedButton1->click();
    }
};

} // namespace zt

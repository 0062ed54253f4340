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

#include "form/Dialogs.h"
#include "tests/support/HexImage.h"
#include "tests/support/ScratchFolder.h"
#include "app/TForm1.h"
#include "port/Trace.h"

namespace zt {

// Records every text shown and answers questions from a list (Yes when the
// list is empty).
struct ScriptedDialogs : zandor::Dialogs {
    std::vector<std::string> shown;        // every message, question and error, in order
    std::vector<std::string> errors;
    std::deque<bool> answers;
    std::deque<std::string> inputs;
    std::deque<std::optional<std::string>> openFiles, saveFiles;
    std::vector<FileDialogSetup> openSetups, saveSetups;
    std::vector<DlgType> questionTypes;
    std::function<void()> whileInputOpen;   // runs while the input box is open
    std::function<void(const std::string&)> whileMessageOpen;   // runs while a message or question is up

    void ShowMessage(const std::string& text) override
    {
        shown.push_back(text);
        if (whileMessageOpen)
            whileMessageOpen(text);
    }
    bool MessageDlg(const std::string& text, DlgType type) override
    {
        shown.push_back(text);
        if (whileMessageOpen)
            whileMessageOpen(text);
        questionTypes.push_back(type);
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string& initial) override
    {
        if (whileInputOpen)
            whileInputOpen();
        if (inputs.empty())
            return initial;
        std::string s = inputs.front();
        inputs.pop_front();
        return s;
    }
    std::optional<std::string> OpenFile(const FileDialogSetup& s) override
    {
        openSetups.push_back(s);
        if (openFiles.empty())
            return std::nullopt;
        auto f = openFiles.front();
        openFiles.pop_front();
        return f;
    }
    std::optional<std::string> SaveFile(const FileDialogSetup& s) override
    {
        saveSetups.push_back(s);
        if (saveFiles.empty())
            return std::nullopt;
        auto f = saveFiles.front();
        saveFiles.pop_front();
        return f;
    }
    void ErrorBox(const std::string& text) override
    {
        shown.push_back(text);
        errors.push_back(text);
    }
};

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

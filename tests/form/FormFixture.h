#pragma once
// The window model headless: a view that records what it is told, dialogs
// that record every text and answer from a list, and a simulated board.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScriptedDialogs.h"
#include "form/FormView.h"
#include "form/TForm1.h"
#include "port/Trace.h"
#include "sim/SimulatedBoard.h"
#include "tests/support/HexImage.h"
#include "tests/support/ScratchFolder.h"

namespace zf {

using zandor::form::Control;
using zandor::form::ControlId;

// Keeps what a view would show: each control's last record, the caption,
// the text and its font, whether input is blocked; and counts the calls.
struct RecordingView : zandor::form::FormView {
    std::map<ControlId, Control> shown;
    std::string caption;
    std::string text;
    zandor::form::TextFont font = zandor::form::TextFont::Table;
    bool blocked = false;
    std::optional<ControlId> runningButton;
    std::vector<std::string> calls;   // "block write", "unblock", "breathe", "close", ...
    std::vector<std::function<void()>> pending;
    std::function<void()> whileBreathing;

    void showControl(ControlId id, const Control& c) override { shown[id] = c; }
    void showTitle(const std::string& c) override { caption = c; }
    void showText(const std::string& t, zandor::form::TextFont f) override
    {
        text = t;
        font = f;
    }
    void blockInput(bool on, std::optional<ControlId> running) override
    {
        blocked = on;
        runningButton = running;
        calls.push_back(on ? "block " + std::string(running ? Name(*running) : "") : "unblock");
    }
    void breathe() override
    {
        if (calls.empty() || calls.back() != "breathe")
            calls.push_back("breathe");
        if (whileBreathing)
            whileBreathing();
    }
    void later(std::function<void()> work) override { pending.push_back(std::move(work)); }
    void closeWindow() override { calls.push_back("close"); }

    // Runs what was left for the event loop.
    void runLater()
    {
        auto work = std::move(pending);
        pending.clear();
        for (auto& w : work)
            w();
    }
    static const char* Name(ControlId id)
    {
        static const auto design = zandor::form::DesignControls();
        return design[zandor::form::Index(id)].name.data();
    }
    const Control& operator[](ControlId id) const { return shown.at(id); }
};

using ScriptedDialogs = ztest::ScriptedDialogs;

// The model on a simulated board (virtual time) in a folder of its own.
struct Model {
    ztest::ScratchFolder dir{"zandor-form"};
    std::unique_ptr<zandor::SimulatedBoard> board;
    RecordingView view;
    ScriptedDialogs dialogs;
    zandor::MemoryTrace trace;
    std::unique_ptr<zandor::form::TForm1> form;

    explicit Model(const std::string& boardOptions = "time=virtual",
                   const std::function<void(zandor::FormConfig&)>& adjust = {})
    {
        zandor::SimBoardOpened opened = zandor::SimulatedBoard::create(boardOptions);
        board = std::move(opened.board);
        if (!board)
            throw std::runtime_error(std::string(zandor::KindName(opened.failure->kind)) + " " + opened.failure->detail);
        zandor::FormConfig c;
        c.programDir = dir.dir();
        c.portIo = board.get();
        c.trace = &trace;
        c.dialogs = &dialogs;
        c.measureMhz = [] { return 2394.9; };
        c.contact = "zandor@example.org";
        if (adjust)
            adjust(c);
        form = std::make_unique<zandor::form::TForm1>(c, view);
        form->showAll();
        form->FormCreate();
    }
    zandor::form::TForm1& f() { return *form; }
    void click(ControlId id) { EXPECT_TRUE(form->click(id)); }
    // The Open command on a file written in the folder.
    void open(const std::string& name, const std::string& text)
    {
        std::ofstream(dir.file(name), std::ios::binary) << text;
        dialogs.openFiles.push_back(dir.file(name));
        click(ControlId::SpeedButton1);
    }
    bool enabled(ControlId id) const { return view[id].enabled; }
    std::vector<std::string> take()
    {
        auto s = std::move(dialogs.shown);
        dialogs.shown.clear();
        return s;
    }
};

// An image of `count` bytes from address 0.
inline std::string ImageOf(unsigned count)
{
    std::map<uint16_t, uint8_t> bytes;
    for (unsigned a = 0; a < count; ++a)
        bytes[static_cast<uint16_t>(a)] = static_cast<uint8_t>(a * 7 % 251);
    return ztest::HexImage(bytes, "\n");
}

} // namespace zf

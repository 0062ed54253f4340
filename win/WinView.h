#pragma once
// The programmer's window in Win32: a view of the window model
// (form/TForm1.h), drawn from the layout table (form/Layout.h). Every
// control is a child window whose id is kControlIdBase plus the model's
// index of it; the menu items carry the same ids. Clicks and menu commands
// go to the model, which runs the handler inside its error box.
#include <windows.h>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "form/Layout.h"
#include "form/TForm1.h"
#include "win/ControlIds.h"

namespace zandor::win {

class WinView : private form::FormView {
public:
    WinView(FormConfig config, HINSTANCE instance);
    ~WinView() override;
    WinView(const WinView&) = delete;
    WinView& operator=(const WinView&) = delete;

    HWND window() const { return hwnd_; }
    form::TForm1& model() { return *model_; }
    // Shows the window, then starts the model (its probe and start-up boxes).
    void start(int show);
    // Runs the message loop until the window is gone; the program's status.
    int run();
    // Runs `work` from the message loop, once the handler in hand returned.
    void post(std::function<void()> work) { later(std::move(work)); }

private:
    // form::FormView
    void showControl(form::ControlId id, const form::Control& control) override;
    void showTitle(const std::string& caption) override;
    void showText(const std::string& text, form::TextFont font) override;
    void blockInput(bool on, std::optional<form::ControlId> running) override;
    void breathe() override;
    void later(std::function<void()> work) override;
    void closeWindow() override;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

    void createControls();
    void createMenu();
    void layOut();   // places, sizes and fonts at the window's DPI
    void makeFonts();
    void freeFonts();
    int px(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }
    HFONT sansFont(int pixels, bool bold) const;
    void command(int id);
    void fire(form::ControlId id);
    void drawButton(const DRAWITEMSTRUCT& d);
    void sizeToText(form::ControlId id);
    void refreshMenuCaptions(size_t popup);
    void runLater();
    bool isUserInput(const MSG& m) const;
    bool owns(HWND h) const;

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    HWND view_ = nullptr;
    HWND tips_ = nullptr;
    HMENU menu_ = nullptr;
    std::array<HMENU, 4> popups_{};
    std::array<HWND, form::kControlCount> controls_{};
    std::array<form::Control, form::kControlCount> shown_{};
    std::array<form::AccessKey, form::kControlCount> keys_{};
    std::array<bool, form::kControlCount> hot_{};
    std::array<HBITMAP, 2 * 5> pictures_{};
    std::array<HFONT, form::kControlCount> fonts_{};
    HFONT windowFont_ = nullptr, tableFont_ = nullptr, listingFont_ = nullptr;
    int statusPixels_ = 0;
    form::TextFont textFont_ = form::TextFont::Table;
    HBRUSH silver_ = nullptr;
    int dpi_ = 96;
    bool blocked_ = false;
    std::optional<form::ControlId> running_;
    int handlerDepth_ = 0;
    long handlersDone_ = 0;
    std::deque<std::function<void()>> later_;
    std::unique_ptr<form::TForm1> model_;
};

} // namespace zandor::win

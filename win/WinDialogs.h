#pragma once
// The window's messages, questions and file dialogs in Win32: message
// boxes, a small input box of our own, and the system's open and save
// dialogs.
#include <windows.h>

#include <string>

#include "form/Dialogs.h"

namespace zandor::win {

class WinDialogs : public Dialogs {
public:
    explicit WinDialogs(std::string programName) : program_(std::move(programName)) {}
    void setOwner(HWND owner) { owner_ = owner; }

    void ShowMessage(const std::string& text) override;
    bool MessageDlg(const std::string& text, DlgType type) override;
    std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& initial) override;
    std::optional<std::string> OpenFile(const FileDialogSetup& setup) override;
    std::optional<std::string> SaveFile(const FileDialogSetup& setup) override;
    void ErrorBox(const std::string& text) override;

    // "Description (*.x)|*.x|...": the filter pairs as the file dialogs take them.
    static std::wstring FilterPairs(const std::string& filter);

private:
    std::optional<std::string> fileDialog(const FileDialogSetup& setup, bool save);

    std::string program_;
    HWND owner_ = nullptr;
};

} // namespace zandor::win

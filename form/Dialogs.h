#pragma once
#include <optional>
#include <string>

namespace zandor {

// Messages, questions and file dialogs of the window. The Qt implementation
// shows real boxes; tests use a scripted one that records every text and
// answers from a list. A "\r" in a text is a line break in the box.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    enum class DlgType { Warning, Error };
    struct FileDialogSetup {
        std::string filter;       // "Hex File (*.hex)|*.hex"
        std::string initialDir;
        std::string defaultExt;
    };

    virtual void ShowMessage(const std::string& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool MessageDlg(const std::string& text, DlgType type) = 0;
    // Input box with OK and Cancel; Cancel gives the initial text back.
    virtual std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& initial) = 0;
    virtual std::optional<std::string> OpenFile(const FileDialogSetup& setup) = 0;
    virtual std::optional<std::string> SaveFile(const FileDialogSetup& setup) = 0;
    // The error box for an error a command did not handle itself.
    virtual void ErrorBox(const std::string& text) = 0;
};

} // namespace zandor

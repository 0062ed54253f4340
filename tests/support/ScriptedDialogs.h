#pragma once
// Dialogs for the window's tests, the real window's and the model's alike:
// they record every text shown and answer questions, the input box and the
// file dialogs from lists.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form/Dialogs.h"

namespace ztest {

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

} // namespace ztest

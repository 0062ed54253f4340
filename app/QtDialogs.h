#pragma once
#include <QWidget>
#include "form/Dialogs.h"

namespace zandor {

// Real message boxes, input box and file dialogs.
class QtDialogs : public Dialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    void ShowMessage(const std::string& text) override;
    bool MessageDlg(const std::string& text, DlgType type) override;
    std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& initial) override;
    std::optional<std::string> OpenFile(const FileDialogSetup& setup) override;
    std::optional<std::string> SaveFile(const FileDialogSetup& setup) override;
    void ErrorBox(const std::string& text) override;

    // "Hex File (*.hex)|*.hex|All files (*)|*" as Qt name filters, one a pair.
    static QStringList qtFilters(const std::string& filter);

private:
    QWidget* parent_ = nullptr;
};

} // namespace zandor

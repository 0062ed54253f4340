#include "app/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace zandor {

namespace {

// A carriage return in a message starts a new line in the box.
QString boxText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString appTitle()
{
    return QApplication::applicationName();
}

} // namespace

void QtDialogs::ShowMessage(const std::string& text)
{
    QMessageBox::information(parent_, appTitle(), boxText(text), QMessageBox::Ok);
}

bool QtDialogs::MessageDlg(const std::string& text, DlgType type)
{
    QMessageBox box(type == DlgType::Error ? QMessageBox::Critical : QMessageBox::Warning,
                    type == DlgType::Error ? QStringLiteral("Error") : QStringLiteral("Warning"), boxText(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    return box.exec() == QMessageBox::Yes;
}

std::string QtDialogs::InputBox(const std::string& caption, const std::string& prompt, const std::string& initial)
{
    bool ok = false;
    const QString s = QInputDialog::getText(parent_, QString::fromStdString(caption), QString::fromStdString(prompt),
                                            QLineEdit::Normal, QString::fromStdString(initial), &ok);
    return ok ? s.toStdString() : initial;
}

QString QtDialogs::qtFilter(const std::string& filter)
{
    // "Description (*.x)|*.X": the pattern after the bar is the one that counts.
    const QString f = QString::fromStdString(filter);
    const int bar = f.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return f;
    QString description = f.left(bar);
    const QString pattern = f.mid(bar + 1);
    const int paren = description.indexOf(QLatin1Char('('));
    if (paren >= 0)
        description = description.left(paren).trimmed();
    QStringList patterns{pattern};
    if (pattern.toLower() != pattern)
        patterns << pattern.toLower();
    else if (pattern.toUpper() != pattern)
        patterns << pattern.toUpper();
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::optional<std::string> QtDialogs::OpenFile(const FileDialogSetup& setup)
{
    QFileDialog d(parent_, QString(), QString::fromStdString(setup.initialDir), qtFilter(setup.filter));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first().toStdString();
}

std::optional<std::string> QtDialogs::SaveFile(const FileDialogSetup& setup)
{
    QFileDialog d(parent_, QString(), QString::fromStdString(setup.initialDir), qtFilter(setup.filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setOption(QFileDialog::DontConfirmOverwrite, true);   // the window asks its own question
    d.setDefaultSuffix(QString::fromStdString(setup.defaultExt));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first().toStdString();
}

void QtDialogs::ErrorBox(const std::string& text)
{
    QMessageBox::critical(parent_, appTitle(), boxText(text), QMessageBox::Ok);
}

} // namespace zandor

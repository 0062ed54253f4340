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

QStringList QtDialogs::qtFilters(const std::string& filter)
{
    // "Description (*.x)|*.X|...": in each pair the patterns after the bar
    // (separated by ';') are the ones that count. File names on Linux have
    // case, so each pattern is offered in upper and lower case.
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    if (parts.size() < 2)
        return {QString::fromStdString(filter)};
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int paren = description.indexOf(QLatin1Char('('));
        if (paren >= 0)
            description = description.left(paren).trimmed();
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            for (const QString& p : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(p))
                    patterns << p;
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

std::optional<std::string> QtDialogs::OpenFile(const FileDialogSetup& setup)
{
    QFileDialog d(parent_, QString(), QString::fromStdString(setup.initialDir));
    d.setNameFilters(qtFilters(setup.filter));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first().toStdString();
}

std::optional<std::string> QtDialogs::SaveFile(const FileDialogSetup& setup)
{
    QFileDialog d(parent_, QString(), QString::fromStdString(setup.initialDir));
    d.setNameFilters(qtFilters(setup.filter));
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

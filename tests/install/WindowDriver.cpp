// Drives a zandor window from inside, for the test of the installed
// program: loaded with LD_PRELOAD, it waits for the window, fires the menu
// items and buttons named in $ZANDOR_DRIVE (object names, comma-separated)
// one after the other, and writes what the window shows before and after
// each to $ZANDOR_DRIVE_REPORT. A message box that opens is written down
// ("box: ...") and closed (a question gets No), but for the first one
// whose text holds $ZANDOR_DRIVE_HOLD: that one is written down as
// "held: ..." and left open (for a test that sends a signal while a box is
// up). An open-file dialog takes the file named in $ZANDOR_DRIVE_OPEN.
// $ZANDOR_DRIVE_TICK is the pause between two steps in ms (100 unless
// given); with $ZANDOR_DRIVE_TITLE set, each description ends with the
// window's caption. With $ZANDOR_DRIVE_STATES set, each description is
// instead the one the Windows window's driver writes (tests/wine/windows/
// WindowDriver.cpp): caption, labels, disabled, checked and hidden controls
// and the view; questions are then answered from $ZANDOR_DRIVE_ANSWERS
// (yes/no, comma-separated, No when none is left), the input boxes from
// $ZANDOR_DRIVE_INPUTS (texts, or <cancel>; Cancel when none is left) and
// the file dialogs from $ZANDOR_DRIVE_FILES in turn. The test reads the report.
#include <QAbstractButton>
#include <QCheckBox>
#include <QInputDialog>
#include <QMainWindow>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <chrono>
#include <memory>

#include "form/Controls.h"

namespace {

QWidget* Form()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form1") && w->isVisible())
            return w;
    return nullptr;
}

void Report(const QString& line)
{
    QFile f(qEnvironmentVariable("ZANDOR_DRIVE_REPORT"));
    if (f.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&f) << line << '\n';
}

// A window that never gets through its steps is given up after a minute of
// wall-clock time. Not a Qt timer of a minute: under the ppdev double the
// program's monotonic clock is the board's virtual clock, which a chip
// command's waits move on by many seconds at once.
void GiveUpAfterAMinute(std::chrono::system_clock::time_point began)
{
    QTimer::singleShot(1000, qApp, [began] {
        if (std::chrono::system_clock::now() - began < std::chrono::seconds(60)) {
            GiveUpAfterAMinute(began);
            return;
        }
        Report(QStringLiteral("timeout"));
        QCoreApplication::exit(3);
    });
}

// What the window shows: the chip label, the default-device item, the view,
// and the scratch files in $ZANDOR_DRIVE_WATCH.
void Describe(QWidget* form, const QString& when)
{
    auto* cpu = form->findChild<QLabel*>(QStringLiteral("cpu"));
    QString def12;
    for (QAction* a : form->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("Def12"))
            def12 = a->text().remove(QLatin1Char('&'));
    auto* view = form->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    const QStringList lines = view ? view->toPlainText().split(QLatin1Char('\n')) : QStringList();
    const QString watch = qEnvironmentVariable("ZANDOR_DRIVE_WATCH");
    const QStringList files = watch.isEmpty() ? QStringList() : QDir(watch).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    Report(when + QStringLiteral(": cpu=") + (cpu ? cpu->text().trimmed() : QString()) + QStringLiteral("|Def12=") +
           def12 + QStringLiteral("|lines=") + QString::number(lines.size()) + QStringLiteral("|first=") +
           lines.value(0) + QStringLiteral("|files=") + files.join(QLatin1Char(' ')) +
           (qEnvironmentVariableIsSet("ZANDOR_DRIVE_TITLE") ? QStringLiteral("|title=") + form->windowTitle()
                                                             : QString()));
}

// The description the Windows driver writes, field by field.
void DescribeStates(QWidget* form, const QString& when)
{
    auto text = [form](const char* name) {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(name));
        auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        return l ? l->text() : b ? b->text() : QString();
    };
    QString disabled, checked, hidden, bidi;
    for (const zandor::form::Control& c : zandor::form::DesignControls()) {
        const QString name = QString::fromLatin1(c.name.data(), static_cast<qsizetype>(c.name.size()));
        QAction* action = nullptr;
        for (QAction* a : form->findChildren<QAction*>())
            if (a->objectName() == name)
                action = a;
        if (auto* w = form->findChild<QWidget*>(name); w && !action) {
            if (!w->isEnabled())
                disabled += QLatin1Char(' ') + name;
            if (!w->isVisible())
                hidden += QLatin1Char(' ') + name;
            if (auto* box = qobject_cast<QCheckBox*>(w); box && box->isChecked())
                checked += QLatin1Char(' ') + name;
        } else if (action) {
            if (!action->isEnabled())
                disabled += QLatin1Char(' ') + name;
            if (action->isChecked())
                checked += QLatin1Char(' ') + name;
            if (name == QLatin1String("Disabled1"))
                bidi = action->text().remove(QLatin1Char('&'));
        }
    }
    auto* view = form->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    const QStringList lines = view ? view->toPlainText().split(QLatin1Char('\n')) : QStringList();
    Report(when + QStringLiteral(": title=") + form->windowTitle() + QStringLiteral("|cpu=") + text("cpu") +
           QStringLiteral("|size=") + text("Label4") + QStringLiteral("|status=") + text("StaticText2") +
           QStringLiteral("|cwv=") + text("Cwv") + QStringLiteral("|bidi=") + bidi + QStringLiteral("|disabled=") +
           disabled + QStringLiteral("|checked=") + checked + QStringLiteral("|hidden=") + hidden +
           QStringLiteral("|lines=") + QString::number(lines.size()) + QStringLiteral("|first=") + lines.value(0));
}

void DescribeAny(QWidget* form, const QString& when)
{
    if (qEnvironmentVariableIsSet("ZANDOR_DRIVE_STATES"))
        DescribeStates(form, when);
    else
        Describe(form, when);
}

// The next of a comma-separated list in an environment variable.
QString TakeNext(const char* variable)
{
    static QHash<QString, QStringList> lists;
    const QString key = QString::fromLatin1(variable);
    if (!lists.contains(key))
        lists[key] = qEnvironmentVariable(variable).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList& l = lists[key];
    return l.isEmpty() ? QString() : l.takeFirst();
}

bool Fire(QWidget* form, const QString& name)
{
    for (QAction* a : form->findChildren<QAction*>())
        if (a->objectName() == name) {
            a->trigger();
            return true;
        }
    if (auto* b = form->findChild<QAbstractButton*>(name)) {
        b->click();
        return true;
    }
    return false;
}

void CloseBoxes()
{
    const bool states = qEnvironmentVariableIsSet("ZANDOR_DRIVE_STATES");
    if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()); input && states) {
        Report(QStringLiteral("input: ") + input->windowTitle() + QStringLiteral(": ") + input->labelText() +
               QStringLiteral(" [") + input->textValue() + QStringLiteral("]"));
        const QString text = TakeNext("ZANDOR_DRIVE_INPUTS");
        if (text.isEmpty() || text == QLatin1String("<cancel>")) {
            input->reject();
        } else {
            input->setTextValue(text);
            input->accept();
        }
        return;
    }
    if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        const QString name = states ? TakeNext("ZANDOR_DRIVE_FILES") : qEnvironmentVariable("ZANDOR_DRIVE_OPEN");
        Report(QStringLiteral("file dialog: ") + name);
        if (name.isEmpty()) {
            files->reject();
        } else {
            // Typed into the name field, as a user would: the dialog checks
            // and takes it at once, whatever its folder view has loaded.
            if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(name);
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        }
        return;
    }
    static QMessageBox* held = nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (box == held)
            return;
        const QString text = box->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString hold = qEnvironmentVariable("ZANDOR_DRIVE_HOLD");
        if (!held && !hold.isEmpty() && text.contains(hold)) {
            held = box;
            Report(QStringLiteral("held: ") + text);
            return;
        }
        if (states && box->button(QMessageBox::Yes)) {
            const bool yes = TakeNext("ZANDOR_DRIVE_ANSWERS") == QLatin1String("yes");
            Report(QStringLiteral("question: ") + text + (yes ? QStringLiteral(" -> Yes") : QStringLiteral(" -> No")));
            box->done(yes ? QMessageBox::Yes : QMessageBox::No);
            return;
        }
        Report(QStringLiteral("box: ") + text);
        box->done(QMessageBox::Ok);
    }
}

void Run()
{
    const int tick = qEnvironmentVariableIsSet("ZANDOR_DRIVE_TICK") ? qEnvironmentVariableIntValue("ZANDOR_DRIVE_TICK") : 100;
    auto* watchdog = new QTimer(qApp);
    QObject::connect(watchdog, &QTimer::timeout, qApp, CloseBoxes);
    watchdog->start(tick < 100 ? tick / 2 + 1 : 50);
    GiveUpAfterAMinute(std::chrono::system_clock::now());

    auto steps = std::make_shared<QStringList>(
        qEnvironmentVariable("ZANDOR_DRIVE").split(QLatin1Char(','), Qt::SkipEmptyParts));
    auto* ticker = new QTimer(qApp);
    QObject::connect(ticker, &QTimer::timeout, qApp, [steps, ticker] {
        QWidget* form = Form();
        if (!form || QApplication::activeModalWidget())
            return;
        static bool started = false;
        if (!started) {
            started = true;
            DescribeAny(form, QStringLiteral("start"));
        }
        if (steps->isEmpty()) {
            ticker->stop();
            return;
        }
        const QString step = steps->takeFirst();
        if (!Fire(form, step)) {
            Report(QStringLiteral("no such control: ") + step);
            QCoreApplication::exit(3);
            return;
        }
        if (step != QLatin1String("Exit1") && step != QLatin1String("exit"))
            DescribeAny(form, step);
    });
    ticker->start(tick);
}

void Start()
{
    QTimer::singleShot(0, qApp, Run);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)

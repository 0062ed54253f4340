// zandor and zandor2: the same window, built twice; they differ only in the
// timing profile given to it.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/QtDialogs.h"
#include "app/TForm1.h"
#include "app/WindowGone.h"
#include "app/WindowStart.h"
#include "words/FailureWords.h"
#include "platform/StopSignals.h"
#include "backends/PortFactory.h"
#include "words/PortWords.h"

// ZANDOR_PROGRAM_NAME, ZANDOR_SHORT_TIMING and ZANDOR_CONTACT come from the
// build (each window program is this file compiled with its own).

namespace {

// Until the Qt application stands, Qt's messages are held back: when it
// cannot reach a display after all (DISPLAY names a server that is not
// there), its fatal message would end the program with an abort and a hint
// to reinstall; one line of our own says what is wrong instead.
std::vector<std::string>* heldMessages = nullptr;

void HoldStartMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        const std::string line = zandor::NoDisplayLine(
            ZANDOR_PROGRAM_NAME, display.empty() ? "cannot open a display to show the window on"
                                                 : "cannot open the display " + display + " to show the window on");
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        std::_Exit(2);
    }
    if (heldMessages)
        heldMessages->push_back(message.toStdString());
}

// A stop signal (Ctrl-C, kill, a closed terminal) ends the window whatever
// it is doing. A box that is up is answered as if closed: a question during
// a run with "No", which ends the run through the closing sequence; the run
// itself stops at its next stop point, and guarded() closes the window once
// the board is idle. With no run, the window closes at once. The signal's
// pipe stays readable, so this comes again at every turn of the event loop
// until the window is gone: a box that opens after the signal (the closing
// message of the run in hand) is closed too.
void EndOnSignal(zandor::TForm1* form)
{
    for (int i = 0; i < 16; ++i) {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
    }
    if (form && !form->commandRunning() && form->isVisible())
        form->close();
}

} // namespace

int main(int argc, char** argv)
{
    // The options first: an error, help and version need no display.
    const std::vector<std::string> args = zandor::WithoutQtOptions(std::vector<std::string>(argv + 1, argv + argc));
    zandor::AppOptions options;
    if (const std::optional<zandor::Failure> refused = zandor::ParseAppOptions(args, options)) {
        const std::string error = zandor::FailureText(*refused, zandor::FaultReader::Window);
        std::fprintf(stderr, "%s: %s\n%s", ZANDOR_PROGRAM_NAME, error.c_str(),
                     zandor::AppUsage(ZANDOR_PROGRAM_NAME).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(zandor::AppUsage(ZANDOR_PROGRAM_NAME).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", ZANDOR_PROGRAM_NAME, ZANDOR_VERSION);
        return 0;
    }
    if (const std::string why = zandor::NoDisplayReason(std::vector<std::string>(argv + 1, argv + argc));
        !why.empty()) {
        std::fprintf(stderr, "%s\n", zandor::NoDisplayLine(ZANDOR_PROGRAM_NAME, why).c_str());
        return 2;
    }

    std::vector<std::string> held;
    heldMessages = &held;
    qInstallMessageHandler(HoldStartMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    heldMessages = nullptr;
    for (const auto& m : held)
        std::fprintf(stderr, "%s\n", m.c_str());
    QApplication::setApplicationName(QStringLiteral(ZANDOR_PROGRAM_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZANDOR_VERSION));

    auto say = [](const std::string& line) {
        std::fprintf(stderr, "%s: %s\n", ZANDOR_PROGRAM_NAME, line.c_str());
        std::fflush(stderr);
    };
    // A trace, dump or log that cannot be written ends the program before
    // the board is touched: on standard error and in a box, since a window
    // program is often started without a terminal.
    auto refuse = [&say](const std::string& text) {
        say(text);
        QMessageBox::critical(nullptr, QStringLiteral(ZANDOR_PROGRAM_NAME), QString::fromStdString(text));
        return 2;
    };
    zandor::QtDialogs dialogs;
    zandor::WindowStart start =
        zandor::StartWindow(options, {ZANDOR_PROGRAM_NAME, ZANDOR_SHORT_TIMING != 0, ZANDOR_CONTACT, say}, dialogs);
    if (!start.refusal.empty())
        return refuse(start.refusal);
    zandor::PortChoice& port = start.port;
    zandor::FormConfig& config = start.config;

    // Watched before the window is made: the start-up's own boxes (the
    // pull-up warning, a port that could not be opened) give way to a signal too.
    zandor::InstallStopSignals();
    zandor::TForm1* shown = nullptr;
    QSocketNotifier stop(zandor::StopSignalFd(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [&shown] { EndOnSignal(shown); });
    zandor::TForm1 form(config);
    dialogs.setParent(&form);
    // Ended by a signal: the shell learns which (130 for Ctrl-C, 143 for
    // kill), as from zandor-cli.
    if (const int sig = zandor::StopSignal())
        return 128 + sig;   // ended during the start-up: the board was left as the probe left it
    shown = &form;
    form.show();
    // A file named on the command line is opened as Open opens it, once the
    // window stands (its boxes belong over it).
    if (!options.file.empty())
        QTimer::singleShot(0, &form, [&form, &options] {
            if (zandor::StopSignal() == 0)
                form.openAtStart(options.file);
        });
    // A window destroyed under the program ends it as a stop signal would.
    zandor::WatchForDestroyedWindow(form, [] { std::raise(SIGTERM); });
    const int status = QApplication::exec();
    if (const std::string problem = zandor::FailuresText(port.io->finish(), zandor::FaultReader::Cli);
        !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", ZANDOR_PROGRAM_NAME, problem.c_str());
        return 2;
    }
    if (const int sig = zandor::StopSignal())
        return 128 + sig;
    return status;
}

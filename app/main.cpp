// zandor and zandor2: the same window, built twice; they differ only in the
// timing profile given to it.
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <memory>

#include "app/AppOptions.h"
#include "app/QtDialogs.h"
#include "app/TForm1.h"
#include "image/RunAndWait.h"
#include "image/StatePaths.h"
#include "port/StopSignals.h"
#include "port/Trace.h"
#include "sim/PortFactory.h"

#ifndef ZANDOR_PROGRAM_NAME
#define ZANDOR_PROGRAM_NAME "zandor"
#endif
#ifndef ZANDOR_CONTACT
#define ZANDOR_CONTACT "zandor@users.noreply.github.com"
#endif

int main(int argc, char** argv)
{
    // Help and version need no display.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(zandor::AppUsage(ZANDOR_PROGRAM_NAME).c_str(), stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("%s %s\n", ZANDOR_PROGRAM_NAME, ZANDOR_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(ZANDOR_PROGRAM_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZANDOR_VERSION));

    std::vector<std::string> args;
    for (const QString& a : QApplication::arguments().mid(1))
        args.push_back(a.toStdString());
    zandor::AppOptions options;
    std::string error;
    if (!zandor::ParseAppOptions(args, options, &error)) {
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

    std::unique_ptr<zandor::FileTrace> trace;
    if (!options.trace.empty()) {
        trace = std::make_unique<zandor::FileTrace>(options.trace);
        if (!trace->ok()) {
            std::fprintf(stderr, "%s: cannot write the trace file %s\n", ZANDOR_PROGRAM_NAME, options.trace.c_str());
            return 2;
        }
    }

    zandor::PortChoice port;
    if (!zandor::OpenPortSpec(options.port, options.vcd, true, port, &error)) {
        std::fprintf(stderr, "%s: --port %s: %s\n", ZANDOR_PROGRAM_NAME, options.port.c_str(), error.c_str());
        return 2;
    }
    std::string startupProblem;
    if (!port.problem.empty()) {
        std::fprintf(stderr, "%s: %s; running on the simulated board\n", ZANDOR_PROGRAM_NAME, port.problem.c_str());
        if (port.tellUser)
            startupProblem = port.problem + "\rThe program runs on the simulated board.";
    }

    zandor::QtDialogs dialogs;
    zandor::FormConfig config;
    config.programDir = zandor::ExecutableDir();
    config.places = zandor::ResolveStatePaths(config.programDir, zandor::StateEnvironment::FromProcess());
    config.profile = ZANDOR_SHORT_TIMING ? &zandor::kShortTiming : &zandor::kStandardTiming;
    config.portIo = port.io.get();
    config.trace = trace.get();
    config.dialogs = &dialogs;
    config.contact = ZANDOR_CONTACT;
    config.startupProblem = startupProblem;

    zandor::InstallStopSignals();
    zandor::TForm1 form(config);
    dialogs.setParent(&form);
    // A signal while the window waits closes it; during a chip command the
    // command stops first, with the board left idle, and then the window closes.
    QSocketNotifier stop(zandor::StopSignalFd(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &form, [&form] {
        if (!form.commandRunning())
            form.close();
    });
    form.show();
    return QApplication::exec();
}

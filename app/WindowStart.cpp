#include "app/WindowStart.h"

#include "chip/TimingProfile.h"
#include "platform/RunAndWait.h"
#include "platform/StatePaths.h"
#include "port/Timing.h"
#include "words/FailureWords.h"
#include "words/PortWords.h"

namespace zandor {

WindowStart StartWindow(const AppOptions& options, const WindowProgram& program, Dialogs& dialogs)
{
    WindowStart s;
    if (!options.trace.empty()) {
        s.trace = std::make_unique<FileTrace>(options.trace);
        if (!s.trace->ok()) {
            s.refusal = FailureText(*s.trace->openError(), FaultReader::Window);
            return s;
        }
    }
    // The clock is measured (half a second) before the port is opened: from
    // its claim until the program's first access a parallel port stands at
    // the kernel's idle control value 0x0C, on this board PROG low.
    const double mhz = MeasureCpuMhz();
    s.port = OpenPortSpec(options.port, options.vcd, true);
    if (s.port.failure) {
        s.refusal = FailureText(*s.port.failure, FaultReader::Window);
        return s;
    }
    std::string startupProblem;
    if (s.port.fellBackFrom) {
        program.say(FellBackLine(*s.port.fellBackFrom));
        startupProblem = FellBackBoxText(*s.port.fellBackFrom);
    }

    FormConfig& c = s.config;
    c.programDir = ExecutableDir();
    c.places = ResolveStatePaths(c.programDir, StateEnvironment::FromProcess());
    c.profile = program.shortTiming ? &kShortTiming : &kStandardTiming;
    c.portIo = s.port.io.get();
    c.measureMhz = [mhz] { return mhz; };
    c.trace = s.trace.get();
    c.dialogs = &dialogs;
    c.contact = program.contact;
    c.startupProblem = startupProblem;
    c.simulatedBoard = s.port.simulated;
    c.programName = program.name;
    c.tellStop = program.say;
    return s;
}

} // namespace zandor

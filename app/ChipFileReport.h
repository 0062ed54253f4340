#pragma once
// The simulated board keeps its chip in a file (file=PATH). When that file
// cannot be saved, the window says so in an error box, shown once the
// command that changed the chip has ended: the chip the user sees after the
// command is not the one the next run will find.
class QObject;

namespace zandor {

class Dialogs;
class PortIo;

// Does nothing on a backend that keeps nothing. `context` lives as long as
// the window; the box is shown from its event loop.
void ReportChipFileFailures(PortIo* io, QObject* context, Dialogs& dialogs);

} // namespace zandor

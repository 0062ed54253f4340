#include "app/ChipFileReport.h"

#include <QObject>
#include <QPointer>
#include <memory>

#include "form/Dialogs.h"
#include "port/PortIo.h"
#include "words/FailureWords.h"

namespace zandor {

void ReportChipFileFailures(PortIo* io, QObject* context, Dialogs& dialogs)
{
    if (!io)
        return;
    // The failure comes in the middle of the command's port traffic (when
    // the 12 V go off); the box waits for the command to end, and one box
    // tells of any number of failed saves of the same command.
    auto pending = std::make_shared<bool>(false);
    QPointer<QObject> window(context);
    io->onKeepFailure([window, pending, &dialogs](const Failure& failure) {
        if (*pending || !window)
            return;
        *pending = true;
        const std::string text = FailureText(failure, FaultReader::Window);
        QMetaObject::invokeMethod(
            window.data(),
            [pending, &dialogs, text] {
                *pending = false;
                dialogs.ErrorBox(text);
            },
            Qt::QueuedConnection);
    });
}

} // namespace zandor

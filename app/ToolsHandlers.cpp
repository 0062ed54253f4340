// Test Port, the information box and the exit commands.
#include <QString>

#include "app/ResistorAdvice.h"
#include "app/TForm1.h"
#include "base/Errors.h"

namespace zandor {

void TForm1::Test1Click()
{
    port().SetControl(0x27);   // data lines released, so the user can measure the current
    const std::string reading = config_.dialogs->InputBox(kTestCaption, kTestPrompt, "");
    const ResistorAdvice advice = AdviseResistor(reading);
    for (const auto& m : advice.messages)
        config_.dialogs->ShowMessage(m);
    if (!advice.error.empty())
        throw CommandError(advice.error);
    port().SetControl(0x27);
}

void TForm1::Info2Click()
{
    const QString mhz = QString::number(timing.shownMhz(profile().unit), 'g', 15);
    const std::string text = "Your CPU speed is: " + mhz.toStdString() + " MHz." + "\r\r" + "LPT mode is " +
                             (state.BidiMode == 1 ? "Bidirectional" : "SPP (Normal)") + "." + "\r\r" +
                             "Port: " + config_.portIo->describe() + "\r\r" + "       Mail to " + config_.contact + " ";
    config_.dialogs->ShowMessage(text);
}

void TForm1::exitClick()
{
    Exit1Click();
}

void TForm1::Exit1Click()
{
    port().SetControlDrive(0x07);   // the PC drives the data lines again
    removeFile("temxyzbg.hex");
    removeFile("temxyzbg.d51");
    removeScratchFolder();
    close();
}

} // namespace zandor

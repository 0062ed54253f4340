// Test Port, the information box and the exit commands.
#include <cstdio>

#include "form/ResistorAdvice.h"
#include "form/TForm1.h"

namespace zandor::form {

void TForm1::Test1Click()
{
    port().SetControl(0x27);   // data lines released, so the user can measure the current
    const std::string reading = dialogs().InputBox(kTestCaption, kTestPrompt, "");
    const ResistorAdvice advice = AdviseResistor(reading);
    for (const auto& m : advice.messages)
        dialogs().ShowMessage(m);
    if (!advice.error.empty()) {
        // The arithmetic error of the reading, in the error box as the
        // window's other errors; the port is left as it is.
        dialogs().ErrorBox(advice.error);
        return;
    }
    port().SetControl(0x27);
}

void TForm1::Info2Click()
{
    // The framework's general format: a whole number without decimals.
    char mhz[40];
    std::snprintf(mhz, sizeof mhz, "%.15g", timing.shownMhz(profile().unit));
    const std::string text = "Your CPU speed is: " + std::string(mhz) + " MHz." + "\r\r" + "LPT mode is " +
                             (state.BidiMode == 1 ? "Bidirectional" : "SPP (Normal)") + "." + "\r\r" +
                             "Port: " + config_.portIo->describe() + "\r\r" + "       Mail to " + config_.contact + " ";
    dialogs().ShowMessage(text);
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
    view_.closeWindow();
}

} // namespace zandor::form

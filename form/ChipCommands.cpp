// Clear, Write, Read, Verify, Lock and Clear-Write-Verify: the window's side
// of the chip commands (captions, enabling, messages). The order of a run,
// its shared cells and the board sequences live in chip/ (ChipStation).
#include "form/Messages.h"
#include "form/TForm1.h"
#include "image/IntelHexBytes.h"
#include "platform/StopSignals.h"
#include "image/ChipPlan.h"
#include "words/ChipWords.h"
#include "words/FailureWords.h"

namespace zandor::form {

// What the window does while a chip command runs. Write, Read and Verify
// show what runs on their button and block the window's input; the window
// keeps its look and repaints between records.
class TForm1::CommandView : public CommandUi {
public:
    explicit CommandView(TForm1& form) : f(form) {}

    // The text that was checked, for the view when its file has gone.
    std::vector<std::string> checked;
    // Write and Verify: the view shows the walk's progress, losing the line
    // of each record as it is done (the end line stays).
    bool walksView = false;
    // A read-out in hand: the view shows its records as they come.
    const ByteMap* reading = nullptr;

    void stageBegins(Stage stage) override
    {
        f.runningStage_ = stage;
        f.stageRun_ = stage;
        if (stage == Stage::Write)
            start(ControlId::write, FormEvent::WriteStarts, "WRITING ...");
        else if (stage == Stage::Verify)
            start(ControlId::verify, FormEvent::VerifyStarts, "Checking ...");
    }

    // The image the walk takes: the text as it was checked, and its lines
    // leave the view as their records are done.
    void walk(const ImageText& text)
    {
        checked.assign(text.lines().begin(), text.lines().end());
        walksView = true;
    }

    void progress(Stage stage, uint32_t, uint32_t) override
    {
        if ((stage == Stage::Write || stage == Stage::Verify) && walksView)
            f.image.removeFirstLine();
        if (stage == Stage::Read && reading)
            f.showReadOut(*reading, false);
        f.syncView();
        f.view_.breathe();
    }

    bool mismatch(uint16_t address, uint8_t chipByte, uint8_t fileByte) override
    {
        f.syncView();
        return f.dialogs().MessageDlg(MismatchMessage(address, chipByte, fileByte), Dialogs::DlgType::Error);
    }

    // The stage's closing message comes after the view is back and before
    // the controls are; inside Clear-Write-Verify the run has one of its own.
    void stageEnds(Stage stage, const StageEnd& end) override
    {
        const bool single = f.state.CwvRunning == 0;
        switch (stage) {
        case Stage::Write:
            reloadView();
            f.setCaption(ControlId::write, "Write Chip");
            if (end.completed && single)
                f.dialogs().ShowMessage(kFileWasBurn);
            break;
        case Stage::Verify:
            reloadView();
            // The verdict comes only when the walk reached the end of a
            // record: a No in the middle of one ends the run without it.
            if (end.completed && end.reachedEnd && single)
                f.dialogs().ShowMessage(end.differs ? kVerifyNotCorrect : kCheckSuccessful);
            break;
        case Stage::Read:
            if (end.completed && reading)
                f.showReadOut(*reading, true);
            f.syncView();
            f.view_.blockInput(false, std::nullopt);
            f.apply(FormEvent::ReadEnds);
            if (!end.completed)
                f.setCaption(ControlId::read, "Read Chip");
            break;
        default:
            break;
        }
    }

    // A signal asked the program to end: the run stops after the byte in
    // hand, with the board left idle, and the window closes.
    bool stopRequested() override { return StopSignal() != 0; }

    void stageClosed(Stage stage, bool completed) override
    {
        if (stage == Stage::Write) {
            f.view_.blockInput(false, std::nullopt);
            f.apply(FormEvent::WriteEnds);
            if (completed && f.state.BidiMode == 1)
                f.apply(FormEvent::WriteCompletedReadingBack);
        } else if (stage == Stage::Verify) {
            f.view_.blockInput(false, std::nullopt);
            f.apply(FormEvent::VerifyEnds);
            f.setCaption(ControlId::verify, "Verify Chip");
        }
        f.runningStage_.reset();
    }

private:
    void start(ControlId button, FormEvent event, const char* caption)
    {
        f.setCaption(button, caption);
        f.apply(event);
        f.view_.blockInput(true, button);
    }

    // After a walk the view shows the image file again; when the file has
    // gone, the text that was checked (and programmed or compared).
    void reloadView()
    {
        try {
            f.image.loadFile(f.ImageFile);
        } catch (const FailureError&) {
            if (!checked.empty())
                f.image.setLines(checked);
        }
        f.syncView();
    }

    TForm1& f;
};

void TForm1::showReadOut(const ByteMap& bytes, bool complete)
{
    if (complete) {
        image.setLines(IntelHexLines(bytes));
        return;
    }
    // While the read runs (into an emptied view, from address 0 up): the
    // records read whole so far, without the end record; each call adds
    // the ones read since the last.
    for (size_t record = image.lineCount(); record < bytes.count() / 16; ++record) {
        uint8_t data[16];
        for (uint32_t i = 0; i < 16; ++i)
            data[i] = bytes.at(static_cast<uint32_t>(record * 16 + i));
        image.appendLine(IntelHexRecord(static_cast<uint32_t>(record * 16), data));
    }
}

// The chip type in the socket; with none chosen the user is told and the
// command does nothing.
const DevicePart* TForm1::partOrRefuse()
{
    if (!part_)
        dialogs().ShowMessage(kSelectProcessor);
    return part_;
}

void TForm1::clearClick()
{
    if (const DevicePart* part = partOrRefuse()) {
        CommandView view(*this);
        station_->erase(*part, view);
        dialogs().ShowMessage(ChipClearMessage(std::string(part->name)));
    }
}

// Write, Verify and Clear-Write-Verify walk the image in the view. A text
// the walk would stop on (a listing, a refused file) is refused before any
// byte reaches the board; for Clear-Write-Verify before the erase, which
// would otherwise leave the chip empty.
void TForm1::walkImage(const std::function<void(const DevicePart&, const ByteSegments&, CommandView&)>& run)
{
    const DevicePart* part = partOrRefuse();
    if (!part)
        return;
    // A refusal (FailureError) goes to the window's error box (guarded);
    // no byte has reached the board then.
    const ByteSegments bytes = PlanForChip(image, *part);
    CommandView view(*this);
    view.walk(image);
    run(*part, bytes, view);
}

void TForm1::writeClick()
{
    walkImage([this](const DevicePart& part, const ByteSegments& bytes, CommandView& view) {
        station_->write(part, bytes, view);
    });
}

void TForm1::readClick()
{
    const DevicePart* part = partOrRefuse();
    if (!part)
        return;
    setCaption(ControlId::read, "Reading...");
    setTitle("noname");
    setCodeSize(part->memory);
    setStatus(" IntelHex File", Colour::Black);
    image.clear();
    syncView();
    apply(FormEvent::ReadStarts);
    view_.blockInput(true, ControlId::read);
    CommandView view(*this);
    ByteMap readOut;
    view.reading = &readOut;
    station_->read(*part, readOut, view);

    apply(FormEvent::ReadDone);
    ProgramDir = config_.programDir;
    removeFile("temxyzbg.d51");
    try {
        image.saveFile(scratchFile("temxyzbg.hex"));
    } catch (...) {
        setCaption(ControlId::read, "Read Chip");   // the read itself is done
        throw;
    }
    ImageFile = scratchFile("temxyzbg.hex");
    setCaption(ControlId::read, "Read Chip");
}

void TForm1::verifyClick()
{
    walkImage([this](const DevicePart& part, const ByteSegments& bytes, CommandView& view) {
        station_->verify(part, bytes, view);
    });
}

void TForm1::lockClick()
{
    if (const DevicePart* part = partOrRefuse()) {
        CommandView view(*this);
        dialogs().ShowMessage(LockMessage(station_->lock(*part, control(ControlId::l1).checked,
                                                         control(ControlId::l2).checked,
                                                         control(ControlId::l3).checked, view)));
    }
}

void TForm1::CwvClick()
{
    walkImage([this](const DevicePart& part, const ByteSegments& bytes, CommandView& view) {
        const CwvOutcome outcome = station_->clearWriteVerify(part, bytes, view);
        // A verification that found a differing byte (or was stopped at one)
        // is not a completed task: the chip does not hold the file.
        dialogs().ShowMessage(outcome.verified && outcome.verify.differs ? kVerifyNotCorrect : kTaskComplete);
    });
}

} // namespace zandor::form

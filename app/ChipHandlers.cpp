// Clear, Write, Read, Verify, Lock and Clear-Write-Verify: the window's side
// of the chip commands (captions, enabling, messages); the board sequences
// live in chip/.
#include <QApplication>
#include <cstdio>

#include "app/TForm1.h"
#include "chip/Messages.h"

namespace zandor {

// Write, Read and Verify disable the whole window while they run and take
// no input; the window repaints between records.
struct TForm1::Busy {
    explicit Busy(TForm1& f) : form(f) { ++form.running_; }
    ~Busy() { --form.running_; }
    TForm1& form;
};

// The chip type in the socket; with none chosen the user is told and the
// command does nothing.
const DevicePart* TForm1::partOrRefuse()
{
    const DevicePart* part = FindDevicePart(cpu->text().toStdString());
    if (!part)
        config_.dialogs->ShowMessage(kSelectProcessor);
    return part;
}

// Write and Verify: the button shows what runs, and the whole window is
// disabled until the command ends.
void TForm1::startRun(QToolButton* button, const QString& caption)
{
    button->setText(caption);
    button->setEnabled(false);
    setEnabled(false);
}

// Runs a walk of the image text, then loads the view again from the image
// file. A walk or a reload that stops on an error ends like a normal end
// (the view loaded again where possible, the controls restored, no
// Clear-Write-Verify left running) before the error is shown.
void TForm1::walkThenReload(const std::function<void()>& walk, const std::function<void()>& restore)
{
    try {
        walk();
        loadViewFromImageFile();
    } catch (...) {
        try {
            loadViewFromImageFile();
        } catch (...) {
            syncView();
        }
        restore();
        state.CwvRunning = 0;
        state.VerifyFailed = 0;
        throw;
    }
}

void TForm1::clearClick()
{
    const DevicePart* part = partOrRefuse();
    if (!part)
        return;
    ChipContext ctx = chipContext();
    EraseChip(ctx, *part);
    if (state.CwvRunning == 0)
        config_.dialogs->ShowMessage(ChipClearMessage(cpu->text().toStdString()));
}

void TForm1::writeClick()
{
    state.CounterLow = 0;
    state.CounterHigh = 0;
    const DevicePart* part = partOrRefuse();
    if (!part)
        return;
    ChipContext ctx = chipContext();
    // A text the walk would stop on (a listing, a refused file) is refused
    // before any byte reaches the board.
    DryRunProgram(ctx, *part, image);

    startRun(write, QStringLiteral("WRITING ..."));
    Busy busy(*this);
    auto restore = [this] {
        write->setText(QStringLiteral("Write Chip"));
        state.CounterLow = 0;
        state.CounterHigh = 0;
        setEnabled(true);
        write->setEnabled(true);
    };
    walkThenReload([&] { ProgramImage(ctx, *part, image, walkHooks()); }, restore);
    write->setText(QStringLiteral("Write Chip"));
    state.CounterLow = 0;
    state.CounterHigh = 0;
    if (state.CwvRunning == 0)
        config_.dialogs->ShowMessage(kFileWasBurn);
    setEnabled(true);
    write->setEnabled(true);
    if (state.BidiMode == 1) {
        Ve->setEnabled(true);
        verify->setEnabled(true);
    }
}

void TForm1::readClick()
{
    const DevicePart* part = partOrRefuse();
    if (!part)
        return;
    read->setText(QStringLiteral("Reading..."));
    setWindowTitle(QStringLiteral("noname"));
    Label4->setText(QString::number(part->memory));
    Label4->adjustSize();
    setStatus(QStringLiteral(" IntelHex File"), Qt::black);
    image.clear();
    syncView();
    read->setEnabled(false);
    setEnabled(false);
    {
        Busy busy(*this);
        ChipContext ctx = chipContext();
        try {
            ReadChip(ctx, *part, image, walkHooks());
        } catch (...) {
            syncView();
            setEnabled(true);
            read->setEnabled(true);
            read->setText(QStringLiteral("Read Chip"));
            throw;
        }
        syncView();
        setEnabled(true);
        read->setEnabled(true);
    }
    Save1->setEnabled(true);
    save->setEnabled(true);
    Hex->setEnabled(false);
    Hexa1->setEnabled(false);
    Disa->setEnabled(true);
    dis51->setEnabled(true);
    ProgramDir = config_.programDir;
    removeFile("temxyzbg.d51");
    try {
        image.saveFile(ProgramDir + "temxyzbg.hex");
    } catch (...) {
        read->setText(QStringLiteral("Read Chip"));   // the read itself is done
        throw;
    }
    ImageFile = ProgramDir + "temxyzbg.hex";
    read->setText(QStringLiteral("Read Chip"));
}

void TForm1::verifyClick()
{
    const DevicePart* part = partOrRefuse();
    if (!part)
        return;
    ChipContext ctx = chipContext();
    DryRunVerify(ctx, *part, image);

    startRun(verify, QStringLiteral("Checking ..."));
    Busy busy(*this);
    state.CounterLow = 0;
    state.CounterHigh = 0;
    WalkHooks hooks = walkHooks();
    hooks.mismatch = [this](uint16_t address, uint8_t chipByte, uint8_t fileByte) {
        syncView();
        return config_.dialogs->MessageDlg(MismatchMessage(address, chipByte, fileByte), Dialogs::DlgType::Error);
    };
    auto restore = [this] {
        setEnabled(true);
        state.VerifyFailed = 0;
        verify->setEnabled(true);
        verify->setText(QStringLiteral("Verify Chip"));
    };
    int64_t count = 0;
    walkThenReload([&] { count = VerifyImage(ctx, *part, image, hooks); }, restore);
    if (count == 0 && state.CwvRunning == 0)
        config_.dialogs->ShowMessage(state.VerifyFailed == 0 ? kCheckSuccessful : kVerifyNotCorrect);
    restore();
}

void TForm1::lockClick()
{
    const DevicePart* part = partOrRefuse();
    if (!part)
        return;
    ChipContext ctx = chipContext();
    // A tick in the hidden third box counts only on the 40-pin types.
    const LockResult r = LockChip(ctx, *part, l1->isChecked(), l2->isChecked(), l3->isChecked() && part->hasLockBit3());
    if (!r.anyBit)
        config_.dialogs->ShowMessage(kNoLockBit);
    else
        config_.dialogs->ShowMessage(r.message);
}

void TForm1::CwvClick()
{
    const DevicePart* part = partOrRefuse();
    if (!part)
        return;
    // Erasing the chip and then failing to program it would leave it empty:
    // a text the walks would stop on is refused before the erase.
    {
        ChipContext ctx = chipContext();
        DryRunProgram(ctx, *part, image);
    }
    state.CwvRunning = 1;
    try {
        clearClick();
        writeClick();
        if (state.BidiMode == 1)
            verifyClick();
    } catch (...) {
        state.CwvRunning = 0;
        throw;
    }
    config_.dialogs->ShowMessage(kTaskComplete);
    state.CwvRunning = 0;
}

} // namespace zandor

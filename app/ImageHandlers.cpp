// Open, Save, and the disassembly and hex views.
#include <filesystem>

#include "app/FileDialogStart.h"
#include "app/TForm1.h"
#include "base/Errors.h"
#include "image/IntelHexCheck.h"
#include "platform/RunAndWait.h"
#include "image/SaveName.h"

namespace zandor {

void TForm1::resetLoader()
{
    loader.Checksum = 0x10000;
    loader.ByteTotal = 0;
}

void TForm1::SpeedButton1Click()
{
    resetLoader();
    Dialogs::FileDialogSetup setup;
    setup.filter = OpenDialogFilter();
    setup.initialDir = dialogStart_.folder();
    const auto chosen = config_.dialogs->OpenFile(setup);
    if (!chosen)
        return;
    openChosen(*chosen);
}

void TForm1::openAtStart(const std::string& path)
{
    guarded([this, &path] {
        resetLoader();
        // The dialog gives a full path; so does a name given relative to
        // the folder the program was started in.
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(path, ec);
        openChosen(ec ? path : full.lexically_normal().string());
    });
}

void TForm1::openChosen(const std::string& chosen)
{
    dialogStart_.used(chosen);
    ImageFile = chosen;
    image.loadFile(ImageFile);   // shown when the check has something to say, or when it is done
    Disa->setEnabled(true);
    dis51->setEnabled(true);
    Hex->setEnabled(false);
    Hexa1->setEnabled(false);
    setTitle(QString::fromStdString(ImageFile));

    // Each message is shown while the line it is about leads the view.
    const HexCheckResult r = CheckImage(image, loader, [this](const std::string& message) {
        syncView();
        config_.dialogs->ShowMessage(message);
    });
    switch (r.outcome) {
    case HexOutcome::TooLarge:
        setTitle(QString());
        Label4->setText(QString());
        setStatus(QStringLiteral(" "), StaticText2->palette().color(QPalette::WindowText));
        image.clear();
        syncView();
        return;
    case HexOutcome::Passed:
        Label4->setText(QString::number(r.codeSize));
        Label4->adjustSize();
        loader.ByteTotal = 0;
        setStatus(QStringLiteral(" IntelHex File"), Qt::black);
        for (QWidget* w : {static_cast<QWidget*>(Disa), static_cast<QWidget*>(save), static_cast<QWidget*>(write),
                           static_cast<QWidget*>(Cwv)})
            w->setEnabled(true);
        Save1->setEnabled(true);
        Wr->setEnabled(true);
        break;
    case HexOutcome::Failed: {
        Disa->setEnabled(false);
        dis51->setEnabled(false);
        write->setEnabled(false);
        Wr->setEnabled(false);
        QFont f = StaticText2->font();
        f.setPixelSize(18);   // stays for the rest of the run
        StaticText2->setFont(f);
        setStatus(QStringLiteral("Incorrect File"), Qt::red);
        Label4->setText(QString());
        break;
    }
    }
    loadViewFromImageFile();
}

void TForm1::saveClick()
{
    // A disabled disassembly button means the view holds a listing.
    const bool listing = !Disa->isEnabled();
    Dialogs::FileDialogSetup setup;
    setup.defaultExt = "";
    setup.filter = SaveDialogFilter(listing);
    setup.initialDir = dialogStart_.folder();
    std::string target;
    for (;;) {
        const auto chosen = config_.dialogs->SaveFile(setup);
        if (!chosen)
            return;
        target = SaveTargetName(*chosen, listing);
        std::error_code ec;
        if (std::filesystem::exists(target, ec) &&
            !config_.dialogs->MessageDlg("File is already exist!\r   Replace it ? ", Dialogs::DlgType::Warning))
            continue;
        break;
    }
    image.saveFile(target);
    dialogStart_.used(target);
    setTitle(QString::fromStdString(target));
}

void TForm1::DisaClick()
{
    ProgramDir = config_.programDir;
    std::error_code ec;
    if (!std::filesystem::exists(places_.d51, ec)) {
        config_.dialogs->ShowMessage("Can not find file d51.exe !");
        return;
    }
    // The scratch image is written before the controls change, so a folder
    // that cannot be written leaves the window as it was.
    const std::string hexFile = scratchFile("temxyzbg.hex");
    removeFile("temxyzbg.d51");
    image.saveFile(hexFile);
    write->setEnabled(false);
    Wr->setEnabled(false);
    verify->setEnabled(false);
    Ve->setEnabled(false);
    Disa->setEnabled(false);
    dis51->setEnabled(false);
    Hex->setEnabled(true);
    Hexa1->setEnabled(true);
    RunAndWait(places_.d51, {"temxyzbg"}, places_.scratchDir);
    image.loadFile(scratchFile("temxyzbg.d51"));
    image.removeFirstLine();
    image.removeFirstLine();
    syncView();
    showListingFont();
}

void TForm1::Hexa1Click()
{
    if (!ImageFile.empty()) {
        write->setEnabled(true);
        Wr->setEnabled(true);
    }
    Disa->setEnabled(true);
    dis51->setEnabled(true);
    Hex->setEnabled(false);
    Hexa1->setEnabled(false);
    try {
        image.loadFile(ImageFile);
    } catch (const FileError&) {
        image.loadFile(scratchFile("temxyzbg.hex"));
    }
    syncView();
}

} // namespace zandor

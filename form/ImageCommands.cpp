// Open, Save, and the disassembly and hex views.
#include <filesystem>

#include "form/FileDialogStart.h"
#include "form/TForm1.h"
#include "image/IntelHexCheck.h"
#include "image/SaveName.h"
#include "platform/RunAndWait.h"
#include "words/FailureWords.h"

namespace zandor::form {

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
    const auto chosen = dialogs().OpenFile(setup);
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
    apply(FormEvent::FileChosen);
    setTitle(ImageFile);

    // Each message is shown while the line it is about leads the view.
    const HexCheckResult r = CheckImage(image, loader, [this](const Failure& failure) {
        syncView();
        dialogs().ShowMessage(FailureText(failure, FaultReader::Window));
    });
    switch (r.outcome) {
    case HexOutcome::TooLarge:
        setTitle("");
        setCodeSize(std::nullopt);
        setStatus(" ", status_.colour);
        image.clear();
        syncView();
        return;
    case HexOutcome::Passed:
        setCodeSize(r.codeSize);
        loader.ByteTotal = 0;
        setStatus(" IntelHex File", Colour::Black);
        apply(FormEvent::FileAccepted);
        break;
    case HexOutcome::Failed:
        apply(FormEvent::FileRefused);
        status_.large = true;   // stays for the rest of the run
        setStatus("Incorrect File", Colour::Red);
        setCodeSize(std::nullopt);
        break;
    }
    loadViewFromImageFile();
}

void TForm1::saveClick()
{
    // Anything but a hex image (a listing, the text of a refused file) is
    // saved as a listing.
    const bool listing = holds_ != ViewHolds::Image;
    Dialogs::FileDialogSetup setup;
    setup.defaultExt = "";
    setup.filter = SaveDialogFilter(listing);
    setup.initialDir = dialogStart_.folder();
    std::string target;
    for (;;) {
        const auto chosen = dialogs().SaveFile(setup);
        if (!chosen)
            return;
        target = SaveTargetName(*chosen, listing);
        std::error_code ec;
        if (std::filesystem::exists(target, ec) &&
            !dialogs().MessageDlg("File is already exist!\r   Replace it ? ", Dialogs::DlgType::Warning))
            continue;
        break;
    }
    image.saveFile(target);
    dialogStart_.used(target);
    setTitle(target);
}

void TForm1::DisaClick()
{
    ProgramDir = config_.programDir;
    std::error_code ec;
    if (!std::filesystem::exists(places_.d51, ec)) {
        dialogs().ShowMessage("Can not find file d51.exe !");
        return;
    }
    // The scratch image is written before the controls change, so a folder
    // that cannot be written leaves the window as it was.
    const std::string hexFile = scratchFile("temxyzbg.hex");
    removeFile("temxyzbg.d51");
    image.saveFile(hexFile);
    apply(FormEvent::ListingShown);
    RunAndWait(places_.d51, {"temxyzbg"}, places_.scratchDir);
    image.loadFile(scratchFile("temxyzbg.d51"));
    image.removeFirstLine();
    image.removeFirstLine();
    view_.showText(image.displayText(), TextFont::Listing);
}

void TForm1::Hexa1Click()
{
    if (!ImageFile.empty())
        apply(FormEvent::HexShownOfAFile);
    apply(FormEvent::HexShown);
    try {
        image.loadFile(ImageFile);
    } catch (const FailureError&) {
        image.loadFile(scratchFile("temxyzbg.hex"));
    }
    syncView();
}

} // namespace zandor::form

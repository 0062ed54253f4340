#pragma once
// The programmer's window without a toolkit: its state as typed fields, its
// controls as plain records (form/Controls.h), the enabling table
// (form/Enabling.h) and every command's handler, named after the control
// that fires it. It talks to the user only through Dialogs and FormView; a
// view (the Qt window, a test's recording view) draws it and forwards the
// clicks.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "chip/ChipStation.h"
#include "chip/DevicePart.h"
#include "form/Controls.h"
#include "form/Dialogs.h"
#include "form/Enabling.h"
#include "form/FileDialogStart.h"
#include "form/FormConfig.h"
#include "form/FormView.h"
#include "image/ByteMap.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"

namespace zandor::form {

// The status text and how it is shown.
struct StatusText {
    std::string text;
    Colour colour = Colour::Green;
    bool large = false;   // height 18 once a file was refused, for the rest of the run
};

class TForm1 {
    // Given at start, and what the chip commands run with; declared first,
    // since the shared cells `state` and `timing` below are the station's.
    FormConfig config_;
    std::unique_ptr<ChipStation> station_;

public:
    TForm1(FormConfig config, FormView& view);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Draws every control and the title once; the view calls it when its
    // widgets stand, then FormCreate.
    void showAll();

    // Handlers
    void FormCreate();
    void SpeedButton1Click();
    void saveClick();
    void Hexa1Click();
    void DisaClick();
    void Exit1Click();
    void exitClick();
    void clearClick();
    void writeClick();
    void verifyClick();
    void readClick();
    void lockClick();
    void CwvClick();
    void Test1Click();
    void Disabled1Click();
    void Def12Click();
    void Info2Click();
    void AT89C5112V1Click();
    void AT89C515V1Click();
    void AT89C10511Click();
    void AT89C20511Click();
    void AT89C40511Click();

    // A control was clicked (a button, a menu item): its handler runs, and
    // an error it does not handle itself goes to the error box. False for a
    // control that fires none.
    bool click(ControlId id);
    // The user ticked or cleared a lock-bit box.
    void tick(ControlId box, bool checked);
    // Opens `path` as Open does with the file chosen in its dialog: the
    // file named on the command line at start.
    void openAtStart(const std::string& path);
    // Runs a handler; an error it does not handle itself goes to the error box.
    void guarded(const std::function<void()>& handler);

    // State
    const Control& control(ControlId id) const { return controls_[Index(id)]; }
    const DevicePart* part() const { return part_; }                 // the chip type chosen, or none
    std::optional<ControlId> checkedDevice() const { return checked_; }   // the chip item with the check mark
    std::optional<uint32_t> codeSize() const { return codeSize_; }   // none: the label is empty
    ViewHolds viewHolds() const { return holds_; }
    bool readingSwitchedOff() const { return readingOff_; }
    bool defaultDevice() const { return defaultDevice_; }
    std::optional<Stage> running() const { return runningStage_; }
    bool commandRunning() const { return runningStage_.has_value(); }
    const StatusText& status() const { return status_; }
    // The window's title as the commands set it, and the caption shown,
    // which adds that the board is the simulated one.
    const std::string& title() const { return title_; }
    std::string caption() const;

    // Shared cells of the window
    std::string ProgramDir;
    ChipState& state;
    HexLoaderCells loader;
    ImageText image;               // the lines the text view shows
    std::string ImageFile;         // the file name held by the open dialog
    Timing& timing;
    uint8_t probeValue = 0xFF;

    Port& port() { return station_->port; }
    ChipStation& station() { return *station_; }
    const TimingProfile& profile() const { return *config_.profile; }
    // Shows the image in the view, in the table's font.
    void syncView();

private:
    // A chip file's failed save told, waiting for its command to end.
    bool keepFailurePending_ = false;
    class CommandView;

    Dialogs& dialogs() { return *config_.dialogs; }
    // Control records, each drawn by the view as it changes.
    void setCaption(ControlId id, std::string caption);
    void setEnabled(ControlId id, bool on);
    void setVisible(ControlId id, bool on);
    void show(ControlId id);
    void apply(FormEvent event);
    void setTitle(std::string title);
    void setStatus(std::string text, Colour colour);
    void setCodeSize(std::optional<uint32_t> size);
    void setPart(const DevicePart* part);
    void setChecked(std::optional<ControlId> item);
    void setReadingOff(bool off);
    void setDefaultDevice(bool on);
    void applyBidiOff();
    void applyChecks();

    void resetLoader();
    void openChosen(const std::string& path);
    void loadViewFromImageFile();
    void showReadOut(const ByteMap& bytes, bool complete);
    void chooseDevice(ControlId item);
    const DevicePart* partOrRefuse();
    void walkImage(const std::function<void(const DevicePart&, const ByteSegments&, CommandView&)>& run);
    // What a signal that came during a chip command leaves on the chip.
    void tellStopped(const ChipFault* fault);

    // Scratch files (temxyzbg.*) in the scratch folder; an absent or
    // undeletable one is left without a message.
    void removeFile(const char* name);
    // The path of a scratch file; makes the scratch folder on first use
    // (throws FailureError when it cannot).
    std::string scratchFile(const char* name);
    // Marker files in the marker folder. Creating or deleting one that fails
    // throws FailureError, before the window has changed.
    bool markerExists(const char* name) const;
    void createMarker(const char* name);
    void removeMarker(const char* name);
    void removeScratchFolder();

    FormView& view_;
    std::array<Control, kControlCount> controls_;
    const DevicePart* part_ = nullptr;
    std::optional<ControlId> checked_;
    std::optional<uint32_t> codeSize_;
    ViewHolds holds_ = ViewHolds::Nothing;
    bool readingOff_ = false;
    bool defaultDevice_ = false;
    StatusText status_;
    std::string title_;
    StatePaths places_;
    DialogStart dialogStart_{true, {}, {}};   // where Open and Save start
    std::optional<Stage> runningStage_;
    // The last stage of the chip command in hand (none outside one), and
    // whether the stop was told.
    std::optional<Stage> stageRun_;
    bool stopTold_ = false;
};

} // namespace zandor::form

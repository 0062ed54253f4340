#pragma once
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Dialogs.h"
#include "app/FileDialogStart.h"
#include "chip/ChipStation.h"
#include "chip/ChipState.h"
#include "image/ByteMap.h"
#include "image/ImageText.h"
#include "image/IntelHexCheck.h"
#include "platform/StatePaths.h"
#include "port/Port.h"
#include "port/Timing.h"

namespace zandor {

// What the window is given at start: where it lives, its timing profile, the
// port it drives and how it talks to the user.
struct FormConfig {
    std::string programDir;                 // directory of the executable, trailing '/'
    const TimingProfile* profile = &kStandardTiming;
    PortIo* portIo = nullptr;
    TraceSink* trace = nullptr;
    Dialogs* dialogs = nullptr;
    std::function<double()> measureMhz;     // MeasureCpuMhz when empty
    std::string contact = "zandor@users.noreply.github.com";
    std::string startupProblem;             // a port that could not be opened, told once at start
    // The board is the simulated one (asked for, or in place of a port that
    // could not be opened): the caption says so as long as the window runs.
    bool simulatedBoard = false;
    std::string programName = "zandor";
    // A signal ended a chip command: one line saying what the chip holds
    // (standard error, with the program's name, when empty).
    std::function<void(const std::string&)> tellStop;
    // Where markers, scratch files and d51.exe are; when its programDir is
    // empty, everything is in programDir (a build folder, a portable copy).
    StatePaths places;
};

// The programmer's one window. Field names are those of the controls; each
// command is one handler named after the control that fires it.
class TForm1 : public QMainWindow {
    Q_OBJECT
    // Given at start, and what the chip commands run with; declared first,
    // since the shared cells `state` and `timing` below are the station's.
    FormConfig config_;
    std::unique_ptr<ChipStation> station_;

public:
    explicit TForm1(FormConfig config, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls
    QToolButton *SpeedButton1, *save, *Hex, *Disa, *SpeedButton6;
    QLabel *StaticText1, *Label4, *StaticText3, *StaticText2, *Label1, *cpu;
    QToolButton *clear, *write, *verify, *read, *lock, *Cwv, *exit;
    QLabel *Label6, *Label7, *Label8;
    QCheckBox *l1, *l2, *l3;
    QPlainTextEdit* RichEdit1;

    // Menus
    QMenu *File1, *View1, *Action1, *Device1;
    QAction *Open1, *Save1, *N1, *Test1, *Disabled1, *Exit2, *Exit1;
    QAction *Hexa1, *dis51;
    QAction *ClearChip1, *Wr, *Ve, *Re, *LockChip1;
    QAction *AT89C5112V1, *AT89C515V1, *N3, *AT89C10511, *AT89C20511, *AT89C40511, *N2, *Def12;
    QAction* Info2;
    QActionGroup* deviceGroup;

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

    // Shared cells of the window
    std::string ProgramDir;
    ChipState& state;
    HexLoaderCells loader;
    ImageText image;               // the lines RichEdit1 shows
    std::string ImageFile;         // the file name held by the open dialog
    Timing& timing;
    uint8_t probeValue = 0xFF;

    Port& port() { return station_->port; }
    const TimingProfile& profile() const { return *config_.profile; }
    bool commandRunning() const { return running_ > 0; }
    // The caption of a menu item without its access-key marker.
    static QString plainCaption(const QAction* a);
    // Shows the image model in the view, in the table's font.
    void syncView();
    // Opens `path` as Open does with the file chosen in its dialog: the
    // file named on the command line at start.
    void openAtStart(const std::string& path);
    // The window's title as the commands set it; the caption shown adds
    // that the board is the simulated one.
    const QString& title() const { return title_; }
    // The image model as a read-out's Intel HEX text (`complete`: with the
    // end record; else the whole records read so far, added to the view the
    // read began with empty).
    void showReadOut(const ByteMap& bytes, bool complete);

    // Write, Read and Verify stop all input to the window while they run,
    // without greying its controls; `running` is the button of the command,
    // which keeps its caption colour although it is disabled.
    void blockInput(bool on, QToolButton* running = nullptr);
    bool inputBlocked() const { return inputBlocked_; }
    // Gives every item of `menu` an access key of its own, the first letter
    // or digit of its caption that no item above has taken. An item keeps
    // its key when its caption changes ("Disabled Bidi." and "Enable&d
    // Bidi.": Alt+F, D either way), so the keys of the others never move.
    static void assignAccessKeys(QMenu* menu);
    // Sets a menu item's caption, with the item's access key.
    static void setCaption(QAction* item, const char* caption);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void wire();
    // Runs a handler; an error it does not handle itself goes to the error box.
    void guarded(const std::function<void()>& handler);
    void chooseDevice(QAction* item);
    void chooseDevice(QAction* item, const DevicePart& part);
    void setChecked(QAction* item);
    void setStatus(const QString& text, const QColor& colour);
    void setTitle(const QString& title);
    void resetLoader();
    void openChosen(const std::string& path);
    // What a signal that came during a chip command leaves on the chip.
    void tellStopped(const ChipFault* fault);
    void applyBidiOff();
    void loadViewFromImageFile();
    // Scratch files (temxyzbg.*) in the scratch folder; an absent or
    // undeletable one is left without a message.
    void removeFile(const char* name);
    // The path of a scratch file; makes the scratch folder on first use
    // (throws FileError when it cannot).
    std::string scratchFile(const char* name);
    // Marker files in the marker folder. Creating or deleting one that fails
    // throws FileError, before the window has changed.
    bool markerExists(const char* name) const;
    void createMarker(const char* name);
    void removeMarker(const char* name);
    void removeScratchFolder();
    const DevicePart* partOrRefuse();
    class CommandView;

    void dressWindow();
    void keepBlankTitleBlank();
    void fitFixedLabels();
    void showListingFont();
    void drainBlockedInput();

    bool inputBlocked_ = false;
    QToolButton* runningButton_ = nullptr;
    // The view's fonts: the table's for Intel HEX text, a fixed-pitch one of
    // the same pixel height for the disassembler's columns.
    QFont tableFont_, listingFont_;
    QAction* checkedDevice_ = nullptr;   // the one chip item that carries the check mark
    void applyChecks();
    StatePaths places_;
    DialogStart dialogStart_{true, {}, {}};   // where Open and Save start
    int running_ = 0;
    QString title_;
    // The last stage of the chip command in hand (none outside one), and
    // whether the stop was told.
    std::optional<Stage> stageRun_;
    bool stopTold_ = false;
};

} // namespace zandor

#pragma once
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <array>
#include <functional>
#include <string>

#include "form/Dialogs.h"
#include "form/FormConfig.h"
#include "form/TForm1.h"

namespace zandor {

// The programmer's window in Qt: a view of the window model (form/TForm1.h).
// It builds the widgets under the controls' names, draws the model's
// records, forwards clicks, keys and ticks to the model, and keeps what is
// Qt's own: layout, look, input blocking and the window-gone check.
class TForm1 : public QMainWindow, private form::FormView {
    Q_OBJECT
    form::TForm1 model_;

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

    // The model's handlers, as the controls fire them (without the error box).
    void FormCreate() { model_.FormCreate(); }
    void SpeedButton1Click() { model_.SpeedButton1Click(); }
    void clearClick() { model_.clearClick(); }
    void writeClick() { model_.writeClick(); }
    void verifyClick() { model_.verifyClick(); }
    void readClick() { model_.readClick(); }
    void lockClick() { model_.lockClick(); }
    void CwvClick() { model_.CwvClick(); }
    void Disabled1Click() { model_.Disabled1Click(); }
    void AT89C5112V1Click() { model_.AT89C5112V1Click(); }
    void AT89C515V1Click() { model_.AT89C515V1Click(); }
    void AT89C10511Click() { model_.AT89C10511Click(); }
    void AT89C20511Click() { model_.AT89C20511Click(); }
    void AT89C40511Click() { model_.AT89C40511Click(); }

    form::TForm1& model() { return model_; }

    // The model's shared cells
    ChipState& state;
    HexLoaderCells& loader;
    ImageText& image;
    std::string& ImageFile;
    Timing& timing;

    Port& port() { return model_.port(); }
    const TimingProfile& profile() const { return model_.profile(); }
    bool commandRunning() const { return model_.commandRunning(); }
    // The caption of a menu item without its access-key marker.
    static QString plainCaption(const QAction* a);
    // Shows the image model in the view, in the table's font.
    void syncView() { model_.syncView(); }
    // Opens `path` as Open does with the file chosen in its dialog.
    void openAtStart(const std::string& path) { model_.openAtStart(path); }
    // The window's title as the commands set it (the caption may add the
    // simulated board).
    QString title() const { return QString::fromStdString(model_.title()); }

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
    // The view the model draws on.
    void showControl(form::ControlId id, const form::Control& control) override;
    void showTitle(const std::string& caption) override;
    void showText(const std::string& text, form::TextFont font) override;
    void blockInput(bool on, std::optional<form::ControlId> running) override;
    void breathe() override;
    void later(std::function<void()> work) override;
    void closeWindow() override;

    void buildControls();
    void buildMenus();
    void wire();
    void nameControls();

    void dressWindow();
    void keepBlankTitleBlank();
    void fitFixedLabels();
    void drainBlockedInput();

    bool inputBlocked_ = false;
    QToolButton* runningButton_ = nullptr;
    // The view's fonts: the table's for Intel HEX text, a fixed-pitch one of
    // the same pixel height for the disassembler's columns; the status
    // text's design font.
    QFont tableFont_, listingFont_, statusFont_;
    // The widget of each control, by the model's names.
    std::array<QObject*, form::kControlCount> widgets_{};
};

} // namespace zandor

// The window's life: construction, start-up, the error box around every
// command, and the helpers the handlers share.
#include "app/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScrollBar>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/Messages.h"
#include "app/StopReport.h"
#include "base/Errors.h"
#include "platform/StopSignals.h"
#include "port/PortProbe.h"
#include "words/ChipWords.h"

namespace zandor {

TForm1::TForm1(FormConfig config, QWidget* parent)
    : QMainWindow(parent), config_(std::move(config)),
      station_(std::make_unique<ChipStation>(*config_.portIo, config_.trace, *config_.profile)),
      state(station_->state), timing(station_->timing)
{
    setObjectName(QStringLiteral("Form1"));
    places_ = config_.places;
    if (places_.programDir.empty()) {
        places_.programDir = places_.markerDir = places_.scratchDir = config_.programDir;
        places_.d51 = config_.programDir + "d51.exe";
    }
    dialogStart_ = DialogStart(places_.portable, config_.programDir, places_.env.home);
    buildControls();
    buildMenus();
    dressWindow();
    wire();
    setTitle(QString());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    move(227, 82);
    adjustSize();
    setFixedSize(sizeHint());
    RichEdit1->setFocus();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::wire()
{
    auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(SpeedButton1, &QToolButton::clicked, &TForm1::SpeedButton1Click);
    on(Open1, &QAction::triggered, &TForm1::SpeedButton1Click);
    on(save, &QToolButton::clicked, &TForm1::saveClick);
    on(Save1, &QAction::triggered, &TForm1::saveClick);
    on(Hex, &QToolButton::clicked, &TForm1::Hexa1Click);
    on(Hexa1, &QAction::triggered, &TForm1::Hexa1Click);
    on(Disa, &QToolButton::clicked, &TForm1::DisaClick);
    on(dis51, &QAction::triggered, &TForm1::DisaClick);
    on(SpeedButton6, &QToolButton::clicked, &TForm1::Exit1Click);
    on(Exit1, &QAction::triggered, &TForm1::Exit1Click);
    on(exit, &QToolButton::clicked, &TForm1::exitClick);
    on(clear, &QToolButton::clicked, &TForm1::clearClick);
    on(ClearChip1, &QAction::triggered, &TForm1::clearClick);
    on(write, &QToolButton::clicked, &TForm1::writeClick);
    on(Wr, &QAction::triggered, &TForm1::writeClick);
    on(verify, &QToolButton::clicked, &TForm1::verifyClick);
    on(Ve, &QAction::triggered, &TForm1::verifyClick);
    on(read, &QToolButton::clicked, &TForm1::readClick);
    on(Re, &QAction::triggered, &TForm1::readClick);
    on(lock, &QToolButton::clicked, &TForm1::lockClick);
    on(LockChip1, &QAction::triggered, &TForm1::lockClick);
    on(Cwv, &QToolButton::clicked, &TForm1::CwvClick);
    on(Test1, &QAction::triggered, &TForm1::Test1Click);
    on(Disabled1, &QAction::triggered, &TForm1::Disabled1Click);
    on(Def12, &QAction::triggered, &TForm1::Def12Click);
    on(Info2, &QAction::triggered, &TForm1::Info2Click);
    on(AT89C5112V1, &QAction::triggered, &TForm1::AT89C5112V1Click);
    on(AT89C515V1, &QAction::triggered, &TForm1::AT89C515V1Click);
    on(AT89C10511, &QAction::triggered, &TForm1::AT89C10511Click);
    on(AT89C20511, &QAction::triggered, &TForm1::AT89C20511Click);
    on(AT89C40511, &QAction::triggered, &TForm1::AT89C40511Click);
}

void TForm1::guarded(const std::function<void()>& handler)
{
    // Each command tells what it did to the chip on its own: a stop says
    // what this command left, not what the ones before it did.
    *station_->context().holding = ChipHolding{};
    stageRun_.reset();
    try {
        handler();
    } catch (const ChipFault& fault) {
        // Only a signal stops a command in the window: the board is idle
        // again, and the window closes as the signal asked.
        if (fault.kind == FaultKind::Stopped) {
            tellStopped(&fault);
            QTimer::singleShot(0, this, &QWidget::close);
        } else {
            config_.dialogs->ErrorBox(FaultText(fault, FaultReader::Window));
        }
    } catch (const std::exception& e) {
        config_.dialogs->ErrorBox(e.what());
    }
    // A command that a signal came during, and that still ran to its end
    // (no stop point was left, or the signal answered its question No).
    if (StopSignal() != 0)
        tellStopped(nullptr);
    stageRun_.reset();
    // The trace and the board's records are written out after every handler;
    // one that could not be written is told, not lost without a word.
    station_->port.atStopPoint();
    if (const std::string failures = station_->port.takeRecordFailures(); !failures.empty())
        config_.dialogs->ErrorBox(failures);
    applyChecks();
}

void TForm1::tellStopped(const ChipFault* fault)
{
    if (!stageRun_ || stopTold_)
        return;
    stopTold_ = true;
    std::string line;
    if (fault) {
        line = StopReport(*fault, false);
    } else {
        ChipFault ended(FaultKind::Stopped);
        ended.stage = stageRun_;
        ended.holding = station_->holding();
        line = StopReport(ended, true);
    }
    if (config_.tellStop) {
        config_.tellStop(line);
    } else {
        std::fprintf(stderr, "%s: %s\n", config_.programName.c_str(), line.c_str());
        std::fflush(stderr);
    }
}

void TForm1::setTitle(const QString& title)
{
    title_ = title;
    if (!config_.simulatedBoard) {
        setWindowTitle(title);
        return;
    }
    const QString board = QStringLiteral(" - simulated board");
    setWindowTitle((title.isEmpty() ? QString::fromStdString(config_.programName) : title) + board);
}

void TForm1::FormCreate()
{
    Label4->setText(QStringLiteral("0"));
    Label4->adjustSize();
    ProgramDir = config_.programDir;
    image.TextPos = 0;

    // Fresh cells, DelayBase from the clock, the port probed and left idle,
    // the user's marker applied.
    const ProbeDecision d =
        station_->startUp(config_.measureMhz ? config_.measureMhz() : MeasureCpuMhz(), markerExists("Zandorxx.dat"));
    probeValue = d.value;
    if (d.outputOnly) {
        applyBidiOff();
        Disabled1->setEnabled(false);   // reading can never be switched on
    }
    if (d.switchedOff) {
        setCaption(Disabled1, "Enabled Bidi.");
        applyBidiOff();
    }

    if (markerExists("89c51_12.dat")) {
        checkedDevice_ = AT89C5112V1;
        cpu->setText(QStringLiteral("AT89C51-12V"));
        setCaption(Def12, "Set no default processor");
    }
    applyChecks();

    if (!config_.startupProblem.empty())
        config_.dialogs->ShowMessage(config_.startupProblem);
    if (d.pullupWarning)
        config_.dialogs->ShowMessage(kPullupMessage);
}

// Reading switched off: what the output-only port, the probe's marker case
// and the menu switch share.
void TForm1::applyBidiOff()
{
    state.BidiMode = 0;
    Test1->setEnabled(false);
    Cwv->setText(QStringLiteral("Clear-Write"));
    cpu->setText(QString::fromLatin1(kNoSelect.data(), kNoSelect.size()));
    verify->setEnabled(false);
    read->setEnabled(false);
    Re->setEnabled(false);
    Ve->setEnabled(false);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A command in the middle of a walk cannot be left half done.
    if (commandRunning())
        event->ignore();
    else
        event->accept();
}

void TForm1::applyChecks()
{
    for (QAction* a : deviceGroup->actions())
        a->setChecked(a == checkedDevice_);
}

void TForm1::setChecked(QAction* item)
{
    checkedDevice_ = item;
    applyChecks();
}

void TForm1::setStatus(const QString& text, const QColor& colour)
{
    StaticText2->setText(text);
    QPalette p = StaticText2->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::WindowText, colour);
    StaticText2->setPalette(p);
    StaticText2->adjustSize();
}

void TForm1::syncView()
{
    RichEdit1->setFont(tableFont_);
    RichEdit1->setPlainText(QString::fromLatin1(image.displayText().c_str()));
}

void TForm1::loadViewFromImageFile()
{
    image.loadFile(ImageFile);
    syncView();
}

bool TForm1::markerExists(const char* name) const
{
    std::error_code ec;
    return std::filesystem::exists(places_.markerDir + name, ec);
}

void TForm1::createMarker(const char* name)
{
    EnsureMarkerDir(places_);
    const std::string path = places_.markerDir + name;
    std::ofstream f(path, std::ios::trunc);
    if (!f)
        throw FileError("Cannot create file \"" + path + "\". " + std::strerror(errno));
}

void TForm1::removeMarker(const char* name)
{
    const std::string path = places_.markerDir + name;
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) && ec && ec != std::errc::no_such_file_or_directory)
        throw FileError("Cannot delete file \"" + path + "\". " + ec.message());
}

std::string TForm1::scratchFile(const char* name)
{
    return EnsureScratchDir(places_) + name;
}

void TForm1::removeFile(const char* name)
{
    if (places_.scratchDir.empty())
        return;   // no scratch folder made yet: nothing to remove
    std::error_code ec;
    std::filesystem::remove(places_.scratchDir + name, ec);   // absent or undeletable: left without a message
}

void TForm1::removeScratchFolder()
{
    // A folder made for this run only goes with the run.
    if (places_.scratchIsTemporary) {
        std::error_code ec;
        std::filesystem::remove(places_.scratchDir, ec);   // only when empty
    }
}

} // namespace zandor

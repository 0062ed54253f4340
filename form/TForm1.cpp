// The window model's life: construction, start-up, the error box around
// every command, and the records the handlers change.
#include "form/TForm1.h"

#include "form/Messages.h"
#include "form/StopReport.h"
#include "platform/StopSignals.h"
#include "port/PortProbe.h"
#include "words/ChipWords.h"
#include "words/FailureWords.h"
#include "words/PortWords.h"

namespace zandor::form {

TForm1::TForm1(FormConfig config, FormView& view)
    : config_(std::move(config)),
      station_(std::make_unique<ChipStation>(*config_.portIo, config_.trace, *config_.profile)),
      state(station_->state), timing(station_->timing), view_(view), controls_(DesignControls())
{
    places_ = config_.places;
    if (places_.programDir.empty()) {
        places_.programDir = places_.markerDir = places_.scratchDir = config_.programDir;
        places_.d51 = config_.programDir + "d51.exe";
    }
    dialogStart_ = DialogStart(places_.portable, config_.programDir, places_.env.home);
    for (const Change& c : EnablingRule(FormEvent::Start).disable)
        for (const CommandControls& cc : CommandTable())
            if (cc.command == c.command)
                for (const auto& id : {cc.button, cc.item})
                    if (id)
                        controls_[Index(*id)].enabled = false;
    // The simulated board keeps its chip in a file (file=PATH). A save that
    // fails comes amid the command's port traffic (when the 12 V go off);
    // the error box waits for the command to end, and one box tells of any
    // number of failed saves of that command: the chip the user sees is not
    // the one the next run will find.
    config_.portIo->onKeepFailure([this](const Failure& failure) {
        if (keepFailurePending_ || !config_.dialogs)
            return;
        keepFailurePending_ = true;
        const std::string text = FailureText(failure, FaultReader::Window);
        view_.later([this, text] {
            keepFailurePending_ = false;
            dialogs().ErrorBox(text);
        });
    });
}

TForm1::~TForm1()
{
    config_.portIo->onKeepFailure({});
}

void TForm1::showAll()
{
    for (size_t i = 0; i < kControlCount; ++i)
        view_.showControl(static_cast<ControlId>(i), controls_[i]);
    view_.showTitle(caption());
}

// What each control fires. The button and the menu item of one command
// call the same handler.
namespace {

struct Fires {
    ControlId control;
    void (TForm1::*handler)();
};

constexpr Fires kFires[] = {
    {ControlId::SpeedButton1, &TForm1::SpeedButton1Click}, {ControlId::Open1, &TForm1::SpeedButton1Click},
    {ControlId::save, &TForm1::saveClick},                 {ControlId::Save1, &TForm1::saveClick},
    {ControlId::Hex, &TForm1::Hexa1Click},                 {ControlId::Hexa1, &TForm1::Hexa1Click},
    {ControlId::Disa, &TForm1::DisaClick},                 {ControlId::dis51, &TForm1::DisaClick},
    {ControlId::SpeedButton6, &TForm1::Exit1Click},        {ControlId::Exit1, &TForm1::Exit1Click},
    {ControlId::exit, &TForm1::exitClick},
    {ControlId::clear, &TForm1::clearClick},               {ControlId::ClearChip1, &TForm1::clearClick},
    {ControlId::write, &TForm1::writeClick},               {ControlId::Wr, &TForm1::writeClick},
    {ControlId::verify, &TForm1::verifyClick},             {ControlId::Ve, &TForm1::verifyClick},
    {ControlId::read, &TForm1::readClick},                 {ControlId::Re, &TForm1::readClick},
    {ControlId::lock, &TForm1::lockClick},                 {ControlId::LockChip1, &TForm1::lockClick},
    {ControlId::Cwv, &TForm1::CwvClick},
    {ControlId::Test1, &TForm1::Test1Click},
    {ControlId::Disabled1, &TForm1::Disabled1Click},
    {ControlId::Def12, &TForm1::Def12Click},
    {ControlId::Info2, &TForm1::Info2Click},
    {ControlId::AT89C5112V1, &TForm1::AT89C5112V1Click},
    {ControlId::AT89C515V1, &TForm1::AT89C515V1Click},
    {ControlId::AT89C10511, &TForm1::AT89C10511Click},
    {ControlId::AT89C20511, &TForm1::AT89C20511Click},
    {ControlId::AT89C40511, &TForm1::AT89C40511Click},
};

} // namespace

bool TForm1::click(ControlId id)
{
    for (const Fires& f : kFires)
        if (f.control == id) {
            guarded([this, &f] { (this->*f.handler)(); });
            return true;
        }
    return false;
}

void TForm1::tick(ControlId box, bool checked)
{
    Control& c = controls_[Index(box)];
    if (c.kind != ControlKind::CheckBox || c.checked == checked)
        return;
    c.checked = checked;
    show(box);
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
        if (fault.kind == FailureKind::ChipStopped) {
            tellStopped(&fault);
            view_.later([this] { view_.closeWindow(); });
        } else {
            dialogs().ErrorBox(FaultText(fault, FaultReader::Window));
        }
    } catch (const FailureError& e) {
        dialogs().ErrorBox(FailureText(e.failure, FaultReader::Window));
    } catch (const std::exception& e) {
        dialogs().ErrorBox(e.what());
    }
    // A command that a signal came during, and that still ran to its end
    // (no stop point was left, or the signal answered its question No).
    if (StopSignal() != 0)
        tellStopped(nullptr);
    stageRun_.reset();
    // The trace and the board's records are written out after every handler;
    // one that could not be written is told, not lost without a word.
    station_->port.atStopPoint();
    if (const std::string failures = FailuresText(station_->port.takeRecordFailures(), FaultReader::Window);
        !failures.empty())
        dialogs().ErrorBox(failures);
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
        ChipFault ended(FailureKind::ChipStopped);
        ended.stage = stageRun_;
        ended.holding = station_->holding();
        line = StopReport(ended, true);
    }
    if (config_.tellStop)
        config_.tellStop(line);
}

void TForm1::FormCreate()
{
    setCodeSize(0);
    ProgramDir = config_.programDir;
    image.TextPos = 0;

    // Fresh cells, DelayBase from the clock, the port probed and left idle,
    // the user's marker applied.
    const ProbeDecision d =
        station_->startUp(config_.measureMhz ? config_.measureMhz() : MeasureCpuMhz(), markerExists("Zandorxx.dat"));
    probeValue = d.value;
    if (d.outputOnly) {
        applyBidiOff();
        apply(FormEvent::OutputOnlyPort);   // reading can never be switched on
    }
    if (d.switchedOff) {
        setReadingOff(true);
        applyBidiOff();
    }

    if (markerExists("89c51_12.dat")) {
        checked_ = ControlId::AT89C5112V1;
        setPart(FindDevicePart("AT89C51-12V"));
        setDefaultDevice(true);
    }
    applyChecks();

    if (!config_.startupProblem.empty())
        dialogs().ShowMessage(config_.startupProblem);
    if (d.pullupWarning)
        dialogs().ShowMessage(FailureText(PartlyReadsBack(), FaultReader::Window));
}

// Reading switched off: what the output-only port, the probe's marker case
// and the menu switch share.
void TForm1::applyBidiOff()
{
    state.BidiMode = 0;
    apply(FormEvent::ReadingOff);
    setCaption(ControlId::Cwv, "Clear-Write");
    setPart(nullptr);
}

void TForm1::show(ControlId id)
{
    view_.showControl(id, controls_[Index(id)]);
}

void TForm1::setCaption(ControlId id, std::string caption)
{
    Control& c = controls_[Index(id)];
    c.caption = std::move(caption);
    show(id);
}

void TForm1::setEnabled(ControlId id, bool on)
{
    controls_[Index(id)].enabled = on;
    show(id);
}

void TForm1::setVisible(ControlId id, bool on)
{
    controls_[Index(id)].visible = on;
    show(id);
}

void TForm1::apply(FormEvent event)
{
    const EnablingRow& row = EnablingRule(event);
    auto change = [this](std::span<const Change> changes, bool on) {
        for (const Change& c : changes)
            for (const CommandControls& cc : CommandTable()) {
                if (cc.command != c.command)
                    continue;
                if (cc.button)
                    setEnabled(*cc.button, on);
                if (cc.item && !c.buttonOnly)
                    setEnabled(*cc.item, on);
            }
    };
    change(row.enable, true);
    change(row.disable, false);
    if (row.view)
        holds_ = *row.view;
}

std::string TForm1::caption() const
{
    if (!config_.simulatedBoard)
        return title_;
    return (title_.empty() ? config_.programName : title_) + " - simulated board";
}

void TForm1::setTitle(std::string title)
{
    title_ = std::move(title);
    view_.showTitle(caption());
}

void TForm1::setStatus(std::string text, Colour colour)
{
    status_.text = std::move(text);
    status_.colour = colour;
    Control& c = controls_[Index(ControlId::StaticText2)];
    c.caption = status_.text;
    c.colour = colour;
    c.fontPixels = status_.large ? 18 : 0;
    show(ControlId::StaticText2);
}

void TForm1::setCodeSize(std::optional<uint32_t> size)
{
    codeSize_ = size;
    setCaption(ControlId::Label4, size ? std::to_string(*size) : std::string());
}

void TForm1::setPart(const DevicePart* part)
{
    part_ = part;
    setCaption(ControlId::cpu, part ? std::string(part->name) : std::string(kNoSelect));
}

void TForm1::setChecked(std::optional<ControlId> item)
{
    checked_ = item;
    applyChecks();
}

// The check marks of the five chip items: one radio group, drawn after every
// handler (a toolkit's radio group may have moved the mark by itself).
void TForm1::applyChecks()
{
    for (ControlId id : {ControlId::AT89C5112V1, ControlId::AT89C515V1, ControlId::AT89C10511, ControlId::AT89C20511,
                         ControlId::AT89C40511}) {
        controls_[Index(id)].checked = checked_ == id;
        show(id);
    }
}

void TForm1::setReadingOff(bool off)
{
    readingOff_ = off;
    setCaption(ControlId::Disabled1, off ? "Enabled Bidi." : "Disabled Bidi.");
}

void TForm1::setDefaultDevice(bool on)
{
    defaultDevice_ = on;
    setCaption(ControlId::Def12, on ? "Set no default processor" : "Set AT89C51-12V as def.");
}

void TForm1::syncView()
{
    view_.showText(image.displayText(), TextFont::Table);
}

void TForm1::loadViewFromImageFile()
{
    image.loadFile(ImageFile);
    syncView();
}

} // namespace zandor::form

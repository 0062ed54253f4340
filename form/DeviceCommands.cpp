// The Device menu, the default-device item and the reading switch.
#include <string>

#include "form/Messages.h"
#include "form/TForm1.h"

namespace zandor::form {

namespace {

// The chip item of each type.
struct ChipItem {
    ControlId item;
    std::string_view name;
};
constexpr ChipItem kChipItems[] = {
    {ControlId::AT89C5112V1, "AT89C51-12V"}, {ControlId::AT89C515V1, "AT89C51-5V"},
    {ControlId::AT89C10511, "AT89C1051"},    {ControlId::AT89C20511, "AT89C2051"},
    {ControlId::AT89C40511, "AT89C4051"},
};

} // namespace

void TForm1::chooseDevice(ControlId item)
{
    const DevicePart* part = nullptr;
    for (const ChipItem& c : kChipItems)
        if (c.item == item)
            part = FindDevicePart(c.name);
    if (!part)
        return;
    if (part->family == Family::Pin20) {
        // The code size must be known; an empty label (after a refused
        // file) cannot be compared and changes nothing.
        if (!codeSize_)
            throw FailureError(Failure{.kind = FailureKind::ImageNotNumber, .found = ""});
        if (*codeSize_ > part->memory) {
            dialogs().ShowMessage(SizeRefusalMessage(std::to_string(*codeSize_), *part));
            return;
        }
        setChecked(item);
        setPart(part);
        setCaption(ControlId::Label8, "");
        setVisible(ControlId::l3, false);
        return;
    }
    setChecked(item);
    setPart(part);
    setCaption(ControlId::Label8, "Bit3");
    setVisible(ControlId::l3, true);
}

void TForm1::AT89C5112V1Click() { chooseDevice(ControlId::AT89C5112V1); }
void TForm1::AT89C515V1Click() { chooseDevice(ControlId::AT89C515V1); }
void TForm1::AT89C10511Click() { chooseDevice(ControlId::AT89C10511); }
void TForm1::AT89C20511Click() { chooseDevice(ControlId::AT89C20511); }
void TForm1::AT89C40511Click() { chooseDevice(ControlId::AT89C40511); }

void TForm1::Def12Click()
{
    if (!defaultDevice_) {
        createMarker("89c51_12.dat");   // a marker that cannot be written changes nothing
        setChecked(ControlId::AT89C5112V1);
        setPart(FindDevicePart("AT89C51-12V"));
        setDefaultDevice(true);
    } else {
        removeMarker("89c51_12.dat");
        if (checked_ == ControlId::AT89C5112V1 || checked_ == ControlId::AT89C515V1)
            setChecked(std::nullopt);
        setPart(nullptr);
        setDefaultDevice(false);
    }
}

void TForm1::Disabled1Click()
{
    if (!readingOff_) {
        createMarker("Zandorxx.dat");
        applyBidiOff();
        setReadingOff(true);
    } else {
        removeMarker("Zandorxx.dat");
        setReadingOff(false);
        state.BidiMode = 1;
        apply(FormEvent::ReadingOn);
        setCaption(ControlId::Cwv, "Clear-Write-Verify ");
        setPart(nullptr);
    }
}

} // namespace zandor::form

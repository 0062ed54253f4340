#include "form/Controls.h"

#include "form/Messages.h"

namespace zandor::form {

namespace {

struct Design {
    ControlId id;
    std::string_view name;
    ControlKind kind;
    const char* caption;
    const char* hint;
    Colour colour;
};

using Kind = ControlKind;
using Ink = Colour;

// Captions, hints and colours as the window is designed; which commands
// start disabled is the first row of the enabling table (Enabling.cpp).
constexpr Design kDesign[] = {
    {ControlId::SpeedButton1, "SpeedButton1", Kind::PictureButton, "", "Open", Ink::Standard},
    {ControlId::save, "save", Kind::PictureButton, "", "Save", Ink::Standard},
    {ControlId::Hex, "Hex", Kind::PictureButton, "", "Hex view", Ink::Standard},
    {ControlId::Disa, "Disa", Kind::PictureButton, "", "Dis51", Ink::Standard},
    {ControlId::SpeedButton6, "SpeedButton6", Kind::PictureButton, "", "Exit", Ink::Standard},
    {ControlId::clear, "clear", Kind::Button, "Clear Chip", "", Ink::Green},
    {ControlId::write, "write", Kind::Button, "Write Chip", "", Ink::Green},
    {ControlId::verify, "verify", Kind::Button, "Verify Chip", "", Ink::Green},
    {ControlId::read, "read", Kind::Button, "Read Chip", "", Ink::Green},
    {ControlId::lock, "lock", Kind::Button, "Lock Chip", "", Ink::Green},
    {ControlId::Cwv, "Cwv", Kind::Button, "Clear-Write-Verify ", "", Ink::Green},
    {ControlId::exit, "exit", Kind::Button, "Exit", "", Ink::Navy},
    {ControlId::StaticText1, "StaticText1", Kind::Label, "Code Size in Bytes :", "", Ink::Standard},
    {ControlId::Label4, "Label4", Kind::Label, "", "", Ink::Black},
    {ControlId::StaticText3, "StaticText3", Kind::Label, "Status :", "", Ink::Standard},
    {ControlId::StaticText2, "StaticText2", Kind::Label, "", "", Ink::Green},
    {ControlId::Label1, "Label1", Kind::Label, "Processor in socket:", "", Ink::Standard},
    {ControlId::cpu, "cpu", Kind::Label, kNoSelect.data(), "", Ink::Standard},
    {ControlId::Label6, "Label6", Kind::Label, "Bit1", "", Ink::Green},
    {ControlId::Label7, "Label7", Kind::Label, "Bit2", "", Ink::Green},
    {ControlId::Label8, "Label8", Kind::Label, "Bit3", "", Ink::Green},
    {ControlId::l1, "l1", Kind::CheckBox, "", "", Ink::Standard},
    {ControlId::l2, "l2", Kind::CheckBox, "", "", Ink::Standard},
    {ControlId::l3, "l3", Kind::CheckBox, "", "", Ink::Standard},
    {ControlId::Open1, "Open1", Kind::MenuItem, "Open", "", Ink::Standard},
    {ControlId::Save1, "Save1", Kind::MenuItem, "Save", "", Ink::Standard},
    {ControlId::Test1, "Test1", Kind::MenuItem, "Test Port", "", Ink::Standard},
    {ControlId::Disabled1, "Disabled1", Kind::MenuItem, "Disabled Bidi.", "", Ink::Standard},
    {ControlId::Exit1, "Exit1", Kind::MenuItem, "Exit", "", Ink::Standard},
    {ControlId::Hexa1, "Hexa1", Kind::MenuItem, "Hexa", "", Ink::Standard},
    {ControlId::dis51, "dis51", Kind::MenuItem, "D51", "", Ink::Standard},
    {ControlId::ClearChip1, "ClearChip1", Kind::MenuItem, "Clear Chip", "", Ink::Standard},
    {ControlId::Wr, "Wr", Kind::MenuItem, "Write Chip", "", Ink::Standard},
    {ControlId::Ve, "Ve", Kind::MenuItem, "Verify Chip", "", Ink::Standard},
    {ControlId::Re, "Re", Kind::MenuItem, "Read Chip", "", Ink::Standard},
    {ControlId::LockChip1, "LockChip1", Kind::MenuItem, "Lock Chip", "", Ink::Standard},
    {ControlId::AT89C5112V1, "AT89C5112V1", Kind::MenuItem, "AT89C51-12V", "", Ink::Standard},
    {ControlId::AT89C515V1, "AT89C515V1", Kind::MenuItem, "AT89C51-5V", "", Ink::Standard},
    {ControlId::AT89C10511, "AT89C10511", Kind::MenuItem, "AT89C1051", "", Ink::Standard},
    {ControlId::AT89C20511, "AT89C20511", Kind::MenuItem, "AT89C2051", "", Ink::Standard},
    {ControlId::AT89C40511, "AT89C40511", Kind::MenuItem, "AT89C4051", "", Ink::Standard},
    {ControlId::Def12, "Def12", Kind::MenuItem, "Set AT89C51-12V as def.", "", Ink::Standard},
    {ControlId::Info2, "Info2", Kind::MenuItem, "Info    ", "", Ink::Standard},
};
static_assert(std::size(kDesign) == kControlCount, "every control has its design row");

} // namespace

std::array<Control, kControlCount> DesignControls()
{
    std::array<Control, kControlCount> controls;
    for (const Design& d : kDesign) {
        Control& c = controls[Index(d.id)];
        c.name = d.name;
        c.kind = d.kind;
        c.caption = d.caption;
        c.hint = d.hint;
        c.colour = d.colour;
    }
    return controls;
}

std::optional<ControlId> FindControl(std::string_view name)
{
    for (const Design& d : kDesign)
        if (d.name == name)
            return d.id;
    return std::nullopt;
}

} // namespace zandor::form

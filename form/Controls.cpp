#include "form/Controls.h"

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

using K = ControlKind;
using C = Colour;

// Captions, hints and colours as the window is designed; which commands
// start disabled is the first row of the enabling table (Enabling.cpp).
constexpr Design kDesign[] = {
    {ControlId::SpeedButton1, "SpeedButton1", K::PictureButton, "", "Open", C::Standard},
    {ControlId::save, "save", K::PictureButton, "", "Save", C::Standard},
    {ControlId::Hex, "Hex", K::PictureButton, "", "Hex view", C::Standard},
    {ControlId::Disa, "Disa", K::PictureButton, "", "Dis51", C::Standard},
    {ControlId::SpeedButton6, "SpeedButton6", K::PictureButton, "", "Exit", C::Standard},
    {ControlId::clear, "clear", K::Button, "Clear Chip", "", C::Green},
    {ControlId::write, "write", K::Button, "Write Chip", "", C::Green},
    {ControlId::verify, "verify", K::Button, "Verify Chip", "", C::Green},
    {ControlId::read, "read", K::Button, "Read Chip", "", C::Green},
    {ControlId::lock, "lock", K::Button, "Lock Chip", "", C::Green},
    {ControlId::Cwv, "Cwv", K::Button, "Clear-Write-Verify ", "", C::Green},
    {ControlId::exit, "exit", K::Button, "Exit", "", C::Navy},
    {ControlId::StaticText1, "StaticText1", K::Label, "Code Size in Bytes :", "", C::Standard},
    {ControlId::Label4, "Label4", K::Label, "", "", C::Black},
    {ControlId::StaticText3, "StaticText3", K::Label, "Status :", "", C::Standard},
    {ControlId::StaticText2, "StaticText2", K::Label, "", "", C::Green},
    {ControlId::Label1, "Label1", K::Label, "Processor in socket:", "", C::Standard},
    {ControlId::cpu, "cpu", K::Label, "   No Select", "", C::Standard},
    {ControlId::Label6, "Label6", K::Label, "Bit1", "", C::Green},
    {ControlId::Label7, "Label7", K::Label, "Bit2", "", C::Green},
    {ControlId::Label8, "Label8", K::Label, "Bit3", "", C::Green},
    {ControlId::l1, "l1", K::CheckBox, "", "", C::Standard},
    {ControlId::l2, "l2", K::CheckBox, "", "", C::Standard},
    {ControlId::l3, "l3", K::CheckBox, "", "", C::Standard},
    {ControlId::Open1, "Open1", K::MenuItem, "Open", "", C::Standard},
    {ControlId::Save1, "Save1", K::MenuItem, "Save", "", C::Standard},
    {ControlId::Test1, "Test1", K::MenuItem, "Test Port", "", C::Standard},
    {ControlId::Disabled1, "Disabled1", K::MenuItem, "Disabled Bidi.", "", C::Standard},
    {ControlId::Exit1, "Exit1", K::MenuItem, "Exit", "", C::Standard},
    {ControlId::Hexa1, "Hexa1", K::MenuItem, "Hexa", "", C::Standard},
    {ControlId::dis51, "dis51", K::MenuItem, "D51", "", C::Standard},
    {ControlId::ClearChip1, "ClearChip1", K::MenuItem, "Clear Chip", "", C::Standard},
    {ControlId::Wr, "Wr", K::MenuItem, "Write Chip", "", C::Standard},
    {ControlId::Ve, "Ve", K::MenuItem, "Verify Chip", "", C::Standard},
    {ControlId::Re, "Re", K::MenuItem, "Read Chip", "", C::Standard},
    {ControlId::LockChip1, "LockChip1", K::MenuItem, "Lock Chip", "", C::Standard},
    {ControlId::AT89C5112V1, "AT89C5112V1", K::MenuItem, "AT89C51-12V", "", C::Standard},
    {ControlId::AT89C515V1, "AT89C515V1", K::MenuItem, "AT89C51-5V", "", C::Standard},
    {ControlId::AT89C10511, "AT89C10511", K::MenuItem, "AT89C1051", "", C::Standard},
    {ControlId::AT89C20511, "AT89C20511", K::MenuItem, "AT89C2051", "", C::Standard},
    {ControlId::AT89C40511, "AT89C40511", K::MenuItem, "AT89C4051", "", C::Standard},
    {ControlId::Def12, "Def12", K::MenuItem, "Set AT89C51-12V as def.", "", C::Standard},
    {ControlId::Info2, "Info2", K::MenuItem, "Info    ", "", C::Standard},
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

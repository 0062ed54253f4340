#pragma once
// The window's controls as plain records, under the names the window has
// always given them. A view draws them; nothing is read back from a view.
//
// | control | what it is |
// |---|---|
// | `SpeedButton1`, `Open1` | Open (toolbar picture, File menu) |
// | `save`, `Save1` | Save |
// | `Hex`, `Hexa1` | the hex view (toolbar picture "HEX", View menu "Hexa") |
// | `Disa`, `dis51` | the disassembly view (toolbar picture "51", View menu "D51") |
// | `SpeedButton6`, `Exit1` | Exit (toolbar door picture, File menu) |
// | `exit` | the big Exit button |
// | `clear`, `ClearChip1` | Clear Chip (side button, Action menu) |
// | `write`, `Wr` | Write Chip |
// | `verify`, `Ve` | Verify Chip |
// | `read`, `Re` | Read Chip |
// | `lock`, `LockChip1` | Lock Chip |
// | `Cwv` | Clear-Write-Verify (side button only) |
// | `Test1` | Test Port (File menu only) |
// | `Disabled1` | the reading switch, "Disabled Bidi." / "Enabled Bidi." (File menu) |
// | `AT89C5112V1` ... `AT89C40511` | the five chip items (Device menu, one radio group) |
// | `Def12` | the default-device switch (Device menu) |
// | `Info2` | the information box (menu bar) |
// | `StaticText1`, `StaticText3`, `Label1` | fixed captions: "Code Size in Bytes :", "Status :", "Processor in socket:" |
// | `Label4` | the code size |
// | `StaticText2` | the status text |
// | `cpu` | the chip type chosen |
// | `Label6`, `Label7`, `Label8` | "Bit1", "Bit2", "Bit3" over the lock-bit boxes |
// | `l1`, `l2`, `l3` | the lock-bit boxes |
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zandor::form {

enum class ControlId {
    SpeedButton1, save, Hex, Disa, SpeedButton6,
    clear, write, verify, read, lock, Cwv, exit,
    StaticText1, Label4, StaticText3, StaticText2, Label1, cpu, Label6, Label7, Label8,
    l1, l2, l3,
    Open1, Save1, Test1, Disabled1, Exit1,
    Hexa1, dis51,
    ClearChip1, Wr, Ve, Re, LockChip1,
    AT89C5112V1, AT89C515V1, AT89C10511, AT89C20511, AT89C40511, Def12,
    Info2,
};
inline constexpr size_t kControlCount = static_cast<size_t>(ControlId::Info2) + 1;

enum class ControlKind { PictureButton, Button, Label, CheckBox, MenuItem };

// The colours a control's text takes; a view maps them to its own.
enum class Colour { Standard, Black, Green, Navy, Red };

struct Control {
    std::string_view name;
    ControlKind kind = ControlKind::Label;
    std::string caption;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    std::string hint;
    Colour colour = Colour::Standard;
    int fontPixels = 0;   // 0: the design height; else the text's height in pixels
};

// Every control as the window starts (its design state).
std::array<Control, kControlCount> DesignControls();

inline constexpr size_t Index(ControlId id) { return static_cast<size_t>(id); }

// The control of that name; none for a name the window does not have.
std::optional<ControlId> FindControl(std::string_view name);

} // namespace zandor::form

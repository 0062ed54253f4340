#pragma once
// Where the window's controls stand and what they look like, as plain data
// that every view draws from: the client area, each control's place, size
// and font, the menus in their order, and the toolbar pictures drawn pixel
// by pixel. Captions, hints, colours and enabled states are the model's
// records (Controls.h).
#include <optional>
#include <span>

#include "form/Controls.h"

namespace zandor::form {

// The client area, in the silver of the window's colour scheme.
inline constexpr int kClientWidth = 536;
inline constexpr int kClientHeight = 426;
inline constexpr int kWindowLeft = 227, kWindowTop = 82;
inline constexpr unsigned kSilver = 0xC0C0C0;   // 0xRRGGBB

// The picture a toolbar button shows: the system's open or save picture,
// a text in a navy outline, or the exit door (kExitPicture).
enum class Picture { None, Open, Save, Text, Door };

enum class FontFace { Sans, Fixed };

struct Placement {
    ControlId id;
    int x, y;
    int width, height;    // 0: sized to its text
    int fontPixels;       // 0: the window's font (11 px)
    bool bold;
    Picture picture;
    const char* pictureText;
};

// Every control that is not a menu item, in the order of the window's
// children (the Tab order ends in the view and the three lock-bit boxes).
std::span<const Placement> Placements();
const Placement* PlacementOf(ControlId id);

// The window's own font, and the text view's: the table's font for Intel
// HEX text, the same height in a fixed-pitch face for the disassembly.
inline constexpr int kWindowFontPixels = 11;
struct ViewPlacement {
    int x, y, width, height;
    int fontPixels;
    bool bold;
};
inline constexpr ViewPlacement kView{8, 80, 345, 334, 11, true};

// The main menu: four pop-ups and the Info entry on the bar itself. A
// separator is a row without a control.
struct MenuRow {
    std::optional<ControlId> item;   // none: a separator
};
struct MenuPopup {
    const char* name;
    const char* caption;   // with its access key marker
    std::span<const MenuRow> rows;
};
std::span<const MenuPopup> MenuPopups();
inline constexpr ControlId kBarItem = ControlId::Info2;
// The five chip items, one radio group.
bool IsDeviceItem(ControlId id);

// Toolbar pictures, 16 by 16 pixels, their text's outline from 0,1 to 15,14.
struct PictureFrame {
    int x, y, width, height;
};
inline constexpr PictureFrame kPictureFrame{0, 1, 15, 13};
// The exit picture, pixel by pixel: a door in its frame and an arrow
// leaving through it. '#' frame, 'o' door, '*' knob, 'g' arrow, '.' clear.
extern const char* const kExitPicture[16];
struct PictureInk {
    char key;
    unsigned rgb;   // 0xRRGGBB
};
std::span<const PictureInk> PictureInks();
inline constexpr unsigned kPictureOutline = 0x000080;   // navy, as the Exit button's caption
// Letters 3 wide and 7 high, for a picture text too small for a font.
struct PixelGlyph {
    char letter;
    const char* rows[7];
};
const PixelGlyph* FindPixelGlyph(char letter);
// The disabled look of a picture: every inked pixel in the 3-D shadow grey
// over a white copy one pixel down and right.
inline constexpr unsigned kEmbossShadow = 0x808080, kEmbossLight = 0xFFFFFF;

// Access keys of a menu: for each caption (no marker in it) the position of
// its key, the first letter or digit that no item above has taken, unless
// the item keeps the key it was given before (`kept`, 0 for none) and its
// caption still has that letter. Returns the keys (0: none) and positions.
struct AccessKey {
    char key = 0;
    int at = -1;
};
void AssignAccessKeys(std::span<const std::string_view> captions, std::span<AccessKey> keys);

} // namespace zandor::form

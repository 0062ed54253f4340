#pragma once
// What the files of the Win32 view share: its private messages and how it
// turns the model's texts and colours into the system's.
#include <windows.h>

#include <string>
#include <string_view>

#include "form/Controls.h"
#include "form/Layout.h"

namespace zandor::win::parts {

using form::ControlId;

// Work handed to later(), and a close asked by the model.
inline constexpr UINT kLaterMessage = WM_APP + 1;
inline constexpr UINT kCloseMessage = WM_APP + 2;

// The controls' texts are Latin-1, as the Qt window reads them.
inline std::wstring Latin1(std::string_view s)
{
    std::wstring w;
    for (char c : s)
        w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return w;
}

inline COLORREF Rgb(unsigned c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

inline COLORREF ColourOf(form::Colour c)
{
    switch (c) {
    case form::Colour::Green: return RGB(0x00, 0x80, 0x00);
    case form::Colour::Navy: return RGB(0x00, 0x00, 0x80);
    case form::Colour::Red: return RGB(0xFF, 0x00, 0x00);
    case form::Colour::Black:
    case form::Colour::Standard: break;
    }
    return RGB(0, 0, 0);
}

// The picture buttons in the order of their bitmaps (resources 200 + 2 i,
// the disabled look at 201 + 2 i).
inline constexpr ControlId kPictureButtons[] = {ControlId::SpeedButton1, ControlId::save, ControlId::Hex,
                                                ControlId::Disa, ControlId::SpeedButton6};

inline int PictureIndex(ControlId id)
{
    for (int i = 0; i < 5; ++i)
        if (kPictureButtons[i] == id)
            return i;
    return -1;
}

// The labels sized to their text (the layout gives them no width); the
// others have the size of the design.
inline bool SizedToText(ControlId id)
{
    const form::Placement* at = form::PlacementOf(id);
    return at && at->width == 0;
}

} // namespace zandor::win::parts

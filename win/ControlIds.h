#pragma once
// How the Win32 window names its controls to the system: each child
// window's id (and each menu item's) is kControlIdBase plus the model's
// index of the control (form/Controls.h); the view is kViewId. A program
// that drives the window (the tests under Wine) asks it with
// kHandlersDoneMessage how many handlers have returned (-1 while one runs).
#include <windows.h>

#include "form/Controls.h"

namespace zandor::win {

inline constexpr int kControlIdBase = 1000;
inline constexpr int kViewId = 999;
inline constexpr wchar_t kWindowClass[] = L"TForm1";
inline constexpr UINT kHandlersDoneMessage = WM_APP + 7;
// A menu item's state as its menu holds it (menus are the window's own and
// cannot be read from another process): wParam the item's id; the answer
// has kItemEnabled and kItemChecked, and in its upper 16 bits a global atom
// that holds the item's caption (the asker deletes it).
inline constexpr UINT kItemStateMessage = WM_APP + 8;
inline constexpr LRESULT kItemEnabled = 1, kItemChecked = 2;

inline int ControlIdOf(form::ControlId id) { return kControlIdBase + static_cast<int>(form::Index(id)); }

} // namespace zandor::win

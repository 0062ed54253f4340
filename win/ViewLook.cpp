// How the Win32 window looks: its fonts at the window's DPI, the places
// and sizes of the layout table, and the flat buttons drawn by the view.
#include "win/WinView.h"

#include <commctrl.h>

#include <vector>

#include "chip/DevicePart.h"
#include "form/Messages.h"
#include "win/ViewParts.h"

namespace zandor::win {

using form::ControlId;
using form::ControlKind;
using form::Index;
using namespace parts;

// The size is given in design pixels and scaled by px. The minus sign asks for that character
// height rather than the height of the whole cell. The caller owns the font and has to delete it.
HFONT WinView::sansFont(int pixels, bool bold) const
{
    return CreateFontW(-px(pixels), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                       L"MS Sans Serif");
}

// Each handle is cleared once its font is deleted, so a second call finds nothing to delete and
// makeFonts can start with this one, even before fonts exist.
void WinView::freeFonts()
{
    for (HFONT& f : fonts_)
        if (f) {
            DeleteObject(f);
            f = nullptr;
        }
    // The loop goes over the addresses of the members, because it has to clear the members
    // themselves and not copies of them.
    for (HFONT* f : {&windowFont_, &tableFont_, &listingFont_})
        if (*f) {
            DeleteObject(*f);
            *f = nullptr;
        }
}

namespace {

// Lowers a fixed-size label's pixel height until each text it shows fits
// its width (the window was laid out for "MS Sans Serif"; a system without
// it draws a wider face).
int FittingPixels(HWND h, int pixels, bool bold, int width, const std::vector<std::wstring>& texts,
                  const std::function<HFONT(int, bool)>& make)
{
    HDC dc = GetDC(h);
    // Sizes from the given one down to 9 are tried and 8 is the floor, returned without being
    // measured: from 13 the tries are 13, 12, 11, 10 and 9. A starting size of 8 or less comes
    // back unchanged.
    for (; pixels > 8; --pixels) {
        HFONT f = make(pixels, bold);
        HGDIOBJ old = SelectObject(dc, f);
        bool fits = true;
        for (const std::wstring& t : texts) {
            SIZE s{};
            GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &s);
            fits = fits && s.cx <= width;
        }
        // The trial font must be out of the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(f);
        if (fits)
            break;
    }
    ReleaseDC(h, dc);
    return pixels;
}

} // namespace

// Replaces all fonts and hands each control its new one, so the child windows must exist by now.
// layOut measures text with these fonts, so when both are needed this one has to run first.
void WinView::makeFonts()
{
    freeFonts();
    windowFont_ = sansFont(form::kWindowFontPixels, false);
    tableFont_ = sansFont(form::kView.fontPixels, form::kView.bold);
    listingFont_ = CreateFontW(-px(form::kView.fontPixels), 0, 0, 0, form::kView.bold ? FW_BOLD : FW_NORMAL, FALSE,
                               FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               FIXED_PITCH | FF_MODERN, L"Courier New");
    const auto make = [this](int p, bool b) { return sansFont(p, b); };
    for (const form::Placement& at : form::Placements()) {
        const size_t i = Index(at.id);
        // A size of 0 in the layout table stands for the window's own font size.
        int pixels = at.fontPixels > 0 ? at.fontPixels : form::kWindowFontPixels;
        bool bold = at.bold;
        // For this one label a size set in the model takes precedence over the layout's.
        if (at.id == ControlId::StaticText2 && model_->control(at.id).fontPixels > 0)
            pixels = model_->control(at.id).fontPixels;
        std::vector<std::wstring> texts;
        // This control is fitted to the name of every part and to the text for no selection, so
        // its font size does not depend on which one is showing.
        if (at.id == ControlId::cpu) {
            texts.push_back(Latin1(kNoSelect));
            for (const DevicePart& part : kDeviceParts)
                texts.push_back(Latin1(part.name));
        } else if (at.width > 0 && model_->control(at.id).kind == ControlKind::Label) {
            // Only labels with a fixed width are fitted. Those with width 0 grow with their text
            // in sizeToText instead.
            texts.push_back(Latin1(model_->control(at.id).caption));
        }
        if (!texts.empty())
            pixels = FittingPixels(controls_[i], pixels, bold, px(at.width), texts, make);
        fonts_[i] = sansFont(pixels, bold);
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i]), FALSE);
    }
    // The view has two fonts ready, and textFont_ decides which one it gets, so a rebuild keeps
    // the current choice.
    SendMessageW(view_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(textFont_ == form::TextFont::Table ? tableFont_ : listingFont_), FALSE);
}

// Sizes the window from its client area and then places the controls and the view, all scaled by
// px. The window's own position is left alone.
void WinView::layOut()
{
    RECT r{0, 0, px(form::kClientWidth), px(form::kClientHeight)};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    // The rectangle grows outwards by the frame, the title and a menu bar (the TRUE), so left and
    // top can turn negative. That is why the outer size is taken as differences.
    AdjustWindowRectEx(&r, style, TRUE, 0);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const form::Placement& at : form::Placements()) {
        SetWindowPos(controls_[Index(at.id)], nullptr, px(at.x), px(at.y), px(at.width), px(at.height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The placement above gave such a label a width of 0, so it would stay invisible without
        // this step.
        if (SizedToText(at.id))
            sizeToText(at.id);
    }
    SetWindowPos(view_, nullptr, px(form::kView.x), px(form::kView.y), px(form::kView.width), px(form::kView.height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Measures the caption in shown_, so a new caption has to be stored there before this is called.
void WinView::sizeToText(ControlId id)
{
    HWND h = controls_[Index(id)];
    const std::wstring text = Latin1(shown_[Index(id)].caption);
    HDC dc = GetDC(h);
    // The window font stands in as long as the control has none of its own.
    HGDIOBJ old = SelectObject(dc, fonts_[Index(id)] ? fonts_[Index(id)] : windowFont_);
    SIZE s{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    // The height comes from the font and not from the text, so an empty caption gives width 0 but
    // still a full line's height.
    SetWindowPos(h, nullptr, 0, 0, s.cx, tm.tmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(h, nullptr, TRUE);
}

// Subclass procedure that keeps the hover state drawButton reads. The view itself arrives in data,
// and the control's index is worked out from its id. Every message still goes on to the default
// handling.
LRESULT CALLBACK WinView::ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<WinView*>(data);
    const int index = GetDlgCtrlID(hwnd) - kControlIdBase;
    if (index >= 0 && index < static_cast<int>(form::kControlCount)) {
        bool& hot = self->hot_[static_cast<size_t>(index)];
        // Mouse moves come in a stream, but only the first one over the button sets the flag and
        // repaints. The request for WM_MOUSELEAVE is good for one notice, so it is made again at
        // each new entry.
        if (msg == WM_MOUSEMOVE && !hot) {
            hot = true;
            TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&t);
            InvalidateRect(hwnd, nullptr, FALSE);
        } else if (msg == WM_MOUSELEAVE) {
            hot = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        } else if (msg == WM_LBUTTONDBLCLK) {
            msg = WM_LBUTTONDOWN;   // two quick clicks are two clicks
        }
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void WinView::drawButton(const DRAWITEMSTRUCT& d)
{
    // An id outside the model's controls is turned away first, because the index is used unchecked
    // in shown_, hot_ and fonts_ below.
    const int index = static_cast<int>(d.CtlID) - kControlIdBase;
    if (index < 0 || index >= static_cast<int>(form::kControlCount))
        return;
    const auto id = static_cast<ControlId>(index);
    const form::Control& c = shown_[static_cast<size_t>(index)];
    HDC dc = d.hDC;
    RECT r = d.rcItem;
    FillRect(dc, &r, silver_);
    const bool enabled = (d.itemState & ODS_DISABLED) == 0;
    const bool pressed = (d.itemState & ODS_SELECTED) != 0;
    // While a command runs, its own button keeps its normal caption colour even if disabled; the
    // other disabled buttons get the embossed caption.
    const bool runningLook = blocked_ && running_ == id;
    // The button is flat until the mouse is over it or it is pressed. While input is blocked no
    // edge is drawn, so nothing looks clickable.
    if (enabled && !blocked_ && (pressed || hot_[static_cast<size_t>(index)]))
        DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    const int shift = pressed ? 1 : 0;

    if (c.kind == ControlKind::PictureButton) {
        const int p = PictureIndex(id);
        // Pictures are stored in pairs, enabled then disabled: Hex has picture index 2, so its
        // disabled bitmap is at 2 * 2 + 1 = 5. A button without a picture gives -1 and draws none.
        HBITMAP bmp = p >= 0 ? pictures_[static_cast<size_t>(2 * p + (enabled ? 0 : 1))] : nullptr;
        if (bmp) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, bmp);
            const int w = px(16);
            const int x = (r.right - r.left - w) / 2 + shift, y = (r.bottom - r.top - w) / 2 + shift;
            StretchBlt(dc, x, y, w, w, mem, 0, 0, 16, 16, SRCCOPY);
            // The bitmap belongs to pictures_ and is used again at the next paint, so it is taken
            // out of the memory context before that is deleted.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        return;
    }
    HGDIOBJ old = SelectObject(dc, fonts_[static_cast<size_t>(index)]);
    SetBkMode(dc, TRANSPARENT);
    const std::wstring text = Latin1(c.caption);
    OffsetRect(&r, shift, shift);
    const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (enabled || runningLook) {
        SetTextColor(dc, ColourOf(c.colour));
        DrawTextW(dc, text.c_str(), -1, &r, flags);
    } else {
        // The caption embossed: white one pixel down and right, grey over it.
        RECT lit = r;
        OffsetRect(&lit, 1, 1);
        SetTextColor(dc, Rgb(form::kEmbossLight));
        DrawTextW(dc, text.c_str(), -1, &lit, flags);
        SetTextColor(dc, Rgb(form::kEmbossShadow));
        DrawTextW(dc, text.c_str(), -1, &r, flags);
    }
    SelectObject(dc, old);
}

} // namespace zandor::win

// The Win32 window as a view of the window model: construction, the
// controls and menus, what each control forwards to the model, and how the
// model's records are drawn.
#include "win/WinView.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <vector>

#include "platform/WideText.h"
#include "win/ViewParts.h"

namespace zandor::win {

using form::ControlId;
using form::ControlKind;
using form::Index;
using namespace parts;

namespace {

UINT DpiOf(HWND hwnd)
{
    using GetDpi = UINT(WINAPI*)(HWND);
    static const auto get = reinterpret_cast<GetDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = get && hwnd ? get(hwnd) : 0;
    if (dpi)
        return dpi;
    HDC dc = GetDC(nullptr);
    const int d = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return d > 0 ? static_cast<UINT>(d) : 96;
}

// The labels sized to their text; the others have the size of the design.
} // namespace

WinView::WinView(FormConfig config, HINSTANCE instance) : instance_(instance)
{
    form::FormView& view = *this;
    model_ = std::make_unique<form::TForm1>(std::move(config), view);
    silver_ = CreateSolidBrush(Rgb(form::kSilver));
    for (int i = 0; i < 10; ++i)
        pictures_[i] = static_cast<HBITMAP>(
            LoadImageW(instance_, MAKEINTRESOURCEW(200 + i), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = silver_;
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    hwnd_ = CreateWindowExW(0, kWindowClass, L"", style, form::kWindowLeft, form::kWindowTop, 100, 100, nullptr,
                            nullptr, instance_, this);
    dpi_ = static_cast<int>(DpiOf(hwnd_));
    createMenu();
    createControls();
    makeFonts();
    layOut();
    model_->showAll();
}

WinView::~WinView()
{
    freeFonts();
    for (HBITMAP b : pictures_)
        if (b)
            DeleteObject(b);
    if (silver_)
        DeleteObject(silver_);
}

void WinView::start(int show)
{
    // At the design's place, moved in as far as needed to be whole on its
    // monitor (a window scaled for a high DPI is larger than the design).
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &mi)) {
        const RECT& work = mi.rcWork;
        const LONG dx = std::max(std::min(0L, work.right - r.right), work.left - r.left);
        const LONG dy = std::max(std::min(0L, work.bottom - r.bottom), work.top - r.top);
        if (dx || dy)
            SetWindowPos(hwnd_, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd_, show);
    UpdateWindow(hwnd_);
    SetFocus(view_);
    ++handlerDepth_;
    model_->FormCreate();
    --handlerDepth_;
    ++handlersDone_;
}

int WinView::run()
{
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(hwnd_, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    return 0;
}

void WinView::createControls()
{
    for (const form::Placement& at : form::Placements()) {
        const size_t i = Index(at.id);
        const form::Control& c = model_->control(at.id);
        const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlIdOf(at.id)));
        HWND h = nullptr;
        switch (c.kind) {
        case ControlKind::PictureButton:
        case ControlKind::Button:
            h = CreateWindowExW(0, L"BUTTON", Latin1(c.kind == ControlKind::Button ? c.caption : c.hint).c_str(),
                                WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, hwnd_, id, instance_, nullptr);
            SetWindowSubclass(h, ButtonProc, 1, reinterpret_cast<DWORD_PTR>(this));
            break;
        case ControlKind::CheckBox:
            h = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0,
                                hwnd_, id, instance_, nullptr);
            break;
        case ControlKind::Label:
        case ControlKind::MenuItem:
            h = CreateWindowExW(0, L"STATIC", Latin1(c.caption).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                0, 0, 0, 0, hwnd_, id, instance_, nullptr);
            break;
        }
        controls_[i] = h;
    }

    // The view: read-only rich text, both scroll bars always there, no
    // wrapping (d51.exe's columns), a stop of the Tab order before the
    // lock-bit boxes.
    const wchar_t* viewClass = L"RICHEDIT50W";
    if (!LoadLibraryW(L"msftedit.dll")) {
        LoadLibraryW(L"riched20.dll");
        viewClass = RICHEDIT_CLASSW;
    }
    view_ = CreateWindowExW(WS_EX_CLIENTEDGE, viewClass, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL | ES_NOHIDESEL,
                            0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewId)), instance_,
                            nullptr);
    SendMessageW(view_, EM_SETTARGETDEVICE, 0, 1);
    SendMessageW(view_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_BTNFACE)));
    SendMessageW(view_, EM_EXLIMITTEXT, 0, 64 * 1024 * 1024);
    SetWindowPos(view_, controls_[Index(ControlId::l1)], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(controls_[Index(ControlId::l1)], view_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(controls_[Index(ControlId::l2)], controls_[Index(ControlId::l1)], 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(controls_[Index(ControlId::l3)], controls_[Index(ControlId::l2)], 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The hints of the picture buttons.
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_,
                            nullptr);
    for (ControlId id : kPictureButtons) {
        std::wstring hint = Latin1(model_->control(id).hint);
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(controls_[Index(id)]);
        ti.lpszText = hint.data();
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void WinView::createMenu()
{
    menu_ = CreateMenu();
    size_t p = 0;
    for (const form::MenuPopup& popup : form::MenuPopups()) {
        HMENU m = CreatePopupMenu();
        for (const form::MenuRow& row : popup.rows) {
            if (!row.item) {
                AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            AppendMenuW(m, MF_STRING, static_cast<UINT_PTR>(ControlIdOf(*row.item)), L"");
            if (form::IsDeviceItem(*row.item)) {
                MENUITEMINFOW mi{};
                mi.cbSize = sizeof mi;
                mi.fMask = MIIM_FTYPE;
                mi.fType = MFT_STRING | MFT_RADIOCHECK;
                SetMenuItemInfoW(m, static_cast<UINT>(ControlIdOf(*row.item)), FALSE, &mi);
            }
        }
        AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(m), Latin1(popup.caption).c_str());
        popups_[p++] = m;
    }
    AppendMenuW(menu_, MF_STRING, static_cast<UINT_PTR>(ControlIdOf(form::kBarItem)), L"");
    SetMenu(hwnd_, menu_);
}

void WinView::refreshMenuCaptions(size_t popup)
{
    const form::MenuPopup& p = form::MenuPopups()[popup];
    std::vector<std::string_view> captions;
    std::vector<form::AccessKey> keys;
    std::vector<ControlId> items;
    for (const form::MenuRow& row : p.rows)
        if (row.item) {
            items.push_back(*row.item);
            captions.push_back(shown_[Index(*row.item)].caption);
            keys.push_back(keys_[Index(*row.item)]);
        }
    form::AssignAccessKeys(captions, keys);
    for (size_t i = 0; i < items.size(); ++i) {
        keys_[Index(items[i])] = keys[i];
        std::wstring text;
        const std::string_view c = captions[i];
        for (size_t j = 0; j < c.size(); ++j) {
            if (static_cast<int>(j) == keys[i].at)
                text += L'&';
            if (c[j] == '&')
                text += L'&';
            text += static_cast<wchar_t>(static_cast<unsigned char>(c[j]));
        }
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_STRING;
        mi.dwTypeData = text.data();
        SetMenuItemInfoW(popups_[popup], static_cast<UINT>(ControlIdOf(items[i])), FALSE, &mi);
    }
}

void WinView::showControl(ControlId id, const form::Control& c)
{
    const size_t i = Index(id);
    const form::Control before = shown_[i];
    shown_[i] = c;
    if (c.kind == ControlKind::MenuItem) {
        const UINT item = static_cast<UINT>(ControlIdOf(id));
        if (id == form::kBarItem) {
            const std::wstring text = L"&" + Latin1(c.caption);
            MENUITEMINFOW mi{};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_STRING;
            mi.dwTypeData = const_cast<wchar_t*>(text.c_str());
            SetMenuItemInfoW(menu_, item, FALSE, &mi);
            EnableMenuItem(menu_, item, MF_BYCOMMAND | (c.enabled ? MF_ENABLED : MF_GRAYED));
            DrawMenuBar(hwnd_);
            return;
        }
        for (size_t p = 0; p < form::MenuPopups().size(); ++p)
            for (const form::MenuRow& row : form::MenuPopups()[p].rows)
                if (row.item == id) {
                    if (before.caption != c.caption || before.name.empty())
                        refreshMenuCaptions(p);
                    EnableMenuItem(popups_[p], item, MF_BYCOMMAND | (c.enabled ? MF_ENABLED : MF_GRAYED));
                    if (form::IsDeviceItem(id) || id == ControlId::Def12 || c.checked != before.checked)
                        CheckMenuItem(popups_[p], item, MF_BYCOMMAND | (c.checked ? MF_CHECKED : MF_UNCHECKED));
                }
        return;
    }
    HWND h = controls_[i];
    if (!h)
        return;
    if (c.kind == ControlKind::Label || c.kind == ControlKind::Button) {
        SetWindowTextW(h, Latin1(c.caption).c_str());
        if (id == ControlId::StaticText2 && c.fontPixels != statusPixels_) {
            statusPixels_ = c.fontPixels;
            const form::Placement& at = *form::PlacementOf(id);
            if (fonts_[i])
                DeleteObject(fonts_[i]);
            fonts_[i] = sansFont(c.fontPixels > 0 ? c.fontPixels : at.fontPixels, at.bold);
            SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[i]), TRUE);
        }
        if (SizedToText(id))
            sizeToText(id);
    }
    if (c.kind == ControlKind::CheckBox)
        SendMessageW(h, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (c.kind == ControlKind::PictureButton && tips_ && c.hint != before.hint) {
        std::wstring hint = Latin1(c.hint);
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(h);
        ti.lpszText = hint.data();
        SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    if ((IsWindowEnabled(h) != FALSE) != c.enabled)
        EnableWindow(h, c.enabled);
    if ((IsWindowVisible(h) != FALSE) != c.visible)
        ShowWindow(h, c.visible ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(h, nullptr, TRUE);
}

void WinView::showTitle(const std::string& caption)
{
    SetWindowTextW(hwnd_, Wide(caption).c_str());
}

void WinView::showText(const std::string& text, form::TextFont font)
{
    textFont_ = font;
    SendMessageW(view_, WM_SETFONT, reinterpret_cast<WPARAM>(font == form::TextFont::Table ? tableFont_ : listingFont_),
                 FALSE);
    std::wstring w;
    w.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            w += L'\r';
        w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    SetWindowTextW(view_, w.c_str());
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = RGB(0, 0, 0);
    SendMessageW(view_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
}

void WinView::fire(ControlId id)
{
    ++handlerDepth_;
    model_->click(id);
    --handlerDepth_;
}

void WinView::command(int id)
{
    if (id == kViewId)
        return;
    const int index = id - kControlIdBase;
    if (index < 0 || index >= static_cast<int>(form::kControlCount))
        return;
    const auto control = static_cast<ControlId>(index);
    const form::Control& c = model_->control(control);
    if (c.kind == ControlKind::CheckBox) {
        model_->tick(control, SendMessageW(controls_[Index(control)], BM_GETCHECK, 0, 0) == BST_CHECKED);
    } else if (c.enabled && c.visible) {
        // A disabled item fires nothing, however its command came.
        fire(control);
    }
    ++handlersDone_;
}

LRESULT CALLBACK WinView::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<WinView*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<WinView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    return self->handle(msg, wp, lp);
}

LRESULT WinView::handle(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND:
        if (lp == 0 || HIWORD(wp) == BN_CLICKED)
            command(LOWORD(wp));
        return 0;
    case WM_DRAWITEM:
        drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wp);
        const int index = GetDlgCtrlID(reinterpret_cast<HWND>(lp)) - kControlIdBase;
        COLORREF ink = RGB(0, 0, 0);
        if (index >= 0 && index < static_cast<int>(form::kControlCount))
            ink = ColourOf(shown_[static_cast<size_t>(index)].colour);
        SetTextColor(dc, ink);
        SetBkColor(dc, Rgb(form::kSilver));
        return reinterpret_cast<LRESULT>(silver_);
    }
    case kLaterMessage:
        runLater();
        return 0;
    case kCloseMessage:
        if (!model_->commandRunning())
            DestroyWindow(hwnd_);
        return 0;
    case kHandlersDoneMessage:
        return handlerDepth_ > 0 ? -1 : handlersDone_;
    case kItemStateMessage: {
        const UINT item = static_cast<UINT>(wp);
        const UINT state = GetMenuState(menu_, item, MF_BYCOMMAND);
        if (state == static_cast<UINT>(-1))
            return -1;
        wchar_t text[256] = L"";
        GetMenuStringW(menu_, item, text, 256, MF_BYCOMMAND);
        const ATOM atom = text[0] ? GlobalAddAtomW(text) : 0;
        return ((state & (MF_GRAYED | MF_DISABLED)) ? 0 : kItemEnabled) | ((state & MF_CHECKED) ? kItemChecked : 0) |
               (static_cast<LRESULT>(atom) << 16);
    }
    case WM_CLOSE:
        // A command in the middle of a walk cannot be left half done.
        if (!model_->commandRunning())
            DestroyWindow(hwnd_);
        return 0;
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wp);
        const RECT* r = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        makeFonts();
        layOut();
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

// The flat buttons raise their face while the mouse is over them.
} // namespace zandor::win

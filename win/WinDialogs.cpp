/*
 * Shows the program's message boxes, a one-line input box and the system's file dialogs, all modal
 * to owner_. Texts come in as narrow strings, are widened for the system, and typed text and
 * chosen paths go back through Utf8. The input box has no resource behind it: InputBox builds a
 * dialog template in memory with the Put helpers, and InputProc exchanges the texts with it
 * through an InputState. Both file dialogs share one routine that differs only in the call and one
 * flag.
 */
#include "win/WinDialogs.h"

#include <commdlg.h>

#include <vector>

#include "platform/WideText.h"

namespace zandor::win {

namespace {

// A carriage return in a message starts a new line in the box.
std::wstring BoxText(const std::string& text)
{
    std::string s;
    for (char c : text)
        s += c == '\r' ? std::string("\r\n") : std::string(1, c);
    return Wide(s);
}

// The input box, laid out in dialog units: the prompt, the line to edit, OK
// and Cancel.
constexpr WORD kPromptId = 100, kEditId = 101;

// Lives on InputBox's stack and reaches InputProc by pointer, which works because the dialog is
// modal and ends before InputBox returns. text carries the initial value in and the edited one
// out.
struct InputState {
    std::wstring caption, prompt, text;
};

// Adds zero bytes until the size is a multiple of to: with 4, a template of 30 bytes grows to 32.
// Offsets count from the start of the vector.
void Align(std::vector<BYTE>& t, size_t to)
{
    while (t.size() % to)
        t.push_back(0);
}
void Put(std::vector<BYTE>& t, const void* p, size_t n)
{
    const auto* b = static_cast<const BYTE*>(p);
    t.insert(t.end(), b, b + n);
}
void PutWord(std::vector<BYTE>& t, WORD w) { Put(t, &w, sizeof w); }
void PutText(std::vector<BYTE>& t, const std::wstring& s)
{
    // The terminating null is written too, so "OK" takes 6 bytes and an empty text is a single
    // zero word.
    Put(t, s.c_str(), (s.size() + 1) * sizeof(wchar_t));
}

void PutItem(std::vector<BYTE>& t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls,
             const std::wstring& text)
{
    // The dialog manager expects each item to begin on a 4-byte boundary, and the texts of the
    // item before can end off one.
    Align(t, 4);
    DLGITEMTEMPLATE item{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    Put(t, &item, sizeof item);
    // FFFF says that the next word is a predefined window class and not the start of a class name.
    // The last word of the item, 0, says that no creation data follows.
    PutWord(t, 0xFFFF);
    PutWord(t, cls);
    PutText(t, text);
    PutWord(t, 0);
}

INT_PTR CALLBACK InputProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // This is null until WM_INITDIALOG stores the pointer, and some messages arrive earlier, so
    // only the cases below may use it.
    auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrW(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        state = reinterpret_cast<InputState*>(lp);
        SetWindowTextW(dlg, state->caption.c_str());
        SetDlgItemTextW(dlg, kPromptId, state->prompt.c_str());
        SetDlgItemTextW(dlg, kEditId, state->text.c_str());
        // The whole text is selected, so typing replaces the initial value.
        SendDlgItemMessageW(dlg, kEditId, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dlg, kEditId));
        // FALSE tells the system that the focus has been set here; with TRUE it would choose the
        // control itself.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            const int n = GetWindowTextLengthW(GetDlgItem(dlg, kEditId));
            // The extra place is for the terminating null, which the resize cuts off again: "12"
            // has n = 2, is read into 3 characters and ends as 2.
            std::wstring s(static_cast<size_t>(n) + 1, L'\0');
            GetDlgItemTextW(dlg, kEditId, s.data(), n + 1);
            s.resize(static_cast<size_t>(n));
            state->text = s;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        // Esc and the title bar's close button arrive here as well. The state's text stays as it
        // was.
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

void WinDialogs::ShowMessage(const std::string& text)
{
    MessageBoxW(owner_, BoxText(text).c_str(), Wide(program_).c_str(), MB_OK | MB_ICONINFORMATION);
}

bool WinDialogs::MessageDlg(const std::string& text, DlgType type)
{
    const bool error = type == DlgType::Error;
    // Only Yes gives true; No and a box that could not be shown both give false.
    return MessageBoxW(owner_, BoxText(text).c_str(), error ? L"Error" : L"Warning",
                       MB_YESNO | (error ? MB_ICONERROR : MB_ICONWARNING)) == IDYES;
}

void WinDialogs::ErrorBox(const std::string& text)
{
    MessageBoxW(owner_, BoxText(text).c_str(), Wide(program_).c_str(), MB_OK | MB_ICONERROR);
}

std::string WinDialogs::InputBox(const std::string& caption, const std::string& prompt, const std::string& initial)
{
    std::vector<BYTE> t;
    // The 4 is the number of items and has to match the PutItem calls below. DS_SETFONT promises
    // the font size and name after the caption, so the order of these writes is fixed.
    DLGTEMPLATE dlg{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0, 4, 0, 0, 180, 62};
    Put(t, &dlg, sizeof dlg);
    PutWord(t, 0);                 // no menu
    PutWord(t, 0);                 // the standard dialog class
    PutText(t, Wide(caption));
    PutWord(t, 8);                 // the font: 8 points, the shell's
    PutText(t, L"MS Shell Dlg");
    PutItem(t, SS_LEFT | SS_NOPREFIX, 7, 7, 166, 10, kPromptId, 0x0082, L"");
    PutItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 166, 13, kEditId, 0x0081, L"");
    PutItem(t, WS_TABSTOP | BS_DEFPUSHBUTTON, 69, 41, 50, 14, IDOK, 0x0080, L"OK");
    PutItem(t, WS_TABSTOP | BS_PUSHBUTTON, 123, 41, 50, 14, IDCANCEL, 0x0080, L"Cancel");
    Align(t, 4);
    InputState state{Wide(caption), Wide(prompt), Wide(initial)};
    const INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(t.data()),
                                              owner_, InputProc, reinterpret_cast<LPARAM>(&state));
    // Cancel and a dialog that failed to open both return the initial text, so the caller cannot
    // tell them from OK with nothing changed.
    return r == IDOK ? Utf8(state.text) : initial;
}

// Turns "Hex|*.hex" into the form the file dialog reads: each part ended by a null and the list by
// one more. A filter without a bar serves as both label and pattern.
std::wstring WinDialogs::FilterPairs(const std::string& filter)
{
    std::wstring w = Wide(filter);
    if (w.find(L'|') == std::wstring::npos)
        w = w + L'|' + w;
    for (wchar_t& c : w)
        if (c == L'|')
            c = L'\0';
    w += L'\0';
    w += L'\0';
    return w;
}

std::optional<std::string> WinDialogs::fileDialog(const FileDialogSetup& setup, bool save)
{
    // The buffer starts with a null, so the dialog opens with no file name filled in.
    std::vector<wchar_t> name(32768, L'\0');
    // The structure below only points to the filter, folder and extension, so these strings have
    // to live until the dialog returns.
    const std::wstring filter = FilterPairs(setup.filter);
    std::wstring dir = Wide(setup.initialDir);
    for (wchar_t& c : dir)
        if (c == L'/')
            c = L'\\';
    const std::wstring ext = Wide(setup.defaultExt);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    // Save asks its own question before it replaces a file.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                (save ? 0 : OFN_FILEMUSTEXIST);
    const BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // Cancelling and a failure of the dialog both end here, and the caller gets no path in either
    // case.
    if (!ok)
        return std::nullopt;
    return Utf8(name.data());
}

std::optional<std::string> WinDialogs::OpenFile(const FileDialogSetup& setup)
{
    return fileDialog(setup, false);
}

std::optional<std::string> WinDialogs::SaveFile(const FileDialogSetup& setup)
{
    return fileDialog(setup, true);
}

} // namespace zandor::win

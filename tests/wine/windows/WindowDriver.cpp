// Drives zandor.exe (or zandor2.exe) from outside, as a user would, for the
// tests under Wine: starts the program, finds its window (class TForm1) and
// the controls in it by their ids and classes, clicks buttons with BM_CLICK
// and fires menu items with WM_COMMAND of their ids, answers the message
// boxes, the input box and the file dialogs from the steps' lists, and
// writes what the window shows after each step to REPORT.
//
//   window-driver REPORT PROGRAM [ARGS...] -- STEP...
//
// STEP: NAME (the control of that name: a button or box is clicked, a
// menu item fired), click:NAME, menu:NAME, close (the window's close box); yes / no (the answer to
// the next question; No when none is left), input:TEXT / cancel (the next
// input box), file:PATH (the next open or save dialog; Cancel when none is
// left); burst:A+B (B clicked while A's command runs). NAME is the
// control's name (form/Controls.h).
#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "form/Controls.h"
#include "platform/WideText.h"
#include "win/ControlIds.h"

using namespace zandor;
using form::ControlId;

namespace {

FILE* report = nullptr;
DWORD pid = 0;
HANDLE process = nullptr;
std::deque<bool> answers;
std::deque<std::wstring> inputs;   // L"\x1" for Cancel
std::deque<std::wstring> files;

void Report(const std::string& line)
{
    std::fprintf(report, "%s\n", line.c_str());
    std::fflush(report);
}

std::wstring Text(HWND h)
{
    wchar_t buf[65536];
    const LRESULT n = SendMessageW(h, WM_GETTEXT, 65536, reinterpret_cast<LPARAM>(buf));
    return std::wstring(buf, static_cast<size_t>(n > 0 ? n : 0));
}

std::string OneLine(std::wstring s)
{
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n')
            continue;
        out += s[i] == L'\n' || s[i] == L'\r' ? L' ' : s[i];
    }
    return Utf8(out);
}

std::wstring ClassOf(HWND h)
{
    wchar_t buf[256];
    const int n = GetClassNameW(h, buf, 256);
    return std::wstring(buf, static_cast<size_t>(n > 0 ? n : 0));
}

HWND MainWindow()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND h, LPARAM out) -> BOOL {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == pid && ClassOf(h) == win::kWindowClass) {
                *reinterpret_cast<HWND*>(out) = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A dialog of the program that is up (a message box, the input box, a file
// dialog), or none.
HWND OpenDialog()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND h, LPARAM out) -> BOOL {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == pid && IsWindowVisible(h) && ClassOf(h) == L"#32770") {
                *reinterpret_cast<HWND*>(out) = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Answers the dialog that is up, as the steps said.
void Answer(HWND dlg)
{
    const std::string title = OneLine(Text(dlg));
    if (HWND edit = GetDlgItem(dlg, 101); edit && ClassOf(edit) == L"Edit") {
        Report("input: " + title + ": " + OneLine(Text(GetDlgItem(dlg, 100))) + " [" + OneLine(Text(edit)) + "]");
        const std::wstring text = inputs.empty() ? std::wstring(L"\x1") : inputs.front();
        if (!inputs.empty())
            inputs.pop_front();
        if (text == L"\x1") {
            PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        } else {
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        }
        return;
    }
    if (HWND name = GetDlgItem(dlg, 0x47c) ? GetDlgItem(dlg, 0x47c) : GetDlgItem(dlg, 0x480)) {
        // Its filters (the file-type list) and the folder it starts in (the
        // folder list's choice).
        std::string filters;
        if (HWND types = GetDlgItem(dlg, 0x470))
            for (LRESULT i = 0, n = SendMessageW(types, CB_GETCOUNT, 0, 0); i < n; ++i) {
                wchar_t item[512] = L"";
                if (SendMessageW(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 512)
                    SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                filters += (filters.empty() ? "" : "|") + Utf8(item);
            }
        std::string folder;
        if (HWND look = GetDlgItem(dlg, 0x471)) {
            const LRESULT at = SendMessageW(look, CB_GETCURSEL, 0, 0);
            wchar_t item[512] = L"";
            if (at >= 0 && SendMessageW(look, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) < 512)
                SendMessageW(look, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
            folder = Utf8(item);
        }
        Report("file dialog: " + title + " [" + filters + "] in " + folder);
        if (files.empty()) {
            PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(files.front().c_str()));
        files.pop_front();
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        return;
    }
    const std::string text = OneLine(Text(GetDlgItem(dlg, 0xFFFF)));
    if (GetDlgItem(dlg, IDYES)) {
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        Report("question: " + text + " -> " + (yes ? "Yes" : "No"));
        PostMessageW(dlg, WM_COMMAND, yes ? IDYES : IDNO, 0);
        return;
    }
    Report("box: " + text);
    PostMessageW(dlg, WM_COMMAND, IDOK, 0);
}

// How many handlers the window has run to their end; -1 while one runs
// or the window is busy.
long HandlersDone(HWND main)
{
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutW(main, win::kHandlersDoneMessage, 0, 0, SMTO_NORMAL, 200, &r))
        return -1;
    return static_cast<long>(static_cast<LONG_PTR>(r));
}

bool Gone() { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

// Waits until the window has run `after` handlers with no dialog up,
// answering every dialog meanwhile. False when the program ended.
bool Settle(HWND main, long after)
{
    for (int i = 0; i < 1200; ++i) {
        if (Gone())
            return false;
        if (HWND dlg = OpenDialog()) {
            Sleep(100);   // drawn and ready for its answer
            Answer(dlg);
            while (IsWindow(dlg) && !Gone())
                Sleep(20);
            continue;
        }
        const long done = HandlersDone(main);
        if (done >= after && !OpenDialog())
            return true;
        Sleep(50);
    }
    Report("timeout");
    return false;
}

HWND Control(HWND main, ControlId id) { return GetDlgItem(main, win::ControlIdOf(id)); }

struct ItemState {
    bool known = false, enabled = false, checked = false;
    std::wstring caption;
};

ItemState MenuItem(HWND main, ControlId id)
{
    ItemState s;
    const LRESULT r = SendMessageW(main, win::kItemStateMessage, static_cast<WPARAM>(win::ControlIdOf(id)), 0);
    if (r == -1)
        return s;
    s.known = true;
    s.enabled = (r & win::kItemEnabled) != 0;
    s.checked = (r & win::kItemChecked) != 0;
    if (const ATOM atom = static_cast<ATOM>((r >> 16) & 0xFFFF)) {
        wchar_t text[256] = L"";
        GlobalGetAtomNameW(atom, text, 256);
        GlobalDeleteAtom(atom);
        s.caption = text;
    }
    return s;
}

// What the window shows: its caption, the labels, the disabled and the
// checked controls, and the view.
void Describe(HWND main, const std::string& when)
{
    std::string disabled, checked, hidden;
    for (size_t i = 0; i < form::kControlCount; ++i) {
        const auto id = static_cast<ControlId>(i);
        const std::string name(form::DesignControls()[i].name);
        if (HWND h = Control(main, id)) {
            if (!IsWindowEnabled(h))
                disabled += " " + name;
            if (!IsWindowVisible(h))
                hidden += " " + name;
            if (ClassOf(h) == L"Button" && (GetWindowLongW(h, GWL_STYLE) & 0xF) == BS_AUTOCHECKBOX &&
                SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                checked += " " + name;
        } else {
            const ItemState s = MenuItem(main, id);
            if (!s.known)
                continue;
            if (!s.enabled)
                disabled += " " + name;
            if (s.checked)
                checked += " " + name;
        }
    }
    std::wstring bidi = MenuItem(main, ControlId::Disabled1).caption;
    std::erase(bidi, L'&');
    HWND view = GetDlgItem(main, win::kViewId);
    const std::wstring all = Text(view);
    size_t lines = 1;
    for (wchar_t c : all)
        lines += c == L'\r' ? 1 : 0;
    const std::wstring first = all.substr(0, all.find(L'\r'));
    Report(when + ": title=" + OneLine(Text(main)) + "|cpu=" + OneLine(Text(Control(main, ControlId::cpu))) +
           "|size=" + OneLine(Text(Control(main, ControlId::Label4))) +
           "|status=" + OneLine(Text(Control(main, ControlId::StaticText2))) +
           "|cwv=" + OneLine(Text(Control(main, ControlId::Cwv))) + "|bidi=" + Utf8(bidi) +
           "|disabled=" + disabled + "|checked=" + checked + "|hidden=" + hidden + "|lines=" + std::to_string(lines) +
           "|first=" + OneLine(first));
}

std::wstring Quoted(const std::wstring& a)
{
    if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos)
        return a;
    std::wstring out = L"\"";
    for (wchar_t c : a)
        out += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: window-driver REPORT PROGRAM [ARGS...] -- STEP...\n");
        return 2;
    }
    report = _wfopen(argv[1], L"wb");
    if (!report)
        return 2;
    std::wstring command = Quoted(argv[2]);
    int i = 3;
    for (; i < argc && std::wstring(argv[i]) != L"--"; ++i)
        command += L" " + Quoted(argv[i]);
    std::vector<std::string> steps;
    for (++i; i < argc; ++i)
        steps.push_back(Utf8(argv[i]));

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        Report("cannot start the program");
        return 2;
    }
    pid = pi.dwProcessId;
    process = pi.hProcess;
    HWND main = nullptr;
    for (int t = 0; t < 600 && !main && !Gone(); ++t) {
        main = MainWindow();
        if (!main)
            Sleep(50);
    }
    long done = 0;
    if (main && Settle(main, 1)) {
        done = HandlersDone(main);
        Describe(main, "start");
    }
    for (const std::string& step : steps) {
        if (Gone())
            break;
        const bool named = step.find(':') == std::string::npos;
        std::string kind = named ? "" : step.substr(0, step.find(':'));
        const std::string arg = named ? step : step.substr(step.find(':') + 1);
        if (step == "yes" || step == "no") {
            answers.push_back(step == "yes");
            continue;
        }
        if (kind == "input") {
            inputs.push_back(Wide(arg));
            continue;
        }
        if (step == "cancel") {
            inputs.push_back(L"\x1");
            continue;
        }
        if (kind == "file") {
            files.push_back(Wide(arg));
            continue;
        }
        if (step == "close") {
            PostMessageW(main, WM_CLOSE, 0, 0);
            Settle(main, done);
            continue;
        }
        // burst:A+B: B's click comes while A's command runs (both are
        // posted at once); the report names A alone.
        if (kind == "burst") {
            const auto a = form::FindControl(arg.substr(0, arg.find('+')));
            const auto b = form::FindControl(arg.substr(arg.find('+') + 1));
            if (!a || !b || !Control(main, *a) || !Control(main, *b)) {
                Report("no such step: " + step);
                break;
            }
            PostMessageW(Control(main, *a), BM_CLICK, 0, 0);
            PostMessageW(Control(main, *b), BM_CLICK, 0, 0);
            if (!Settle(main, done + 1))
                break;
            Sleep(500);   // a click that got through has run by now
            if (!Settle(main, done + 1))
                break;
            done = HandlersDone(main);
            Describe(main, arg.substr(0, arg.find('+')));
            continue;
        }
        const auto id = form::FindControl(arg);
        if (id && named)
            kind = Control(main, *id) ? "click" : "menu";
        if (!id || (kind != "click" && kind != "menu" && kind != "tick")) {
            Report("no such step: " + step);
            break;
        }
        if (kind == "menu") {
            PostMessageW(main, WM_COMMAND, static_cast<WPARAM>(win::ControlIdOf(*id)), 0);
        } else {
            HWND h = Control(main, *id);
            if (!h || !IsWindowEnabled(h)) {
                Report(step + ": not enabled");
                continue;
            }
            PostMessageW(h, BM_CLICK, 0, 0);
        }
        if (!Settle(main, done + 1))
            break;
        done = HandlersDone(main);
        // The exit commands close the window: nothing left to describe.
        if (arg != "Exit1" && arg != "exit")
            Describe(main, arg);
    }
    if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0) {
        Report("still running; closed");
        PostMessageW(main, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0)
            TerminateProcess(process, 99);
    }
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    Report("ended: " + std::to_string(status));
    std::fclose(report);
    return 0;
}

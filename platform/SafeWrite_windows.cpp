#include "platform/SafeWrite.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include <optional>

#include "platform/SafeWriteWays.h"
#include "platform/WideText.h"

namespace zandor {

namespace {

struct Target {
    Way way = Way::Create;
    std::wstring path;      // the name to write, links followed
    bool readOnly = false;
    bool manyNames = false; // other hard links: written in place to keep them
};

size_t LastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

std::wstring DirOf(const std::wstring& path)
{
    const size_t at = LastSeparator(path);
    return at == std::wstring::npos ? L"." : path.substr(0, at == 0 ? 1 : at);
}

struct Handle {
    HANDLE h;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

// The file a link leads to, in the system's own spelling.
std::wstring FinalPath(HANDLE h, const std::wstring& fallback)
{
    std::wstring out(1024, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), FILE_NAME_NORMALIZED);
    if (n == 0 || n >= out.size())
        return fallback;
    out.resize(n);
    return out;
}

// Finds what will be written. Returns nullopt or the refusal.
std::optional<Failure> Resolve(const std::string& path, Target& t)
{
    const std::wstring name = Wide(path);
    Handle h(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.ok()) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND) {
            t = Target{Way::Create, name, false, false};
            return std::nullopt;
        }
        const int code = static_cast<int>(err);
        return err == ERROR_PATH_NOT_FOUND ? CreateFailure(path, code) : WriteFailure(path, code);
    }
    if (GetFileType(h.h) != FILE_TYPE_DISK) {
        t = Target{Way::Direct, name, false, false};
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h.h, &info))
        return WriteFailure(path, static_cast<int>(GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileFailure(FailureKind::FileIsFolder, path);
    const DWORD own = GetFileAttributesW(name.c_str());
    const bool link = own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT);
    t = Target{Way::Replace, link ? FinalPath(h.h, name) : name, (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0,
               info.nNumberOfLinks > 1};
    return std::nullopt;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A file made in the folder and removed again: 0 when it could be, else
// the system's code.
DWORD NewFileRefusal(const std::wstring& dir)
{
    const std::wstring probe = dir + L"\\.zandor-probe-" + std::to_wstring(GetCurrentProcessId());
    Handle h(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!h.ok() && GetLastError() != ERROR_FILE_EXISTS)
        return GetLastError();
    return 0;
}

bool FolderTakesNewFile(const std::wstring& dir) { return NewFileRefusal(dir) == 0; }

std::optional<Failure> PermissionRefusal(const std::string& path, const Target& t)
{
    if (t.way == Way::Create) {
        const std::wstring dir = DirOf(t.path);
        if (const DWORD err = NewFileRefusal(dir); err != 0)
            return FolderFailure(path, Utf8(dir), static_cast<int>(err));
        return std::nullopt;
    }
    if (t.readOnly)
        return FileFailure(FailureKind::FileReadOnly, path);
    if (t.way == Way::Replace) {
        Handle h(CreateFileW(t.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.ok())
            return WriteFailure(path, static_cast<int>(GetLastError()));
        // Another program may hold the file open and let it be written but
        // not deleted (most editors do): the move over it then fails, and
        // so does the write in place, which shares reading only. Asked with
        // the access each of them needs.
        const bool inPlace = t.manyNames || !FolderTakesNewFile(DirOf(t.path));
        Handle as(CreateFileW(t.path.c_str(), inPlace ? GENERIC_WRITE : DELETE, inPlace ? FILE_SHARE_READ
                                                                                      : kShareAll,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!as.ok()) {
            const DWORD err = GetLastError();
            if (err == ERROR_SHARING_VIOLATION)
                return FileFailure(FailureKind::FileHeldOpen, path);
            return WriteFailure(path, static_cast<int>(err));
        }
    }
    return std::nullopt;
}

// Why a write did not get through: the system's code, or (0) the reason
// in words.
struct WriteTrouble {
    DWORD code = 0;
    const char* reason = "";
    bool failed() const { return code != 0 || *reason != '\0'; }
};

// Writes all of `data`; a file on a disk is flushed to it before it counts
// as written.
WriteTrouble WriteAll(HANDLE h, std::string_view data, bool flush)
{
    size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
        DWORD n = 0;
        if (!WriteFile(h, data.data() + done, chunk, &n, nullptr))
            return {GetLastError(), ""};
        if (n == 0)
            return {0, "Nothing could be written"};
        done += n;
    }
    if (flush && !FlushFileBuffers(h))
        return {GetLastError(), ""};
    return {};
}

Failure TroubleFailure(const std::string& path, const WriteTrouble& why)
{
    return WriteFailure(path, static_cast<int>(why.code), why.reason);
}

void WriteOpened(const std::string& path, const std::wstring& target, DWORD disposition, bool flush,
                 std::string_view data)
{
    Handle h(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
    if (!h.ok())
        throw FailureError(WriteFailure(path, static_cast<int>(GetLastError())));
    if (const WriteTrouble why = WriteAll(h.h, data, flush); why.failed())
        throw FailureError(TroubleFailure(path, why));
}

std::wstring BesideName(const std::wstring& target)
{
    static std::atomic<unsigned> counter{0};
    const size_t at = LastSeparator(target);
    const std::wstring dir = at == std::wstring::npos ? L"" : target.substr(0, at + 1);
    const std::wstring name = target.substr(at == std::wstring::npos ? 0 : at + 1);
    return dir + L"." + name + L".zandor-" + std::to_wstring(GetCurrentProcessId()) + L"-"
           + std::to_wstring(counter++);
}

// Writes beside the target and moves it over. Returns false with *reason
// (nothing changed); *noNewFile when the folder takes no new file.
bool WriteBesideAndMove(const std::wstring& target, std::string_view data, WriteTrouble* reason, bool* noNewFile,
                        std::wstring* beside = nullptr)
{
    const std::wstring tmp = BesideName(target);
    if (beside)
        *beside = tmp;
    {
        Handle h(CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.ok()) {
            const DWORD err = GetLastError();
            *noNewFile = err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT;
            *reason = {err, ""};
            return false;
        }
        if (const WriteTrouble why = WriteAll(h.h, data, true); why.failed()) {
            *reason = why;
            CloseHandle(h.h);
            h.h = INVALID_HANDLE_VALUE;
            DeleteFileW(tmp.c_str());
            return false;
        }
    }
    if (!MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *reason = {GetLastError(), ""};
        DeleteFileW(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace

std::optional<Failure> ReplaceFileWith(const std::string& path, std::string_view data)
{
    bool noNewFile = false;
    WriteTrouble why;
    std::wstring beside;
    if (WriteBesideAndMove(Wide(path), data, &why, &noNewFile, &beside))
        return std::nullopt;
    return Failure{.kind = FailureKind::FileUnreplaceable, .path = path, .systemError = static_cast<int>(why.code),
                   .detail = why.code != 0 ? std::string() : std::string(why.reason), .otherPath = Utf8(beside)};
}

std::optional<Failure> UserFileRefusal(const std::string& path)
{
    if (path.empty())
        return CreateFailure(path, 0, "No such file or directory");
    Target t;
    if (std::optional<Failure> refusal = Resolve(path, t))
        return refusal;
    return PermissionRefusal(path, t);
}

KeptCopy KeepBeside(const std::string& path, std::string_view suffix, std::string_view data)
{
    const std::wstring name = Wide(path);
    const size_t at = LastSeparator(name);
    const std::wstring base = at == std::wstring::npos ? name : name.substr(at + 1);
    std::wstring temp(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    temp.resize(n > 0 && n < temp.size() ? n : 0);
    // Beside a device (NUL, COM1) or a pipe is no place for a file.
    bool device = false;
    {
        Handle h(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        device = h.ok() && GetFileType(h.h) != FILE_TYPE_DISK;
    }
    std::vector<std::wstring> nearby;
    if (!device)
        nearby.push_back(name);
    if (!temp.empty())
        nearby.push_back(temp + base);
    Failure lost = FileFailure(FailureKind::ReadOutLost, path);
    lost.detail = "No such file or directory";
    for (const std::wstring& stem : nearby) {
        for (int k = 1; k < 100; ++k) {
            const std::wstring kept = stem + Wide(std::string(suffix)) + (k > 1 ? L"-" + std::to_wstring(k) : L"");
            Handle h(CreateFileW(kept.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!h.ok() && (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS))
                continue;
            if (!h.ok()) {
                lost.otherPath = Utf8(kept);
                lost.systemError = static_cast<int>(GetLastError());
                break;
            }
            if (const WriteTrouble why = WriteAll(h.h, data, true); why.failed()) {
                CloseHandle(h.h);
                h.h = INVALID_HANDLE_VALUE;
                DeleteFileW(kept.c_str());
                lost.otherPath = Utf8(kept);
                lost.systemError = static_cast<int>(why.code);
                lost.detail = why.reason;
                break;
            }
            return {Utf8(kept), std::nullopt};
        }
    }
    return {"", lost};
}

void WriteUserFile(const std::string& path, std::string_view data)
{
    if (path.empty())
        throw FailureError(CreateFailure(path, 0, "No such file or directory"));
    Target t;
    if (std::optional<Failure> refusal = Resolve(path, t))
        throw FailureError(std::move(*refusal));
    if (t.way != Way::Create)
        if (std::optional<Failure> refusal = PermissionRefusal(path, t))
            throw FailureError(std::move(*refusal));
    WriteTrouble reason;
    bool noNewFile = false;
    switch (t.way) {
    case Way::Direct:
        WriteOpened(path, t.path, OPEN_EXISTING, false, data);
        return;
    case Way::Replace:
        // A file with more than one name keeps them all only when written in place.
        if (t.manyNames) {
            WriteOpened(path, t.path, TRUNCATE_EXISTING, true, data);
            return;
        }
        if (!WriteBesideAndMove(t.path, data, &reason, &noNewFile)) {
            if (!noNewFile)
                throw FailureError(TroubleFailure(path, reason));
            WriteOpened(path, t.path, TRUNCATE_EXISTING, true, data);
        }
        return;
    case Way::Create:
        if (!WriteBesideAndMove(t.path, data, &reason, &noNewFile))
            throw FailureError(CreateFailure(path, static_cast<int>(reason.code), reason.reason));
        return;
    }
}

} // namespace zandor

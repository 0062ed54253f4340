#include "platform/FileLock.h"

#include <windows.h>

#include "platform/WideText.h"

namespace zandor {

FileLock::~FileLock()
{
    // Opened to be deleted on close: the name goes with the lock, also when
    // the program is ended by force.
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::optional<Failure> FileLock::acquire(const std::string& guarded)
{
    const std::string lockPath = guarded + ".lock";
    const auto refused = [&](FailureKind kind, DWORD err) {
        return Failure{.kind = kind, .path = guarded, .systemError = static_cast<int>(err), .otherPath = lockPath};
    };
    const std::wstring name = Wide(lockPath);
    // A lock file whose holder just ended may still be on its way out (the
    // system removes it once the last handle is gone): it refuses every
    // open for a moment. Half a second of tries before that counts.
    for (int attempt = 0;; ++attempt) {
        // Others may read the holder's number, never open it for writing:
        // that is the lock.
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            const std::string pid = std::to_string(static_cast<long>(GetCurrentProcessId())) + "\n";
            DWORD written = 0;
            SetEndOfFile(h);
            WriteFile(h, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);   // only for the message
            handle_ = reinterpret_cast<intptr_t>(h);
            path_ = lockPath;
            return std::nullopt;
        }
        const DWORD err = GetLastError();
        if (err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED)
            return refused(FailureKind::FileLockImpossible, err);
        const HANDLE r = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (r != INVALID_HANDLE_VALUE) {
            std::string holder;
            char buf[32] = {};
            DWORD n = 0;
            if (ReadFile(r, buf, sizeof buf - 1, &n, nullptr))
                holder.assign(buf, n);
            CloseHandle(r);
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\0'))
                holder.pop_back();
            Failure busy = refused(FailureKind::FileInUse, 0);
            busy.found = holder;
            return busy;
        }
        if (attempt < 50) {
            Sleep(10);
            continue;
        }
        if (err == ERROR_SHARING_VIOLATION)
            return refused(FailureKind::FileInUse, 0);   // held, its number unreadable
        return refused(FailureKind::FileLockFailed, err);
    }
}

} // namespace zandor

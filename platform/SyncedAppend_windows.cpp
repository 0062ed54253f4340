/*
 * Appends bytes through one handle and flushes them before closing it, and reads a file's length
 * from its attributes without opening it.
 */
#include "platform/SyncedAppend.h"

#include <windows.h>

#include "platform/WideText.h"

namespace zandor {

std::string AppendSynced(const std::string& path, std::string_view data)
{
    // Append access without general write access puts the bytes at the file's end; others may read
    // meanwhile but not write.
    HANDLE h = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return SystemMessage(GetLastError());
    std::string failure;
    DWORD written = 0;
    if (!WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) || written != data.size())
        failure = SystemMessage(GetLastError());
    else if (!FlushFileBuffers(h))
        failure = SystemMessage(GetLastError());
    // Closed after the failure text is made, since closing may change the last error.
    CloseHandle(h);
    return failure;
}

long long FileLength(const std::string& path, std::string* reason)
{
    WIN32_FILE_ATTRIBUTE_DATA a{};
    // The size comes in two 32-bit halves: high 1, low 5 gives 4294967301.
    if (GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &a))
        return (static_cast<long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND)
        return 0;
    *reason = SystemMessage(err);
    return -1;
}

} // namespace zandor

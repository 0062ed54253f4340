/*
 * Builds the path from LOCALAPPDATA and creates no folder.
 */
#include "platform/UserStateDir.h"

#include <windows.h>

#include "platform/WideText.h"

namespace zandor {

std::string UserStateDir()
{
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
    // When the value does not fit, n is the size needed and the buffer holds no usable text.
    if (n == 0 || n >= MAX_PATH)
        return "";
    return Utf8(std::wstring(buffer, n)) + "\\zandor\\";
}

} // namespace zandor

/*
 * Converts text by calling Windows twice, first to measure and then to fill, and turns error
 * numbers into UTF-8 messages.
 */
#include "platform/WideText.h"

#include <windows.h>

namespace zandor {

std::wstring Wide(const std::string& utf8)
{
    // The conversion call fails on a length of 0, so empty text returns early.
    if (utf8.empty())
        return {};
    // The length is passed explicitly, so n counts no terminating null: the two bytes of "é" give
    // n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string SystemMessage(unsigned long error)
{
    wchar_t* text = nullptr;
    // Windows allocates the buffer here, so it must go back through LocalFree once copied.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // A number Windows has no text for still gives a message, such as "Windows error 50000".
    std::wstring w = n && text ? std::wstring(text, n) : L"Windows error " + std::to_wstring(error);
    if (text)
        LocalFree(text);
    // The closing full stop goes too, so callers can put the text inside a sentence.
    while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L' ' || w.back() == L'.'))
        w.pop_back();
    return Utf8(w);
}

} // namespace zandor

#include "form/FileDialogStart.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <unistd.h>

#include "image/SaveName.h"

namespace zandor {

namespace {

constexpr char kSdccFilter[] = "|Intel HEX from sdcc (*.ihx)|*.ihx";
constexpr char kAllFilesFilter[] = "|All files (*)|*";

// The pieces one after the other, appended to one string. Chaining `+` on a
// temporary string instead (`std::string(a) + b + c`) made gcc 12 at -O2
// warn, 30 lines long, of a copy beyond the temporary's inline buffer
// (-Warray-bounds): its known false positive when it inlines the move of a
// string that it cannot tell is short or long. One string that each piece is
// appended to is never moved from.
std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (const std::string_view piece : pieces)
        text += piece;
    return text;
}

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// A folder the dialog can list.
bool listable(const std::string& dir)
{
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_directory(dir, ec) && access(dir.c_str(), R_OK | X_OK) == 0;
}

} // namespace

std::string OpenDialogFilter()
{
    return joined({kOpenFilter, kSdccFilter, kAllFilesFilter});
}

std::string SaveDialogFilter(bool listing)
{
    return joined({SaveFilter(listing), kAllFilesFilter});
}

DialogStart::DialogStart(bool portable, std::string programDir, std::string home)
    : portable_(portable), programDir_(std::move(programDir)), home_(std::move(home))
{
}

std::string DialogStart::folder() const
{
    if (portable_)
        return programDir_;
    if (listable(last_))
        return last_;
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);   // fails when it was removed
    if (!ec && listable(current.string()))
        return withSlash(current.string());
    if (listable(home_))
        return withSlash(home_);
    return "/";
}

void DialogStart::used(const std::string& file)
{
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty())
        last_ = withSlash(parent.string());
}

} // namespace zandor

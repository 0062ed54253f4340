// The window's marker and scratch files.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Failure.h"
#include "form/TForm1.h"

namespace zandor::form {

namespace {

// A marker file that could not be made or removed: the C library's and the
// standard library's accounts (not a system code on Windows) as the reason.
[[noreturn]] void Fail(FailureKind kind, const std::string& path, const std::string& reason)
{
    Failure f;
    f.kind = kind;
    f.path = path;
    f.detail = reason;
    throw FailureError(std::move(f));
}

} // namespace

bool TForm1::markerExists(const char* name) const
{
    std::error_code ec;
    return std::filesystem::exists(places_.markerDir + name, ec);
}

void TForm1::createMarker(const char* name)
{
    EnsureMarkerDir(places_);
    const std::string path = places_.markerDir + name;
    std::ofstream f(path, std::ios::trunc);
    if (!f)
        Fail(FailureKind::FileUncreatable, path, std::strerror(errno));
}

void TForm1::removeMarker(const char* name)
{
    const std::string path = places_.markerDir + name;
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) && ec && ec != std::errc::no_such_file_or_directory)
        Fail(FailureKind::FileUndeletable, path, ec.message());
}

std::string TForm1::scratchFile(const char* name)
{
    return EnsureScratchDir(places_) + name;
}

void TForm1::removeFile(const char* name)
{
    if (places_.scratchDir.empty())
        return;   // no scratch folder made yet: nothing to remove
    std::error_code ec;
    std::filesystem::remove(places_.scratchDir + name, ec);   // absent or undeletable: left without a message
}

void TForm1::removeScratchFolder()
{
    // A folder made for this run only goes with the run.
    if (places_.scratchIsTemporary) {
        std::error_code ec;
        std::filesystem::remove(places_.scratchDir, ec);   // only when empty
    }
}

} // namespace zandor::form

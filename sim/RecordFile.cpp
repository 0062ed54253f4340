#include "sim/RecordFile.h"

#include "platform/Files.h"

#include <cerrno>

namespace zandor::sim {

namespace {

Failure RecordFailure(FailureKind kind, const std::string& path, const char* key)
{
    const int err = errno;
    Failure f;
    f.kind = kind;
    f.path = path;
    f.option = key;
    f.systemError = err;
    return f;
}

} // namespace

std::optional<Failure> RecordFile::open(const std::string& path)
{
    file_ = OpenFile(path, "w");   // a UTF-8 name on every system
    if (!file_)
        return RecordFailure(FailureKind::PortSimRecordUncreatable, path, key_);
    path_ = path;
    std::setvbuf(file_, nullptr, _IOFBF, size_t{1} << 20);
    return std::nullopt;
}

std::optional<Failure> RecordFile::flush()
{
    if (!file_ || failed_)
        return std::nullopt;
    if (std::fflush(file_) == 0 && !std::ferror(file_))
        return std::nullopt;
    failed_ = true;
    return RecordFailure(FailureKind::PortSimRecordUnwritable, path_, key_);
}

void RecordFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

} // namespace zandor::sim

#pragma once
// A line appended to a record file so that a crash or a pulled plug loses
// nothing that was reported: the bytes are written at the end of the file
// in one write, and the file (and, when it was new, its folder) synced to
// the disk before the call returns. The production log keeps one line a
// chip this way. On Windows: FILE_APPEND_DATA and FlushFileBuffers.
#include <string>
#include <string_view>

namespace zandor {

// "" when `data` is on the disk at the end of `path` (made when missing),
// else the system's reason.
std::string AppendSynced(const std::string& path, std::string_view data);

// How long the file is now: 0 for a missing file; -1 with *reason when it
// cannot be looked at.
long long FileLength(const std::string& path, std::string* reason);

} // namespace zandor

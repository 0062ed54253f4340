#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileLock.h"

namespace zandor::sim {

// What file=PATH keeps of the chip between runs. The file is text:
//
//   zandor simulated chip 1
//   chip AT89C2051
//   lock 0                       (bit 0 = lock bit 1, bit 1 = lock bit 2, bit 2 = lock bit 3)
//   0000 FFFF...FF               (address, then 32 bytes as 64 hex digits)
//   0020 FFFF...FF
//   ...                          (as many lines as the chip has memory)
struct ChipImage {
    std::string chip;
    uint8_t lockBits = 0;
    std::vector<uint8_t> memory;
};

enum class ChipFileStatus { Loaded, Missing, Bad };

// Missing: no such file, or an empty one (an erased chip). Bad: failure says
// what is wrong, ChipFileUnreadable (path, systemError or detail) or
// ChipFileCorrupt (path, line, detail: what is wrong in that line).
struct ChipFileRead {
    ChipFileStatus status = ChipFileStatus::Missing;
    std::optional<Failure> failure;
};
ChipFileRead LoadChipFile(const std::string& path, ChipImage* image);

// Writes a temporary file beside `path`, syncs it and renames it over
// `path` (and syncs the directory), so that the file is either the old chip
// or the new one, never half of each, also after a crash. nullopt, or
// ChipFileUnsaved (path, otherPath: the new file, systemError or detail).
std::optional<Failure> SaveChipFile(const std::string& path, const ChipImage& image);

// The board's log's account of a chip file it could not save:
// "sim: cannot write the chip file PATH: REASON" (the sim has no words of
// the front-ends).
std::string ChipFileAccount(const Failure& failure);

// One chip file, one program: two programs on the same file would each
// write their own chip over the other's. The lock is a file PATH.lock
// beside the chip file, held (flock) while the board lives and removed
// when it goes; a program that dies leaves the file, but not the lock.
// Where no lock file can be made (a directory the user may not write)
// nobody can save the chip either: no lock is taken then.
class ChipFileLock {
public:
    ChipFileLock() = default;
    ChipFileLock(const ChipFileLock&) = delete;
    ChipFileLock& operator=(const ChipFileLock&) = delete;

    // nullopt when the chip file is ours (or no lock file can be made
    // there), else ChipFileLocked (another program holds it; found: its
    // process number, "" unknown) or ChipFileUnlockable (systemError or
    // detail); path: the chip file, otherPath: its lock file.
    std::optional<Failure> acquire(const std::string& chipPath);

private:
    FileLock lock_;
};

} // namespace zandor::sim

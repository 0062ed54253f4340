#pragma once
// Where the Open and Save dialogs start, and the files they offer.
#include <string>

#include "platform/StatePaths.h"

namespace zandor {

// The Open filter: Intel HEX first, then the .ihx files sdcc writes, then
// every file ("description|pattern|description|pattern...").
std::string OpenDialogFilter();
// The Save filter of a listing or an image, then every file.
std::string SaveDialogFilter(bool listing);

// The folder a file dialog starts in. A portable copy (the program in its
// own writable folder, where its users keep their files) starts in the
// program's folder every time. An installed program starts where the user
// last opened or saved a file in this run, else in the current directory,
// else in the home folder; never in the program's folder, which holds other
// programs and cannot be written.
class DialogStart {
public:
    DialogStart(bool portable, std::string programDir, std::string home);
    // The folder to start in, with a trailing '/'.
    std::string folder() const;
    // A file the user opened or saved: the next dialog starts beside it.
    void used(const std::string& file);

private:
    bool portable_;
    std::string programDir_;
    std::string home_;
    std::string last_;
};

} // namespace zandor

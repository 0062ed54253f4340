#pragma once
#include <string>
#include <vector>

namespace zandor {

// Starts `program` with the arguments `args` (handed over as they are, no
// shell, so blanks, quotes and semicolons reach the program unchanged), in
// the working directory `workingDir` and with this process's environment,
// and waits for it to end, without a time limit. A relative `program` is
// taken from `workingDir`; the search path is not used. Returns true if the
// program was started, whatever its exit code; false if it could not be
// started (missing, not executable, or `workingDir` not enterable).
// With an `errorFile`, the program's standard output goes nowhere and its
// error output into that file (made or emptied).
bool RunAndWait(const std::string& program, const std::vector<std::string>& args,
                const std::string& workingDir, const std::string& errorFile = "");

// The directory of the running executable with a trailing '/' (also on
// Windows, which takes '/' in paths too); "./" if it cannot be found.
std::string ExecutableDir();

} // namespace zandor

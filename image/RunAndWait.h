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
bool RunAndWait(const std::string& program, const std::vector<std::string>& args,
                const std::string& workingDir);

// The directory of the running executable with a trailing '/'; "./" if it
// cannot be found.
std::string ExecutableDir();

} // namespace zandor

#pragma once
// Whether this system's build has the window programs (zandor, zandor2)
// beside zandor-cli, so that its help and messages may name them: the Linux
// build has them, and the Windows build (zandor.exe, zandor2.exe) too.
namespace zandor {

bool HasWindowPrograms();

} // namespace zandor

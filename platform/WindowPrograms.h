#pragma once
// Whether this system's build has the window programs (zandor, zandor2)
// beside zandor-cli: the Linux build has them; the Windows build is
// zandor-cli and d51.exe only, so its help and messages name no window.
namespace zandor {

bool HasWindowPrograms();

} // namespace zandor

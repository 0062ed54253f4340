#pragma once
// Whether this system's build has the window programs (zandor, zandor2)
// beside zandor-cli, so that its help and messages may compare zandor-cli
// with them. Both systems' builds have them now; a build without them
// names no window.
namespace zandor {

bool HasWindowPrograms();

} // namespace zandor

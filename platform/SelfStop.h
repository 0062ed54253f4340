#pragma once
// For the tests of a production run that kill zandor-cli at a chosen
// point: the process stops itself there (SIGSTOP), and the test, which
// sees it stopped, kills it. Nothing on Windows.
namespace zandor {

void StopHereForTest();

} // namespace zandor

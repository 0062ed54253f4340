#pragma once
// Starting a program from a test or a bench: its standard streams from and
// into files, in a folder and with an environment of its own when given,
// and waiting for its end. No GoogleTest here: the benches use it too.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace zt {

// `out` for standard output into a pipe whose reader has gone before the
// program starts: what `| head -c0` or `| true` leaves a program.
inline const std::string kClosedPipe = "|closed pipe|";

// Starts args[0] (looked up in PATH when it holds no slash) with the
// arguments after it: standard input from the file `in`, standard output
// and error into the files `out` and `err` (made or emptied; the same name
// twice: one file for both; kClosedPipe), each the caller's own stream when "". With
// `env` (NAME=VALUE each; the caller's own environment when null), in
// `folder` (the caller's when ""). Returns its pid, or -1 when it cannot
// start.
inline pid_t Start(std::vector<std::string> args, const std::string& in, const std::string& out,
                   const std::string& err, std::vector<std::string>* env = nullptr, const std::string& folder = "")
{
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (env) {
        for (auto& e : *env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!in.empty())
        posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    if (out == kClosedPipe) {
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return -1;
        posix_spawn_file_actions_adddup2(&fa, pipeEnds[1], 1);
        close(pipeEnds[0]);   // the reader is gone before anything is written
    } else if (!out.empty()) {
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!err.empty() && err == out)
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    else if (!err.empty())
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&fa);
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
    return rc == 0 ? pid : -1;
}

// Waits for the program: the status as waitpid gives it (-1 for no program).
inline int WaitRaw(pid_t pid)
{
    int status = 0;
    if (pid < 0)
        return -1;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

// Waits for the program: its exit status, or 128 + the signal that ended it
// (-1 for no program).
inline int WaitStatus(pid_t pid)
{
    const int status = WaitRaw(pid);
    if (status == -1)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace zt

#include "cli/Disasm.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Errors.h"

extern char** environ;

namespace zandor::cli {

namespace {

// A directory only this run uses, removed when it goes out of scope.
struct ScratchDir {
    std::string path;
    ScratchDir()
    {
        std::error_code ec;
        std::string base = std::filesystem::temp_directory_path(ec).string();
        if (ec || base.empty())
            base = "/tmp";
        std::string pattern = base + "/zandor-cli-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw FileError("Cannot create a scratch directory in " + base);
        path = pattern + "/";
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Runs d51.exe in dir as the window does ("d51.exe temxyzbg"), with its
// error output going to errFile. False if it could not be started.
bool RunD51(const std::string& d51, const std::string& dir, const std::string& errFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::string name = "d51.exe";
    std::string argument = "temxyzbg";
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The working directory changes before the program starts: its path
    // must not depend on it.
    std::error_code ec;
    const std::string program = std::filesystem::absolute(d51, ec).string();
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

} // namespace

std::vector<std::string> Disassemble(const std::string& programDir, const ImageText& text,
                                     const std::string& fileName, const std::vector<std::uint16_t>& entries)
{
    const std::string d51 = programDir + "d51.exe";
    std::error_code ec;
    if (!std::filesystem::exists(d51, ec))
        throw CommandError("Can not find file d51.exe !");
    ScratchDir scratch;
    text.saveFile(scratch.path + "temxyzbg.hex");

    // The user's control file and the --entry addresses, for d51.exe.
    std::filesystem::path control(fileName);
    control.replace_extension(".ctl");
    std::string controlText;
    std::string controlName = "--entry";
    if (std::filesystem::is_regular_file(control, ec)) {
        controlText = ReadAll(control.string());
        if (!controlText.empty() && controlText.back() != '\n')
            controlText += '\n';
        controlName = control.string();
    }
    for (std::uint16_t entry : entries) {
        char line[32];
        std::snprintf(line, sizeof line, "entry %04X\n", static_cast<unsigned>(entry));
        controlText += line;
    }
    if (!controlText.empty()) {
        std::ofstream out(scratch.path + "temxyzbg.ctl", std::ios::binary);
        out << controlText;
        if (!out.flush())
            throw FileError("Cannot write the control file for d51.exe in " + scratch.path);
    }

    const std::string errFile = scratch.path + "d51-errors.txt";
    if (!RunD51(d51, scratch.path, errFile))
        throw CommandError("Cannot start " + d51);
    ImageText listing;
    try {
        listing.loadFile(scratch.path + "temxyzbg.d51");
    } catch (const FileError&) {
        // d51.exe says what was wrong, about its scratch copy: name the
        // user's files instead.
        std::string complaint = ReadAll(errFile);
        if (const size_t end = complaint.find('\n'); end != std::string::npos)
            complaint.erase(end);
        if (complaint.rfind("d51: ", 0) == 0)
            complaint.erase(0, 5);
        ReplaceAll(complaint, "temxyzbg.hex", fileName);
        ReplaceAll(complaint, "temxyzbg.ctl", controlName);
        if (complaint.empty())
            complaint = fileName + ": d51.exe made no listing of the file";
        throw CommandError("d51.exe: " + complaint);
    }
    listing.removeFirstLine();
    listing.removeFirstLine();
    return {listing.lines().begin(), listing.lines().end()};
}

} // namespace zandor::cli

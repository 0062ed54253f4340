#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends (write permission is given back
// first, for the tests that take it away). Every test area's scratch
// helper is this one.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace ztest {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem = "zandor-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string file(const std::string& name) const { return (root_ / name).string(); }
    // The folder with a trailing '/'.
    std::string dir() const { return root_.string() + "/"; }

private:
    std::filesystem::path root_;
};

} // namespace ztest

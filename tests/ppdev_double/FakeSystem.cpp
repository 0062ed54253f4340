#include "FakeSystem.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ppdouble {

namespace {

// The double's own file work goes straight to the kernel, past the
// functions it stands in for.
int RawOpen(const std::string& path, int flags, mode_t mode = 0644)
{
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path.c_str(), flags | O_CLOEXEC, mode));
}

void RawWrite(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const long n = syscall(SYS_write, fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void WriteFile(const std::string& path, const std::string& text)
{
    const int fd = RawOpen(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return;
    RawWrite(fd, text);
    syscall(SYS_close, fd);
}

void MakeDirs(const std::string& root, const std::string& rel)
{
    std::string path = root;
    size_t at = 0;
    while (at < rel.size()) {
        size_t next = rel.find('/', at + 1);
        if (next == std::string::npos)
            next = rel.size();
        path += rel.substr(at, next - at);
        mkdir(path.c_str(), 0755);
        at = next;
    }
}

struct ModeName {
    const char* name;
    Mode mode;
};
constexpr ModeName kModes[] = {
    {"present", Mode::Present}, {"nodriver", Mode::NoDriver}, {"noport", Mode::NoPort},
    {"noppdev", Mode::NoPpdev}, {"eacces", Mode::Eacces},     {"ebusy", Mode::Ebusy},
    {"nothing", Mode::Nothing},
};

// What the kernel shows with the drivers of each case loaded.
struct Tree {
    bool parportModules;   // parport and parport_pc loaded
    bool port;             // parport_pc found a port: parport0
    bool ppdev;            // ppdev loaded: /dev/parport0
    bool lp;               // the printer driver loaded
};

Tree TreeOf(Mode m)
{
    switch (m) {
    case Mode::NoDriver: return {false, false, false, false};
    case Mode::NoPort: return {true, false, true, false};
    case Mode::NoPpdev: return {true, true, false, false};
    case Mode::Ebusy: return {true, true, true, true};
    case Mode::Present:
    case Mode::Eacces:
    case Mode::Nothing: break;
    }
    return {true, true, true, false};
}

void Build(const Config& c)
{
    const std::string r = c.dir + "/root";
    const Tree t = TreeOf(c.mode);
    mkdir(c.dir.c_str(), 0755);
    mkdir(r.c_str(), 0755);
    MakeDirs(r, "/dev");
    MakeDirs(r, "/sys/class");
    MakeDirs(r, "/sys/module");
    MakeDirs(r, "/proc/sys/dev");
    if (t.parportModules) {
        MakeDirs(r, "/sys/module/parport");
        MakeDirs(r, "/sys/module/parport_pc");
        MakeDirs(r, "/sys/class/parport");
        MakeDirs(r, "/proc/sys/dev/parport/default");
        WriteFile(r + "/proc/sys/dev/parport/default/timeslice", "200\n");
        WriteFile(r + "/proc/sys/dev/parport/default/spintime", "500\n");
    }
    if (t.port) {
        MakeDirs(r, "/sys/class/parport/parport0");
        const std::string p = r + "/proc/sys/dev/parport/parport0";
        MakeDirs(r, "/proc/sys/dev/parport/parport0");
        char base[64];
        std::snprintf(base, sizeof base, "%lu\t%lu\n", c.base, c.base + 0x400);
        WriteFile(p + "/base-addr", base);
        WriteFile(p + "/irq", "-1\n");
        WriteFile(p + "/dma", "-1\n");
        WriteFile(p + "/modes", "PCSPP,TRISTATE\n");
    }
    if (t.ppdev) {
        MakeDirs(r, "/sys/module/ppdev");
        if (t.port) {
            WriteFile(r + "/dev/parport0", "");
            chmod((r + "/dev/parport0").c_str(), 0660);
        }
    }
    if (t.lp)
        MakeDirs(r, "/sys/module/lp");
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// The entries the double owns: the kernel's parallel port view.
bool Owned(const std::string& p)
{
    static const char* const kTrees[] = {"/proc/sys/dev/parport", "/proc/parport", "/sys/class/parport",
                                         "/sys/module/parport",   "/sys/module/parport_pc",
                                         "/sys/module/ppdev",     "/sys/module/lp", "/dev/port"};
    for (const char* t : kTrees)
        if (p == t || (StartsWith(p, t) && p[std::strlen(t)] == '/'))
            return true;
    return StartsWith(p, "/dev/parport") || StartsWith(p, "/dev/lp");
}

} // namespace

namespace {
std::atomic<bool> ready{false};
}

bool Ready()
{
    return ready;
}

const Config& TheConfig()
{
    // Never destroyed: calls come in until the process's very end.
    static const Config& config = *new Config([] {
        Config c;
        if (const char* d = std::getenv("ZANDOR_PPDEV_DIR"))
            c.dir = d;
        if (const char* m = std::getenv("ZANDOR_PPDEV")) {
            bool known = false;
            for (const auto& k : kModes)
                if (std::strcmp(m, k.name) == 0) {
                    c.mode = k.mode;
                    known = true;
                }
            if (!known) {
                std::fprintf(stderr, "ppdev double: ZANDOR_PPDEV=%s is no case of the double\n", m);
                std::abort();
            }
        }
        if (const char* v = std::getenv("ZANDOR_PPDEV_VANISH"))
            c.vanishAfter = std::strtol(v, nullptr, 10);
        if (const char* s = std::getenv("ZANDOR_PPDEV_SIM"))
            c.simOptions = s;
        if (const char* k = std::getenv("ZANDOR_PPDEV_CLOCK"))
            c.virtualClock = std::strcmp(k, "real") != 0;
        if (const char* b = std::getenv("ZANDOR_PPDEV_BASE"))
            c.base = std::strtoul(b, nullptr, 0);
        if (!c.dir.empty())
            Build(c);
        return c;
    }());
    ready = true;
    return config;
}

bool Active()
{
    return !TheConfig().dir.empty();
}

std::string Redirect(const char* path, bool directoryOpen)
{
    if (!path || path[0] != '/' || !Active())
        return path ? path : "";
    const std::string p = path;
    if (Owned(p) || (directoryOpen && (p == "/dev" || p == "/dev/"))) {
        Log("path " + p);
        return TheConfig().dir + "/root" + p;
    }
    return p;
}

bool IsPortNode(const char* path)
{
    return path && Active() && std::strcmp(path, "/dev/parport0") == 0;
}

void Log(const std::string& line)
{
    if (!Active())
        return;
    const int fd = RawOpen(TheConfig().dir + "/calls.log", O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return;
    RawWrite(fd, line + "\n");
    syscall(SYS_close, fd);
}

void Unknown(const std::string& what)
{
    Log("UNKNOWN " + what);
    const std::string text = "ppdev double: not modelled: " + what + "\n";
    RawWrite(2, text);
}

// Read as the library is loaded, so that no call of the process (the
// sanitizer runtime's allocator reads the clock) comes in while it is read.
__attribute__((constructor)) void ReadConfigAtLoad()
{
    TheConfig();
}

} // namespace ppdouble


#include "port/PortDiagnosis.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace zandor {

namespace {

namespace fs = std::filesystem;

// The names in a folder that start with `prefix`, sorted.
std::vector<std::string> Entries(const std::string& dir, const std::string& prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool ModuleLoaded(const SystemRoots& r, const char* name)
{
    return Exists(r.sys + "/module/" + name);
}

// The device node named by the attempt, else the first one there is.
std::string NodeOf(const OpenAttempt& a, const SystemRoots& r, const std::vector<std::string>& nodes)
{
    for (const auto& n : nodes)
        if (a.port == "/dev/" + n || a.port == r.dev + "/" + n || a.name == n || a.port == n)
            return "/dev/" + n;
    return "/dev/" + nodes.front();
}

// "process 1234 (cupsd)" for the first process with the node open; empty
// when none can be seen (other users' processes are hidden from us).
std::string Holder(const SystemRoots& r, const std::string& node, const std::string& nodeInRoot)
{
    std::error_code ec;
    for (fs::directory_iterator it(r.proc, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code fec;
        for (fs::directory_iterator fd(it->path() / "fd", fec), fend; !fec && fd != fend; fd.increment(fec)) {
            std::error_code lec;
            const fs::path target = fs::read_symlink(fd->path(), lec);
            if (lec || (target != node && target != nodeInRoot))
                continue;
            std::string comm;
            std::ifstream(it->path() / "comm") >> comm;
            return "process " + pid + (comm.empty() ? "" : " (" + comm + ")");
        }
    }
    return "";
}

} // namespace

PortDiagnosis DiagnosePort(const OpenAttempt& a, const SystemRoots& r)
{
    const std::vector<std::string> ports = Entries(r.sys + "/class/parport", "parport");
    const std::vector<std::string> nodes = Entries(r.dev, "parport");
    PortDiagnosis d;
    Failure& f = d.failure;

    if (!nodes.empty() && a.ieeeError != 0) {
        const std::string node = NodeOf(a, r, nodes);
        const std::string nodeInRoot = r.dev + node.substr(4);
        const std::string holder = Holder(r, node, nodeInRoot);
        if (a.sysError == EBUSY || !holder.empty()) {
            d.trouble = PortTrouble::Busy;
            f.kind = FailureKind::PortBusy;
            f.path = node;
            f.detail = holder;
            if (holder.empty() && ModuleLoaded(r, "lp"))
                f.option = "lp";
            return d;
        }
        // libieee1284 tries other ways after the device node, so errno may
        // tell of a later attempt: whether we may open the node counts too.
        if (a.sysError == EACCES || a.sysError == EPERM || access(nodeInRoot.c_str(), R_OK | W_OK) != 0) {
            d.trouble = PortTrouble::Permission;
            f.kind = FailureKind::PortNoPermission;
            f.path = node;
            return d;
        }
    }
    if (ports.empty()) {
        if (ModuleLoaded(r, "parport_pc")) {
            d.trouble = PortTrouble::NoPort;
            f.kind = FailureKind::PortKernelKnowsNone;
        } else {
            d.trouble = PortTrouble::NoDriver;
            f.kind = FailureKind::PortNoDriver;
        }
        return d;
    }
    if (nodes.empty() && !ModuleLoaded(r, "ppdev")) {
        d.trouble = PortTrouble::NoDriver;
        f.kind = FailureKind::PortNoDriver;
        f.detail = ports.front();
        return d;
    }
    d.trouble = PortTrouble::Other;
    f = a.other;
    if (f.kind == FailureKind::Internal) {   // the attempt said nothing of its own
        f.kind = a.port.empty() ? FailureKind::PortNoneFound : FailureKind::PortCannotOpen;
        f.path = a.port;
    }
    return d;
}

} // namespace zandor

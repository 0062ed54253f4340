#include "ParportModel.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "FakeSystem.h"
#include "sim/SimulatedBoard.h"

namespace ppdouble {

namespace {

// One register access of a real port is one I/O bus cycle.
constexpr int64_t kBusCycleNs = 1000;
// Reading the clock takes a little time too, so that a loop that waits
// for the clock ends.
constexpr int64_t kClockReadNs = 100;
// How long the port has stood as the kernel left it at boot.
constexpr int64_t kUpSinceBootNs = 1000000000;

int64_t RealMonotonicNs()
{
    timespec ts{};
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct IoctlName {
    unsigned long request;
    const char* name;
};
constexpr IoctlName kNames[] = {
    {PPSETMODE, "PPSETMODE"},   {PPRSTATUS, "PPRSTATUS"},     {PPRCONTROL, "PPRCONTROL"},
    {PPWCONTROL, "PPWCONTROL"}, {PPFCONTROL, "PPFCONTROL"},   {PPRDATA, "PPRDATA"},
    {PPWDATA, "PPWDATA"},       {PPCLAIM, "PPCLAIM"},         {PPRELEASE, "PPRELEASE"},
    {PPYIELD, "PPYIELD"},       {PPEXCL, "PPEXCL"},           {PPDATADIR, "PPDATADIR"},
    {PPNEGOT, "PPNEGOT"},       {PPWCTLONIRQ, "PPWCTLONIRQ"}, {PPCLRIRQ, "PPCLRIRQ"},
    {PPSETPHASE, "PPSETPHASE"}, {PPGETTIME, "PPGETTIME"},     {PPSETTIME, "PPSETTIME"},
    {PPGETMODES, "PPGETMODES"}, {PPGETMODE, "PPGETMODE"},     {PPGETPHASE, "PPGETPHASE"},
    {PPGETFLAGS, "PPGETFLAGS"}, {PPSETFLAGS, "PPSETFLAGS"},
};

std::string NameOf(unsigned long request)
{
    for (const auto& n : kNames)
        if (n.request == request)
            return n.name;
    char text[48];
    std::snprintf(text, sizeof text, "0x%lx", request);
    return text;
}

// The accesses a program makes by the thousand are counted, not logged one by one.
bool Counted(unsigned long r)
{
    return r == PPWDATA || r == PPRDATA || r == PPWCONTROL || r == PPRCONTROL || r == PPFCONTROL ||
           r == PPDATADIR || r == PPRSTATUS;
}

} // namespace

namespace {
std::atomic<bool> modelGone{false};
}

ParportModel& ParportModel::instance()
{
    static ParportModel model;
    return model;
}

bool ParportModel::alive()
{
    return !modelGone;
}

ParportModel::~ParportModel()
{
    modelGone = true;
}

zandor::SimulatedBoard& ParportModel::board()
{
    if (!board_) {
        const int64_t epoch = nowNs();
        std::string options = TheConfig().simOptions;
        options += std::string(options.empty() ? "" : ",") + "time=virtual";
        zandor::SimBoardOpened opened = zandor::SimulatedBoard::create(options);
        board_ = std::move(opened.board);
        if (!board_) {
            std::fprintf(stderr, "ppdev double: ZANDOR_PPDEV_SIM=%s: %s %s\n", TheConfig().simOptions.c_str(),
                         std::string(zandor::KindName(opened.failure->kind)).c_str(), opened.failure->detail.c_str());
            std::_Exit(99);
        }
        boardEpochNs_ = epoch;
        // parport_pc leaves a port it finds at boot with the data register
        // at 0x00 and the control register at 0x0C, and so it stands until
        // a program claims it: the machine has been up a while.
        board_->writeData(0x00);
        board_->writeControl(ctr_);
        boardEpochNs_ -= kUpSinceBootNs;
        syncBoard();
    }
    return *board_;
}

bool ParportModel::clockIsVirtual() const
{
    return Active() && TheConfig().virtualClock;
}

// The virtual clock is read and moved without the double's lock (the
// sanitizer runtime reads the clock from inside its allocator); the board
// catches up with it at its next access.
void ParportModel::startClock()
{
    int64_t zero = 0;
    virtualNs_.compare_exchange_strong(zero, RealMonotonicNs());
}

int64_t ParportModel::nowNs()
{
    if (!clockIsVirtual())
        return RealMonotonicNs();
    startClock();
    return virtualNs_.fetch_add(kClockReadNs);
}

void ParportModel::sleepUntil(int64_t ns)
{
    startClock();
    int64_t now = virtualNs_.load();
    while (ns > now && !virtualNs_.compare_exchange_weak(now, ns)) {
    }
}

void ParportModel::pass(int64_t ns)
{
    startClock();
    virtualNs_.fetch_add(ns);
}

void ParportModel::syncBoard()
{
    if (clockIsVirtual())
        board_->holdUntilNs(virtualNs_.load() - boardEpochNs_);
    else
        board_->holdUntilNs(RealMonotonicNs() - boardEpochNs_);
}

int64_t ParportModel::realNowNs()
{
    return RealMonotonicNs();
}

// Time passes on the board as on a real port: a bus cycle per access, and
// with the real clock whatever the host's clock says.
void ParportModel::access()
{
    board();
    if (clockIsVirtual())
        pass(kBusCycleNs);
    syncBoard();
}

// Where no port is, a register read gives what an ISA bus gives for an
// address nobody decodes, FF, and a write goes nowhere.
bool ParportModel::nothingThere() const
{
    return TheConfig().mode == Mode::Nothing;
}

void ParportModel::writeCtr(uint8_t value)
{
    ctr_ = value;
    if (nothingThere())
        return;
    access();
    board().writeControl(ctr_);
}

// parport_pc's frob: ctr = (ctr & ~mask) ^ val, then the whole register is written.
void ParportModel::frob(uint8_t mask, uint8_t val)
{
    writeCtr(static_cast<uint8_t>((ctr_ & ~mask) ^ val));
}

void ParportModel::firstWrite()
{
    if (claimedAtNs_ < 0)
        return;
    const int64_t stood = nowNs() - claimedAtNs_;
    claimedAtNs_ = -1;
    Log("the claim's control value stood " + std::to_string(stood / 1000)
        + " us from the first claim to the program's first write");
}

int ParportModel::fail(int err)
{
    errno = err;
    return -1;
}

void ParportModel::count(const char* name)
{
    ++counts_[name];
}

void ParportModel::opened(int fd)
{
    handles_[fd] = Handle{};
    Log("open /dev/parport0");
}

void ParportModel::closed(int fd)
{
    auto it = handles_.find(fd);
    if (it == handles_.end())
        return;
    // Closing the device releases a claim the program still holds.
    if (it->second.claimed)
        claimedBy_ = -1;
    std::string line = "close /dev/parport0";
    for (const auto& [name, n] : counts_)
        line += " " + name + " x" + std::to_string(n);
    counts_.clear();
    Log(line);
    // What the program left the board at: 12 V off, no mode latched.
    if (board_) {
        std::string why;
        Log(board_->idleAndSafe(&why) ? "board idle and safe" : "board not idle and safe: " + why);
    }
    handles_.erase(it);
}

int ParportModel::ioctl(int fd, unsigned long request, void* arg)
{
    Handle& h = handles_.at(fd);
    const std::string name = NameOf(request);
    if (Counted(request))
        count(name.c_str());
    else
        Log("ioctl " + name);
    ++ioctls_;
    if (TheConfig().vanishAfter >= 0 && ioctls_ > TheConfig().vanishAfter) {
        if (!vanished_) {
            Log("the port is gone: every ioctl from here on fails with ENODEV");
            // The board is left as the last access that reached it left it.
            board().leaveNotIdleOnPurpose();
        }
        vanished_ = true;
        return fail(ENODEV);
    }

    // What ppdev answers before the port is claimed.
    switch (request) {
    case PPCLAIM:
        if (h.claimed)
            return fail(EINVAL);
        if (TheConfig().mode == Mode::Ebusy || (claimedBy_ >= 0 && claimedBy_ != fd))
            return fail(EBUSY);
        h.claimed = true;
        claimedBy_ = fd;
        writeCtr(h.savedCtr);                 // restore_state
        frob(0x10, 0x10);                     // enable_irq
        if (claimedAtNs_ < 0)
            claimedAtNs_ = nowNs();           // a release writes nothing: 0x0C stands on
        return 0;
    case PPEXCL:
        if (h.claimed)
            return fail(EINVAL);
        h.exclusive = true;
        return 0;
    case PPGETMODES:
        *static_cast<unsigned int*>(arg) = PARPORT_MODE_PCSPP | PARPORT_MODE_TRISTATE;
        return 0;
    case PPSETMODE:
        h.mode = *static_cast<int*>(arg);
        return 0;
    case PPGETMODE:
        *static_cast<int*>(arg) = h.mode;
        return 0;
    case PPSETPHASE:
        h.phase = *static_cast<int*>(arg);
        return 0;
    case PPGETPHASE:
        *static_cast<int*>(arg) = h.phase;
        return 0;
    default: break;
    }

    if (!h.claimed) {
        Unknown(name + " on a port that is not claimed (the kernel answers EINVAL)");
        return fail(EINVAL);
    }
    switch (request) {
    case PPRELEASE:
        h.savedCtr = ctr_;                    // save_state; nothing is written
        h.claimed = false;
        claimedBy_ = -1;
        return 0;
    case PPWDATA:
        firstWrite();
        if (nothingThere())
            return 0;
        access();
        board().writeData(*static_cast<unsigned char*>(arg));
        return 0;
    case PPRDATA:
        if (nothingThere()) {
            *static_cast<unsigned char*>(arg) = 0xFF;
            return 0;
        }
        access();
        *static_cast<unsigned char*>(arg) = board().readData();
        return 0;
    case PPWCONTROL: {
        firstWrite();
        const unsigned char d = *static_cast<unsigned char*>(arg);
        if (d & 0x20)
            frob(0x20, 0x20);
        frob(0x0F, d & 0x0F);
        return 0;
    }
    case PPRCONTROL:
        *static_cast<unsigned char*>(arg) = ctr_ & 0x0F;   // the soft copy
        return 0;
    case PPFCONTROL: {
        firstWrite();
        const auto* f = static_cast<const ppdev_frob_struct*>(arg);
        if (f->mask & 0x20)
            frob(0x20, f->val & 0x20);
        frob(f->mask & 0x0F, f->val & 0x0F);
        return 0;
    }
    case PPDATADIR:
        firstWrite();
        frob(0x20, *static_cast<int*>(arg) ? 0x20 : 0x00);
        return 0;
    case PPRSTATUS:
        // Nothing on the board drives the status lines; they float high.
        if (nothingThere()) {
            *static_cast<unsigned char*>(arg) = 0xFF;
            return 0;
        }
        access();
        *static_cast<unsigned char*>(arg) = 0x7F;
        return 0;
    case PPNEGOT:
        if (*static_cast<int*>(arg) == h.mode)
            return 0;                         // already in that mode: nothing on the lines
        break;
    default: break;
    }
    Unknown("ioctl " + name + " on /dev/parport0");
    return fail(ENOTTY);
}

} // namespace ppdouble

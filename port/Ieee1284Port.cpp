#include "port/Ieee1284Port.h"
#include "port/ParallelPort.h"

#include <cerrno>
#include <cstring>
#include <ieee1284.h>
#include <unistd.h>

#include "base/Hex.h"
#include "platform/Clock.h"

namespace zandor {

const char* const kAutoPortHelp =
    "the parallel port at base 0x378, else the first port libieee1284 finds (the default)";
const char* const kNamedPortHelp = "the libieee1284 port of that name, such as parport0 or /dev/parport0";

Ieee1284Port::Ieee1284Port(std::unique_ptr<Ieee1284Calls> calls, std::string description)
    : calls_(std::move(calls)), description_(std::move(description))
{
}

int64_t Ieee1284Port::clockNs()
{
    return MonotonicNs();
}

void Ieee1284Port::holdUntilNs(int64_t ns)
{
    while (clockNs() < ns) {
    }
}

void Ieee1284Port::failed(const char* access, int err)
{
    if (failure_)
        return;
    Failure f;
    f.kind = FailureKind::PortAccessFailed;
    f.option = access;
    if (err > 0)
        f.systemError = err;
    else
        f.actual = err;
    failure_ = f;
}

uint8_t Ieee1284Port::readData()
{
    errno = 0;
    const int v = calls_->readData();
    if (v < 0) {
        failed("read-data", errno ? errno : v);
        return 0xFF;   // what released lines with nothing behind them read
    }
    return static_cast<uint8_t>(v & 0xFF);
}

void Ieee1284Port::writeData(uint8_t value)
{
    if (const int err = calls_->writeData(value)) {
        failed("write-data", err);
        return;
    }
    // A value other than FF written before the program first turns the
    // data lines (the claim leaves them driven; the probe starts so) is
    // read back once: a port reads what it drives, an address with no port
    // behind it reads FF. Through ppdev the kernel answers the control
    // register from its own copy, so the data lines alone tell.
    if (dataEchoes_ < 0 && value != 0xFF && direction_ == -1) {
        const int v = calls_->readData();
        if (v >= 0)
            dataEchoes_ = (v & 0xFF) == 0xFF ? 0 : 1;
    }
}

std::optional<Failure> Ieee1284Port::nothingAnswers() const
{
    if (dataEchoes_ != 0)
        return std::nullopt;
    Failure f;
    f.kind = FailureKind::PortNothingAnswers;
    f.count = 1;   // through ppdev the data register alone tells
    return f;
}

void Ieee1284Port::writeControl(uint8_t value)
{
    shadow_ = value;
    if (const int err = calls_->writeControl(static_cast<uint8_t>((value & 0x0F) ^ 0x0B)))
        failed("write-control", err);
    const int reverse = (value & 0x20) ? 1 : 0;
    if (reverse != direction_) {
        errno = 0;
        if (const int rc = calls_->dataDir(reverse); rc != 0) {
            failed("direction", errno ? errno : rc);
            return;   // tried again at the next write
        }
        direction_ = reverse;
    }
}

namespace {

class RealCalls : public Ieee1284Calls {
public:
    RealCalls(parport_list list, parport* port) : list_(list), port_(port) {}
    ~RealCalls() override
    {
        ieee1284_release(port_);
        ieee1284_close(port_);
        ieee1284_free_ports(&list_);
    }
    RealCalls(const RealCalls&) = delete;
    RealCalls& operator=(const RealCalls&) = delete;
    // libieee1284's writes return nothing; the ioctl behind them sets errno
    // when it fails, so errno is cleared before and read after.
    int writeData(uint8_t v) override
    {
        errno = 0;
        ieee1284_write_data(port_, v);
        return errno;
    }
    int readData() override { return ieee1284_read_data(port_); }
    int writeControl(uint8_t v) override
    {
        errno = 0;
        ieee1284_write_control(port_, v);
        return errno;
    }
    int dataDir(int reverse) override { return ieee1284_data_dir(port_, reverse); }

private:
    parport_list list_;
    parport* port_;
};

// A port that libieee1284 only guesses at a standard address, with no
// parport device behind it, is real only if it reads back what the PC drives:
// where nothing is, the data register reads 0xFF.
bool drivesBack(parport* p)
{
    ieee1284_data_dir(p, 0);
    for (uint8_t v : {uint8_t{0x55}, uint8_t{0xAA}, uint8_t{0x00}}) {
        ieee1284_write_data(p, v);
        if (ieee1284_read_data(p) != v)
            return false;
    }
    return true;
}

std::string Where(const parport* p)
{
    return p->filename ? p->filename : std::string(p->name) + " at " + "0x" + UpperHex(static_cast<uint32_t>(p->base_addr), 1);
}

// libieee1284's own account, for a failure the system's view does not explain.
Failure IeeeFailure(const parport* p, int code, int savedErrno)
{
    Failure f;
    f.kind = code == E1284_NOTAVAIL ? FailureKind::PortNotAvailable : FailureKind::PortCannotOpen;
    f.path = Where(p);
    if (f.kind == FailureKind::PortCannotOpen) {
        f.systemError = savedErrno;
        if (!savedErrno)
            f.actual = code;
    }
    return f;
}

void Explain(OpenResult& out, const OpenAttempt& attempt, const SystemRoots& roots)
{
    const PortDiagnosis d = DiagnosePort(attempt, roots);
    out.failure = d.failure;
    out.portsExist = d.portExists();
}

// No port of that name (or none at all for "auto"): the name, with what
// the system's view tells beside it.
void ExplainMissing(OpenResult& out, const std::string& name, const SystemRoots& roots)
{
    Failure missing;
    missing.kind = name == "auto" ? FailureKind::PortNoneFound : FailureKind::PortNoSuchPort;
    if (name != "auto")
        missing.found = name;
    OpenAttempt attempt;
    attempt.other = missing;
    const PortDiagnosis d = DiagnosePort(attempt, roots);
    out.portsExist = d.portExists();
    out.failure = d.failure;
    if (d.trouble != PortTrouble::Other && name != "auto") {
        missing.cause = std::make_shared<const Failure>(d.failure);
        out.failure = missing;
    }
}

} // namespace

OpenResult OpenParallelPort(const std::string& name, const SystemRoots& roots)
{
    OpenResult out;
    parport_list list{};
    if (ieee1284_find_ports(&list, 0) != E1284_OK || list.portc == 0) {
        if (list.portc == 0)
            ieee1284_free_ports(&list);
        ExplainMissing(out, name, roots);
        return out;
    }
    parport* chosen = nullptr;
    if (name == "auto") {
        for (int i = 0; i < list.portc && !chosen; ++i)
            if (list.portv[i]->base_addr == 0x378)
                chosen = list.portv[i];
        if (!chosen)
            chosen = list.portv[0];
    } else {
        for (int i = 0; i < list.portc && !chosen; ++i)
            if (name == list.portv[i]->name || (list.portv[i]->filename && name == list.portv[i]->filename))
                chosen = list.portv[i];
    }
    if (!chosen) {
        ExplainMissing(out, name, roots);
        ieee1284_free_ports(&list);
        return out;
    }
    int caps = 0;
    errno = 0;
    int rc = ieee1284_open(chosen, 0, &caps);
    if (rc != E1284_OK) {
        const int err = errno;
        Explain(out, {Where(chosen), rc, err, IeeeFailure(chosen, rc, err), chosen->name}, roots);
        ieee1284_free_ports(&list);
        return out;
    }
    errno = 0;
    rc = ieee1284_claim(chosen);
    if (rc != E1284_OK) {
        const int err = errno;
        Explain(out, {Where(chosen), rc, err, IeeeFailure(chosen, rc, err), chosen->name}, roots);
        ieee1284_close(chosen);
        ieee1284_free_ports(&list);
        return out;
    }
    const bool device = chosen->filename && std::strncmp(chosen->filename, "/dev/parport", 12) == 0;
    if (!device && !drivesBack(chosen)) {
        Failure noEcho;
        noEcho.kind = FailureKind::PortNoEcho;
        noEcho.path = Where(chosen);
        Explain(out, {Where(chosen), E1284_NOTAVAIL, 0, noEcho, chosen->name}, roots);
        ieee1284_release(chosen);
        ieee1284_close(chosen);
        ieee1284_free_ports(&list);
        return out;
    }
    std::string description = std::string(chosen->name) + " at " + "0x" + UpperHex(static_cast<uint32_t>(chosen->base_addr), 1);
    out.port = std::make_unique<Ieee1284Port>(std::make_unique<RealCalls>(list, chosen), description);
    return out;
}

} // namespace zandor

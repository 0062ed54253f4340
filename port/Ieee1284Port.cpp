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

void Ieee1284Port::failed(const char* what, int err)
{
    if (failure_.empty())
        failure_ = std::string(what) + " failed: " + (err > 0 ? std::strerror(err) : "libieee1284 error " + std::to_string(err));
}

uint8_t Ieee1284Port::readData()
{
    errno = 0;
    const int v = calls_->readData();
    if (v < 0) {
        failed("reading the data register", errno ? errno : v);
        return 0xFF;   // what released lines with nothing behind them read
    }
    return static_cast<uint8_t>(v & 0xFF);
}

void Ieee1284Port::writeData(uint8_t value)
{
    if (const int err = calls_->writeData(value)) {
        failed("writing the data register", err);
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

std::string Ieee1284Port::nothingAnswers() const
{
    return dataEchoes_ == 0 ? "its data register reads FF whatever is written" : "";
}

void Ieee1284Port::writeControl(uint8_t value)
{
    shadow_ = value;
    if (const int err = calls_->writeControl(static_cast<uint8_t>((value & 0x0F) ^ 0x0B)))
        failed("writing the control register", err);
    const int reverse = (value & 0x20) ? 1 : 0;
    if (reverse != direction_) {
        errno = 0;
        if (const int rc = calls_->dataDir(reverse); rc != 0) {
            failed("switching the data lines' direction", errno ? errno : rc);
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

// libieee1284's own words, for a failure the system's view does not explain.
std::string IeeeWords(const parport* p, int code, int savedErrno)
{
    if (code == E1284_NOTAVAIL)
        return Where(p) + ": not available on this system; load the ppdev module (sudo modprobe ppdev)";
    return Where(p) + ": cannot be opened (" +
           (savedErrno ? std::strerror(savedErrno) : "libieee1284 error " + std::to_string(code)) + ")";
}

void Explain(OpenResult& out, const OpenAttempt& attempt, const SystemRoots& roots)
{
    const PortDiagnosis d = DiagnosePort(attempt, roots);
    out.problem = d.text;
    out.portsExist = d.portExists();
}

// No port of that name (or none at all for "auto").
void ExplainMissing(OpenResult& out, const std::string& name, const SystemRoots& roots)
{
    const std::string missing = name == "auto" ? "no parallel port found" : name + ": no such parallel port";
    Explain(out, {"", E1284_OK, 0, missing}, roots);
    if (out.problem != missing && name != "auto")
        out.problem = missing + "; " + out.problem;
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
        Explain(out, {Where(chosen), rc, err, IeeeWords(chosen, rc, err)}, roots);
        ieee1284_free_ports(&list);
        return out;
    }
    errno = 0;
    rc = ieee1284_claim(chosen);
    if (rc != E1284_OK) {
        const int err = errno;
        Explain(out, {Where(chosen), rc, err, IeeeWords(chosen, rc, err)}, roots);
        ieee1284_close(chosen);
        ieee1284_free_ports(&list);
        return out;
    }
    const bool device = chosen->filename && std::strncmp(chosen->filename, "/dev/parport", 12) == 0;
    if (!device && !drivesBack(chosen)) {
        Explain(out, {Where(chosen), E1284_NOTAVAIL, 0,
                      Where(chosen) + ": no port answers there (it does not read back what it drives)"}, roots);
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

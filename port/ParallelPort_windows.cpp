#include "port/ParallelPort.h"

#include <windows.h>

#include <cstdlib>

#include "base/Hex.h"
#include "platform/Clock.h"

namespace zandor {

namespace {

// The port I/O driver most Windows programs for such boards use: InpOut32
// and its 64-bit DLL, inpoutx64.dll, which installs its kernel driver the
// first time it runs with administrator rights. Loaded when a parallel port
// is first asked for.
using Out32Fn = void(WINAPI*)(short port, short value);
using Inp32Fn = short(WINAPI*)(short port);
using DriverOpenFn = BOOL(WINAPI*)();

struct PortDll {
    HMODULE dll = nullptr;
    Out32Fn out = nullptr;
    Inp32Fn in = nullptr;
    ~PortDll()
    {
        if (dll)
            FreeLibrary(dll);
    }
};

// The registers of a PC parallel port at `base`: data at base, control at
// base + 2, written and read as the raw register values the program thinks
// in (bit 5 of control turns the data lines around).
class InpOutPort : public PortIo {
public:
    InpOutPort(std::unique_ptr<PortDll> dll, uint16_t base, std::string description)
        : dll_(std::move(dll)), base_(base), description_(std::move(description))
    {
    }
    uint8_t readData() override { return static_cast<uint8_t>(dll_->in(static_cast<short>(base_)) & 0xFF); }
    void writeData(uint8_t value) override
    {
        dll_->out(static_cast<short>(base_), value);
        // The first value other than FF written while the program drives
        // the data lines (the probe's 00 after its 0x07) is read back once:
        // a port reads what it drives, an address with no port reads FF.
        if (dataEchoes_ < 0 && value != 0xFF && controlWritten_ && !(shadow_ & 0x20))
            dataEchoes_ = readData() == 0xFF ? 0 : 1;
    }
    // Reading the control lines back is unreliable on many ports: the value
    // last written stands for them.
    uint8_t readControl() override { return shadow_; }
    void writeControl(uint8_t value) override
    {
        shadow_ = value;
        dll_->out(static_cast<short>(base_ + 2), value);
        // Once, for telling an address with no port behind it: there the
        // control register does not read back the four lines written
        // either. Only both together say it; a real port may read its
        // control lines back wrong.
        if (!controlWritten_)
            controlEchoes_ = ((dll_->in(static_cast<short>(base_ + 2)) ^ value) & 0x0F) == 0;
        controlWritten_ = true;
    }
    std::optional<Failure> nothingAnswers() const override
    {
        if (dataEchoes_ != 0 || controlEchoes_)
            return std::nullopt;
        Failure f;
        f.kind = FailureKind::PortNothingAnswers;
        f.count = 2;   // the data register and the control register
        return f;
    }
    std::string describe() const override { return description_; }
    int64_t clockNs() override { return MonotonicNs(); }
    void holdUntilNs(int64_t ns) override
    {
        while (MonotonicNs() < ns) {
        }
    }
    bool waitsForReal() const override { return true; }

private:
    std::unique_ptr<PortDll> dll_;
    uint16_t base_;
    std::string description_;
    uint8_t shadow_ = 0;
    bool controlWritten_ = false;
    bool controlEchoes_ = true;
    int dataEchoes_ = -1;   // -1 not yet seen, 0 it read FF, 1 it read back what was driven
};

// "auto" and lpt1 are 0x378, lpt2 0x278, lpt3 0x3BC; a number in hex (0x378,
// 0xE010 for a PCIe card) is the base itself. 0 when the name is none of them.
uint16_t BaseOf(const std::string& name)
{
    std::string n;
    for (char c : name)
        n += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (n == "auto" || n == "lpt1")
        return 0x378;
    if (n == "lpt2")
        return 0x278;
    if (n == "lpt3")
        return 0x3BC;
    if (n.size() > 2 && n.size() <= 6 && n.compare(0, 2, "0x") == 0) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(n.c_str() + 2, &end, 16);
        if (*end == '\0' && v > 0 && v <= 0xFFFC)
            return static_cast<uint16_t>(v);
    }
    return 0;
}

} // namespace

const char* const kAutoPortHelp = "the parallel port lpt1 (base 0x378) through inpoutx64.dll (the default)";
const char* const kNamedPortHelp =
    "lpt1, lpt2 or lpt3, or the port's base address in hex, such as 0x378 or 0xE010 for a PCIe card, through "
    "inpoutx64.dll";

OpenResult OpenParallelPort(const std::string& name, const SystemRoots&)
{
    OpenResult r;
    const uint16_t base = BaseOf(name);
    auto fail = [&r](FailureKind kind) {
        Failure f;
        f.kind = kind;
        r.failure = f;
        return std::move(r);
    };
    if (base == 0) {
        OpenResult notParallel = fail(FailureKind::PortNotParallel);
        notParallel.failure->found = name;
        return notParallel;
    }
    const std::string hex = CliHex(base, 1);
    auto dll = std::make_unique<PortDll>();
    dll->dll = LoadLibraryW(L"inpoutx64.dll");
    if (!dll->dll)
        return fail(FailureKind::PortNoIoDll);
    dll->out = reinterpret_cast<Out32Fn>(reinterpret_cast<void*>(GetProcAddress(dll->dll, "Out32")));
    dll->in = reinterpret_cast<Inp32Fn>(reinterpret_cast<void*>(GetProcAddress(dll->dll, "Inp32")));
    const auto driverOpen =
        reinterpret_cast<DriverOpenFn>(reinterpret_cast<void*>(GetProcAddress(dll->dll, "IsInpOutDriverOpen")));
    if (!dll->out || !dll->in)
        return fail(FailureKind::PortIoDllIncomplete);
    if (driverOpen && !driverOpen())
        return fail(FailureKind::PortIoDriverNotStarted);
    r.port = std::make_unique<InpOutPort>(std::move(dll), base, std::string("parallel port at ") + hex
                                                                    + " (inpoutx64.dll)");
    return r;
}

} // namespace zandor

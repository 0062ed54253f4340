/*
 * Drives an FTDI adapter through function pointers taken from the D2XX driver at run time. The
 * first devices() call loads the driver, and each successful listing is remembered so that open()
 * can turn a device's node text back into the driver's location number. open() therefore needs an
 * earlier devices() on the same object, and write() and read() need a successful open(). One
 * handle is held at a time, and close() or the destructor releases it.
 */
#include "port/FtdiUsb.h"

#include <windows.h>

#include <cstdio>

namespace zandor {

namespace {

// FTDI's D2XX driver (ftd2xx.dll, installed with the adapter's Windows
// driver), as its programmer's guide documents it: the calls this program
// uses, loaded when the adapter is first asked for, so the program starts
// and runs the other backends where the driver is missing.
using Handle = void*;
using Status = ULONG;
constexpr Status kOk = 0;
constexpr Status kDeviceNotFound = 2;
constexpr Status kDeviceNotOpened = 3;
constexpr DWORD kOpenedFlag = 1;                  // FT_FLAGS_OPENED
constexpr DWORD kOpenByLocation = 4;              // FT_OPEN_BY_LOCATION
constexpr DWORD kType2232H = 6, kType232H = 8;    // FT_DEVICE_2232H, FT_DEVICE_232H
constexpr ULONG kPurgeBoth = 1 | 2;               // FT_PURGE_RX | FT_PURGE_TX
constexpr UCHAR kModeReset = 0x00, kModeMpsse = 0x02;
// read() words this limit as "0.5 s", so the two must change together.
constexpr ULONG kTimeoutMs = 500;

// The pointers may be called only while dll is not null. load() leaves dll set only when every
// call was found, so callers need to test that one field.
struct D2xx {
    HMODULE dll = nullptr;
    Status(WINAPI* CreateDeviceInfoList)(DWORD*) = nullptr;
    Status(WINAPI* GetDeviceInfoDetail)(DWORD, DWORD*, DWORD*, DWORD*, DWORD*, char*, char*, Handle*) = nullptr;
    Status(WINAPI* OpenEx)(void*, DWORD, Handle*) = nullptr;
    Status(WINAPI* Close)(Handle) = nullptr;
    Status(WINAPI* ResetDevice)(Handle) = nullptr;
    Status(WINAPI* Purge)(Handle, ULONG) = nullptr;
    Status(WINAPI* SetUSBParameters)(Handle, ULONG, ULONG) = nullptr;
    Status(WINAPI* SetLatencyTimer)(Handle, UCHAR) = nullptr;
    Status(WINAPI* SetTimeouts)(Handle, ULONG, ULONG) = nullptr;
    Status(WINAPI* SetBitMode)(Handle, UCHAR, UCHAR) = nullptr;
    Status(WINAPI* Write)(Handle, void*, DWORD, DWORD*) = nullptr;
    Status(WINAPI* Read)(Handle, void*, DWORD, DWORD*) = nullptr;

    // nullopt when every call is there, else what is missing.
    std::optional<Failure> load()
    {
        Failure f;
        dll = LoadLibraryW(L"ftd2xx.dll");
        if (!dll) {
            f.kind = FailureKind::PortNoD2xx;
            return f;
        }
        std::string missing;
        // Each address is cast to the type of the field it fills, so a wrong signature above would
        // go unnoticed until the call. Missing names are gathered rather than stopping at the
        // first, so the failure lists them all, as in "FT_Purge, FT_Read".
        auto take = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
                reinterpret_cast<void*>(GetProcAddress(dll, name)));
            if (!fn)
                missing += std::string(missing.empty() ? "" : ", ") + name;
        };
        take(CreateDeviceInfoList, "FT_CreateDeviceInfoList");
        take(GetDeviceInfoDetail, "FT_GetDeviceInfoDetail");
        take(OpenEx, "FT_OpenEx");
        take(Close, "FT_Close");
        take(ResetDevice, "FT_ResetDevice");
        take(Purge, "FT_Purge");
        take(SetUSBParameters, "FT_SetUSBParameters");
        take(SetLatencyTimer, "FT_SetLatencyTimer");
        take(SetTimeouts, "FT_SetTimeouts");
        take(SetBitMode, "FT_SetBitMode");
        take(Write, "FT_Write");
        take(Read, "FT_Read");
        if (missing.empty())
            return std::nullopt;
        // Unloading makes the addresses already taken invalid. Clearing dll marks them so, and
        // lets the next devices() try the load again.
        FreeLibrary(dll);
        dll = nullptr;
        f.kind = FailureKind::PortD2xxTooOld;
        f.detail = missing;
        return f;
    }
};

std::string StatusText(Status s)
{
    static const char* const names[] = {"ok", "invalid handle", "device not found", "device not opened",
                                        "I/O error", "insufficient resources", "invalid parameter"};
    // The names are indexed by status number: 4 gives "I/O error", while 7 is past the table and
    // gives "D2XX error 7".
    return s < std::size(names) ? names[s] : "D2XX error " + std::to_string(s);
}

// Channel A of an FT2232H shows as its own device, its serial number and
// description ending in A; the adapter is named as on its label.
bool ChannelA(DWORD type, std::string& serial, std::string& description)
{
    // An FT232H has a single channel, so its serial and description carry no letter to strip.
    if (type == kType232H)
        return true;
    // This drops channel B. The test for an empty serial must come before back(), which needs at
    // least one character.
    if (type != kType2232H || serial.empty() || serial.back() != 'A')
        return false;
    // The stored serial loses its letter, so "FT1234A" is listed, and matched against the user's
    // serial option, as "FT1234".
    serial.pop_back();
    if (description.size() > 2 && description.compare(description.size() - 2, 2, " A") == 0)
        description.resize(description.size() - 2);
    return true;
}

class FtdiD2xx : public FtdiLink {
public:
    ~FtdiD2xx() override
    {
        // The handle must be closed while the DLL is still loaded, since Close is a function
        // inside it.
        close();
        if (d_.dll)
            FreeLibrary(d_.dll);
    }

    std::vector<FtdiDevice> devices(std::optional<Failure>* failure) override
    {
        std::vector<FtdiDevice> found;
        // Loading happens once; later listings reuse the pointers.
        if (!d_.dll) {
            if (std::optional<Failure> why = d_.load()) {
                *failure = why;
                return found;
            }
        }
        DWORD count = 0;
        // This call builds the list that GetDeviceInfoDetail then reads by index, so it must run
        // first and again for every new listing.
        if (const Status s = d_.CreateDeviceInfoList(&count); s != kOk) {
            Failure f;
            f.kind = FailureKind::PortD2xxListFailed;
            f.detail = StatusText(s);
            *failure = f;
            return found;
        }
        opened_.clear();
        locations_.clear();
        for (DWORD i = 0; i < count; ++i) {
            DWORD flags = 0, type = 0, id = 0, location = 0;
            char serial[64] = "", description[128] = "";
            Handle h = nullptr;
            // An entry the driver cannot describe is passed over, and the rest are still listed.
            if (d_.GetDeviceInfoDetail(i, &flags, &type, &id, &location, serial, description, &h) != kOk)
                continue;
            FtdiDevice dev;
            // The driver packs both numbers into id, the vendor in the upper half: 0x04036014
            // gives 0x0403.
            dev.vendor = static_cast<uint16_t>(id >> 16);
            // The product follows from the chip type, not from id. Other types get 0x6014 for a
            // moment, but ChannelA refuses them just below.
            dev.product = type == kType2232H ? 0x6010 : 0x6014;
            dev.serial = serial;
            dev.description = description;
            if (!ChannelA(type, dev.serial, dev.description))
                continue;
            char node[32];
            // This text is the key open() searches by, so it must differ between adapters;
            // location 0x21 gives "location 21".
            std::snprintf(node, sizeof node, "location %lX", static_cast<unsigned long>(location));
            dev.node = node;
            // The three lists grow together, after the last continue, so that one index means the
            // same adapter in each.
            found.push_back(dev);
            locations_.push_back(location);
            opened_.push_back((flags & kOpenedFlag) != 0);
        }
        nodes_ = found;
        return found;
    }

    FtdiStatus open(const FtdiDevice& device, std::string* detail) override
    {
        size_t at = 0;
        // The search uses the last listing, not the bus as it is now.
        while (at < nodes_.size() && nodes_[at].node != device.node)
            ++at;
        if (at == nodes_.size())
            return Fail(detail, FtdiStatus::Failed, "the adapter is no longer listed by the driver");
        // The flag dates from the listing too; an adapter taken since then is left for OpenEx to
        // refuse.
        if (opened_[at])
            return Fail(detail, FtdiStatus::Busy, "the driver reports it open");
        // When opening by location, the first argument is the number itself carried in a pointer,
        // not the address of one.
        const Status s = d_.OpenEx(reinterpret_cast<void*>(static_cast<uintptr_t>(locations_[at])), kOpenByLocation,
                                   &handle_);
        if (s == kDeviceNotOpened)
            return Fail(detail, FtdiStatus::Busy, "the driver could not open it");
        if (s != kOk)
            return Fail(detail, FtdiStatus::Failed, StatusText(s));
        // FTDI application note AN_135: reset, empty the buffers, answer
        // within 1 ms, then MPSSE mode.
        Status r = d_.ResetDevice(handle_);
        // Each step runs only if the one before succeeded, so r ends as the first failure.
        if (r == kOk)
            r = d_.Purge(handle_, kPurgeBoth);
        if (r == kOk)
            r = d_.SetUSBParameters(handle_, 65536, 65536);
        if (r == kOk)
            r = d_.SetLatencyTimer(handle_, 1);
        if (r == kOk)
            r = d_.SetTimeouts(handle_, kTimeoutMs, kTimeoutMs);
        if (r == kOk)
            r = d_.SetBitMode(handle_, 0, kModeReset);
        if (r == kOk)
            r = d_.SetBitMode(handle_, 0, kModeMpsse);
        // A half-prepared adapter is let go, so handle_ is null again and a later open() starts
        // afresh.
        if (r != kOk) {
            close();
            return Fail(detail, FtdiStatus::Failed, StatusText(r));
        }
        return FtdiStatus::Ok;
    }

    FtdiStatus write(const uint8_t* bytes, size_t n, std::string* detail) override
    {
        DWORD written = 0;
        const Status s = d_.Write(handle_, const_cast<uint8_t*>(bytes), static_cast<DWORD>(n), &written);
        // The driver can report success for fewer bytes than asked, so the count is checked as
        // well.
        if (s == kOk && written == n)
            return FtdiStatus::Ok;
        return Fail(detail, FtdiStatus::Lost, s != kOk ? Gone(s) : "the transfer was cut short");
    }

    FtdiStatus read(uint8_t* bytes, size_t n, std::string* detail) override
    {
        // FT_Read waits for all n bytes or the timeout set at the opening.
        DWORD got = 0;
        const Status s = d_.Read(handle_, bytes, static_cast<DWORD>(n), &got);
        // A timeout is no error to the driver: it returns kOk with got below n, which gives the
        // "no answer" text.
        if (s == kOk && got == n)
            return FtdiStatus::Ok;
        return Fail(detail, FtdiStatus::Lost, s != kOk ? Gone(s) : "no answer within 0.5 s");
    }

    void close() override
    {
        // The null test makes a repeated close harmless, as when the destructor follows an
        // explicit close().
        if (handle_)
            d_.Close(handle_);
        handle_ = nullptr;
    }

private:
    static std::string Gone(Status s)
    {
        // Status 4, the I/O error, is worded as a departure just like "device not found".
        return s == kDeviceNotFound || s == 4 ? "the adapter left the USB bus (" + StatusText(s) + ")" : StatusText(s);
    }
    static FtdiStatus Fail(std::string* detail, FtdiStatus status, const std::string& text)
    {
        // Callers may pass null when they do not want the reason.
        if (detail)
            *detail = text;
        return status;
    }

    D2xx d_;
    Handle handle_ = nullptr;
    // The last successful listing, held in three lists of equal length and order; changing one
    // without the others would make open() take the wrong adapter.
    std::vector<FtdiDevice> nodes_;
    std::vector<DWORD> locations_;
    std::vector<bool> opened_;
};

} // namespace

// Nothing is loaded here, so a missing driver shows only at the first devices().
std::unique_ptr<FtdiLink> MakeFtdiUsb()
{
    return std::make_unique<FtdiD2xx>();
}

} // namespace zandor

#include "port/FtdiUsb.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ftdi.h>
#include <libusb.h>
#include <unistd.h>

namespace zandor {

namespace {

struct Product {
    uint16_t id;
    const char* name;
};
constexpr Product kProducts[] = {{0x6014, "FT232H"}, {0x6010, "FT2232H"}};
constexpr uint16_t kFtdiVendor = 0x0403;

std::string NodeOf(libusb_device* dev)
{
    char node[64];
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", static_cast<unsigned>(libusb_get_bus_number(dev)),
                  static_cast<unsigned>(libusb_get_device_address(dev)));
    return node;
}

class FtdiUsb : public FtdiLink {
public:
    FtdiUsb() : ctx_(ftdi_new()) {}
    ~FtdiUsb() override
    {
        close();
        if (ctx_)
            ftdi_free(ctx_);
    }
    FtdiUsb(const FtdiUsb&) = delete;
    FtdiUsb& operator=(const FtdiUsb&) = delete;

    std::vector<FtdiDevice> devices(std::optional<Failure>* failure) override
    {
        std::vector<FtdiDevice> found;
        if (!ctx_) {
            Failure f;
            f.kind = FailureKind::PortNoFtdiLibrary;
            *failure = f;
            return found;
        }
        for (const Product& p : kProducts) {
            ftdi_device_list* list = nullptr;
            const int n = ftdi_usb_find_all(ctx_, &list, kFtdiVendor, p.id);
            if (n < 0) {
                Failure f;
                f.kind = FailureKind::PortUsbUnsearchable;
                f.detail = ftdi_get_error_string(ctx_);
                *failure = f;
                continue;
            }
            for (ftdi_device_list* d = list; d; d = d->next) {
                FtdiDevice dev;
                dev.vendor = kFtdiVendor;
                dev.product = p.id;
                dev.node = NodeOf(d->dev);
                dev.description = p.name;
                char manufacturer[128] = "", description[128] = "", serial[128] = "";
                // Without the right to open the device the strings stay unknown.
                if (ftdi_usb_get_strings(ctx_, d->dev, manufacturer, sizeof manufacturer, description,
                                         sizeof description, serial, sizeof serial) == 0) {
                    dev.description = description;
                    dev.serial = serial;
                }
                found.push_back(dev);
                devs_.push_back(libusb_ref_device(d->dev));
            }
            ftdi_list_free(&list);
        }
        return found;
    }

    FtdiStatus open(const FtdiDevice& device, std::string* detail) override
    {
        libusb_device* dev = nullptr;
        for (libusb_device* d : devs_)
            if (NodeOf(d) == device.node)
                dev = d;
        if (!ctx_ || !dev)
            return fail(detail, "the adapter is no longer on the bus");
        ftdi_set_interface(ctx_, INTERFACE_A);
        const int rc = ftdi_usb_open_dev(ctx_, dev);
        if (rc == -4 || rc == -3) {
            // libusb_open failed: tell a missing permission from the rest.
            if (access(device.node.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
                if (detail)
                    *detail = device.node;
                return FtdiStatus::NoAccess;
            }
            return fail(detail, ftdi_get_error_string(ctx_));
        }
        if (rc == -8) {
            if (detail)
                *detail = device.node;
            return FtdiStatus::NoAccess;
        }
        if (rc == -5 || rc == -6 || rc == -11) {
            if (detail)
                *detail = ftdi_get_error_string(ctx_);
            return FtdiStatus::Busy;
        }
        if (rc < 0)
            return fail(detail, ftdi_get_error_string(ctx_));
        open_ = true;
        // FTDI application note AN_135: reset, empty the buffers, answer
        // within 1 ms, then MPSSE mode.
        if (ftdi_usb_reset(ctx_) < 0 || ftdi_tcioflush(ctx_) < 0 || ftdi_set_latency_timer(ctx_, 1) < 0
            || ftdi_write_data_set_chunksize(ctx_, 65536) < 0 || ftdi_set_bitmode(ctx_, 0, BITMODE_RESET) < 0
            || ftdi_set_bitmode(ctx_, 0, BITMODE_MPSSE) < 0)
            return fail(detail, ftdi_get_error_string(ctx_));
        return FtdiStatus::Ok;
    }

    FtdiStatus write(const uint8_t* bytes, size_t n, std::string* detail) override
    {
        const int rc = ftdi_write_data(ctx_, bytes, static_cast<int>(n));
        if (rc == static_cast<int>(n))
            return FtdiStatus::Ok;
        if (detail)
            *detail = rc < 0 ? ftdi_get_error_string(ctx_) : "the transfer was cut short";
        return FtdiStatus::Lost;
    }

    FtdiStatus read(uint8_t* bytes, size_t n, std::string* detail) override
    {
        // ftdi_read_data returns what has come so far; the adapter answers
        // within its latency timer, so a few tries within the USB timeout.
        size_t got = 0;
        for (int idle = 0; got < n && idle < 500;) {
            const int rc = ftdi_read_data(ctx_, bytes + got, static_cast<int>(n - got));
            if (rc < 0) {
                if (detail)
                    *detail = ftdi_get_error_string(ctx_);
                return FtdiStatus::Lost;
            }
            if (rc == 0) {
                ++idle;
                usleep(1000);
            }
            got += static_cast<size_t>(rc);
        }
        if (got == n)
            return FtdiStatus::Ok;
        if (detail)
            *detail = "no answer within 0.5 s";
        return FtdiStatus::Lost;
    }

    void close() override
    {
        if (open_ && ctx_)
            ftdi_usb_close(ctx_);
        open_ = false;
        for (libusb_device* d : devs_)
            libusb_unref_device(d);
        devs_.clear();
    }

private:
    FtdiStatus fail(std::string* detail, const std::string& text)
    {
        if (detail)
            *detail = text;
        return FtdiStatus::Failed;
    }

    ftdi_context* ctx_;
    std::vector<libusb_device*> devs_;
    bool open_ = false;
};

} // namespace

std::unique_ptr<FtdiLink> MakeFtdiUsb()
{
    return std::make_unique<FtdiUsb>();
}

} // namespace zandor

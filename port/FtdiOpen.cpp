#include "port/FtdiOpen.h"

namespace zandor {

namespace {

bool Chosen(const FtdiOptions& o, const FtdiDevice& d)
{
    return (o.serial.empty() || d.serial == o.serial) && (o.description.empty() || d.description == o.description);
}

std::string ProductName(uint16_t product)
{
    return product == 0x6010 ? "FT2232H" : "FT232H";
}

// A failure of the adapter `d`, which the words name by product and serial.
Failure OfAdapter(FailureKind kind, const FtdiDevice& d, std::string detail = {})
{
    Failure f;
    f.kind = kind;
    f.actual = d.product;
    f.found = d.serial;
    f.detail = std::move(detail);
    return f;
}

} // namespace

FtdiOpenResult OpenFtdiAdapter(const FtdiOptions& options, std::unique_ptr<FtdiLink> link)
{
    FtdiOpenResult r;
    std::optional<Failure> unsearched;
    const std::vector<FtdiDevice> all = link->devices(&unsearched);
    std::vector<FtdiDevice> matching;
    for (const auto& d : all)
        if (Chosen(options, d))
            matching.push_back(d);
    const size_t index = options.index < 0 ? 0 : static_cast<size_t>(options.index);
    if (index >= matching.size()) {
        r.noAdapter = true;
        Failure f;
        if (all.empty()) {
            f.kind = FailureKind::PortNoAdapter;
            if (unsearched)
                f = *unsearched;
        } else {
            f.kind = FailureKind::PortNoMatchingAdapter;
            for (const auto& d : all)
                f.found += (f.found.empty() ? "" : ", ") + ProductName(d.product)
                           + (d.serial.empty() ? std::string() : " " + d.serial);
            f.option = options.serial;
            f.detail = options.description;
            if (options.index >= 0)
                f.count = options.index;
        }
        r.failure = f;
        return r;
    }
    const FtdiDevice& device = matching[index];
    if (options.pins.openDrain && device.product != 0x6014) {
        r.failure = OfAdapter(FailureKind::PortAdapterNeedsFt232h, device);
        return r;
    }
    std::string detail;
    switch (link->open(device, &detail)) {
    case FtdiStatus::Ok: break;
    case FtdiStatus::NoAccess: {
        Failure f;
        f.kind = FailureKind::PortAdapterNoPermission;
        f.path = detail.empty() ? device.node : detail;
        r.failure = f;
        return r;
    }
    case FtdiStatus::Busy:
        r.failure = OfAdapter(FailureKind::PortAdapterBusy, device, detail);
        return r;
    case FtdiStatus::Lost:
    case FtdiStatus::Failed:
        r.failure = OfAdapter(FailureKind::PortAdapterCannotOpen, device, detail);
        return r;
    }
    std::string description = ProductName(device.product) + " adapter";
    if (!device.serial.empty())
        description += " " + device.serial;
    description += ", waits timed by the adapter";
    auto port = std::make_unique<MpsseEncoder>(std::move(link), options.pins, description);
    if (std::optional<Failure> f = port->start()) {
        // The adapter's own failure, named by product and serial.
        const Failure named = OfAdapter(f->kind, device, f->detail);
        r.failure = named;
        return r;
    }
    r.port = std::move(port);
    return r;
}

} // namespace zandor

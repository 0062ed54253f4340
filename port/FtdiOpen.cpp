#include "port/FtdiOpen.h"

namespace zandor {

namespace {

std::string ProductName(uint16_t product)
{
    return product == 0x6010 ? "FT2232H" : "FT232H";
}

std::string Named(const FtdiDevice& d)
{
    std::string s = "the " + ProductName(d.product) + " adapter";
    if (!d.serial.empty())
        s += " (serial " + d.serial + ")";
    return s;
}

bool Chosen(const FtdiOptions& o, const FtdiDevice& d)
{
    return (o.serial.empty() || d.serial == o.serial) && (o.description.empty() || d.description == o.description);
}

std::string Selector(const FtdiOptions& o)
{
    std::string s;
    if (!o.serial.empty())
        s += " with serial " + o.serial;
    if (!o.description.empty())
        s += std::string(s.empty() ? "" : " and") + " named \"" + o.description + "\"";
    if (o.index >= 0)
        s += std::string(s.empty() ? "" : ",") + " number " + std::to_string(o.index);
    return s;
}

} // namespace

FtdiOpenResult OpenFtdiAdapter(const FtdiOptions& options, std::unique_ptr<FtdiLink> link)
{
    FtdiOpenResult r;
    std::string error;
    const std::vector<FtdiDevice> all = link->devices(&error);
    std::vector<FtdiDevice> matching;
    for (const auto& d : all)
        if (Chosen(options, d))
            matching.push_back(d);
    const size_t index = options.index < 0 ? 0 : static_cast<size_t>(options.index);
    if (index >= matching.size()) {
        r.noAdapter = true;
        if (all.empty()) {
            r.problem = !error.empty() ? error
                                       : "no USB adapter found: no FT232H (0403:6014) or FT2232H (0403:6010) is "
                                         "plugged in";
        } else {
            std::string found;
            for (const auto& d : all)
                found += (found.empty() ? "" : ", ") + ProductName(d.product)
                         + (d.serial.empty() ? std::string() : " " + d.serial);
            r.problem = "no FT232H/FT2232H adapter" + Selector(options) + " (found: " + found + ")";
        }
        return r;
    }
    const FtdiDevice& device = matching[index];
    if (options.pins.openDrain && device.product != 0x6014) {
        r.problem = "drive=opendrain needs an FT232H: " + Named(device) + " cannot drive only low";
        return r;
    }
    std::string detail;
    switch (link->open(device, &detail)) {
    case FtdiStatus::Ok: break;
    case FtdiStatus::NoAccess:
        r.problem = (detail.empty() ? device.node : detail)
                    + ": permission denied; install zandor's udev rule for the adapter (the package does; "
                      "see the README, USB adapter) and add yourself to the plugdev group, then unplug the "
                      "adapter and plug it in again";
        return r;
    case FtdiStatus::Busy:
        r.problem = Named(device) + " is busy: another program holds it (" + detail
                    + "); end that program and start again";
        return r;
    case FtdiStatus::Lost:
    case FtdiStatus::Failed:
        r.problem = Named(device) + " could not be opened: " + detail;
        return r;
    }
    std::string description = ProductName(device.product) + " adapter";
    if (!device.serial.empty())
        description += " " + device.serial;
    description += ", waits timed by the adapter";
    auto port = std::make_unique<MpsseEncoder>(std::move(link), options.pins, description);
    if (!port->start(&error)) {
        r.problem = Named(device) + ": " + error;
        return r;
    }
    r.port = std::move(port);
    return r;
}

} // namespace zandor

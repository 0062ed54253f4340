#include "port/FtdiUsb.h"

namespace zandor {

namespace {

// The USB adapter on Windows goes through FTDI's D2XX driver; until this
// build has it, the adapter is reported missing with the reason.
class NoD2xx : public FtdiLink {
public:
    std::vector<FtdiDevice> devices(std::string* error) override
    {
        if (error)
            *error = "this Windows build of zandor-cli cannot reach a USB adapter yet";
        return {};
    }
    FtdiStatus open(const FtdiDevice&, std::string* detail) override { return Fail(detail); }
    FtdiStatus write(const uint8_t*, size_t, std::string* detail) override { return Fail(detail); }
    FtdiStatus read(uint8_t*, size_t, std::string* detail) override { return Fail(detail); }
    void close() override {}

private:
    static FtdiStatus Fail(std::string* detail)
    {
        if (detail)
            *detail = "no USB adapter support in this build";
        return FtdiStatus::Failed;
    }
};

} // namespace

std::unique_ptr<FtdiLink> MakeFtdiUsb()
{
    return std::make_unique<NoD2xx>();
}

} // namespace zandor

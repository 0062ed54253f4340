// Finding and opening the USB adapter, with a fake of the USB calls: each
// way it can fail is told apart in the user's terms, the options choose the
// adapter, and a bad option is refused with the keys it could have been.
#include <gtest/gtest.h>

#include "tests/port/Said.h"

#include <memory>

#include "port/FtdiOpen.h"

using namespace zandor;

namespace {

// The USB calls as a bus with these adapters would answer them; the
// adapter's command processor answers the start-up's bad command.
class FakeUsb : public FtdiLink {
public:
    std::vector<FtdiDevice> bus;
    std::optional<Failure> searchFailure;   // the bus could not be searched
    FtdiStatus openStatus = FtdiStatus::Ok;
    std::string openDetail;
    std::vector<uint8_t> answer{0xFA, 0xAA};
    std::string* opened = nullptr;   // the node opened

    std::vector<FtdiDevice> devices(std::optional<Failure>* failure) override
    {
        if (searchFailure)
            *failure = searchFailure;
        return bus;
    }
    FtdiStatus open(const FtdiDevice& d, std::string* detail) override
    {
        if (opened)
            *opened = d.node;
        *detail = openDetail;
        return openStatus;
    }
    FtdiStatus write(const uint8_t*, size_t, std::string*) override { return FtdiStatus::Ok; }
    FtdiStatus read(uint8_t* b, size_t n, std::string* detail) override
    {
        if (answer.size() < n) {
            *detail = "no answer within 0.5 s";
            return FtdiStatus::Lost;
        }
        std::copy(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(n), b);
        answer.erase(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(n));
        return FtdiStatus::Ok;
    }
    void close() override {}
};

const FtdiDevice kFt232h{0x0403, 0x6014, "FT7A1", "Single RS232-HS", "/dev/bus/usb/001/007"};
const FtdiDevice kFt2232h{0x0403, 0x6010, "FT9B2", "Dual RS232-HS", "/dev/bus/usb/001/009"};

FtdiOptions Options(const std::string& text)
{
    FtdiOptions o;
    EXPECT_EQ(Said(ParseFtdiOptions(text, &o)), "");
    return o;
}

} // namespace

TEST(FtdiDiagnosis, EachCauseInTheUsersTerms)
{
    struct Case {
        const char* what;
        std::vector<FtdiDevice> bus;
        FtdiStatus open;
        std::string openDetail;
        std::string options;
        std::vector<uint8_t> answer;
        std::vector<std::string> said;   // parts of the problem text
        bool noAdapter;
    };
    const std::vector<uint8_t> sync{0xFA, 0xAA};
    const std::vector<Case> cases{
        {"nothing plugged in", {}, FtdiStatus::Ok, "", "", sync,
         {"no USB adapter found", "0403:6014", "0403:6010"}, true},
        {"permission denied", {kFt232h}, FtdiStatus::NoAccess, "", "", sync,
         {"/dev/bus/usb/001/007: permission denied", "udev rule", "plugdev", "plug it in again"}, false},
        {"held by another program", {kFt232h}, FtdiStatus::Busy, "unable to claim usb device", "", sync,
         {"FT232H adapter (serial FT7A1) is busy", "another program holds it", "end that program"}, false},
        {"something else", {kFt232h}, FtdiStatus::Failed, "libusb_open() failed", "", sync,
         {"could not be opened: libusb_open() failed"}, false},
        {"the serial asked for is not there", {kFt232h, kFt2232h}, FtdiStatus::Ok, "", "serial=NOPE", sync,
         {"no FT232H/FT2232H adapter with serial NOPE", "found: FT232H FT7A1, FT2232H FT9B2"}, true},
        {"fewer adapters than the index", {kFt232h}, FtdiStatus::Ok, "", "index=1", sync,
         {"number 1", "found: FT232H FT7A1"}, true},
        {"open drain on an FT2232H", {kFt2232h}, FtdiStatus::Ok, "", "drive=opendrain", sync,
         {"drive=opendrain needs an FT232H"}, false},
        {"not in MPSSE mode", {kFt232h}, FtdiStatus::Ok, "", "", {}, {"does not answer in MPSSE mode"}, false},
        {"command processor out of step", {kFt232h}, FtdiStatus::Ok, "", "", {0x00, 0x12},
         {"out of step"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto usb = std::make_unique<FakeUsb>();
        usb->bus = c.bus;
        usb->openStatus = c.open;
        usb->openDetail = c.openDetail;
        usb->answer = c.answer;
        const FtdiOpenResult r = OpenFtdiAdapter(Options(c.options), std::move(usb));
        EXPECT_FALSE(r.port);
        EXPECT_EQ(r.noAdapter, c.noAdapter);
        const std::string problem = Said(r.failure);
        for (const auto& part : c.said)
            EXPECT_NE(problem.find(part), std::string::npos) << problem;
    }
}

// A bus that cannot be searched is no adapter, with libusb's own account.
TEST(FtdiDiagnosis, AnUnsearchableBusSaysWhy)
{
    auto usb = std::make_unique<FakeUsb>();
    Failure unsearchable;
    unsearchable.kind = FailureKind::PortUsbUnsearchable;
    unsearchable.detail = "libusb_get_device_list() failed";
    usb->searchFailure = unsearchable;
    const FtdiOpenResult r = OpenFtdiAdapter(Options(""), std::move(usb));
    EXPECT_FALSE(r.port);
    EXPECT_TRUE(r.noAdapter);
    EXPECT_EQ(Said(r.failure), "the USB bus could not be searched: libusb_get_device_list() failed");
}

TEST(FtdiDiagnosis, TheOptionsChooseTheAdapter)
{
    const FtdiDevice second232h{0x0403, 0x6014, "FT7A2", "Single RS232-HS", "/dev/bus/usb/002/003"};
    struct Case {
        std::string options;
        std::string node;
    };
    const std::vector<Case> cases{
        {"", kFt2232h.node},   // the first found
        {"serial=FT7A2", second232h.node},
        {"desc=Single RS232-HS", kFt232h.node},
        {"desc=Single RS232-HS,index=1", second232h.node},
        {"index=2", second232h.node},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        std::string opened;
        auto usb = std::make_unique<FakeUsb>();
        usb->bus = {kFt2232h, kFt232h, second232h};
        usb->opened = &opened;
        const FtdiOpenResult r = OpenFtdiAdapter(Options(c.options), std::move(usb));
        EXPECT_TRUE(r.port) << Said(r.failure);
        EXPECT_EQ(opened, c.node);
    }
}

TEST(FtdiDiagnosis, BadOptionsAreRefused)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"pins=4566", "bad pins"},
        {"pins=0567", "bad pins"},
        {"pins=456", "bad pins"},
        {"drive=strong", "bad drive"},
        {"index=-1", "bad index"},
        {"serial=", "needs a value"},
        {"chip=AT89C2051", "unknown option 'chip'"},
        {"unplug=3", "unplug goes with sim"},
        {"sim,unplug=0", "bad unplug"},
        {"colour", "not KEY=VALUE"},
    };
    for (const auto& [text, reason] : cases) {
        FtdiOptions o;
        const std::string error = Said(ParseFtdiOptions(text, &o));
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
    FtdiOptions o;
    ASSERT_EQ(Said(ParseFtdiOptions("sim,chip=AT89C4051,time=virtual,pins=7654,drive=opendrain", &o)), "");
    EXPECT_TRUE(o.model);
    EXPECT_EQ(o.simOptions, "chip=AT89C4051,time=virtual");
    EXPECT_EQ(o.pins.control, (std::array<uint8_t, 4>{7, 6, 5, 4}));
    EXPECT_TRUE(o.pins.openDrain);
}

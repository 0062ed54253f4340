// The serial number's layouts: the bytes of a number in each format, the
// largest number each width holds, the layouts refused, and the places in
// an image that are refused.
#include <gtest/gtest.h>

#include "cli/SerialNumber.h"
#include "words/FailureWords.h"

using namespace zandor;
using namespace zandor::cli;

TEST(SerialNumber, BytesOfEachFormat)
{
    struct Case {
        // The address is hexadecimal with or without 0x or a trailing h, followed by the width in
        // bytes and the format.
        const char* layout;
        uint64_t number;
        std::vector<uint8_t> bytes;
        // Zero-padded to as many digits as the width's largest number has: two binary bytes reach
        // 65535, so 0x1234 = 4660 becomes \"04660\". In bcd a byte gives two digits, in ascii one.
        const char* text;
    };
    const Case cases[] = {
        {"07FE:2:be", 0x1234, {0x12, 0x34}, "04660"},
        {"07FE:2:le", 0x1234, {0x34, 0x12}, "04660"},
        {"0x0100:3:be", 117, {0x00, 0x00, 0x75}, "00000117"},
        {"0100h:3:bcd", 123456, {0x12, 0x34, 0x56}, "123456"},
        {"0:2:bcd", 7, {0x00, 0x07}, "0007"},
        {"0:6:ascii", 117, {'0', '0', '0', '1', '1', '7'}, "000117"},
        {"0:1:be", 255, {0xFF}, "255"},
        {"0:8:le", UINT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        SerialLayout l;
        std::string error;
        ASSERT_TRUE(ParseSerialLayout(c.layout, &l, &error)) << error;
        // SerialBytes returns an optional, so this also fails if the number is refused as too
        // large.
        EXPECT_EQ(SerialBytes(l, c.number), c.bytes);
        EXPECT_EQ(SerialText(l, c.number), c.text);
    }
}

TEST(SerialNumber, NumbersBeyondTheWidthDoNotFit)
{
    // For w bytes the limit is 256^w - 1 in be and le, 10^(2w) - 1 in bcd and 10^w - 1 in ascii;
    // three bcd bytes thus hold 999999.
    const std::pair<const char*, uint64_t> largest[] = {
        {"0:1:be", 255}, {"0:2:le", 65535}, {"0:1:bcd", 99}, {"0:3:bcd", 999999}, {"0:4:ascii", 9999}};
    for (const auto& [text, max] : largest) {
        SCOPED_TRACE(text);
        SerialLayout l;
        ASSERT_TRUE(ParseSerialLayout(text, &l, nullptr));
        EXPECT_EQ(LargestSerial(l), max);
        EXPECT_TRUE(SerialBytes(l, max).has_value());
        // One more must be refused and not wrapped round. No row uses the full 64-bit range, so
        // max + 1 itself cannot overflow.
        EXPECT_FALSE(SerialBytes(l, max + 1).has_value());
    }
}

TEST(SerialNumber, LayoutsRefused)
{
    // The first six rows break the form, 10000 by going past a 16-bit address. The others break
    // the width: a 64-bit number fills 8 bytes, and holds any number of 19 decimal digits but not
    // of 20, hence 9 bcd bytes or 19 ascii ones.
    const std::pair<const char*, const char*> refused[] = {
        {"07FE:2", "ADDR:WIDTH:FORMAT"},
        {"07FE:2:hex", "ADDR:WIDTH:FORMAT"},
        {"XYZ:2:be", "ADDR:WIDTH:FORMAT"},
        {"10000:2:be", "ADDR:WIDTH:FORMAT"},
        {"07FE:-1:be", "ADDR:WIDTH:FORMAT"},
        {"07FE::be", "ADDR:WIDTH:FORMAT"},
        {"07FE:0:be", "fills 1 to 8 bytes, not 0"},
        {"07FE:9:le", "fills 1 to 8 bytes, not 9"},
        {"07FE:10:bcd", "fills 1 to 9 bytes"},
        {"07FE:20:ascii", "fills 1 to 19 bytes"},
    };
    for (const auto& [text, why] : refused) {
        SCOPED_TRACE(text);
        SerialLayout l;
        std::string error;
        EXPECT_FALSE(ParseSerialLayout(text, &l, &error));
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

TEST(SerialNumber, PlacesRefusedInTheImage)
{
    const DevicePart& part = *FindDevicePart("AT89C2051");
    ByteMap image;
    // The layout 000F:2 covers 0x000F and 0x0010, so it meets this byte with its second one.
    image.set(0x0010, 0x12);
    image.set(0x0020, 0xFF);   // an FF the image gives: the serial may take it
    struct Case {
        const char* layout;
        const char* why;   // "" for a place that is taken
    };
    const Case cases[] = {
        {"07FE:2:be", ""},
        {"0020:1:be", ""},
        {"07FF:2:be", "0x07FF-0x0800 lie outside the AT89C2051's memory (0x0000-0x07FF)"},
        {"0800:1:be", "outside"},
        {"000F:2:be", "the image holds 0x12 at 0x0010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        SerialLayout l;
        ASSERT_TRUE(ParseSerialLayout(c.layout, &l, nullptr));
        // An empty result means the place is accepted; otherwise it holds the failure whose text
        // is checked.
        const std::optional<zandor::Failure> refusal = SerialPlaceRefusal(l, part, image, "--serial");
        if (*c.why == 0) {
            // The message after << is evaluated only when the expectation fails, which is when
            // refusal holds a value to read.
            EXPECT_FALSE(refusal) << zandor::KindName(refusal->kind);
        } else {
            ASSERT_TRUE(refusal);
            const std::string text = zandor::FailureText(*refusal, zandor::FaultReader::Cli);
            EXPECT_NE(text.find(c.why), std::string::npos) << text;
        }
    }
}

/*
 * Feeds typed readings to AdviseResistor and compares both results whole: the list of messages and
 * the error text, so an extra, missing or reordered message fails.
 */
#include <gtest/gtest.h>

#include "form/ResistorAdvice.h"

using namespace zandor;

namespace {
const std::string k4700 =
    "You must give R10-17 4700 Ohms and disabled Bidirectional mode in menu File\\Disabled Bidi. !! ";
const std::string kErrors = "You have probably some errors ! ";
const std::string kNumber = "In real number use comma or dot !";
std::string ohms(int v) { return "Resistors R10-17 are : " + std::to_string(v) + " Ohms ."; }
} // namespace

struct ReadingCase {
    std::string reading;
    std::vector<std::string> messages;
    // Empty when the reading can be worked out; the rows that set it expect no messages at all.
    std::string error;
};

TEST(ResistorTest, ReadingsAndAdvice)
{
    // The rows fit r = 500 / reading - 470, taken up to a standard value: 0.5 gives 1000 - 470 =
    // 530, shown as 560, and 0.25 gives 1530, shown as 1600.
    const std::vector<ReadingCase> cases{
        {"0.5", {ohms(560)}, ""},
        {"0,5", {ohms(560)}, ""},
        {"0.8", {k4700}, ""},
        {"0.1", {kErrors}, ""},
        {"0.2", {ohms(2200)}, ""},
        {"0.25", {ohms(1600)}, ""},
        {"0.625", {ohms(330)}, ""},   // a standard value itself
        {"1.0638297872340425", {"Error!", k4700}, ""},   // r = 0
        {"1.05", {k4700}, ""},
        {"-0.5", {k4700}, ""},
        {"0.7246", {ohms(220)}, ""},   // r = 220
        {"0.74", {ohms(220)}, ""},      // r = 206: 200 to 219 show 220
        {"abc", {kNumber}, ""},
        {"", {kNumber}, ""},             // Cancel gives the empty initial text
        {"0.5.1", {kNumber}, ""},
        {"0", {}, "Floating point division by zero"},
        {"1e-300", {}, "Invalid floating point operation"},
    };
    for (const auto& c : cases) {
        const ResistorAdvice a = AdviseResistor(c.reading);
        EXPECT_EQ(a.messages, c.messages) << c.reading;
        EXPECT_EQ(a.error, c.error) << c.reading;
    }
}

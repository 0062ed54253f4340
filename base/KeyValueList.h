#pragma once
// The comma-separated KEY=VALUE lists of --port ("sim:chip=AT89C4051,time=virtual",
// "ftdi:serial=FT7A1B2C"), split in one place for every reader of them.
//
// A value that holds a comma (a folder named "a, b") is given in double
// quotes, file="C:\a, b\chip.sim", taken as it stands up to the closing
// quote; or with the comma written %2C (any case), file=C:\a%2C b\chip.sim.
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// What is wrong with a quoted value (words/PortWords.cpp words it for the
// list's board: the quote that opens it is not closed, it goes on after its
// closing quote).
enum class QuoteFault { None, NotClosed, GoesOn };

struct ListItem {
    std::string_view text;    // the whole item as given: "chip=AT89C4051", "sim", "file=\"a, b\""
    std::string_view key;     // before its first '=' (the whole item when it has none)
    std::string value;        // after its first '=': without its quotes, %2C made a comma
    bool hasValue = false;    // the item has an '='
    QuoteFault quote = QuoteFault::None;   // what is wrong with its quotes

    // KEY=VALUE with a key of at least one character (the value may be empty).
    bool isKeyValue() const { return hasValue && !key.empty(); }
};

// The items between the commas of `list`, in order, with views into it for
// the text and the key; empty items (",,", a comma at either end) are left
// out.
std::vector<ListItem> SplitList(std::string_view list);

} // namespace zandor

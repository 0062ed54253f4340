#pragma once
// The comma-separated KEY=VALUE lists of --port ("sim:chip=AT89C4051,time=virtual",
// "ftdi:serial=FT7A1B2C"), split in one place for every reader of them.
#include <string_view>
#include <vector>

namespace zandor {

struct ListItem {
    std::string_view text;    // the whole item: "chip=AT89C4051", "sim"
    std::string_view key;     // before its first '=' (the whole item when it has none)
    std::string_view value;   // after its first '='
    bool hasValue = false;    // the item has an '='

    // KEY=VALUE with a key of at least one character (the value may be empty).
    bool isKeyValue() const { return hasValue && !key.empty(); }
};

// The items between the commas of `list`, in order, as views into it; empty
// items (",,", a comma at either end) are left out.
std::vector<ListItem> SplitList(std::string_view list);

} // namespace zandor

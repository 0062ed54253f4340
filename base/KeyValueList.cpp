/*
 * Cuts a list into items in one left-to-right pass, finding the next comma and '=' first and then
 * moving the end past a quoted value. A quoting fault is recorded in the item instead of stopping
 * the split, so a caller must check quote before using value.
 */
#include "base/KeyValueList.h"

namespace zandor {

namespace {

// An unquoted value: %2C (or %2c) is a comma, everything else as it is.
std::string Unescaped(std::string_view v)
{
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        // A % with fewer than two characters after it is copied as it is.
        if (v[i] == '%' && i + 2 < v.size() && v[i + 1] == '2' && (v[i + 2] == 'C' || v[i + 2] == 'c')) {
            out += ',';
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

} // namespace

std::vector<ListItem> SplitList(std::string_view list)
{
    std::vector<ListItem> items;
    size_t at = 0;
    while (at < list.size()) {
        const size_t start = at;
        size_t end = list.find(',', start);
        const size_t eq = list.find('=', start);
        ListItem item;
        // An '=' past the comma belongs to a later item: in sim,chip=X the first item has no
        // value.
        item.hasValue = eq != std::string_view::npos && (end == std::string_view::npos || eq < end);
        if (item.hasValue && eq + 1 < list.size() && list[eq + 1] == '"') {
            // A quoted value runs to its closing quote, commas and all.
            const size_t close = list.find('"', eq + 2);
            if (close == std::string_view::npos) {
                item.quote = QuoteFault::NotClosed;
                // Without a closing quote the item takes the rest of the list, which ends the
                // loop.
                end = std::string_view::npos;
            } else {
                end = list.find(',', close);
                if (close + 1 != (end == std::string_view::npos ? list.size() : end))
                    item.quote = QuoteFault::GoesOn;
                item.value = std::string(list.substr(eq + 2, close - eq - 2));
            }
        } else if (item.hasValue) {
            item.value = Unescaped(list.substr(eq + 1, end == std::string_view::npos ? std::string_view::npos : end - eq - 1));
        }
        item.text = list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        item.key = item.hasValue ? list.substr(start, eq - start) : item.text;
        // Moves on before the empty check; otherwise an empty item would repeat forever on the
        // same comma.
        at = end == std::string_view::npos ? list.size() : end + 1;
        if (item.text.empty())
            continue;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace zandor

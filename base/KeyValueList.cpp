#include "base/KeyValueList.h"

namespace zandor {

std::vector<ListItem> SplitList(std::string_view list)
{
    std::vector<ListItem> items;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view text = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (text.empty())
            continue;
        ListItem item;
        item.text = text;
        const size_t eq = text.find('=');
        item.hasValue = eq != std::string_view::npos;
        item.key = text.substr(0, eq);
        if (item.hasValue)
            item.value = text.substr(eq + 1);
        items.push_back(item);
    }
    return items;
}

} // namespace zandor

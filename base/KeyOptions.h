#pragma once
// The KEY=VALUE options of a --port backend (sim:, ftdi:) as one table, a
// row a key: its name, the values it takes and its help, from which the
// --port help, the README and the man pages describe it, and how it takes
// its value. One reader for every such table.
#include <span>
#include <string>
#include <string_view>

#include "base/KeyValueList.h"

namespace zandor {

// A key as the help describes it.
struct OptionKey {
    const char* key;      // "chip"
    const char* values;   // what it takes: "NAME", "real|virtual"; "" for a word without a value (ftdi's sim)
    const char* help;
};

// A key of a table for `Options`: the help and how it takes its value into
// the options (false with *why when the value is not one it takes).
template <typename Options>
struct KeyRule : OptionKey {
    bool (*take)(std::string_view value, Options& options, std::string* why);
    bool bare() const { return *values == '\0'; }
};

// "chip, file, time": the keys of a table, for messages.
template <typename Options>
std::string KeyNames(std::span<const KeyRule<Options>> table)
{
    std::string s;
    for (const auto& k : table)
        s += (s.empty() ? "" : ", ") + std::string(k.key);
    return s;
}

// Reads a list ("chip=AT89C4051,time=virtual") into `options` by `table`:
// each item a KEY=VALUE of one of its keys, or one of its words without a
// value. An item of another key goes to *others (its text as given, the
// items separated by commas) when `others` is given, and is an error
// otherwise. False on the first item that is wrong, with *error: `prefix`
// ("sim: ") and why.
template <typename Options>
bool ReadKeyOptions(std::string_view text, std::span<const KeyRule<Options>> table, const char* prefix,
                    Options& options, std::string* error, std::string* others = nullptr)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = prefix + why;
        return false;
    };
    for (const ListItem& item : SplitList(text)) {
        if (!item.problem.empty())
            return fail(item.problem);
        const KeyRule<Options>* rule = nullptr;
        for (const auto& k : table)
            if (item.key == k.key && item.hasValue != k.bare())
                rule = &k;
        if (!rule && !item.isKeyValue())
            return fail("option '" + std::string(item.text) + "' is not KEY=VALUE");
        if (!rule && others) {
            *others += (others->empty() ? "" : ",") + std::string(item.text);
            continue;
        }
        if (!rule)
            return fail("unknown option '" + std::string(item.key) + "' (known: " + KeyNames(table) + ")");
        std::string why;
        if (!rule->take(item.value, options, &why))
            return fail(why);
    }
    return true;
}

} // namespace zandor

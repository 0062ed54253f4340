#pragma once
// The KEY=VALUE options of a --port backend (sim:, ftdi:) as one table, a
// row a key: its name, the values it takes and its help, from which the
// --port help, the README and the man pages describe it, and how it takes
// its value. One reader for every such table.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Failure.h"
#include "base/KeyValueList.h"

namespace zandor {

// A key as the help describes it.
struct OptionKey {
    const char* key;      // "chip"
    const char* values;   // what it takes: "NAME", "real|virtual"; "" for a word without a value (ftdi's sim)
    const char* help;
};

// What is wrong with a value a key does not take.
struct KeyFault {
    bool empty = false;   // the key takes no empty value
    std::string form;     // which of its forms the value began, where the key has several ("" none)
};

// A key of a table for `Options`: the help and how it takes its value into
// the options (a KeyFault when the value is not one it takes).
template <typename Options>
struct KeyRule : OptionKey {
    std::optional<KeyFault> (*take)(std::string_view value, Options& options);
    bool bare() const { return *values == '\0'; }
};

// The failure kinds of one backend's list.
struct KeyListKinds {
    FailureKind notKeyValue, unknown, quoteOpen, afterQuote, noValue, badValue;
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
// items separated by commas) when `others` is given, and is a failure
// otherwise. The first item that is wrong ends it, with its failure, of
// the backend's `kinds`.
template <typename Options>
std::optional<Failure> ReadKeyOptions(std::string_view text, std::span<const KeyRule<Options>> table,
                                      const KeyListKinds& kinds, Options& options, std::string* others = nullptr)
{
    for (const ListItem& item : SplitList(text)) {
        Failure f;
        f.option = std::string(item.key);
        if (item.quote != QuoteFault::None) {
            f.kind = item.quote == QuoteFault::NotClosed ? kinds.quoteOpen : kinds.afterQuote;
            return f;
        }
        const KeyRule<Options>* rule = nullptr;
        for (const auto& k : table)
            if (item.key == k.key && item.hasValue != k.bare())
                rule = &k;
        if (!rule && !item.isKeyValue()) {
            f.kind = kinds.notKeyValue;
            f.option.clear();
            f.found = std::string(item.text);
            return f;
        }
        if (!rule && others) {
            *others += (others->empty() ? "" : ",") + std::string(item.text);
            continue;
        }
        if (!rule) {
            f.kind = kinds.unknown;
            f.detail = KeyNames(table);
            return f;
        }
        if (std::optional<KeyFault> why = rule->take(item.value, options)) {
            f.kind = why->empty ? kinds.noValue : kinds.badValue;
            if (!why->empty)
                f.found = item.value;
            f.detail = why->form;
            return f;
        }
    }
    return std::nullopt;
}

// What a rule says of a value it does not take.
inline std::optional<KeyFault> BadValue(std::string form = {})
{
    return KeyFault{false, std::move(form)};
}

inline std::optional<KeyFault> NoValue()
{
    return KeyFault{true, {}};
}

// A rule for a key whose value is any text but none (a path, a serial).
inline std::optional<KeyFault> TakeText(std::string& field, std::string_view v)
{
    if (v.empty())
        return NoValue();
    field = v;
    return std::nullopt;
}

} // namespace zandor

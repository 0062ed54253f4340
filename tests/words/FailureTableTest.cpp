// The one table of failure kinds: every kind has its own row, its own
// --json name, and an exit status a script can tell apart.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/Failure.h"
#include "words/FailureWords.h"

namespace zandor {
namespace {

TEST(FailureTable, EveryKindHasItsOwnNameAndAStatus)
{
    std::set<std::string> names;
    for (int k = 0; k <= static_cast<int>(FailureKind::Internal); ++k) {
        const auto kind = static_cast<FailureKind>(k);
        const std::string name(KindName(kind));
        // A kind without a row falls back to Internal's.
        EXPECT_TRUE(kind == FailureKind::Internal || name != "internal") << "kind " << k << " has no row";
        EXPECT_TRUE(names.insert(name).second) << "two kinds are called " << name;
        const int status = ExitStatusOf(kind);
        EXPECT_TRUE(status == 1 || status == 2 || status == 141) << name << " ends with " << status;
        EXPECT_FALSE(name.empty());
        for (char c : name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << name;
    }
}

} // namespace
} // namespace zandor

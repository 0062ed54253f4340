// The simulated board keeps its own copy of what each chip shows in
// read-signature mode and the level it programs at, so that it checks the
// chip commands' use of them rather than repeating it: the two copies of the
// datasheets agree, type by type.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/ChipTypes.h"
#include "sim/SimChipTypes.h"

TEST(SimChipTypes, TheBoardsCopyOfTheDatasheetsAgreesWithTheTable)
{
    using namespace zandor;
    using namespace zandor::sim;
    for (const ChipIdentity& t : kChipTypes) {
        SCOPED_TRACE(std::string(t.name));
        const SimChipType* s = FindSimChipType(t.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, t.name);
        EXPECT_EQ(s->memory, t.memory);
        EXPECT_EQ(s->socket(), t.family);
        EXPECT_EQ(s->signatureAddress, t.signatureAt);
        ASSERT_EQ(s->signatureLength, t.signatureBytes.size());
        EXPECT_TRUE(std::equal(t.signatureBytes.begin(), t.signatureBytes.end(), s->signature.begin()));
        EXPECT_EQ(s->programVpp == Level::High, t.programVoltage == ProgramVoltage::V5);
        EXPECT_EQ(FindSimChipType(std::string(t.name) + "x"), nullptr);
    }
    EXPECT_EQ(FindSimChipType("at89c2051")->name, "AT89C2051");
    EXPECT_NE(FindSimChipType(kDefaultSimChip), nullptr);
}

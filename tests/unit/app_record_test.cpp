// The save record: the key table, typed reads of keys never written or held
// in another type, and one record behind every handle of a name.

#include "game/common/RecordKeys.h"
#include "game/common/SaveRecord.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace {

TEST(AppRecord, KeyTableHoldsEveryKeyOnce)
{
    std::set<std::string_view> names;
    for (auto& k : game::all_record_keys)
        names.insert(k.name);
    EXPECT_EQ(names.size(), 74u);
    // The item slots come first, in their order.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(game::all_record_keys[i].name, game::item_slot_keys[i]);
    for (int n = 1; n <= 53; ++n) {
        EXPECT_TRUE(names.count("e" + std::to_string(n))) << n;
        EXPECT_EQ(game::record_keys::win_counter(n), "e" + std::to_string(n));
    }
    for (const char* k : { "senka", "soundd", "ct", "sh", "sw", "ssh", "ssw", "hhhh", "hhhhh", "pad", "ps" })
        EXPECT_TRUE(names.count(k)) << k;
}

// raw() writes with the platform's own value types and open() reads through the game's typed
// handle. Both name "test.record" in the same fake storage, so what one stores the other reads.
class AppRecordReads : public ::testing::Test {
protected:
    platform::Record& raw() { return fake.device().storage.open("test.record"); }
    game::SaveRecord open() { return game::SaveRecord::open(fake.device().storage, "test.record"); }
    fake::Platform fake;
};

TEST_F(AppRecordReads, KeysNeverWrittenReadAsTheEmptyValueOfTheirType)
{
    auto so = open();
    for (auto& k : game::all_record_keys) {
        SCOPED_TRACE(std::string(k.name));
        EXPECT_EQ(so.read_int(k.name), 0);
        EXPECT_FALSE(so.read_bool(k.name));
        // NaN is unequal even to itself, so isnan is the test here. It also keeps an unset real
        // apart from a stored 0.
        EXPECT_TRUE(std::isnan(so.read_real(k.name)));
    }
}

TEST_F(AppRecordReads, TypedReadsOfStoredValues)
{
    struct Case {
        const char* what;
        platform::StoredValue stored;
        int as_int;
        bool as_bool;
        double as_real; // NaN for not-a-number
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "an integer", std::int64_t { 12 }, 12, true, 12 },
        { "a negative integer", std::int64_t { -3 }, -3, true, -3 },
        { "a zero integer", std::int64_t { 0 }, 0, false, 0 },
        { "true", true, 0, true, nan },
        { "false", false, 0, false, nan },
        { "a real", 7.9, 7, false, 7.9 },
        { "a negative real", -7.9, -7, false, -7.9 },
        { "a real without a fraction", 3.0, 3, false, 3 },
        { "a real too wide for 32 bits", 1e300, std::numeric_limits<int>::max(), false, 1e300 },
        { "minus infinity", -std::numeric_limits<double>::infinity(), std::numeric_limits<int>::min(), false,
            -std::numeric_limits<double>::infinity() },
        { "a stored not-a-number", nan, 0, false, nan },
        { "an integer too wide for 32 bits", std::int64_t { 1 } << 40, std::numeric_limits<int>::max(), true,
            static_cast<double>(std::int64_t { 1 } << 40) },
        { "a negative integer too wide", -(std::int64_t { 1 } << 40), std::numeric_limits<int>::min(), true,
            -static_cast<double>(std::int64_t { 1 } << 40) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raw().set("k", c.stored);
        auto so = open();
        EXPECT_EQ(so.read_int("k"), c.as_int);
        EXPECT_EQ(so.read_bool("k"), c.as_bool);
        if (std::isnan(c.as_real))
            EXPECT_TRUE(std::isnan(so.read_real("k")));
        else
            EXPECT_DOUBLE_EQ(so.read_real("k"), c.as_real);
    }
}

TEST_F(AppRecordReads, EveryHandleOfANameIsTheSameRecord)
{
    auto first = open();
    auto second = open();
    first.write("senka", 7);
    first.write("soundd", true);
    first.write("ct", 1800.0);
    // Written values are live at once through the other handle, flushed or not.
    EXPECT_EQ(second.read_int("senka"), 7);
    EXPECT_TRUE(second.read_bool("soundd"));
    EXPECT_DOUBLE_EQ(second.read_real("ct"), 1800);
    // saved() shows what has been flushed, so the value is still missing here although the second
    // handle already reads it. The flush through that handle then saves all three values written
    // through the first.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(fake.saved("test.record", "senka")));
    second.flush();
    EXPECT_EQ(std::get<std::int64_t>(fake.saved("test.record", "senka")), 7);
    EXPECT_EQ(std::get<bool>(fake.saved("test.record", "soundd")), true);
    EXPECT_EQ(std::get<double>(fake.saved("test.record", "ct")), 1800.0);
    // Another name is another record.
    auto other = game::SaveRecord::open(fake.device().storage, "test.other");
    EXPECT_EQ(other.read_int("senka"), 0);
}

}

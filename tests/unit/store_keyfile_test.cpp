// The key-file record store against a real temporary folder: values come back
// with their type, broken files are set aside whole, write faults keep the
// game going and are said once, and an interrupted write loses nothing.

#include "game/common/SaveRecord.h"
#include "platform/store/KeyFileStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::StoredValue;

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

// A file that cannot be opened reads as an empty string, so a match with non-empty bytes also
// proves that the file is there.
std::string read_bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Truncates a file already there but makes no folders, so the parent has to exist before the call.
void write_bytes(const fs::path& p, std::string_view bytes)
{
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Same type and same value; reals compared bit for bit, so -0.0 and NaN count.
bool same(const StoredValue& a, const StoredValue& b)
{
    // The type is settled first, so an integer 1 never equals true, and std::get<double>(b) below
    // cannot throw.
    if (a.index() != b.index())
        return false;
    if (auto* x = std::get_if<double>(&a)) {
        double y = std::get<double>(b);
        // Plain == would fail here both ways: it calls -0.0 and 0.0 equal, and NaN unequal to
        // itself. Comparing the bytes tells the zeros apart; any NaN matches any other, whatever
        // its bits.
        return std::isnan(*x) ? std::isnan(y) : std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

// The table follows the order of StoredValue's alternatives, so a change to that variant has to be
// made here as well.
std::string show(const StoredValue& v)
{
    static const char* kinds[] = { "never written", "integer ", "Boolean ", "real " };
    return kinds[v.index()] + store::format_value(v);
}

// Gives each test a temporary root of its own and gathers what every storage reports into one
// list. The record folder is only named, not created, because some tests check that the store
// creates it or leaves it uncreated.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "mv-store-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so it needs a writable buffer, and
        // `pattern` holds the finished path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root / "data" / "com.example.Test";
    }
    void TearDown() override
    {
        fs::remove_all(root);
        // Runs after every test of the fixture, so the rule of one line per report is checked for
        // each fault provoked anywhere above.
        for (auto& line : reports)
            EXPECT_EQ(line.find('\n'), std::string::npos) << "a report of more than one line: " << line;
    }

    // An empty `where` means the value of `folder` at the moment of the call, so a test may point
    // `folder` elsewhere first. The callback holds `this`, and storages made one after another all
    // add to the same `reports`.
    std::unique_ptr<store::KeyFileStorage> storage(fs::path where = {})
    {
        return std::make_unique<store::KeyFileStorage>(where.empty() ? folder : where,
            [this](std::string_view line) { reports.emplace_back(line); });
    }
    fs::path record_file() const { return folder / "rec.record"; }
    // copy_file throws when the target exists, so a test that places several fixtures in turn has
    // to clear the folder between them.
    void place_fixture(const char* name)
    {
        fs::create_directories(folder);
        fs::copy_file(fs::path(MV_FIXTURES_DIR) / "store" / name, record_file());
    }

    fs::path root;
    fs::path folder;
    std::vector<std::string> reports;
};

// Each case is checked in both directions. The ".0" of "1800.0" carries the type: "1800" alone
// would read back as an integer. "1e+21" needs no point, since the exponent already marks it as a
// real.
TEST(StoreValueForm, WritesEachValueInTheShortestFormThatReadsBackAsItsType)
{
    struct Case {
        StoredValue value;
        const char* text;
    } cases[] = {
        { std::int64_t { 0 }, "0" },
        { std::int64_t { -7 }, "-7" },
        { std::numeric_limits<std::int64_t>::max(), "9223372036854775807" },
        { std::numeric_limits<std::int64_t>::min(), "-9223372036854775808" },
        { true, "true" },
        { false, "false" },
        { 1800.0, "1800.0" },
        { 0.0, "0.0" },
        { -0.0, "-0.0" },
        { 0.1, "0.1" },
        { -53.333333333333336, "-53.333333333333336" },
        { 1e21, "1e+21" },
        { 1e300, "1e+300" },
        { 5e-324, "5e-324" },
        { nan_value, "nan" },
        { inf_value, "inf" },
        { -inf_value, "-inf" },
    };
    for (auto& c : cases) {
        auto text = store::format_value(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(same(store::parse_value(text), c.value)) << text << " read back as " << show(store::parse_value(text));
    }
}

// An expected value of {} is the never-written state, which here means that the text is refused.
// The whole text has to fit one form: "12abc" does not pass as 12, nor "1.5.2" as 1.5. Numbers out
// of range are refused too, rather than clamped or turned into infinity.
TEST(StoreValueForm, ReadsOnlyKnownFormsAndNothingElse)
{
    struct Case {
        const char* text;
        StoredValue value;
    } cases[] = {
        { "42", std::int64_t { 42 } },
        { "  42 ", std::int64_t { 42 } },
        { "-0", std::int64_t { 0 } },
        { "1", std::int64_t { 1 } }, // a 1 is an integer, never a Boolean
        { "4.0", 4.0 },
        { "4.", 4.0 },
        { "1e3", 1000.0 },
        { "true", true },
        { "false", false },
        { "True", {} },
        { "yes", {} },
        { "", {} },
        { "abc", {} },
        { "12abc", {} },
        { "1.5.2", {} },
        { "0x10", {} },
        { "+5", {} },
        { "99999999999999999999", {} }, // wider than 64 bits: not what was written
        { "1e999", {} },
    };
    for (auto& c : cases)
        EXPECT_TRUE(same(store::parse_value(c.text), c.value))
            << '"' << c.text << "\" read as " << show(store::parse_value(c.text));
}

TEST_F(StoreTest, EveryTypeComesBackTheSameAfterReopeningAndTheFolderIsCreated)
{
    const StoredValue values[] = { std::int64_t { 12 }, std::numeric_limits<std::int64_t>::min(), true, false, 1800.0,
        -0.0, 0.1, 1e300, nan_value, -inf_value };
    {
        auto s = storage();
        auto& r = s->open("rec");
        for (size_t i = 0; i < std::size(values); ++i)
            r.set("k" + std::to_string(i), values[i]);
        // Read before the flush, so these values come from the live record and not from the file.
        for (size_t i = 0; i < std::size(values); ++i)
            EXPECT_TRUE(same(r.get("k" + std::to_string(i)), values[i])) << "live value " << i;
        r.flush();
    }
    ASSERT_TRUE(fs::is_regular_file(record_file()));
    // The first storage ended with its scope, so this one can know the values only from the file.
    auto s = storage();
    auto& r = s->open("rec");
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_TRUE(same(r.get("k" + std::to_string(i)), values[i]))
            << "k" << i << " read back as " << show(r.get("k" + std::to_string(i)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.get("never")));
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, OneNameIsOneRecordAndOtherNamesAreOthers)
{
    auto s = storage();
    auto& a = s->open("rec");
    a.set("senka", std::int64_t { 4 });
    auto& again = s->open("rec");
    // Compared by address: a second open of a name hands out the very same record, so two holders
    // of it cannot drift apart.
    EXPECT_EQ(&a, &again);
    EXPECT_TRUE(same(again.get("senka"), std::int64_t { 4 }));
    auto& other = s->open("other");
    EXPECT_NE(&a, &other);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(other.get("senka")));
}

TEST_F(StoreTest, AHandWrittenFileIsReadAndWhatTheGameDoesNotUseIsKept)
{
    place_fixture("good.record");
    auto s = storage();
    auto& r = s->open("rec");
    EXPECT_TRUE(same(r.get("senka"), std::int64_t { 12 }));
    EXPECT_TRUE(same(r.get("soundd"), true));
    EXPECT_TRUE(same(r.get("ct"), 1800.0));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.get("width"))); // another group's key
    r.set("senka", std::int64_t { 13 });
    r.flush();
    // The raw text is searched instead of the parsed record, because comments and other groups
    // would not show up among the record's values.
    auto text = read_bytes(record_file());
    EXPECT_NE(text.find("# Written by hand"), std::string::npos);
    EXPECT_NE(text.find("[window]\nwidth=640"), std::string::npos);
    EXPECT_NE(text.find("senka=13"), std::string::npos);
    EXPECT_TRUE(reports.empty());
}

// What the game reads through its typed record when a key holds another type
// than the one it asks for: that type's never-written value.
TEST_F(StoreTest, AValueOfAnotherTypeReadsConvertedOrAsNeverWritten)
{
    place_fixture("wrong_types.record");
    auto s = storage();
    auto record = game::SaveRecord::open(*s, "rec");
    EXPECT_EQ(record.read_int("senka"), 0);       // true
    EXPECT_EQ(record.read_bool("soundd"), true);  // 1
    EXPECT_TRUE(std::isnan(record.read_real("ct"))); // abc
    EXPECT_EQ(record.read_int("ita"), 3);         // 3.5, cut toward zero
    EXPECT_EQ(record.read_int("itb"), 0);         // empty
    EXPECT_EQ(record.read_int("itc"), 0);         // 0x10
    EXPECT_EQ(record.read_int("itd"), 0);         // too wide
    EXPECT_EQ(record.read_bool("e1"), true);      // 7
    EXPECT_EQ(record.read_int("e1"), 7);
    EXPECT_DOUBLE_EQ(record.read_real("hhhh"), -53.333333333333336);
    EXPECT_EQ(record.read_int("hhhh"), -53);
    // Readable as a key file, so it stays where it is.
    EXPECT_TRUE(fs::exists(record_file()));
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, AnUnreadableFileIsMovedAsideWholeAndTheRecordStartsEmpty)
{
    const char* fixtures[] = { "garbage.record", "truncated.record", "no_group.record", "bad_group.record" };
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        // Without this the second round would find the first round's files: the copy could fail on
        // an existing record, and the file set aside would no longer be number 1.
        fs::remove_all(folder);
        place_fixture(name);
        auto original = read_bytes(record_file());
        reports.clear();
        auto s = storage();
        auto& r = s->open("rec");
        EXPECT_TRUE(std::holds_alternative<std::monostate>(r.get("senka")));
        auto aside = folder / "rec.record.broken-1";
        EXPECT_EQ(read_bytes(aside), original);
        EXPECT_FALSE(fs::exists(record_file()));
        // One fault gives one report, and it names both the old place and the new one, so that a
        // player can find the file again.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(record_file().string()), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(aside.string()), std::string::npos) << reports[0];

        // The record stays usable after the fault: its next flush makes a new file at the old path
        // and must not touch the one set aside.
        r.set("senka", std::int64_t { 1 });
        r.flush();
        EXPECT_EQ(read_bytes(aside), original);
        EXPECT_TRUE(same(store::parse_record_file(read_bytes(record_file())).value().at("senka"), std::int64_t { 1 }));
    }
}

TEST_F(StoreTest, AnEmptyFileOrAFolderInThePlaceOfTheFileIsSetAsideToo)
{
    // This makes a folder with the record file's own name. The file inside it shows later that the
    // folder was moved with its contents.
    fs::create_directories(record_file());
    write_bytes(record_file() / "inside", "x");
    {
        auto s = storage();
        s->open("rec").set("a", true);
        s->open("rec").flush();
    }
    EXPECT_TRUE(fs::is_regular_file(folder / "rec.record.broken-1" / "inside"));
    EXPECT_TRUE(fs::is_regular_file(record_file()));

    // Empties the good file that the first storage has just written. A file of no bytes counts as
    // broken, not as a record without values, and it becomes number 2 because number 1 is taken.
    write_bytes(record_file(), "");
    auto s = storage();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(s->open("rec").get("a")));
    EXPECT_TRUE(fs::is_regular_file(folder / "rec.record.broken-2"));
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(StoreTest, ASetAsideFileNeverReplacesAnEarlierOne)
{
    fs::create_directories(folder);
    for (int round = 1; round <= 3; ++round) {
        write_bytes(record_file(), "broken " + std::to_string(round));
        // A new storage each round makes the store look at the disk again; a storage that already
        // has "rec" open would hand back the record it holds.
        auto s = storage();
        s->open("rec");
    }
    // The numbers follow the order of the faults, so the oldest file keeps number 1.
    for (int round = 1; round <= 3; ++round)
        EXPECT_EQ(read_bytes(folder / ("rec.record.broken-" + std::to_string(round))), "broken " + std::to_string(round));
}

// When a broken file cannot be set aside, it must not be written over either.
TEST_F(StoreTest, ABrokenFileThatCannotBeSetAsideIsLeftAloneAndNeverWrittenOver)
{
    fs::create_directories(folder);
    // Takes every name from broken-1 to broken-1000, so that none is left to move to. The test
    // depends on the store trying no number above 1000.
    for (int n = 1; n <= 1000; ++n)
        write_bytes(folder / ("rec.record.broken-" + std::to_string(n)), "");
    write_bytes(record_file(), "[record]\nsenka=4");
    auto s = storage();
    auto& r = s->open("rec");
    // The file's 4 does not come through, which shows that the store took this text as broken.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.get("senka")));
    r.set("senka", std::int64_t { 1 });
    r.flush();
    // The record works on in memory although its file is closed to it. The flush above neither
    // changed the file nor added a second report.
    EXPECT_TRUE(same(r.get("senka"), std::int64_t { 1 }));
    EXPECT_EQ(read_bytes(record_file()), "[record]\nsenka=4");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("leaves the file as it is"), std::string::npos) << reports[0];
}

TEST_F(StoreTest, AnUnwritableFolderKeepsTheValuesInMemoryAndIsSaidOncePerFault)
{
    // A regular file where the folder should be stops every writer, root too.
    fs::create_directories(root / "data");
    write_bytes(root / "data" / "blocker", "not a folder");
    // Set before storage() is called, so that the storage and record_file() both use the blocked
    // path.
    folder = root / "data" / "blocker" / "records";
    auto s = storage();
    auto& r = s->open("rec");
    r.set("senka", std::int64_t { 5 });
    r.flush();
    r.set("soundd", true);
    r.flush();
    r.flush();
    // Three flushes failed, with a new value set between the first two, yet the fault is reported
    // once.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cannot be saved"), std::string::npos) << reports[0];
    EXPECT_TRUE(same(r.get("senka"), std::int64_t { 5 }));
    EXPECT_TRUE(same(r.get("soundd"), true));

    // Once the way is clear, the next flush writes everything kept meanwhile.
    fs::remove(root / "data" / "blocker");
    r.set("ct", 1800.0);
    r.flush();
    auto saved = store::parse_record_file(read_bytes(record_file()));
    ASSERT_TRUE(saved);
    // "senka" and "soundd" were set before flushes that failed. Finding them beside the new "ct"
    // shows that a failed flush drops nothing.
    EXPECT_TRUE(same(saved->at("senka"), std::int64_t { 5 }));
    EXPECT_TRUE(same(saved->at("soundd"), true));
    EXPECT_TRUE(same(saved->at("ct"), 1800.0));

    // A new fault after a good write is said again.
    fs::remove(record_file());
    // A folder in the record's place makes the write fail although the parent folder can be
    // written to.
    fs::create_directory(record_file());
    r.set("senka", std::int64_t { 6 });
    r.flush();
    r.flush();
    // One report for the blocked folder and one for this new fault; the second flush of the pair
    // adds none.
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(StoreTest, ALeftoverTemporaryFileFromAnInterruptedWriteIsIgnored)
{
    {
        auto s = storage();
        s->open("rec").set("senka", std::int64_t { 9 });
        s->open("rec").flush();
    }
    // What an interrupted atomic write leaves beside the record.
    write_bytes(folder / "rec.record.K3Q9ZX", "[record]\nsenka=10\nsoun");
    auto s = storage();
    // A 10 here would mean that the leftover had been read in place of the record. The empty
    // report list shows that it was not treated as a broken record either.
    EXPECT_TRUE(same(s->open("rec").get("senka"), std::int64_t { 9 }));
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, OpeningRemovesOnlyTheRecordsOwnLeftoverTemporaryFiles)
{
    {
        auto s = storage();
        s->open("rec").set("senka", std::int64_t { 9 });
        s->open("rec").flush();
    }
    const char* own[] = { "rec.record.K3Q9ZX", "rec.record.000000", "rec.record.abcdef" };
    const char* others[] = { "rec.record.broken-1", "rec.record.K3Q9Z", "rec.record.K3Q9ZXY", "rec.record.K3-9ZX",
        "other.record.K3Q9ZX", "rec.recordK3Q9ZXY", "notes.txt" };
    for (auto* name : own)
        write_bytes(folder / name, "[record]\nsenka=10\nsoun");
    for (auto* name : others)
        write_bytes(folder / name, "kept");
    fs::create_directory(folder / "rec.record.AAAAAA");
    write_bytes(root / "elsewhere", "kept");
    fs::create_symlink(root / "elsewhere", folder / "rec.record.BBBBBB");

    auto s = storage();
    EXPECT_TRUE(same(s->open("rec").get("senka"), std::int64_t { 9 }));
    for (auto* name : own)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (auto* name : others)
        EXPECT_EQ(read_bytes(folder / name), "kept") << name;
    EXPECT_TRUE(fs::is_directory(folder / "rec.record.AAAAAA"));
    EXPECT_TRUE(fs::is_symlink(folder / "rec.record.BBBBBB"));
    EXPECT_EQ(read_bytes(root / "elsewhere"), "kept");
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, OnlyARegularFileOfAtMostOneMiBIsReadAnythingElseIsSetAside)
{
    const std::string head = "[record]\nsenka=4\n#";
    auto valid_of_size = [&](size_t size) { return head + std::string(size - head.size() - 1, 'x') + "\n"; };
    struct Case {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        { "a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", record_file()); } },
        { "a valid file of 1 MiB and a byte", [&] { write_bytes(record_file(), valid_of_size((1 << 20) + 1)); } },
        // Last: on a store that blocks, this one never returns.
        { "a FIFO", [&] { ASSERT_EQ(mkfifo(record_file().c_str(), 0600), 0); } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.plant();
        reports.clear();
        auto s = storage();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(s->open("rec").get("senka")));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("cannot be read"), std::string::npos) << reports[0];
        EXPECT_FALSE(fs::exists(fs::symlink_status(record_file())));
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder / "rec.record.broken-1")));
    }

    // A file of exactly the limit is read, also through a link.
    fs::remove_all(folder);
    fs::create_directories(folder);
    write_bytes(root / "real.record", valid_of_size(1 << 20));
    fs::create_symlink(root / "real.record", record_file());
    reports.clear();
    auto s = storage();
    EXPECT_TRUE(same(s->open("rec").get("senka"), std::int64_t { 4 }));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// A crash in the middle of a flush, made exact: a file size limit kills the
// writer (SIGXFSZ) as it fills in the new record. The previous record must
// survive whole, and the temporary file left behind must not be read.
TEST_F(StoreTest, AWriterDyingMidWriteLeavesThePreviousRecordWhole)
{
    {
        auto s = storage();
        auto& r = s->open("rec");
        r.set("senka", std::int64_t { 7 });
        r.set("soundd", true);
        r.flush();
    }
    // Kept as raw bytes, so the later comparison catches any change to the file, even one that
    // would parse to the same values.
    auto before = read_bytes(record_file());

    // The child shares the temporary folder with the parent. It must end by the signal or by
    // _exit, since returning from the test would run TearDown and delete the folder under the
    // parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store::KeyFileStorage s(folder, [](std::string_view) { });
        auto& r = s.open("rec");
        r.set("senka", std::int64_t { 8 });
        // Even the shortest entry, "k0=0.25" with its line end, takes 8 bytes, so 2000 entries
        // need at least 16000 and pass the limit of 4096 well before the end.
        for (int k = 0; k < 2000; ++k)
            r.set("k" + std::to_string(k), static_cast<double>(k) + 0.25);
        // Set right before the flush and only in the child, so the parent's own writes are not
        // limited.
        rlimit limit { 4096, 4096 };
        setrlimit(RLIMIT_FSIZE, &limit);
        r.flush();
        _exit(0); // only reached when the write did not die
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A normal exit means that the flush finished within the limit, and then the checks below
    // would prove nothing about an interrupted write.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was meant to die mid-write";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    // The write died after making its temporary file beside the record.
    int leftovers = 0;
    // rfind from position 0 tests for a prefix. The record itself, "rec.record", lacks the final
    // dot and is not counted, so the sum is the number of temporary files.
    for (auto& entry : fs::directory_iterator(folder))
        leftovers += entry.path().filename().string().rfind("rec.record.", 0) == 0;
    EXPECT_EQ(leftovers, 1);

    EXPECT_EQ(read_bytes(record_file()), before);
    auto s = storage();
    EXPECT_TRUE(same(s->open("rec").get("senka"), std::int64_t { 7 }));
    EXPECT_TRUE(same(s->open("rec").get("soundd"), true));
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, ANameThatIsNotAPlainFileNameStaysInMemory)
{
    // Used as file names, these would be empty, name a folder, or lead out of the record folder or
    // into another one.
    const char* names[] = { "", ".", "..", "../escape", "sub/escape" };
    auto s = storage();
    for (const char* name : names) {
        auto& r = s->open(name);
        r.set("senka", std::int64_t { 3 });
        r.flush();
        EXPECT_TRUE(same(r.get("senka"), std::int64_t { 3 })) << name;
        // Opening such a name again gives the same record, so its values last as long as the
        // storage does.
        EXPECT_EQ(&s->open(name), &r);
    }
    // One report for each name, although each was opened twice and flushed.
    EXPECT_EQ(reports.size(), std::size(names));
    EXPECT_FALSE(fs::exists(folder));
    // Where "../escape" would have landed, one level above the record folder.
    EXPECT_FALSE(fs::exists(root / "data" / "escape.record"));
}

TEST_F(StoreTest, AKeyTheFileCannotHoldIsKeptInMemoryAndNeverCorruptsTheFile)
{
    // Each of these would change meaning in a key file: "a=b" would split at its first equals
    // sign, "#c" would become a comment, the line break would cut the entry in two, "[z]" looks
    // like a group header, and the leading space would be lost.
    const char* bad_keys[] = { "a=b", "#c", "x\ny", "[z]", " pad" };
    {
        auto s = storage();
        auto& r = s->open("rec");
        r.set("senka", std::int64_t { 2 });
        for (const char* key : bad_keys) {
            r.set(key, true);
            // Set twice on purpose: the count after the flush expects one report for each key, not
            // one for each call.
            r.set(key, true);
            EXPECT_TRUE(same(r.get(key), true)) << key;
        }
        r.flush();
        EXPECT_EQ(reports.size(), std::size(bad_keys));
    }
    auto saved = store::parse_record_file(read_bytes(record_file()));
    ASSERT_TRUE(saved);
    // Only the unfit keys are left out; they do not keep the good one from being saved.
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_TRUE(same(saved->at("senka"), std::int64_t { 2 }));
}

}

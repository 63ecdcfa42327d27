// The clip library loader against a folder of malformed files: each must give
// one message that names the file and, where one is at fault, the symbol.

#include "engine/Library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pthread.h>
#include <string>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Checks both outcomes of loading a clip library: the result carries either a library or an error
// text, and the tests look at both sides of it. Files go through load_library, while the very long
// placement chains are built in memory and go through parse_library. Each call also receives
// `needs`, so a symbol of class Menu must have two named children, at least two states and the
// label "menu". The chain test runs on a thread with a small stack, where recursion once per
// symbol would overflow.
const fs::path fixtures = fs::path(MV_FIXTURES_DIR) / "library";

// What the fixtures' one class expects of its symbol.
const std::map<std::string, ClassNeeds, std::less<>> needs = {
    { "Menu", ClassNeeds { { "startBtn", "best" }, 2, { "menu" } } },
};

TEST(LibraryLoader, AGoodFileLoadsWithEverythingItHolds)
{
    auto result = load_library(fixtures / "good.json", needs);
    // Stops on failure, since the library is dereferenced right after; the null checks on the
    // pointers below serve the same end.
    ASSERT_TRUE(result.library) << result.error;
    EXPECT_TRUE(result.error.empty());
    auto& lib = *result.library;
    EXPECT_EQ(lib.folder(), fixtures);
    EXPECT_EQ(lib.file_name(), "good.json");
    EXPECT_EQ(lib.symbols().size(), 2u);

    const Symbol* menu = lib.find("Menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->class_name, "Menu");
    EXPECT_EQ(menu->states, 2);
    // Labels resolve to state numbers, and these count from 1, so 2 is the last state of this
    // symbol.
    EXPECT_EQ(menu->label_state("menu"), 2);
    const Item* start = menu->placement("startBtn");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->symbol, "StartButton");
    // First and last are both inclusive: a span of 2 to 2 shows the item in that single state.
    EXPECT_EQ(start->span.first, 2);
    EXPECT_EQ(start->span.last, 2);
    EXPECT_DOUBLE_EQ(start->x, 320);
    EXPECT_EQ(start->vars.at("label"), "スタート");
    const Item* best = menu->text_field("best");
    ASSERT_TRUE(best);
    // Colours are held as one number in the order red, green, blue.
    EXPECT_EQ(best->color, 0x333333u);
    EXPECT_EQ(menu->items[0].span.last, 2); // no span: every state

    const Symbol* button = lib.find("StartButton");
    ASSERT_TRUE(button);
    // A symbol needs no class. Its name is then empty and `needs` asks nothing of it.
    EXPECT_TRUE(button->class_name.empty());
    EXPECT_EQ(button->items[0].fill, 0xff8800u);
    EXPECT_EQ(button->items[1].align, Item::Align::Center);
    ASSERT_EQ(button->actions.size(), 2u);
    // Actions are looked up by the state they belong to, not by position: two entries, under 1 and
    // 4.
    EXPECT_EQ(button->actions.at(1).kind, Action::Kind::Stop);
    EXPECT_EQ(button->actions.at(4).kind, Action::Kind::GotoAndStop);
    EXPECT_EQ(button->actions.at(4).target, 1);
    // An unknown name gives null, not an error.
    EXPECT_FALSE(lib.find("Ghost"));
}

TEST(LibraryLoader, EachMalformedFileGivesOneMessageNamingTheFileAndTheSymbol)
{
    struct Case {
        const char* file;
        const char* symbol; // empty when the file as a whole is at fault
        const char* says;
    } cases[] = {
        { "not_json.json", "", "not a valid library" },
        { "no_symbols.json", "", "no \"symbols\" object" },
        { "does_not_exist.json", "", "cannot be read" },
        { "missing_symbol.json", "Menu", "missing symbol 'Ghost'" },
        { "missing_child.json", "Menu", "lacks the child 'startBtn' that class Menu needs" },
        { "missing_class_label.json", "Menu", "lacks the label 'menu' that class Menu needs" },
        { "too_few_states.json", "Menu", "has 1 states; class Menu needs 2" },
        { "unknown_class.json", "StartButton", "unknown class 'Nope'" },
        { "label_out_of_range.json", "Menu", "label 'menu' names state 3 of 2" },
        { "label_wider_than_a_state.json", "StartButton", "a label's state must be a whole number" },
        { "span_out_of_range.json", "StartButton", "span [3, 5] lies outside states 1 to 4" },
        { "bad_colour.json", "StartButton", "colour '#ff88' is not #rrggbb" },
        { "action_to_missing_state.json", "StartButton", "goes to state 7 of 4" },
        { "action_key_not_a_state.json", "StartButton", "action key '4x' is not a state number" },
        { "action_play_not_boolean.json", "StartButton", "play must be true or false" },
        { "placement_without_name.json", "Menu", "a placement of 'StartButton' has no instance name" },
        { "places_itself.json", "StartButton", "places itself" },
        { "places_itself_through_another.json", "Rung", "places itself through 'Ring'" },
        { "symbol_name_with_line_break.json", "Bad\\nName\\x01", "label 'x' names state 2 of 1" },
        { "format_missing.json", "", "the file is of format none; this build reads format 1" },
        { "format_other.json", "", "the file is of format 2; this build reads format 1" },
        { "number_beyond_bounds.json", "StartButton", "a shape's box holds 10000000.0, beyond ±1e6" },
        { "span_state_wider_than_an_int.json", "StartButton", "a span's state must be a whole number" },
        { "child_of_a_class.json", "Menu", "places 'startBtn' as 'Fancy' of class Menu; class Menu needs it of no class" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto path = fixtures / c.file;
        auto result = load_library(path, needs);
        EXPECT_FALSE(result.library);
        std::string head = path.string() + ": " + (*c.symbol ? std::string("symbol ") + c.symbol + ": " : "");
        EXPECT_EQ(result.error.rfind(head, 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

// Runs `work` on a thread with a small stack, as a check that it does not
// recurse once per symbol.
void on_small_stack(void (*work)())
{
    // pthreads are used directly because std::thread offers no way to choose the stack size.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 256 KiB shared by some 5000 nested calls would leave about 52 bytes for each, too little for
    // a real stack frame.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    // The function pointer travels through the thread's void* argument, a conversion that POSIX
    // systems support.
    ASSERT_EQ(pthread_create(&thread, &attr, [](void* w) -> void* { reinterpret_cast<void (*)()>(w)(); return nullptr; },
                  reinterpret_cast<void*>(work)),
        0);
    // Waits for the work, so that its checks are recorded before the calling test ends.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(LibraryLoader, ALongChainOfPlacementsIsCheckedWithoutDeepRecursion)
{
    on_small_stack([] {
        constexpr int length = 5000;
        std::string text = R"({"format": 1, "symbols": {)";
        for (int i = 0; i < length; ++i)
            text += "\"s" + std::to_string(i) + R"(": {"items": [{"clip": "s)" + std::to_string(i + 1)
                + R"(", "name": "c"}]},)";
        std::string ring = text + "\"s" + std::to_string(length) + R"(": {"items": [{"clip": "s0", "name": "c"}]}}})";
        text += "\"s" + std::to_string(length) + R"(": {}}})";

        auto good = parse_library(text, "chain.json", needs);
        EXPECT_TRUE(good.library) << good.error;
        auto bad = parse_library(ring, "ring.json", needs);
        EXPECT_FALSE(bad.library);
        EXPECT_NE(bad.error.find("places itself through"), std::string::npos) << bad.error.substr(0, 200);
    });
}

}

// The game's library as the service clips need it beyond what the loader
// checks: the clip the icon slot adds at run time, the pop-up window's place
// on AppRoot, and buttons clear of the banner's band.

#include "engine/Library.h"
#include "engine/Stage.h"
#include "game/Game.h"

#include "game_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class ServicesContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library = &game_library(); }
    static const engine::Symbol& symbol(const char* name)
    {
        auto* s = library->find(name);
        if (!s)
            throw std::runtime_error(std::string("no symbol ") + name);
        return *s;
    }
    // The lowest edge of what a symbol draws in its state 1.
    static double bottom(const engine::Symbol& s)
    {
        double b = -1e9;
        for (auto& item : s.items)
            if (item.span.holds(1) && item.kind != engine::ItemKind::Clip)
                b = std::max(b, item.y + item.h);
        return b;
    }
    static inline const engine::Library* library = nullptr;
};

TEST_F(ServicesContent, TheIconSlotFindsItsAdmClip)
{
    EXPECT_NO_THROW(symbol("Adm"));
    EXPECT_EQ(symbol("IconAdSlot").states, 2);
}

TEST_F(ServicesContent, ThePopUpWindowStandsOverTheScreensOfAppRootFromTheTitleOn)
{
    auto& root = symbol("AppRoot");
    int window = -1, last_screen = -1;
    for (int i = 0; i < static_cast<int>(root.items.size()); ++i) {
        auto& item = root.items[i];
        if (item.kind != engine::ItemKind::Clip)
            continue;
        if (item.name == "adwindow")
            window = i;
        for (const char* screen : { "title", "game", "setup", "album", "gameover" })
            if (item.name == screen)
                last_screen = std::max(last_screen, i);
    }
    ASSERT_GE(window, 0);
    auto& placed = root.items[window];
    EXPECT_EQ(placed.symbol, "AdWindow");
    // Made in AppRoot's state 1, the window would set itself up before the
    // launch raises `opf`, and never open.
    EXPECT_FALSE(placed.span.holds(1));
    for (const char* label : { "title", "game", "setup", "album", "cm" })
        EXPECT_TRUE(placed.span.holds(*root.label_state(label))) << label;
    EXPECT_GT(window, last_screen);
}

TEST_F(ServicesContent, ButtonsStayAboveTheBannersBand)
{
    for (const char* screen : { "GameOverAd", "SettingsScreen", "AdWindow" }) {
        for (auto& item : symbol(screen).items) {
            if (item.kind != engine::ItemKind::Clip || item.name == "shade")
                continue;
            EXPECT_LE(item.y + bottom(symbol(item.symbol.c_str())), engine::Stage::height - 100)
                << screen << "." << item.name;
        }
    }
}

}

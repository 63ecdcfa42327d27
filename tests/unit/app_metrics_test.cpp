// Screen metrics by their formulas, with and without the start-up fallbacks.

#include "game/common/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::Fallbacks;
using platform::Size;

// Gives compute_metrics a visible size, a resolution and a stage size and checks the numbers it
// returns. The sizes are settled first: the visible one is cut to integers, and at start-up a 0 is
// replaced. Scale, offsets and ratio are then worked out from the settled sizes, so a wrong size
// shows in them too.
constexpr Size stage { 640, 960 };

TEST(AppMetrics, FormulasOnThreeScreens)
{
    struct Case {
        Size visible;
        double ss, hh, hhh, hhhh, hhhhh, pad, ps;
        bool wide;
    };
    // ss is ssw / sw, hh is sh * ss, hhh is hh - ssh, hhhh is half of hhh, hhhhh is ssh + hhhh,
    // pad is sh / sw and ps is (sw - ssw) / 2. For 320 x 512 that gives 2, 1024, 64, 32, 992, 1.6
    // and -160.
    const Case cases[] = {
        { { 600, 800 }, 640.0 / 600, 800 * 640.0 / 600, 800 * 640.0 / 600 - 960, (800 * 640.0 / 600 - 960) / 2,
            960 + (800 * 640.0 / 600 - 960) / 2, 800.0 / 600, -20, true },
        // pad exactly 1.5 is the tall layout.
        { { 640, 960 }, 1, 960, 0, 0, 960, 1.5, 0, false },
        { { 320, 512 }, 2, 1024, 64, 32, 992, 1.6, -160, false },
    };
    // No size is 0 in these cases, so both modes have to give the same numbers.
    for (Fallbacks fb : { Fallbacks::None, Fallbacks::StartUp }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.visible.width << "x" << c.visible.height);
            auto m = game::compute_metrics(c.visible, { 0, 0 }, stage, fb);
            EXPECT_EQ(m.sw, static_cast<int>(c.visible.width));
            EXPECT_EQ(m.sh, static_cast<int>(c.visible.height));
            EXPECT_DOUBLE_EQ(m.ssw, 640);
            EXPECT_DOUBLE_EQ(m.ssh, 960);
            EXPECT_DOUBLE_EQ(m.ss, c.ss);
            EXPECT_DOUBLE_EQ(m.hh, c.hh);
            EXPECT_NEAR(m.hhh, c.hhh, 1e-9);
            EXPECT_NEAR(m.hhhh, c.hhhh, 1e-9);
            EXPECT_NEAR(m.hhhhh, c.hhhhh, 1e-9);
            EXPECT_DOUBLE_EQ(m.pad, c.pad);
            EXPECT_DOUBLE_EQ(m.ps, c.ps);
            EXPECT_EQ(m.wide(), c.wide);
        }
    }
    // The values of the first screen, as a player would read them.
    auto m = game::compute_metrics({ 600, 800 }, { 0, 0 }, stage, Fallbacks::None);
    EXPECT_NEAR(m.ss, 1.0667, 1e-4);
    EXPECT_NEAR(m.hhhh, -53.33, 1e-2);
    EXPECT_NEAR(m.hhhhh, 906.67, 1e-2);
}

TEST(AppMetrics, VisibleBoundsAreTruncated)
{
    struct Case {
        Size visible;
        int sw, sh;
    };
    const Case cases[] = {
        { { 640.9, 567.9 }, 640, 567 },
        { { 599.999, 960.5 }, 599, 960 },
        { { 0.9, 0.2 }, 0, 0 }, // truncates to 0, and then no fallback without start-up
    };
    for (const Case& c : cases) {
        // The resolution is 1 x 1 and not 0, so that a fallback taken here would show as 1 in the
        // last case.
        auto m = game::compute_metrics(c.visible, { 1, 1 }, stage, Fallbacks::None);
        EXPECT_EQ(m.sw, c.sw) << c.visible.width;
        EXPECT_EQ(m.sh, c.sh) << c.visible.height;
    }
    // The ratio uses the truncated integers, as a real division.
    auto m = game::compute_metrics({ 640.9, 567.9 }, { 0, 0 }, stage, Fallbacks::None);
    EXPECT_DOUBLE_EQ(m.pad, 567.0 / 640.0);
    // From the uncut width it would be (640.9 - 640) / 2 = 0.45.
    EXPECT_DOUBLE_EQ(m.ps, 0);
}

TEST(AppMetrics, StartUpFallbacks)
{
    struct Case {
        const char* what;
        Size visible, resolution, stage_size;
        int sw, sh;
        double ssw, ssh;
    };
    // Each dimension falls back by itself: a visible 0 takes the resolution, and 640 or 960 if
    // that is 0 too; a stage 0 goes straight to 640 or 960.
    const Case cases[] = {
        { "width 0, resolution 0", { 0, 800 }, { 0, 0 }, stage, 640, 800, 640, 960 },
        { "width 0, resolution 750", { 0, 800 }, { 750, 1334 }, stage, 750, 800, 640, 960 },
        { "height 0, resolution 0", { 600, 0 }, { 0, 0 }, stage, 600, 960, 640, 960 },
        { "height 0, resolution 1334", { 600, 0 }, { 750, 1334 }, stage, 600, 1334, 640, 960 },
        { "all 0", { 0, 0 }, { 0, 0 }, { 0, 0 }, 640, 960, 640, 960 },
        { "stage width 0", { 640, 960 }, { 0, 0 }, { 0, 1000 }, 640, 960, 640, 1000 },
        { "stage height 0", { 640, 960 }, { 0, 0 }, { 500, 0 }, 640, 960, 500, 960 },
        { "nothing 0: the resolution is not used", { 600, 800 }, { 750, 1334 }, stage, 600, 800, 640, 960 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = game::compute_metrics(c.visible, c.resolution, c.stage_size, Fallbacks::StartUp);
        EXPECT_EQ(m.sw, c.sw);
        EXPECT_EQ(m.sh, c.sh);
        EXPECT_DOUBLE_EQ(m.ssw, c.ssw);
        EXPECT_DOUBLE_EQ(m.ssh, c.ssh);
        // The derived values follow from the sizes after the fallbacks.
        EXPECT_DOUBLE_EQ(m.ss, c.ssw / c.sw);
        EXPECT_DOUBLE_EQ(m.pad, static_cast<double>(c.sh) / c.sw);
        // With stage height 0 the stage width stays 500, so ps is (640 - 500) / 2 = 70.
        EXPECT_DOUBLE_EQ(m.ps, (c.sw - c.ssw) / 2);
    }
}

TEST(AppMetrics, NoFallbacksOutsideStartUp)
{
    // A resolution is given to show that it is left unused here.
    auto m = game::compute_metrics({ 0, 0 }, { 750, 1334 }, { 0, 0 }, Fallbacks::None);
    EXPECT_EQ(m.sw, 0);
    EXPECT_EQ(m.sh, 0);
    EXPECT_DOUBLE_EQ(m.ssw, 0);
    EXPECT_DOUBLE_EQ(m.ssh, 0);
    // 0 / 0: what the screens that compute again must cope with.
    EXPECT_TRUE(std::isnan(m.ss));
    // Tested with isnan because a NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(m.pad));
}

}

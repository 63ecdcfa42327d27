// The desktop layer's own rules that need no display: the stage's fit, the
// window's first size, frame pacing, swipes, addresses and startup checks.

#include "Loop.h"

#include "platform/desktop/DesktopSocial.h"
#include "platform/desktop/GioOpener.h"
#include "platform/desktop/PictureFiles.h"
#include "platform/desktop/StageFit.h"
#include "platform/desktop/StageView.h"
#include "platform/desktop/Startup.h"
#include "game/common/Settings.h"
#include "game/services/SlotMetrics.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <sys/stat.h>

using namespace desktop;

// The smaller of w/640 and h/960 sets the scale, and the space left over is split evenly. For 1920
// x 1080 that is min(3, 1.125) = 1.125, so the stage is 720 wide and starts at (1920 - 720) / 2 =
// 600. The last two rows lie just either side of 2:3, where the limiting side changes.
TEST(StageFitTest, FitsWholeAndCentres)
{
    struct Case {
        double w, h;
        double scale, ox, oy;
    };
    const Case cases[] = {
        { 640, 960, 1, 0, 0 },
        { 320, 480, 0.5, 0, 0 },
        { 640, 1136, 1, 0, 88 },      // tall: full width, centred vertically
        { 1280, 960, 1, 320, 0 },     // wide: full height, centred horizontally
        { 1920, 1080, 1.125, 600, 0 },
        { 451, 676, 676.0 / 960, (451 - 640 * 676.0 / 960) / 2, 0 }, // a hair wider than 2:3
        { 450, 676, 450.0 / 640, 0, (676 - 960 * 450.0 / 640) / 2 }, // a hair taller
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const StageFit f = StageFit::into(c.w, c.h);
        EXPECT_DOUBLE_EQ(f.scale, c.scale);
        EXPECT_DOUBLE_EQ(f.offset_x, c.ox);
        EXPECT_DOUBLE_EQ(f.offset_y, c.oy);
        // The stage's corners land on the fitted rectangle.
        const auto top_left = f.to_stage(c.ox, c.oy);
        const auto bottom_right = f.to_stage(c.ox + 640 * c.scale, c.oy + 960 * c.scale);
        EXPECT_NEAR(top_left.x, 0, 1e-9);
        EXPECT_NEAR(top_left.y, 0, 1e-9);
        EXPECT_NEAR(bottom_right.x, 640, 1e-9);
        EXPECT_NEAR(bottom_right.y, 960, 1e-9);
    }
}

// With nothing to fit into, the scale falls back to 1 without a horizontal offset, so to_stage
// hands x = 10 back unchanged. A scale of 0 would break that inverse mapping.
TEST(StageFitTest, EmptyAreaDoesNotDivideByZero)
{
    const StageFit f = StageFit::into(0, 0);
    EXPECT_EQ(f.scale, 1);
    EXPECT_EQ(f.to_stage(10, 20).x, 10);
}

TEST(StageFitTest, RectanglesMapToPixelsBeyondTheStageToo)
{
    // A tall window: the banner lies below the stage, the album's icon above.
    const StageFit tall = StageFit::into(320, 568); // scale 0.5, 44 px above and below
    // In stage units the area shows 1136 high, 88 above the stage and 88
    // below: the banner at hhhhh - 100 = 948 sits on the window's bottom edge.
    const PixelRect banner = tall.to_pixels({ 0, 948, 640, 100 });
    // The offset 44 plus 948 * 0.5 gives 518, and the lower edge 1048 * 0.5 + 44 is 568. Nothing
    // is clipped to the stage, which itself ends at pixel 524.
    EXPECT_EQ(banner.x, 0);
    EXPECT_EQ(banner.y, 518);
    EXPECT_EQ(banner.width, 320);
    EXPECT_EQ(banner.y + banner.height, 568);
    const PixelRect icon = tall.to_pixels({ 450, -65, 160, 120 });
    EXPECT_EQ(icon.x, 225);
    EXPECT_EQ(icon.y, 12); // 44 - 32.5, rounded
    EXPECT_EQ(icon.width, 80);
    EXPECT_EQ(icon.height, 60);
    // Neighbours stay flush: the edges are rounded, not the sizes.
    const StageFit odd = StageFit::into(451, 676);
    const PixelRect left = odd.to_pixels({ 0, 0, 213.3, 10 });
    const PixelRect right = odd.to_pixels({ 213.3, 0, 426.7, 10 });
    EXPECT_EQ(left.x + left.width, right.x);
    // The right edge lies at about 450.83 and rounds to 451. Rounding the width by itself would
    // give 300 (from 300.47), and 150 + 300 stops one pixel column short.
    EXPECT_EQ(right.x + right.width, 451);
}

TEST(StageFitTest, TheWideBannerMeetsTheWindowsEdges)
{
    // The game places the wide layout's banner in stage units across the
    // visible width; mapped by the stage's fit it spans the whole window.
    struct Case {
        int w, h;
    };
    for (const Case c : { Case { 1280, 720 }, Case { 1920, 1080 }, Case { 1000, 1000 }, Case { 601, 900 } }) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const platform::Size window { static_cast<double>(c.w), static_cast<double>(c.h) };
        const auto m = game::compute_metrics(window, window, { 640, 960 }, game::Fallbacks::None);
        ASSERT_TRUE(m.wide());
        const auto span = game::screen_span(m);
        const PixelRect banner = StageFit::into(c.w, c.h).to_pixels({ span.x, m.ssh - 100, span.width, 100 });
        EXPECT_EQ(banner.x, 0);
        EXPECT_EQ(banner.x + banner.width, c.w);
        EXPECT_EQ(banner.y + banner.height, c.h);
    }
}

TEST(WindowSizeTest, FitsTheMonitorAtTheStageProportion)
{
    struct Case {
        int mw, mh;
    };
    for (const Case c : { Case { 1366, 768 }, Case { 1280, 1024 }, Case { 1920, 1080 }, Case { 2560, 1440 },
             Case { 600, 2000 }, Case { 601, 2000 }, Case { 0, 768 } }) {
        SCOPED_TRACE(testing::Message() << c.mw << " x " << c.mh);
        const WindowSize s = initial_window_size(c.mw, c.mh);
        EXPECT_LE(s.height, 960);
        EXPECT_LT(s.height, c.mh);
        if (c.mw > 0) {
            EXPECT_LT(s.width, c.mw);
        }
        EXPECT_NEAR(static_cast<double>(s.height) / s.width, 1.5, 0.01);
        // Never wider than 2:3, which would take the wide layout.
        EXPECT_GE(2 * s.height, 3 * s.width);
    }
    // 1024 * 0.88 is 901.1: 600 wide, not 601.
    EXPECT_EQ(initial_window_size(1280, 1024).width, 600);
    EXPECT_EQ(initial_window_size(1280, 1024).height, 901);
    // A 768-pixel-high screen leaves room for a panel and the title bar.
    EXPECT_LE(initial_window_size(1366, 768).height, 700);
    EXPECT_EQ(initial_window_size(2560, 1440).height, 960);
}

// frames_due takes the microseconds passed and returns how many 30 Hz steps to run, carrying the
// remainder over. At 60 Hz each call adds half a step, so 600 calls make 300 steps, give or take
// one for rounding.
TEST(FramePacerTest, ThirtyFramesASecondWithBoundedCatchUp)
{
    FramePacer pacer;
    int frames = 0;
    for (int i = 0; i < 600; ++i) // ten seconds at 60 Hz
        frames += pacer.frames_due(1e6 / 60);
    EXPECT_NEAR(frames, 300, 1);

    FramePacer stalled;
    EXPECT_EQ(stalled.frames_due(5e6), FramePacer::max_catch_up); // five seconds lost: a few frames only
    // Five seconds hold 150 steps. What exceeds the cap is dropped, not owed, so later calls do
    // not run fast to catch up.
    EXPECT_LT(stalled.backlog_us(), 1e6 / 30);
    EXPECT_EQ(stalled.frames_due(-1000), 0); // a clock going back steps nothing
}

// A mainly vertical swipe gives 0, whether up or down. Too small a movement gives no value at all,
// which is not the same as 0; comparing optionals keeps the two apart.
TEST(SwipeTest, Directions)
{
    struct Case {
        double vx, vy;
        std::optional<int> expected;
    };
    const Case cases[] = {
        { 1200, 100, 1 },
        { -1200, -300, -1 },
        { 200, 1500, 0 }, // mostly vertical
        { 0, -900, 0 },
        { 30, 10, std::nullopt }, // a click, not a swipe
        { 0, 0, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vx << ", " << c.vy);
        EXPECT_EQ(swipe_direction(c.vx, c.vy), c.expected);
    }
}

TEST(AddressTest, TweetIntentEscapesTheWholeText)
{
    // The text is one query value: a bare & would end it and a bare # would start the fragment, so
    // they become %26 and %23. Each Japanese character turns into its three UTF-8 bytes, as 極 into
    // %E6%A5%B5.
    EXPECT_EQ(tweet_intent_url("極限 #モルバレット！ a&b=c"),
        "https://twitter.com/intent/tweet?text="
        "%E6%A5%B5%E9%99%90%20%23%E3%83%A2%E3%83%AB%E3%83%90%E3%83%AC%E3%83%83%E3%83%88%EF%BC%81%20a%26b%3Dc");
}

// The scheme decides, whatever its case, and a string without one is refused. Each row goes
// through both may_open_outside and GioOpener, so the two cannot drift apart.
TEST(AddressTest, OnlyWebAndLineAddressesOpenOutside)
{
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        { "https://www.example.com/review/morvaletzu/index.html?1", true },
        { "HTTP://example.com/", true },
        { "line://msg/text/?x", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://example.com/", false },
        { "x-scheme-handler:whatever", false },
        { "no scheme at all", false },
        { "", false },
    };
    std::vector<std::string> opened;
    // The callback stands in for a real launch, so no browser starts and the addresses passed on
    // can be counted.
    GioOpener opener([&](const std::string& url) { opened.push_back(url); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(may_open_outside(c.url), c.opens);
        opened.clear();
        opener.open(c.url, "_self");
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    }
}

// An empty string means the font was found; otherwise the message must name the family. The first
// check needs required_font installed on the machine that runs the tests.
TEST(StartupTest, FontCheck)
{
    EXPECT_EQ(check_font(required_font), "");
    const std::string missing = check_font("No Such Family 7f3a");
    EXPECT_NE(missing.find("No Such Family 7f3a"), std::string::npos);
}

TEST(StartupTest, ApplicationId)
{
    EXPECT_EQ(check_app_id("com.example.Morvaletzu"), "");
    EXPECT_NE(check_app_id("not an id"), "");
    EXPECT_EQ(record_folder("com.example.Morvaletzu").filename(), "com.example.Morvaletzu");
}

TEST(StartupTest, DataFolder)
{
    EXPECT_EQ(data_folder("/some/where"), "/some/where");
    // Beside the installed program, whatever the prefix.
    EXPECT_EQ(installed_data_folder("/opt/game/bin/morvaletzu"), "/opt/game/share/morvaletzu");
    EXPECT_EQ(installed_data_folder("/tmp/p/bin/morvaletzu"), "/tmp/p/share/morvaletzu");
    // A program of the build folder (as this one is) uses the source tree's.
    EXPECT_TRUE(std::filesystem::equivalent(data_folder({}), MV_DATA_DIR));
}

TEST(StartupTest, WebRenderingKeepsThePlayersChoice)
{
    const char* name = "WEBKIT_DISABLE_DMABUF_RENDERER";
    const std::string before = g_getenv(name) ? g_getenv(name) : "";
    g_unsetenv(name);
    prefer_shared_memory_web_rendering();
    EXPECT_STREQ(g_getenv(name), "1");
    g_setenv(name, "0", TRUE);
    prefer_shared_memory_web_rendering();
    EXPECT_STREQ(g_getenv(name), "0");
    if (before.empty())
        g_unsetenv(name);
    else
        g_setenv(name, before.c_str(), TRUE);
}

TEST(StartupTest, TheRecordFolderIsPrivateWhoeverMakesAFolderInsideIt)
{
    testing_support::TempFolder folder;
    const auto mode = [](const std::filesystem::path& p) {
        return std::filesystem::status(p).permissions() & std::filesystem::perms::all;
    };
    const mode_t old_mask = ::umask(0);
    const auto fresh = folder.path() / "data" / "com.example.Morvaletzu";
    make_private_folder(fresh);
    // What WebKit does next: its data folder inside, with the widest mode.
    std::filesystem::create_directories(fresh / "web");
    EXPECT_EQ(mode(fresh), std::filesystem::perms::owner_all);

    // A folder an earlier version left 0755 is narrowed; what it holds stays.
    const auto earlier = folder.path() / "earlier";
    std::filesystem::create_directories(earlier / "web");
    std::filesystem::permissions(earlier, std::filesystem::perms::owner_all | std::filesystem::perms::group_read
            | std::filesystem::perms::group_exec | std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    make_private_folder(earlier);
    ::umask(old_mask);
    EXPECT_EQ(mode(earlier), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::is_directory(earlier / "web"));
}

// The test does not create "sub", so save_picture has to. Both saves ask for the same base name,
// and the second must pick another file name instead of overwriting the first.
TEST(PictureFilesTest, SavesWithoutReplacingAndReadsBack)
{
    testing_support::TempFolder folder;
    platform::Picture p;
    p.width = 3;
    p.height = 2;
    p.rgb = { 255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90 };
    std::string error;
    const auto first = save_picture(p, folder.path() / "sub", "shot", error);
    const auto second = save_picture(p, folder.path() / "sub", "shot", error);
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);

    GError* gerror = nullptr;
    GdkTexture* texture = gdk_texture_new_from_filename(second.c_str(), &gerror);
    ASSERT_NE(texture, nullptr) << (gerror ? gerror->message : "");
    ASSERT_EQ(gdk_texture_get_width(texture), 3);
    std::vector<guchar> argb(3 * 2 * 4);
    // Four bytes per pixel make a row of 12 bytes, so the second row starts at argb[12]. The B G R
    // A order read below is that of a little-endian machine.
    gdk_texture_download(texture, argb.data(), 3 * 4);
    g_object_unref(texture);
    // Pixel (0, 1) is 10 20 30; the download is B G R A.
    EXPECT_EQ(argb[12 + 2], 10);
    EXPECT_EQ(argb[12 + 1], 20);
    EXPECT_EQ(argb[12 + 0], 30);

    platform::Picture empty;
    EXPECT_TRUE(save_picture(empty, folder.path(), "shot", error).empty());
    EXPECT_FALSE(error.empty());
}

// Desktop shells match a window to its .desktop file by the application id, and the metainfo names
// that file in turn. Changing the id in one place alone would break these links, so each is held
// against build_settings().
TEST(DesktopFilesTest, OneApplicationIdEverywhere)
{
    const std::string id = game::build_settings().app_id;
    const std::filesystem::path desktop_file = MV_DESKTOP_FILE;
    EXPECT_EQ(desktop_file.filename(), id + ".desktop");
    GKeyFile* keys = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(keys, desktop_file.c_str(), G_KEY_FILE_NONE, nullptr));
    gchar* icon = g_key_file_get_string(keys, "Desktop Entry", "Icon", nullptr);
    EXPECT_STREQ(icon, id.c_str());
    g_free(icon);
    g_key_file_free(keys);

    const std::filesystem::path metainfo = MV_METAINFO_FILE;
    EXPECT_EQ(metainfo.filename(), id + ".metainfo.xml");
    gchar* text = nullptr;
    ASSERT_TRUE(g_file_get_contents(metainfo.c_str(), &text, nullptr, nullptr));
    const std::string xml = text;
    g_free(text);
    EXPECT_NE(xml.find("<id>" + id + "</id>"), std::string::npos);
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);
    EXPECT_NE(xml.find("money-advertising"), std::string::npos) << "the rating declares the ads";
}

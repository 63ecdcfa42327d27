// The headless platform: the transcript forms, the store's live and flushed
// values, the music channels, the web views and the share callbacks, the
// scripted clock and random numbers, and how values print and read.

#include "platform/fake/FakePlatform.h"
#include "platform/fake/Values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <limits>
#include <string>
#include <vector>

namespace {

// Exercises the headless platform from both ends: `dev` is the device interface a game is given,
// and `fake` holds the controls that stand in for the browser, the user and the clock. Many calls
// on the device are reported as lines of text through a sink, which SetUp connects to `lines`. A
// test makes its calls, checks the state it can query, then compares what take() returns with the
// exact lines expected, so the order of calls matters as much as their effect. Values, page names
// and object lifetimes are tested without the fixture, as they need no shared transcript.
class FakePlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake.set_sink([this](const std::string& line) { lines.push_back(line); });
    }
    std::vector<std::string> take()
    {
        // A moved-from vector has no guaranteed content, hence the explicit clear. Each call
        // therefore returns just the lines written since the previous one.
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
    using Lines = std::vector<std::string>;

    fake::Platform fake;
    // Must stay declared after `fake`: members are initialised in declaration order, and this
    // reference is taken from the constructed platform.
    platform::Device& dev = fake.device();
    Lines lines;
};

TEST(FakeValues, PrintAndRead)
{
    struct Case {
        platform::StoredValue value;
        const char* text;
    };
    // Each value is printed, compared with the text, and read back. 2720.0 / 3.0 needs all 16
    // digits to return as the same double, and 1800.0 prints without a point, so its type is lost
    // on the way.
    const Case cases[] = {
        { platform::StoredValue {}, "unset" },
        { std::int64_t { 1800 }, "1800" },
        { std::int64_t { -3 }, "-3" },
        { true, "true" },
        { false, "false" },
        { 1800.0, "1800" },
        { 2720.0 / 3.0, "906.6666666666666" },
        { 0.4, "0.4" },
        { 1e-7, "1e-07" },
        { std::numeric_limits<double>::quiet_NaN(), "nan" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fake::format_value(c.value), c.text);
        auto back = fake::parse_value(fake::format_value(c.value));
        // Stops the test here, because the checks below dereference `back`.
        ASSERT_TRUE(back) << c.text;
        // A real that prints without a point reads back as an integer.
        if (std::holds_alternative<double>(c.value) && std::string(c.text).find_first_of(".en") == std::string::npos)
            EXPECT_TRUE(fake::same_value(*back, platform::StoredValue { static_cast<std::int64_t>(std::get<double>(c.value)) }));
        else
            EXPECT_TRUE(fake::same_value(*back, c.value)) << c.text;
    }
    // A point or an exponent makes the result a real, even where the number is whole.
    EXPECT_TRUE(std::holds_alternative<double>(*fake::parse_value("1800.0")));
    EXPECT_TRUE(std::holds_alternative<double>(*fake::parse_value("2e3")));
    // The whole text has to form a value: a valid start such as "12" in "12x" is not enough, and
    // empty text is refused rather than read as unset.
    for (const char* bad : { "", "12x", "yes", "1.2.3", "--1" })
        EXPECT_FALSE(fake::parse_value(bad)) << bad;
    // The stored type is part of the comparison, so integer 1 equals neither real 1.0 nor true.
    // NaN, by contrast, matched itself in the table above, which plain == would deny.
    EXPECT_FALSE(fake::same_value(std::int64_t { 1 }, 1.0));
    EXPECT_FALSE(fake::same_value(std::int64_t { 1 }, true));
}

TEST_F(FakePlatformTest, RecordKeepsLiveAndFlushedValues)
{
    // A preset fills the live and the flushed value together and writes no line: `saved` still
    // gives 4 below before any flush, and the transcript starts with the first set.
    fake.preset("app", "senka", std::int64_t { 4 });
    platform::Record& r = dev.storage.open("app");
    // Opening a name again gives the same object, so writes through one reference are seen through
    // the other.
    EXPECT_EQ(&r, &dev.storage.open("app"));
    EXPECT_EQ(std::get<std::int64_t>(r.get("senka")), 4);

    r.set("senka", std::int64_t { 5 });
    r.set("soundd", true);
    // Between set and flush the two values differ: live is already 5 while saved is still 4, and a
    // key that was never flushed reads as unset.
    EXPECT_TRUE(fake::same_value(fake.live("app", "senka"), std::int64_t { 5 }));
    EXPECT_TRUE(fake::same_value(fake.saved("app", "senka"), std::int64_t { 4 }));
    EXPECT_TRUE(fake::same_value(fake.saved("app", "soundd"), platform::StoredValue {}));
    r.flush();
    EXPECT_TRUE(fake::same_value(fake.saved("app", "senka"), std::int64_t { 5 }));
    EXPECT_TRUE(fake::same_value(fake.saved("app", "soundd"), true));
    EXPECT_EQ(take(), (Lines { "write senka 5", "write soundd true", "flush" }));

    // Records are kept apart by name; an unset preset clears a key.
    EXPECT_TRUE(fake::same_value(fake.live("other", "senka"), platform::StoredValue {}));
    // The record opened earlier sees this at once, since presets act on the same live values.
    fake.preset("app", "senka", platform::StoredValue {});
    EXPECT_TRUE(fake::same_value(r.get("senka"), platform::StoredValue {}));
}

TEST_F(FakePlatformTest, AudioLinesAndTheEndOfTheNewestPlay)
{
    dev.audio.set_mix_with_others();
    dev.audio.set_volume(0.4);
    dev.audio.play_effect("se1");
    auto music = dev.audio.open_stream("bgm.mp3");
    int first_ended = 0, second_ended = 0;
    auto first = music->play(0, 1);
    // Only the older play gets a handler at first, which lets the next check show how end_music
    // passes over a play without one.
    first->set_end_handler([&] { ++first_ended; });
    auto second = music->play(1500.5, 9999);
    EXPECT_TRUE(fake.mixing_with_others());
    EXPECT_EQ(fake.volume(), 0.4);
    EXPECT_EQ(take(), (Lines { "volume 0.4", "sound se1", "music open bgm.mp3", "music play 0 1", "music play 1500.5 9999" }));

    // The newest play has no end handler, so the notice reaches the older one, once.
    EXPECT_TRUE(fake.end_music());
    // Nothing is left to notify: the first play has used its notice and the second still has no
    // handler.
    EXPECT_FALSE(fake.end_music());
    EXPECT_EQ(first_ended, 1);

    // Setting the handler before the stop matters: without it, end_music would return false for
    // lack of a handler and prove nothing about stopping.
    second->set_end_handler([&] { ++second_ended; });
    second->stop();
    EXPECT_FALSE(fake.end_music()); // a stopped play sends no notice
    EXPECT_EQ(second_ended, 0);

    // An end handler may let its own channel go.
    auto third = music->play(0, 1);
    // The handler is owned by the channel it releases, so end_music must not rely on the channel,
    // or on the channel's copy of the handler, once the call has begun.
    third->set_end_handler([&] { third.reset(); });
    EXPECT_TRUE(fake.end_music());
    EXPECT_EQ(third, nullptr);

    music.reset();
    // The stop and the dropped stream leave lines. The end notices leave none, nor does releasing
    // a channel whose play has already ended.
    EXPECT_EQ(take(), (Lines { "music stop", "music play 0 1", "music drop" }));
}

TEST_F(FakePlatformTest, WebViewsByPage)
{
    EXPECT_TRUE(dev.web_views.supported());
    fake.set_web_views_supported(false);
    EXPECT_FALSE(dev.web_views.supported());

    auto banner = dev.web_views.create();
    // Created but never loaded, to show that a view counts as open only after load; it also has no
    // page name when it is disposed of.
    auto unloaded = dev.web_views.create();
    EXPECT_TRUE(fake.open_views().empty());
    banner->load("http://www.example.com/ad/android/morvaletzu/ad.html?1700000000000", { 0, 860, 640, 100 });
    auto older = dev.web_views.create();
    older->load("http://www.example.com/ad/android/morvaletzu/cm1.html?1", { 20, 40.5, 600, 800 });
    auto newer = dev.web_views.create();
    // Shares the page name cm1.html with the view before it, as the query is not part of the name.
    // Lookups by page must then choose between two views.
    newer->load("http://www.example.com/ad/android/morvaletzu/cm1.html?2", { 0, 0, 10, 10 });
    // Four views exist, but the unloaded one is left out. The rest are listed in the order they
    // were loaded.
    EXPECT_EQ(fake.open_views().size(), 3u);
    EXPECT_EQ(fake.open_views()[0].page, "ad.html");

    std::vector<std::string> seen;
    banner->on_complete = [&] { seen.push_back("banner complete"); };
    older->on_complete = [&] { seen.push_back("older complete"); };
    newer->on_complete = [&] { seen.push_back("newer complete"); };
    newer->on_error = [&](const std::string&) { seen.push_back("newer error"); };
    newer->on_navigate = [&](const std::string& url) { return url.starts_with("http"); };
    // With two views on the same page the most recently loaded one gets the notice, so "older
    // complete" must not appear yet.
    EXPECT_TRUE(fake.web_complete("cm1.html"));
    EXPECT_TRUE(fake.web_complete("ad.html"));
    EXPECT_TRUE(fake.web_error("cm1.html", "no network"));
    EXPECT_FALSE(fake.web_complete("ad9.html"));
    EXPECT_EQ(seen, (Lines { "newer complete", "banner complete", "newer error" }));

    // The handler returns true for http addresses, which cancels the page's own navigation and
    // writes a cancel line. For about:blank it returns false and no line appears. web_navigate
    // returns true in both cases, so its result tells that a view was found, not what became of
    // the address.
    EXPECT_TRUE(fake.web_navigate("cm1.html", "https://example.org/x"));
    EXPECT_TRUE(fake.web_navigate("cm1.html", "about:blank"));
    EXPECT_TRUE(fake.web_navigate("ad.html", "https://example.org/y")); // no handler: let through
    banner->reload();
    // Once the newer view is gone, the same page name has to reach the older one.
    newer.reset();
    EXPECT_TRUE(fake.web_complete("cm1.html"));
    EXPECT_EQ(seen.back(), "older complete");

    // A view may let itself go from its own notice.
    older->on_complete = [&] { older.reset(); };
    EXPECT_TRUE(fake.web_complete("cm1.html"));
    EXPECT_EQ(older, nullptr);
    unloaded.reset();

    // The banner is still held here, so it has a reload line but no dispose line. The view without
    // a page is written as "-".
    EXPECT_EQ(take(),
        (Lines {
            "webview open ad.html http://www.example.com/ad/android/morvaletzu/ad.html?1700000000000 0 860 640 100",
            "webview open cm1.html http://www.example.com/ad/android/morvaletzu/cm1.html?1 20 40.5 600 800",
            "webview open cm1.html http://www.example.com/ad/android/morvaletzu/cm1.html?2 0 0 10 10",
            "webview cancel cm1.html https://example.org/x",
            "webview reload ad.html",
            "webview dispose cm1.html",
            "webview dispose cm1.html",
            "webview dispose -",
        }));
}

TEST(FakePlatformLifetime, WhatTheGameHoldsMayOutliveThePlatform)
{
    std::vector<std::string> lines;
    // The variable may share its name with the namespace, because a name in front of :: is looked
    // up among namespaces and types only.
    auto fake = std::make_unique<fake::Platform>();
    fake->set_sink([&](const std::string& line) { lines.push_back(line); });
    auto view = fake->device().web_views.create();
    view->load("http://h/ad.html", {});
    auto music = fake->device().audio.open_stream("bgm.mp3");
    auto channel = music->play(0, 1);
    // Drops the lines of the set-up, so that whatever is found at the end was written after the
    // platform went away.
    lines.clear();
    // From here the view, stream and channel have no platform behind them. Their calls and
    // destructors must do nothing, without reaching for the destroyed sink.
    fake.reset();
    channel->stop();
    view->reload();
    channel.reset();
    music.reset();
    view.reset();
    EXPECT_TRUE(lines.empty());
}

TEST(FakePage, FileNameOfTheAddressPath)
{
    struct Case {
        const char* url;
        const char* page;
    };
    // Query and fragment have to be cut before the last slash is sought: otherwise
    // "a.html?next=/b.html" would give "b.html". A bare host is not a page, while text without a
    // scheme is taken as a path.
    const Case cases[] = {
        { "http://h/ad/ios/morvaletzu/ad7.html?1700000000000", "ad7.html" },
        { "https://h:8080/review/morvaletzu/index.html#top", "index.html" },
        { "http://h", "" },
        { "http://h/", "" },
        { "privacy-policy.html", "privacy-policy.html" },
        { "http://h/a.html?next=/b.html", "a.html" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fake::Platform::page_of(c.url), c.page) << c.url;
}

TEST_F(FakePlatformTest, SharingReportsOnceToTheLastOpened)
{
    // Holds addresses, not copies, so that the test can tell that the caller's own picture reaches
    // the sink. They stay valid because both pictures outlive the calls.
    std::vector<const platform::Picture*> pictures;
    fake.set_picture_sink([&](const platform::Picture& p) { pictures.push_back(&p); });
    EXPECT_FALSE(dev.social.started());
    dev.social.start();
    EXPECT_TRUE(dev.social.started());
    EXPECT_TRUE(fake.social_started());

    // Three bytes per pixel: 512 * 512 * 3 makes 786432 bytes.
    platform::Picture card { 512, 512, std::vector<uint8_t>(512 * 512 * 3, 255) };
    platform::Picture shot { 640, 730, std::vector<uint8_t>(640 * 730 * 3, 255) };
    std::vector<std::string> results;
    dev.social.open_composer("一行目\n#モルバレット！ example.com", card,
        [&](platform::ShareResult) { results.push_back("composer"); });
    dev.social.open_share_sheet("タイトル", "本文", shot, [&](platform::ShareResult r) {
        results.push_back(r == platform::ShareResult::Cancelled ? "sheet cancelled" : "sheet other");
    });
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], &card);

    // The sheet was opened last, so it takes the result. The next call finds no one waiting,
    // although the composer never had an answer.
    EXPECT_TRUE(fake.share(platform::ShareResult::Cancelled));
    EXPECT_FALSE(fake.share(platform::ShareResult::Finished));
    EXPECT_EQ(results, (Lines { "sheet cancelled" }));
    // The line break in the text is written as a backslash and an n, which keeps one event on one
    // line.
    EXPECT_EQ(take(), (Lines { "composer 512x512 一行目\\n#モルバレット！ example.com", "sheet 640x730 タイトル | 本文" }));

    fake.set_social_supported(false);
    fake.set_composer_available(false);
    EXPECT_FALSE(dev.social.supported());
    EXPECT_FALSE(dev.social.composer_available());
}

TEST_F(FakePlatformTest, SystemClockRandomOpenerAndScreen)
{
    platform::System& sys = dev.system;
    EXPECT_EQ(sys.platform_name(), "Linux");
    fake.set_platform_name("iOS 17");
    EXPECT_EQ(sys.platform_name(), "iOS 17");
    fake.set_application_id("com.example.Test");
    EXPECT_EQ(sys.application_id(), "com.example.Test");

    EXPECT_EQ(sys.now_ms(), 1700000000000);
    // Two steps of 33.33 ms add up to 66.67, and now_ms cuts the fraction: 66, where rounding
    // would give 67.
    fake.advance_clock(1000.0 / 30);
    fake.advance_clock(1000.0 / 30);
    EXPECT_EQ(sys.now_ms(), 1700000000066); // whole milliseconds passed
    fake.set_clock(5);
    EXPECT_EQ(sys.now_ms(), 5);

    // Queued numbers are handed out first and in order; after them the platform's own generator
    // takes over.
    fake.queue_random({ 0.5, 0.25 });
    EXPECT_EQ(sys.random(), 0.5);
    EXPECT_EQ(sys.random(), 0.25);
    std::vector<double> drawn;
    for (int i = 0; i < 100; ++i) {
        double r = sys.random();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
        drawn.push_back(r);
    }
    // Another platform draws the same numbers after its queue.
    fake::Platform again;
    // This platform had no queue, yet its first number equals the first one drawn after the
    // other's queue, so queued draws must not advance the generator.
    for (double r : drawn)
        EXPECT_EQ(again.device().system.random(), r);

    EXPECT_EQ(dev.screen.visible_bounds().width, 640);
    fake.set_visible_bounds({ 750.5, 1334 });
    fake.set_resolution({ 1500, 2668 });
    fake.set_stage_size({ 640, 1136 });
    EXPECT_EQ(dev.screen.visible_bounds().width, 750.5);
    EXPECT_EQ(dev.screen.resolution().height, 2668);
    EXPECT_EQ(dev.screen.stage_size().height, 1136);

    sys.trace("composer finished!");
    // The address is written as given, with its space; an empty target is written as "-".
    dev.opener.open("https://example.com/a b", "_self");
    dev.opener.open("line://msg/text/x", "");
    EXPECT_EQ(take(), (Lines { "trace composer finished!", "open https://example.com/a b _self", "open line://msg/text/x -" }));
}

}

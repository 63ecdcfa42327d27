// The share windows: what their buttons do and what they report.

#include "WindowSupport.h"

#include "platform/desktop/DesktopSocial.h"
#include "platform/desktop/GioOpener.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using namespace testing_support;

namespace {

class SocialTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!start_gtk())
            FAIL() << no_display;
        social = std::make_unique<desktop::DesktopSocial>(opener, host, folder.path() / "Pictures");
        picture.width = 4;
        picture.height = 4;
        picture.rgb.assign(4 * 4 * 3, 200);
    }
    void TearDown() override
    {
        social.reset();
        run_until([] { return !g_main_context_pending(nullptr); }, 5000);
    }

    std::function<void(platform::ShareResult)> record()
    {
        return [this](platform::ShareResult r) { results.push_back(r); };
    }

    // The signal's handlers run before this returns, so a caller can check results on the next
    // line. A missing button ends only press, not the calling test.
    void press(const char* name)
    {
        GtkWidget* button = find_named(social->window(), name);
        ASSERT_NE(button, nullptr) << name;
        g_signal_emit_by_name(button, "clicked");
    }

    // A folder that does not exist sets ec, so the loop body is never entered and the count is 0.
    size_t saved_pictures() const
    {
        size_t n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder.path() / "Pictures", ec);
             !ec && it != std::filesystem::directory_iterator(); ++it)
            n += it->path().extension() == ".png" ? 1 : 0;
        return n;
    }

    TempFolder folder;
    desktop::Host host;
    std::vector<std::string> opened;
    desktop::GioOpener opener { [this](const std::string& url) { opened.push_back(url); } };
    std::unique_ptr<desktop::DesktopSocial> social;
    platform::Picture picture;
    std::vector<platform::ShareResult> results;
};

}

TEST_F(SocialTest, ComposerPostOpensTheWebComposerAndSavesThePicture)
{
    social->open_composer("生き伸びろ！ #モルバレット！", picture, record());
    ASSERT_NE(social->window(), nullptr);
    EXPECT_TRUE(results.empty());
    press("post");
    EXPECT_EQ(results, std::vector { platform::ShareResult::Finished });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], desktop::tweet_intent_url("生き伸びろ！ #モルバレット！"));
    // The web address carries the text alone; the picture ends up as one file in the folder.
    EXPECT_EQ(saved_pictures(), 1u);
    EXPECT_EQ(social->window(), nullptr);
}

TEST_F(SocialTest, ClosingWithoutUseIsCancelledOnce)
{
    struct Case {
        bool composer;
        const char* button; // null: the window is closed by the window manager
    };
    for (const Case c : { Case { true, "cancel" }, Case { true, nullptr }, Case { false, "close" },
             Case { false, nullptr } }) {
        SCOPED_TRACE(testing::Message() << (c.composer ? "composer " : "sheet ") << (c.button ? c.button : "closed"));
        results.clear();
        if (c.composer)
            social->open_composer("text", picture, record());
        else
            social->open_share_sheet("title", "text", picture, record());
        if (c.button)
            press(c.button);
        else
            gtk_window_close(GTK_WINDOW(social->window()));
        ASSERT_TRUE(run_until([&] { return !results.empty(); }));
        // The first result ends the wait above. Emptying the queue gives a second, late one the
        // chance to arrive and break the comparison with a one-element vector.
        run_until([] { return !g_main_context_pending(nullptr); }, 5000);
        EXPECT_EQ(results, std::vector { platform::ShareResult::Cancelled });
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(saved_pictures(), 0u);
}

TEST_F(SocialTest, ShareSheetCopiesAndSaves)
{
    social->open_share_sheet("モルバレット", "share text", picture, record());
    press("copy-text");
    // The read answers later through the main loop, and the optional tells "no answer yet" from an
    // empty text. A failed read stores an empty text, so the comparison fails without waiting for
    // the timeout.
    std::optional<std::string> clipboard;
    gdk_clipboard_read_text_async(gtk_widget_get_clipboard(social->window()), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
            *static_cast<std::optional<std::string>*>(data) = text ? text : "";
            g_free(text);
        },
        &clipboard);
    ASSERT_TRUE(run_until([&] { return clipboard.has_value(); }));
    EXPECT_EQ(*clipboard, "share text");
    press("save");
    EXPECT_EQ(saved_pictures(), 1u);
    EXPECT_TRUE(results.empty()) << "the sheet stays open for more";
    press("close");
    // A sheet that was used reports Finished on closing, where an unused one reports Cancelled,
    // and two uses still give one result.
    EXPECT_EQ(results, std::vector { platform::ShareResult::Finished });
}

TEST_F(SocialTest, SaveThatFailsReportsFailed)
{
    // A file where the folder should be.
    social = std::make_unique<desktop::DesktopSocial>(opener, host, folder.path() / "taken");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // save needs a folder at that path.
    std::ofstream(folder.path() / "taken") << "x";
    social->open_share_sheet("title", "text", picture, record());
    press("save");
    press("close");
    // Closing adds no Finished or Cancelled after the failure.
    EXPECT_EQ(results, std::vector { platform::ShareResult::Failed });
}

TEST_F(SocialTest, NewShareReplacesTheOpenOne)
{
    social->open_composer("first", picture, record());
    social->open_share_sheet("title", "second", picture, record());
    // No main loop runs between the two calls, so the first share is cancelled before
    // open_share_sheet returns. window() is then the sheet, and closing it adds the second result.
    EXPECT_EQ(results, std::vector { platform::ShareResult::Cancelled });
    press("close");
    EXPECT_EQ(results.size(), 2u);
}

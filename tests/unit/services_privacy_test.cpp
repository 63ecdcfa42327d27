// The privacy link: the page at the press, the pressed state until the
// finger lifts or leaves, and no sound.

#include "services_fixture.h"

namespace {

using services_test::ServicesFixture;

// Presses the title's privacy link and follows both its label and the addresses it opens. The
// tests call press(), release() and roll_out() separately, because the page opens at the press and
// a full click would hide which half did it.
class PrivacyTest : public ServicesFixture {
protected:
    void show()
    {
        launch();
        take();
    }
    engine::Clip& link() { return at("title.pBtn"); }
};

TEST_F(PrivacyTest, OpensAtThePressAndShowsOnUntilReleased)
{
    show();
    stage().press(link());
    EXPECT_EQ(take(), std::vector<std::string> { "open https://ads.test:8080/android/privacy-policy.html _self" });
    EXPECT_EQ(link().current_label(), "on");
    // The pressed state must hold while the finger is down, not play on to another frame.
    frames(3);
    EXPECT_EQ(link().state(), 2);
    stage().release(link());
    EXPECT_EQ(link().current_label(), "off");
    EXPECT_TRUE(take("open").empty());
    EXPECT_TRUE(take("sound").empty());

    // Pressed again, it opens again.
    stage().press(link());
    EXPECT_EQ(take("open").size(), 1u);
}

TEST_F(PrivacyTest, LeavingTheButtonReturnsItToOffWithoutAnotherOpen)
{
    platform.set_platform_name("iPhone iOS");
    show();
    stage().press(link());
    stage().roll_out(link());
    EXPECT_EQ(link().current_label(), "off");
    // The finger lifts after it has left the button, which must neither change the label nor open
    // the page again.
    stage().release(link());
    EXPECT_EQ(link().current_label(), "off");
    EXPECT_EQ(take(), std::vector<std::string> { "open https://ads.test:8080/apple/privacy-policy.html _self" });
    stage().press(link());
    stage().release(link());
    EXPECT_EQ(take("open").size(), 1u);
    EXPECT_EQ(link().current_label(), "off");
}

}

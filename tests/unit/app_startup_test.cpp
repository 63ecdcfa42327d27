// Start-up's device steps, which the transcript does not show: the audio
// mode and the start of the sharing service where the device has one.

#include "app_fixture.h"

namespace {

using app_test::AppFixture;

class AppStartUp : public AppFixture { };

TEST_F(AppStartUp, AudioModeAndSharingServiceAtStateFifteen)
{
    for (bool supported : { true, false }) {
        SCOPED_TRACE(supported);
        fake::Platform fresh;
        fresh.set_application_id(app_id);
        fresh.set_social_supported(supported);
        {
            game::Game g(*library, fresh.device(), settings);
            g.launch();
            for (int i = 0; i < 14; ++i)
                g.step_frame();
            EXPECT_FALSE(fresh.mixing_with_others());
            EXPECT_FALSE(fresh.social_started());
            g.step_frame();
            EXPECT_EQ(g.stage().root()->current_label(), "title");
            EXPECT_TRUE(fresh.mixing_with_others());
            EXPECT_EQ(fresh.social_started(), supported);
        }
    }
}

}

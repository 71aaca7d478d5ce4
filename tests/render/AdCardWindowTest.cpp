// The rewarded-ad offer in a real window, played through to the test ad card: the card
// covers the game, Close counts down, and what the player gets afterwards.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "RenderTestUtil.h"
#include "ads/AdScripts.h"
#include "app/GameClient.h"
#include "app/ScriptRunner.h"
#include "app/WindowScriptHost.h"
#include "platform/TestAdService.h"
#include "platform/UI.h"
#include "platform/desktop/Window.h"
#include "platform/text/Font.h"
#include "scenes/Scenes.h"

namespace hb {
namespace {

using test::Image;
using test::Rgb;

constexpr const char* kDeadEnd = test::kPlainDeadEnd;

class AdCardWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!test::HaveDisplay()) GTEST_SKIP() << "no display";
        engine_.SetBuildList(scenes::BuildList());
        UISystem::Install(engine_);
        // As in window play: a show puts up the card.
        engine_.testAds().showCard = true;
        WindowOptions wo;
        wo.width = 450;
        wo.height = 800;
        std::string error;
        ASSERT_TRUE(window_.Open(wo, &error)) << error;
        ASSERT_TRUE(font_.LoadDefault(&error)) << error;
    }

    int Run(const std::string& text, std::string* err) {
        GameClient client(engine_, &font_);
        WindowScriptHost host(window_, client);
        ScriptOptions so;
        UseTestAds(engine_, &so);
        std::istringstream script(text);
        std::ostringstream out, errs;
        const int rc = RunScript(engine_, script, so, out, errs, &host);
        *err = errs.str();
        return rc;
    }

    Engine engine_;
    Window window_;
    Font font_;
};

TEST_F(AdCardWindowTest, CloseAfterTheCountdownClearsFivePiecesAndPlayGoesOn) {
    const std::string loading = test::ShotPath("hexbloom-ad-offer-loading.png");
    const std::string ready = test::ShotPath("hexbloom-ad-offer-ready.png");
    const std::string card = test::ShotPath("hexbloom-ad-card.png");
    const std::string closable = test::ShotPath("hexbloom-ad-card-close.png");
    const std::string after = test::ShotPath("hexbloom-ad-rewarded.png");
    std::string err;
    const int rc = Run(std::string(kDeadEnd) + "frames 6\n" +
                           "expect /hud/panels/adPanel true\n"
                           "expect /hud/texts/adText \"CLEAR 5 HEX\"\n"
                           "screenshot " +
                           loading +
                           "\n"
                           "wait 0.6\n"
                           "screenshot " +
                           ready +
                           "\n"
                           "click ShowAdButton\n"
                           "frames 2\n"
                           "screenshot " +
                           card +
                           "\n"
                           // The card is modal: a press on the offer's restart button
                           // underneath it reaches nothing.
                           "click AdRestartButton\n"
                           "frames 1\n"
                           "expect /hud/panels/adPanel true\n"
                           "expect /game/pieceCount 12\n"
                           "wait 5.1\n"
                           "screenshot " +
                           closable +
                           "\n"
                           "click TestAdClose\n"
                           "frames 2\n"
                           "expect /ads/rewards 1\n"
                           "expect /hud/panels/adPanel false\n"
                           "expect /hud/blocks 10\n"
                           "settle\n"
                           "expect /game/pieceCount 7\n"
                           "expect /game/flags/gameOver false\n"
                           "screenshot " +
                           after + "\n",
                       &err);
    ASSERT_EQ(rc, 0) << err;

    // The card fills the picture with its own colour, in the middle and at the bottom
    // edge, where the game's board would otherwise show.
    Image img;
    ASSERT_TRUE(img.Load(card));
    const Rgb cardColour{18, 77, 84};
    EXPECT_LE(img.At(img.width / 2, img.height * 3 / 4).MaxDiff(cardColour), 3);
    EXPECT_LE(img.At(4, img.height - 4).MaxDiff(cardColour), 3);
}

TEST_F(AdCardWindowTest, SkipLeavesTheOfferUpWithItsButtonOff) {
    const std::string skipped = test::ShotPath("hexbloom-ad-skipped.png");
    std::string err;
    const int rc = Run(std::string(kDeadEnd) +
                           "wait 0.6\n"
                           "click ShowAdButton\n"
                           "frames 2\n"
                           "click TestAdSkip\n"
                           "frames 2\n"
                           "expect /ads/rewards 0\n"
                           "expect /hud/panels/adPanel true\n"
                           "expect /game/pieceCount 12\n"
                           "expect /game/flags/gameOver true\n"
                           "screenshot " +
                           skipped + "\n",
                       &err);
    ASSERT_EQ(rc, 0) << err;
    // The card has gone: the offer's card colour is back in the middle of the picture.
    Image img;
    ASSERT_TRUE(img.Load(skipped));
    EXPECT_GT(img.At(img.width / 2, img.height * 3 / 4).MaxDiff(Rgb{18, 77, 84}), 12);
}

}  // namespace
}  // namespace hb

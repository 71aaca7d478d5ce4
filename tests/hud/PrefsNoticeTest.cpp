// The preference store's notice at the foot of the game scene, with the real file store.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "scenes/Scenes.h"

namespace hb {
namespace {

namespace fs = std::filesystem;

// Uses the real scenes and a real preference file in a folder of its own, because the notices
// depend on what the file system allows.
class PrefsNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "/prefsnotice-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine_.SetBuildList(scenes::BuildList());
        UISystem::Install(engine_);
        engine_.SetFixedStep(1.0 / 60.0);
    }
    void TearDown() override {
        // The members are destroyed in reverse order, the store before the engine, so the engine
        // has to let go of its pointer first.
        engine_.SetPrefs(nullptr);
        std::error_code ec;
        // Owner rights are given back before the removal, and the error code keeps a failed
        // cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    void Play(const std::string& path, int frames) {
        std::string notice;
        store_ = FilePrefStore::Open(path, &notice);
        // The store must be in place before the scene loads, because scene start already reads and
        // writes preferences.
        engine_.SetPrefs(store_.get());
        engine_.LoadSceneNow(scenes::kSampleScene);
        Frames(frames);
    }
    // At the fixed step of 1/60 second, 60 frames are one second of play.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.FrameFixed(RawInput{});
    }
    // The notice as the player sees it: "" while its panel is hidden.
    std::string Shown() {
        GameObject* panel = engine_.activeScene()->Find("PrefsNoticePanel");
        GameObject* label = engine_.activeScene()->Find("PrefsNoticeText");
        if (!panel || !label || !panel->activeInHierarchy()) return "";
        return label->GetComponent<Text>()->text;
    }

    Engine engine_;
    std::unique_ptr<FilePrefStore> store_;
    std::string dir_;
};

// The folder is empty, so a missing file, as on a first run, must not raise a notice.
TEST_F(PrefsNoticeTest, NothingToSayShowsNothing) {
    Play(dir_ + "/prefs.json", 3);
    EXPECT_EQ(Shown(), "");
}

TEST_F(PrefsNoticeTest, AFailedSaveShowsUntilASaveWorks) {
    const std::string path = dir_ + "/prefs.json";
    std::ofstream(path) << R"({"ints":{"HighScore0":5}})";
    chmod(path.c_str(), 0444);
    // The scene's first start writes the audio switches: that save fails.
    Play(path, 3);
    EXPECT_EQ(Shown(), "best scores can't be saved: prefs.json is read-only");
    chmod(path.c_str(), 0644);
    // The new value leads to another save, which can now succeed. One frame later the notice is
    // gone.
    store_->SetInt("HighScore0", 6);
    Frames(1);
    EXPECT_EQ(Shown(), "");
}

// 20 seconds is well past the 13 after which the notice of a damaged file has gone, so this one
// does not time out.
TEST_F(PrefsNoticeTest, APathThatIsNoFileShowsForTheWholeRun) {
    fs::create_directory(dir_ + "/prefs.json");
    Play(dir_ + "/prefs.json", 3);
    EXPECT_EQ(Shown(), "best scores can't be saved: prefs.json is a folder");
    Frames(60 * 20);
    EXPECT_EQ(Shown(), "best scores can't be saved: prefs.json is a folder");
}

TEST_F(PrefsNoticeTest, ADamagedFileIsToldAtTheStartOfTheRun) {
    const std::string path = dir_ + "/prefs.json";
    std::ofstream(path) << "{not json";
    Play(path, 3);
    EXPECT_EQ(Shown(), "Damaged settings file kept as prefs.json.corrupt; started afresh.");
    // News, not a lasting problem: it goes after the first moments of play.
    Frames(60 * 13);
    EXPECT_EQ(Shown(), "");
}

}  // namespace
}  // namespace hb

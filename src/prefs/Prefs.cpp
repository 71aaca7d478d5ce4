/*
 * Reads and writes go straight to PlayerPrefs under the header's keys; nothing is cached here, and
 * the default given to a getter is what an absent key reads as.
 */
#include "prefs/Prefs.h"

#include "platform/Services.h"

namespace hb::prefs {

std::string HighScoreKey(int mode) { return kHighScorePrefix + std::to_string(mode); }

int LevelSelected() { return PlayerPrefs::GetInt(kLevelSelected, 0); }
// Setting the key ends an override of it (see PrefStore::OverrideInt).
void SetLevelSelected(int mode) { PlayerPrefs::SetInt(kLevelSelected, mode); }
void OverrideLevelSelected(int mode) { PlayerPrefs::OverrideInt(kLevelSelected, mode); }

bool HasHighScore(int mode) { return PlayerPrefs::HasKey(HighScoreKey(mode)); }
// A stored score of 0 and no score at all both read 0; HasHighScore tells them apart.
int HighScore(int mode) { return PlayerPrefs::GetInt(HighScoreKey(mode), 0); }
void SetHighScore(int mode, int score) { PlayerPrefs::SetInt(HighScoreKey(mode), score); }

bool HasMusicSwitch() { return PlayerPrefs::HasKey(kMusicSwitch); }
std::string MusicSwitch() { return PlayerPrefs::GetString(kMusicSwitch, ""); }
void SetMusicSwitch(const std::string& value) { PlayerPrefs::SetString(kMusicSwitch, value); }
std::string SoundsSwitch() { return PlayerPrefs::GetString(kSoundsSwitch, ""); }
void SetSoundsSwitch(const std::string& value) { PlayerPrefs::SetString(kSoundsSwitch, value); }

bool MotionOn() {
    // The match is exact, so an absent key, "true" or even "False" leaves motion on.
    return PlayerPrefs::GetString(kMotionSwitch, "") != "false";
}

}  // namespace hb::prefs

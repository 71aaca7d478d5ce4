// The keys the game keeps between launches, and typed access to them.
//   LevelSelected   int     the mode chosen in the menu (0..9); absent reads 0
//   HighScore<N>    int     best score of mode N (the LevelSelected value in decimal); two
//                           copies of the game saving at once keep the larger one
//                           (see IsBestScoreKey in platform/PrefStore.h)
//   MusicSwitch     string  "true" / "false"; absent reads ""
//   SoundsSwitch    string  "true" / "false"; absent reads ""
//   MotionSwitch    string  "true" / "false": whether effects move; absent reads "" (they do)
#pragma once

#include <string>

namespace hb::prefs {

inline constexpr const char* kLevelSelected = "LevelSelected";
inline constexpr const char* kMusicSwitch = "MusicSwitch";
inline constexpr const char* kSoundsSwitch = "SoundsSwitch";
inline constexpr const char* kHighScorePrefix = "HighScore";
inline constexpr const char* kMotionTag = "Motion";  // the switch's tag: key MotionSwitch
inline constexpr const char* kMotionSwitch = "MotionSwitch";

// "HighScore" + the mode number in decimal, without leading zeros (HighScore7, HighScore-1).
std::string HighScoreKey(int mode);

// The mode the game scene starts in: the stored choice, or the one a shortcut (--level) set
// for this run.
int LevelSelected();
// The menu's confirm: stores the choice and ends any shortcut's override.
void SetLevelSelected(int mode);
// A shortcut into a game: every game scene of this run (start, restart, the best-score key)
// uses `mode`, and nothing is written, until the menu confirms a choice.
void OverrideLevelSelected(int mode);

bool HasHighScore(int mode);
int HighScore(int mode);
void SetHighScore(int mode, int score);

bool HasMusicSwitch();
std::string MusicSwitch();
void SetMusicSwitch(const std::string& value);
std::string SoundsSwitch();
void SetSoundsSwitch(const std::string& value);
// Whether the board's effects move (shards, wobble, rising points, the swirl, the breathing
// outline); off only when the switch stored "false".
bool MotionOn();

}  // namespace hb::prefs

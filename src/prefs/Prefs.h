// The keys the game keeps between launches, and typed access to them.
//   LevelSelected   int     the mode chosen in the menu (0..9); absent reads 0
//   HighScore<N>    int     best score of mode N (the LevelSelected value in decimal)
//   MusicSwitch     string  "true" / "false"; absent reads ""
//   SoundsSwitch    string  "true" / "false"; absent reads ""
#pragma once

#include <string>

namespace hb::prefs {

inline constexpr const char* kLevelSelected = "LevelSelected";
inline constexpr const char* kMusicSwitch = "MusicSwitch";
inline constexpr const char* kSoundsSwitch = "SoundsSwitch";
inline constexpr const char* kHighScorePrefix = "HighScore";

// "HighScore" + the mode number in decimal, without leading zeros (HighScore7, HighScore-1).
std::string HighScoreKey(int mode);

int LevelSelected();
void SetLevelSelected(int mode);

bool HasHighScore(int mode);
int HighScore(int mode);
void SetHighScore(int mode, int score);

bool HasMusicSwitch();
std::string MusicSwitch();
void SetMusicSwitch(const std::string& value);
std::string SoundsSwitch();
void SetSoundsSwitch(const std::string& value);

}  // namespace hb::prefs

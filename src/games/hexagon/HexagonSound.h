#pragma once
// Music and effects of the hexagon and colour squares games, behind the sound switch all casual
// games share (TetrisConfig's sound state).
#include <string>

namespace hexagonsound {

bool soundOn();
void setSoundOn(bool on);
// Starts the file looping when `on`.
void PlayBackgroundMusic(bool on, const std::string& file);
void StopBackgroundMusic(bool on, const std::string& file);
// Plays an effect when `on`.
void PlayEffect(bool on, const std::string& file);
// The same, with the shared switch.
inline void PlayEffect(const std::string& file) { PlayEffect(soundOn(), file); }

inline constexpr const char* kMusic = "sound/m_game_bg.mp3";

}  // namespace hexagonsound

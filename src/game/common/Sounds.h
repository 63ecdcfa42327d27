#pragma once
// The game's effect sounds, by their asset names. Their numbers skip from 6 to
// 8; there is no se7.

namespace game::sounds {

inline constexpr const char* click = "se1";
inline constexpr const char* item_used = "se2";
inline constexpr const char* fled = "se3";
inline constexpr const char* healed = "se4";
inline constexpr const char* won = "se5";
inline constexpr const char* run_over = "se6";
inline constexpr const char* refused = "se8";

// The background music, opened as a stream relative to the game's folder.
inline constexpr const char* music_file = "bgm.mp3";

}

#pragma once
// The keys of the saved-settings store: the game's only persistent state.
// Spelled exactly as stored, misspellings included ("RewardWacthed",
// "firestTimeUser"); "secondTime" and "secondtime" are two keys. Each key is
// always read and written with the one type noted here.
#include <string>

namespace at::keys {

// ---- progress and money ----
inline constexpr const char* coins = "coins";                        // int
inline constexpr const char* levelsCleared = "levelsCleared";        // int, highest unlocked level (from 1)
inline constexpr const char* levelsClearedDog = "levelsClearedDog";  // int
inline constexpr const char* levelsClearedParking = "levelsClearedParking";  // int
inline constexpr const char* levelsClearedStunt = "levelsClearedStunt";      // int
inline constexpr const char* levelsClearedCarWash = "levelsClearedCarWash";  // int
inline constexpr const char* CurrentLevel = "CurrentLevel";            // int, level being played (from 1)
inline constexpr const char* CurrentLevelIndex = "CurrentLevelIndex";  // int, scene number
inline constexpr const char* Mode = "Mode";                            // int, 1..4
inline constexpr const char* levelnoopen = "levelnoopen";              // int
inline constexpr const char* levelmode = "levelmode";                  // int
inline constexpr const char* levelUnlockedpro = "levelUnlockedpro";    // int
inline constexpr const char* levelUnlockedamt = "levelUnlockedamt";    // int

// ---- garage ----
inline constexpr const char* SelectedTruck = "SelectedTruck";      // int
inline constexpr const char* SelectedTrailer = "SelectedTrailer";  // int
// Ownership flags by index, in plain decimal: "truk10", never "truk010".
inline std::string truk(int index) { return "truk" + std::to_string(index); }
inline std::string trailer(int index) { return "trailer" + std::to_string(index); }
inline std::string car(int index) { return "car" + std::to_string(index); }

// ---- settings ----
inline constexpr const char* music = "music";                      // float 0..1
inline constexpr const char* sound = "sound";                      // float 0..1, the master volume
inline constexpr const char* Controls = "Controls";                // int: 1 wheel, 2 buttons, 3 tilt
inline constexpr const char* Control = "Control";                  // string
inline constexpr const char* graphics = "graphics";                // int
inline constexpr const char* PoliceSiren = "PoliceSiren";          // int flag
inline constexpr const char* SelectedVehicle = "SelectedVehicle";  // int

// ---- first run and flow ----
inline constexpr const char* firstTime = "firstTime";            // int flag
inline constexpr const char* secondTime = "secondTime";          // int flag (presence tested)
inline constexpr const char* secondtime = "secondtime";          // int flag
inline constexpr const char* firestTimeUser = "firestTimeUser";  // int
inline constexpr const char* rateUs = "rateUs";                  // int flag
inline constexpr const char* SkipPressed = "SkipPressed";        // int flag
inline constexpr const char* SkipCutScene = "SkipCutScene";      // int flag
inline constexpr const char* CameFromMenu = "CameFromMenu";      // int flag

// ---- advert bookkeeping ----
inline constexpr const char* PServicesDB = "PServicesDB";              // int flag: no adverts at all
inline constexpr const char* LowerDvc = "LowerDvc";                    // int: rewarded only for 0 or 2
inline constexpr const char* AdScreenShow = "AdScreenShow";            // int flag
inline constexpr const char* LvlFailedAdCallDB = "LvlFailedAdCallDB";  // int flag
inline constexpr const char* PauseAdCallDB = "PauseAdCallDB";          // int flag
inline constexpr const char* RewardWacthed = "RewardWacthed";          // int 0, 1 or 2
inline constexpr const char* PocketCash = "PocketCash";                // int

// ---- runner mini-game ----
// Most of these names are settings of the runner's components; the names
// here are their defaults.
inline constexpr const char* Money = "Money";  // int, runner money (absent: 0)
inline constexpr const char* CurrentPlayer =
    "CurrentPlayer";  // int, runner vehicle (absent: the scene's own)
inline constexpr const char* Van1Unlock =
    "Van1Unlock";  // int flag, shop item bought (absent: the item's lock state)
inline constexpr const char* TimesOfDay = "TimesOfDay";  // int, next scenery set (absent: the switcher's own)
inline constexpr const char* SoundVolume =
    "SoundVolume";  // float, runner sound 1 on / 0 off (absent: the volume)
// Best runner score of a scene (int, absent: 0): the scene's name + "_HighScore".
inline std::string highScore(const std::string& sceneName) { return sceneName + "_HighScore"; }

// ---- display (the settings screen; the window applies them at launch) ----
inline constexpr const char* fullscreen = "fullscreen";  // int flag (absent: windowed)
inline constexpr const char* windowSize = "windowSize";  // string "WIDTHxHEIGHT" (absent: the default window)

}  // namespace at::keys

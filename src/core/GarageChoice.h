#pragma once
// The garage truck chosen during this run of the game. The menu sets it when
// the player takes a truck over to the trailer screen, and the gameplay
// scene's vehicle switcher spawns that truck; it outlives the scenes, as the
// game does. Scenes and scripts know it as mainMenuController.selectedTruck.
namespace at::garage {

inline int selectedTruck = 0;

}  // namespace at::garage

#pragma once
// A dog level built in code: its controller with the dialogues, the loading
// screen, the icons and the sound sources, in scene 4 ("Dog1") of a small
// build list of empty scenes, stepped in 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modes/dog/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Plugin.h"
#include "platform/engine/SceneSource.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "shared/SavedKeys.h"
#include "support/CodeLevel.h"
#include "support/CodeScenes.h"
#include "support/Frames.h"

namespace dogtest {

using testsupport::kFrame;

// Scenes 0..5, each one marker object: 0 the start scene, 3 the park, 4 and 5 two dog levels.
class EmptyScenes : public testsupport::CodeScenes {
 public:
  EmptyScenes() : CodeScenes({"Welcome", "Transport", "MainMenu", "DogPark", "Dog1", "Dog2"}, "Marker") {}
};

struct DogLevel : testsupport::CodeLevel {
  using G = at::GameManager;

  explicit DogLevel(int scene = 4) : CodeLevel(std::make_shared<EmptyScenes>(), scene) {}

  // The controller with its dialogues and icons; `configure` runs before its
  // creation step (so `load`, the messages and the timers take effect).
  G& build(const std::function<void(G&)>& configure = {}) {
    hud = &object("HUD", nullptr, true);
    auto& obj = object("Level");
    music = &obj.addComponent<at::AudioSource>();
    music->setClip(at::AudioClip("music_dog"));
    auto& clickObj = object("Click", &obj, true);
    click = &clickObj.addComponent<at::AudioSource>();
    gm = &obj.addComponent<G>();
    gm->_skipTimer = 8;
    gm->InstructionPanel.reset(&object("Instructions", hud, true));
    gm->touchControlsRig.reset(&object("Controls", hud));
    gm->pauseDialogue.reset(&object("PausePanel", hud));
    gm->levelClearDialogue.reset(&object("LevelClearPanel", hud));
    gm->gameOverDialogue.reset(&object("GameOverPanel", hud));
    gm->loadingScreen.reset(&object("Loading", hud));
    gm->loadingPaneltext.reset(&object("LoadingText", hud, true).addComponent<at::Text>());
    gm->imageToFill.reset(&object("Fill", hud, true).addComponent<at::Image>());
    for (const char* n : {"MusicOff", "MusicOn"}) gm->musicOnOff.emplace_back(&object(n, hud));
    for (const char* n : {"SoundOff", "SoundOn"}) gm->soundOnOff.emplace_back(&object(n, hud));
    gm->buttonClickSource.reset(click);
    gm->buttonClikSound = at::AudioClip("click");
    gm->barkingSound = at::AudioClip("bark");
    gm->startLevelMessage = {"Waking the dog...", "Sniffing out the way..."};
    gm->nextLevelMessage = {"On to the next walk..."};
    if (configure) configure(*gm);
    obj.setActive(true);
    return *gm;
  }

  // Built and past its first frame (the start step has run), the loading
  // screen lifted as the level's own loading-screen component would.
  G& started(const std::function<void(G&)>& configure = {}) {
    build(configure);
    frames(1);
    gm->loadingScreen->setActive(false);
    return *gm;
  }

  bool clicked() const { return click->isSounding(); }
  // The scene a pending or finished replacing load leads to, after a frame.
  int sceneAfterAFrame() {
    frames(1);
    return engine.activeSceneIndex();
  }

  at::GameObject* hud = nullptr;
  at::AudioSource* music = nullptr;
  at::AudioSource* click = nullptr;
  G* gm = nullptr;
};

class DogLevelTest : public ::testing::Test, public DogLevel {
 protected:
  explicit DogLevelTest(int scene = 4) : DogLevel(scene) {}
};

}  // namespace dogtest

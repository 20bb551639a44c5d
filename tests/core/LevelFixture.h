#pragma once
// A transport level built in code: the level controller with its panels,
// labels, sliders and marks, in scene 1 of a small build list of empty
// scenes, stepped in 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameControllerNEW.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Plugin.h"
#include "platform/engine/SceneSource.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "shared/SavedKeys.h"
#include "support/CodeLevel.h"
#include "support/CodeScenes.h"
#include "support/Frames.h"

namespace coretest {

using testsupport::kFrame;

// Scenes 0..3 ("Welcome", "Transport", "Menu", "Desert"), each one marker object.
class EmptyScenes : public testsupport::CodeScenes {
 public:
  EmptyScenes() : CodeScenes({"Welcome", "Transport", "Menu", "Desert"}, "Marker") {}
};

class LevelTest : public ::testing::Test, protected testsupport::CodeLevel {
 protected:
  using G = at::GameControllerNEW;
  using State = G::GameState;

  LevelTest() : CodeLevel(std::make_shared<EmptyScenes>(), 1) {}

  at::Text& label(const std::string& name) {
    auto& o = object(name, hud, true);
    return o.addComponent<at::Text>();
  }

  // The controller with every panel and label; `configure` runs before its
  // creation step (so `load`, messages and the skip timer take effect).
  G& build(const std::function<void(G&)>& configure = {}) {
    hud = &object("HUD", nullptr, true);
    auto& obj = object("GameController");
    music = &obj.addComponent<at::AudioSource>();
    music->setClip(at::AudioClip(at::clips::names().front()));
    gc = &obj.addComponent<G>();
    gc->_skipTimer = 5;
    gc->pauseDialogue.reset(&object("PausePanel", hud));
    gc->gameOverDialogue.reset(&object("GameOverPanel", hud));
    gc->levelClearDialogue.reset(&object("LevelClearPanel", hud));
    gc->loadingScreen.reset(&object("Loading", hud));
    gc->InstructionsPanel.reset(&object("Instructions", hud, true));
    auto& gamePlay = object("GamePlay", hud);
    object("Speedo", &gamePlay, true);
    object("CraneHint", &gamePlay, true);
    gc->GamePlayPanel.reset(&gamePlay);
    gc->controlDialogue.reset(&object("ControlDialog", hud));
    gc->Minimap.reset(&object("Minimap", hud, true));
    gc->InitialCamera.reset(&object("InitialCamera", nullptr, true));
    gc->FinalCamera.reset(&object("FinalCamera"));
    gc->gameTime.reset(&label("Time"));
    gc->levelClearTime.reset(&label("ClearTime"));
    gc->gameOverTime.reset(&label("OverTime"));
    gc->levelClearScore.reset(&label("ClearScore"));
    gc->gameOverScore.reset(&label("OverScore"));
    gc->MusicPercent.reset(&label("MusicPercent"));
    gc->SoundPercent.reset(&label("SoundPercent"));
    gc->currentLevelText.reset(&label("Level"));
    gc->HitsText.reset(&label("Hits"));
    gc->loadingPaneltext.reset(&label("LoadingText"));
    gc->musicSlider.reset(&object("MusicSlider", hud, true).addComponent<at::Slider>());
    gc->soundSlider.reset(&object("SoundSlider", hud, true).addComponent<at::Slider>());
    for (int i = 0; i < 3; ++i)
      gc->selectedControlimage.emplace_back(&object("Scheme" + std::to_string(i + 1), hud));
    for (const char* n : {"MusicOff", "MusicOn"}) gc->musicOnOff.emplace_back(&object(n, hud));
    for (const char* n : {"SoundOff", "SoundOn"}) gc->soundOnOff.emplace_back(&object(n, hud));
    if (configure) configure(*gc);
    obj.setActive(true);
    return *gc;
  }

  // The level loaded afresh with a new controller (a level clears once).
  G& freshLevel(const std::function<void(G&)>& configure = {}) {
    engine.loadSceneNow(1);
    build(configure);
    frames(1);
    return *gc;
  }

  // Builds, starts and skips the opening: the level is in play.
  G& playing(const std::function<void(G&)>& configure = {}) {
    build(configure);
    frames(1);
    gc->presentLevelTimer = 150;
    gc->SkipPressed();
    return *gc;
  }

  static std::string text(const at::Ref<at::Text>& t) { return t ? t->text : std::string("<none>"); }

  at::GameObject* hud = nullptr;
  at::AudioSource* music = nullptr;
  G* gc = nullptr;
};

}  // namespace coretest

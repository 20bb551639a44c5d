#pragma once
// The start scene's controller: types the company line and the welcome
// message, rotates the loading messages, then adds the main menu scene on top
// and lifts the start scene's loading panel three seconds later.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"

namespace at {

class firstLevel : public Component {
  AT_COMPONENT(firstLevel, Component)
 public:
  static void describe(Type<firstLevel>& t);

  // The welcome message typed after the first text.
  static const char* const kWelcomeMessage;
  // Seconds per character of the first text (with a key click) and of the welcome message.
  static constexpr double kFirstTextStep = 0.09;
  static constexpr double kMessageStep = 0.015;

  Ref<Text> Companytext;
  Ref<Text> Message;
  int mainMenuNumber = 2;
  Ref<GameObject> loadingPanel;
  Ref<Text> loadingPaneltext;
  std::vector<std::string> displayLoadingPanelMessage;
  int loadingPanelMessageCounter = 0;
  Ref<AudioSource> typing;
  AudioClip taktak;
  Ref<GameObject> loadingCircle;

  void onEnable() override;
  void start() override;

  Task showIns(std::string message);
  Task showNext(std::string message);
  void LoadingPanelMessagefunc();
  void activateNextScene();
  void disableLoadingPanel();
  // A click or a key on the welcome: the texts complete at once and the menu
  // comes up now instead of after the typing and the loading messages.
  void skipWelcome();

 private:
  bool menuAdded_ = false;
};

}  // namespace at

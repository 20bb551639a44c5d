#pragma once
// The main menu: landing, settings, mode selection, the truck and trailer
// garage, the four level grids and the loading screen of a gameplay scene.
// It writes the first-run defaults of the whole game and the player's
// choices into the saved-settings store, then loads the gameplay scene.
//
// Every menu button is wired in the scene to one of the operations below
// with a fixed argument; the controller never asks which button was pressed.
#include <string>
#include <vector>

#include "ads/AdvertRequests.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

namespace at {

class mainMenuController : public Component, public ads::RewardButtons {
  AT_COMPONENT(mainMenuController, Component)
 public:
  static void describe(Type<mainMenuController>& t);

  // ---- screens and settings ----
  Ref<GameObject> landingPanel;
  Ref<GameObject> settingPanel;
  Ref<GameObject> ModeSelectionPanel;
  Ref<GameObject> levelSelectionPanel;
  Ref<GameObject> TruckSelectionPanel;
  Ref<GameObject> TrailerSelectionPanel;
  Ref<GameObject> loadingPanel;
  Ref<GameObject> NoInternetPanel;
  std::vector<Ref<Text>> CoinText;
  std::vector<Ref<Button>> Getreward;
  std::string rateUs;
  std::string moreGames;
  std::string privacy;
  Ref<Slider> musicSlider;
  Ref<Slider> soundSlider;
  Ref<Text> MusicPercent;
  Ref<Text> SoundPercent;
  Ref<GameObject> BtnSelect;
  Ref<GameObject> SteerSelect;
  Ref<GameObject> TiltSelect;
  Ref<AudioSource> buttonClickSource;
  Ref<AudioSource> bgMusic;
  Ref<AudioSource> bgSiren;
  AudioClip buttonClickClip;
  std::vector<Ref<GameObject>> levelLocks;
  std::vector<Ref<GameObject>> SecondLevelLocks;
  std::vector<Ref<GameObject>> ThirdLevelLocks;
  std::vector<Ref<GameObject>> FourthLevelLocks;
  Ref<GameObject> normalLevelsPanel;
  Ref<GameObject> SecondLevelsPanel;
  Ref<GameObject> ThirdLevelsPanel;
  Ref<GameObject> FourthLevelsPanel;
  Ref<GameObject> SecondModeLockImage;
  Ref<GameObject> ThirdModeLockImage;
  Ref<GameObject> FourthModeLockImage;
  int loadingPanelMessageCounter = 0;
  std::vector<std::string> displayLoadingPanelMessage;
  Ref<Text> loadingPanelText;
  // The live menu controller, set when one is created.
  static Ref<mainMenuController> _instance;
  Ref<GameObject> FirstModeHover;
  Ref<GameObject> SecondModeHover;
  Ref<GameObject> ThirdModeHover;
  Ref<GameObject> FourthModeHover;
  Ref<Scrollbar> CareerSlider;
  Ref<Scrollbar> ParkingSlider;

  // ---- garage ----
  Ref<GameObject> TrucksParent;
  std::vector<Ref<GameObject>> Trucks;
  std::vector<int> TruckPrices;
  Ref<Image> PowerImage;
  Ref<Image> SpeedImage;
  Ref<Image> SteerImage;
  Ref<Image> EngineImage;
  Ref<GameObject> cashPanel;
  Ref<Text> PriceOfvehicle;
  Ref<GameObject> BuyButton;
  int VehicleIndex = 0;
  // The truck taken over to the trailer screen; kept for the whole run of the
  // application (core/GarageChoice.h, which the transport scene reads).
  static int& selectedTruck;
  Ref<Text> textTruckName;
  Ref<GameObject> TrailerParent;
  std::vector<Ref<GameObject>> Trailers;
  std::vector<int> TrailerPrices;
  Ref<GameObject> NotEnoughCashPanel;
  Ref<Text> PriceOfTrailer;
  Ref<GameObject> BuyTrailerButton;
  int TrailerIndex = 0;
  AudioClip purchaseSound;
  // Fired after a truck or trailer is bought, and after a watched advert's
  // coins are paid (the menu's coin bursts play on them).
  SceneEvent onPurchase;
  SceneEvent onRewardPaid;

  // ---- fixed values ----
  static constexpr int kCareerLevels = 15;   // the career grid's scroll range
  static constexpr int kParkingLevels = 50;  // the third grid's scroll range
  static constexpr int kFirstCoins = 1000;
  static constexpr double kRewardLock = 3;  // seconds the reward buttons stay locked
  static constexpr const char* kUnlocked = "UNLOCKED";

  // ---- lifecycle ----
  void awake() override;
  void start() override;

  // ---- landing and settings ----
  void landingPanelFunction(int value);
  void playbutton();
  void initializeSettingPanel();
  void settingPanelFunction(int value);
  void ChangePercentValue();
  void SetCarControls(int i);
  void toggleButtons(bool buttons, bool steering, bool tilt);
  // A volume 0..1 as its whole percentage ("50%"), halves to the even neighbour.
  static std::string percentText(float volume);

  // ---- modes and level grids ----
  void modeSelectionFunction(int value);
  Task modebutton(int value);
  void ModeHighlightCheck();
  void checkModeStatus();
  void initializeLevelsPanel();
  void initializeSecondLevelsPanel();
  void initializeThirdLevelsPanel();
  void initializeFourthLevelsPanel();
  void playLevelsSliderAnimation(int levelsCleared, int totalLevels, Scrollbar* slider);
  void backFromLevelSelection();
  void showFreeRoamLockMessage();
  void showFreeRoamLockMessageParking();

  // ---- starting a level ----
  void selectedLevelCarrier(int value);
  void playButton();
  void LoadingPanelMessagefunc();
  // Covers the level screen with the loading screen and starts its messages
  // (the first step of every level start).
  void showLoadingScreen();

  // ---- coins, adverts, device ----
  void RewardCoins();
  void CallActivateRewardButton() override;
  void RewardBtnsActivated();
  void CheckCoins();
  void IncrementCoins(int value);
  bool InternetStatus() const;
  void showbannerhere();
  void buttonClick();
  void ExitGame();

  // ---- garage ----
  void IncrementTruck(int value);
  void setTruckProperties(int value);
  void BuyThisTruck();
  void CallTrailerSelection();
  void IncrementTrailer(int value);
  void SetTrailerProperties(int value);
  void BuyThisTrailer();
  void selectTruckandTrailer();

 private:
  void openLink(const std::string& url, const char* field);
  void unlockEntries(std::vector<Ref<GameObject>>& locks, long long count);
  void showOnly(std::vector<Ref<GameObject>>& models, int index, const char* field);
  void tweenFill(Ref<Image>& bar, const char* field, float target);
  bool buy(int index, const std::vector<int>& prices, const char* priceField, const std::string& ownKey,
           Ref<GameObject>& shortPanel, const char* shortField, Ref<Text>& priceLabel, const char* labelField,
           Ref<GameObject>& buyButton, const char* buttonField);
};

}  // namespace at

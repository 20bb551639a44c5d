#pragma once
// The typed links between the advert manager and the main menu. The menu asks
// the manager for a banner and a rewarded advert; the manager, once a reward
// is paid, asks the menu to lock its reward buttons. Each side registers
// itself with the engine as the provider of the interface it serves
// (AdsCallerManager the one kept across scenes, mainMenuController when it is
// created), so that either builds and runs without the other: a missing one
// is a log line at the caller.
namespace at::ads {

class AdvertRequests {
 public:
  virtual ~AdvertRequests() = default;
  virtual void ShowBanner() = 0;
  virtual void RewardedAdShowMultiple() = 0;
};

class RewardButtons {
 public:
  virtual ~RewardButtons() = default;
  virtual void CallActivateRewardButton() = 0;
};

}  // namespace at::ads

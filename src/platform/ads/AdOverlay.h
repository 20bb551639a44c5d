#pragma once
// The interface objects of the local adverts: banners, the full-screen card
// (a house advert for one of the game's trucks) and the consent form. All sit
// under the kept "LocalAds" canvas, above every screen of the game.
#include <functional>

#include "platform/ads/AdService.h"
#include "platform/ads/LocalAds.h"

namespace at {
class GameObject;
class Text;
}  // namespace at

namespace at::ads {

// Makes `root` the overlay canvas (drawn above every game canvas).
void buildOverlayRoot(GameObject& root);

struct BannerParts {
  GameObject* root = nullptr;
  Text* title = nullptr;
  Text* line = nullptr;
};
BannerParts buildBanner(GameObject& overlay, BannerSize size, BannerPosition position,
                        std::function<void()> onClick);

struct FullScreenParts {
  GameObject* root = nullptr;
  Text* rewardLabel = nullptr;  // rewarded adverts only
};
// Objects: "FullScreen" with "Card" (click), "Close" (button) and, for
// rewarded adverts, "RewardLabel".
FullScreenParts buildFullScreen(GameObject& overlay, const Creative& creative, bool rewarded,
                                std::function<void()> onClose, std::function<void()> onClick);

// Objects: "ConsentForm" with the buttons "Consent" and "DoNotConsent".
GameObject* buildConsentForm(GameObject& overlay, std::function<void()> onConsent,
                             std::function<void()> onDecline);

}  // namespace at::ads

#pragma once
// The runner's vehicle shop: each item is a vehicle bought with the
// runner's money; a bought one is selected by pressing its button again.
// The selected vehicle is stored for the next run.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Text;

// A vehicle for sale: its button (with a "TextPrice" child), whether it is
// unlocked (1 or more) and what it costs.
struct ShopItem {
  Ref<GameObject> itemButton;
  int lockState = 0;
  int costToUnlock = 10000;
  std::string unlockKey = "Van1Unlock";
  static void describe(Type<ShopItem>& t);
};

class RunnerShop : public Component {
  AT_COMPONENT(RunnerShop, Component)
 public:
  static void describe(Type<RunnerShop>& t);

  int moneyLeft = 0;
  Ref<Text> moneyText;
  std::string moneyTextSuffix = "$";
  std::string moneyKey = "Money";
  std::vector<ShopItem> shopItems;
  int currentItem = 0;
  std::string selectionKey = "CurrentPlayer";
  Color unselectedColor{0.6f, 0.6f, 0.6f, 1};
  Color selectedColor{1, 1, 1, 1};
  Color errorColor{1, 0, 0, 1};

  void start() override;

  void UpdateItems();
  void BuyItem(int index);
  void SelectItem(int index);

 private:
  bool validIndex(int index, const char* op) const;
  void showMoney();
  void select(int index);
};

}  // namespace at

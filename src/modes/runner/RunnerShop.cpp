/*
 * Runs a shop whose state lives in the settings store: money, the selected item and one lock state
 * per item. Start loads the money and selection, then UpdateItems reads the lock states and paints
 * the buttons. A purchase writes to the store first and repaints afterwards, because the repaint
 * reads the lock states back from there.
 */
#include "modes/runner/RunnerShop.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(RunnerShop)

void ShopItem::describe(Type<ShopItem>& t) {
  t.name("ShopItem")
      .field("itemButton", &ShopItem::itemButton)
      .field("lockState", &ShopItem::lockState)
      .field("costToUnlock", &ShopItem::costToUnlock)
      .range(0, 2147483647)
      .field("unlockKey", &ShopItem::unlockKey);
}

void RunnerShop::describe(Type<RunnerShop>& t) {
  using S = RunnerShop;
  t.field("moneyLeft", &S::moneyLeft)
      .field("moneyText", &S::moneyText)
      .field("moneyTextSuffix", &S::moneyTextSuffix)
      .field("moneyKey", &S::moneyKey)
      .field("shopItems", &S::shopItems)
      .field("currentItem", &S::currentItem)
      .field("selectionKey", &S::selectionKey)
      .field("unselectedColor", &S::unselectedColor)
      .field("selectedColor", &S::selectedColor)
      .field("errorColor", &S::errorColor)
      .op("UpdateItems", &S::UpdateItems)
      .op("BuyItem", &S::BuyItem)
      .op("SelectItem", &S::SelectItem);
}

namespace {

SettingsStore& prefs() { return engine().prefs(); }

GameObject* priceLabelOf(GameObject* button) {
  if (!button) return nullptr;
  Transform* t = button->transform().find("TextPrice");
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

void RunnerShop::start() {
  // The field's own value is the fallback, so it acts as the starting money until something is
  // stored under moneyKey.
  moneyLeft = prefs().getInt(moneyKey, moneyLeft);
  showMoney();
  currentItem = prefs().getInt(selectionKey, currentItem);
  UpdateItems();
}

void RunnerShop::showMoney() {
  if (Text* t = moneyText.get()) t->setText(std::to_string(moneyLeft) + moneyTextSuffix);
}

void RunnerShop::UpdateItems() {
  for (size_t i = 0; i < shopItems.size(); ++i) {
    ShopItem& item = shopItems[i];
    // The stored value replaces the one in memory, so an unlock must be written to the store
    // before this runs. Items with the same unlockKey share one lock state.
    item.lockState = prefs().getInt(item.unlockKey, item.lockState);
    GameObject* button = item.itemButton.get();
    auto* image = button ? button->getComponent<Image>() : nullptr;
    // Every button is first painted as unselected; the selected colour then goes over it just for
    // the current item, and not while that item is locked.
    if (image) image->setColor(unselectedColor);
    GameObject* price = priceLabelOf(button);
    if (item.lockState >= 1) {
      if (price) price->setActive(false);
      if (image && static_cast<int>(i) == currentItem) image->setColor(selectedColor);
    } else if (price) {
      price->setActive(true);
      if (auto* t = price->getComponent<Text>())
        t->setText(std::to_string(item.costToUnlock) + moneyTextSuffix);
    }
  }
}

bool RunnerShop::validIndex(int index, const char* op) const {
  if (index >= 0 && static_cast<size_t>(index) < shopItems.size()) return true;
  log::error("RunnerShop.{}: there is no item {} ({} items)", op, index, shopItems.size());
  return false;
}

void RunnerShop::BuyItem(int index) {
  if (!validIndex(index, "BuyItem")) return;
  ShopItem& item = shopItems[static_cast<size_t>(index)];
  // An item that is already unlocked skips the payment and is simply selected, so pressing its
  // button again costs nothing.
  if (item.lockState < 1) {
    // A negative price would pass the money check below and add to the money when subtracted.
    if (item.costToUnlock < 0) {
      log::error("RunnerShop.shopItems[{}].costToUnlock is {}; a price cannot be negative", index,
                 item.costToUnlock);
      return;
    }
    // A price equal to the money left is accepted: 10000 from 10000 leaves 0. When the money is
    // short, the call ends here and the earlier selection stays.
    if (item.costToUnlock > moneyLeft) return;
    // The unlock, the money and the selection are written in this one call,
    // so they are stored together.
    item.lockState = 1;
    prefs().setInt(item.unlockKey, 1);
    moneyLeft -= item.costToUnlock;
    showMoney();
    prefs().setInt(moneyKey, moneyLeft);
  }
  select(index);
  UpdateItems();
}

void RunnerShop::SelectItem(int index) {
  if (!validIndex(index, "SelectItem")) return;
  select(index);
}

// Changes the selection in memory and in the store together, so that the two do not drift apart.
void RunnerShop::select(int index) {
  currentItem = index;
  prefs().setInt(selectionKey, currentItem);
}

}  // namespace at

// The runner's shop: buying with the runner's money, selecting a bought
// vehicle, and what the cards show.
#include "RunnerFixture.h"
#include "modes/runner/RunnerShop.h"
#include "shared/SavedKeys.h"

namespace runnertest {
namespace {

using at::Color;

class RunnerShopTest : public RunnerScene {
 protected:
  // Three vehicles: the first one free and owned, then 1000 and 3000.
  at::RunnerShop& shop(int money) {
    // The money is stored and the items are filled in while the shop is inactive, so that it wakes
    // with everything it has to show.
    prefs().setInt(at::keys::Money, money);
    auto& o = object("Shop");
    o.setActive(false);
    auto& s = o.addComponent<at::RunnerShop>();
    s.moneyText.reset(&label("Money", nullptr));
    const int costs[] = {0, 1000, 3000};
    for (int i = 0; i < 3; ++i) {
      auto& card = object("Card" + std::to_string(i));
      card.addComponent<at::Image>();
      label("TextPrice", &card);
      at::ShopItem item;
      item.itemButton.reset(&card);
      // A lockState of 1 means owned, 0 still to be bought.
      item.lockState = i == 0 ? 1 : 0;
      item.costToUnlock = costs[i];
      // The preference that records a purchase, "Van1Unlock" for the second card. It is absent
      // until that vehicle is bought.
      item.unlockKey = "Van" + std::to_string(i) + "Unlock";
      s.shopItems.push_back(item);
    }
    o.setActive(true);
    frames(1);
    return s;
  }
  Color color(at::RunnerShop& s, size_t i) {
    return s.shopItems[i].itemButton->getComponent<at::Image>()->color;
  }
  at::GameObject& price(at::RunnerShop& s, size_t i) {
    return s.shopItems[i].itemButton->transform().find("TextPrice")->gameObject();
  }
};

TEST_F(RunnerShopTest, ShowsTheMoneyThePricesAndTheSelection) {
  auto& s = shop(500);
  EXPECT_EQ(s.moneyText->text, "500$");
  // An owned vehicle hides its price; the other two show theirs.
  EXPECT_FALSE(price(s, 0).activeSelf());
  EXPECT_EQ(price(s, 1).getComponent<at::Text>()->text, "1000$");
  EXPECT_EQ(price(s, 2).getComponent<at::Text>()->text, "3000$");
  EXPECT_EQ(color(s, 0), s.selectedColor);
  EXPECT_EQ(color(s, 1), s.unselectedColor);
}

TEST_F(RunnerShopTest, TooLittleMoneyBuysNothing) {
  // One short of the price of 1000. A refused purchase must leave everything as it was: no unlock
  // key, no money taken, and no change of the selected vehicle.
  auto& s = shop(999);
  s.BuyItem(1);
  EXPECT_EQ(s.shopItems[1].lockState, 0);
  EXPECT_FALSE(prefs().hasKey("Van1Unlock"));
  EXPECT_EQ(prefs().getInt(at::keys::Money), 999);
  EXPECT_FALSE(prefs().hasKey(at::keys::CurrentPlayer));
  EXPECT_EQ(s.moneyText->text, "999$");
  EXPECT_TRUE(price(s, 1).activeSelf());
}

TEST_F(RunnerShopTest, ExactlyTheMoneyBuysAndSelectsTheVehicle) {
  // The limit case: money equal to the price is enough and leaves 0. Buying also selects, so the
  // highlight moves from card 0 to card 1.
  auto& s = shop(1000);
  s.BuyItem(1);
  EXPECT_EQ(prefs().getInt("Van1Unlock"), 1);
  EXPECT_EQ(prefs().getInt(at::keys::Money), 0);
  EXPECT_EQ(prefs().getInt(at::keys::CurrentPlayer), 1);
  EXPECT_EQ(s.moneyText->text, "0$");
  EXPECT_FALSE(price(s, 1).activeSelf());
  EXPECT_EQ(color(s, 1), s.selectedColor);
  EXPECT_EQ(color(s, 0), s.unselectedColor);

  // A bought vehicle is selected again for nothing.
  s.BuyItem(0);
  EXPECT_EQ(prefs().getInt(at::keys::CurrentPlayer), 0);
  EXPECT_EQ(prefs().getInt(at::keys::Money), 0);
  EXPECT_EQ(color(s, 0), s.selectedColor);
  EXPECT_EQ(color(s, 1), s.unselectedColor);
}

TEST_F(RunnerShopTest, ItemsThatDoNotExistOrCostLessThanNothingAreRefused) {
  at::LogCapture logs;
  auto& s = shop(5000);
  // Index 3 is one past the last of three items and -1 is below the first, so both ends of the
  // range are tried, one through buying and one through selecting.
  s.BuyItem(3);
  s.SelectItem(-1);
  // Set after the shop has started, so the check has to be made at the purchase. Paying a price of
  // -100 would raise the money from 5000 to 5100.
  s.shopItems[2].costToUnlock = -100;
  s.BuyItem(2);
  EXPECT_TRUE(logs.containsError("no item 3"));
  EXPECT_TRUE(logs.containsError("no item -1"));
  EXPECT_TRUE(logs.containsError("cannot be negative"));
  EXPECT_EQ(prefs().getInt(at::keys::Money), 5000);
  EXPECT_FALSE(prefs().hasKey("Van2Unlock"));
  EXPECT_FALSE(prefs().hasKey(at::keys::CurrentPlayer));
}

}  // namespace
}  // namespace runnertest

// The object pool and the effect spawned while its object is shown.
#include <gtest/gtest.h>

#include "effects/Pools.h"
#include "platform/content/ContentLibrary.h"
#include "support/EngineTest.h"
#include "support/TempContent.h"

namespace {

// Exercises a pool and an effect spawner with a small template written to a temporary content
// folder. The constructor writes the files, opens a library on them and makes it the engine's
// scene source, in that order, so that findTemplate can resolve "puff" in the tests. Pool tests
// follow an object through handing out, return and destruction; the spawner test ties a copy's
// life to whether its holder is shown.
class Pools : public at::test::EngineTest {
 protected:
  Pools() {
    content.write("buildlist.json", R"({"scenes": []})");
    content.write("templates/puff.json",
                  R"({"name": "Puff", "position": [0, 1, 0], "children": [{"name": "Smoke"}]})");
    library = std::make_shared<at::ContentLibrary>(content.dir());
    engine.setSceneSource(library);
  }
  testsupport::TempContent content;
  std::shared_ptr<at::ContentLibrary> library;
};

TEST_F(Pools, GetObjectReusesAReturnedObjectBeforeMakingOne) {
  auto& poolObj = engine.createObject("Pool");
  poolObj.transform().setPosition({10, 0, 0});
  auto& pool = poolObj.addComponent<at::ObjectPool>();
  pool.objectTemplate = engine.findTemplate("puff");
  ASSERT_TRUE(pool.objectTemplate);

  at::GameObject* first = pool.GetObject();  // an empty pool makes one
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->transform().parent(), &poolObj.transform());
  // The template's own position is kept as an offset from the pool: (10, 0, 0) plus (0, 1, 0).
  at::test::expectVec(first->transform().position(), {10, 1, 0});
  at::GameObject* second = pool.GetObject();  // the first is in use
  EXPECT_NE(second, first);
  EXPECT_EQ(pool.objects.size(), 2u);

  pool.ReturnObject(first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(pool.GetObject(), first) << "the returned object is handed out again";
  EXPECT_EQ(pool.objects.size(), 2u);

  // One destroyed elsewhere is not handed out; its place is taken by a new one.
  engine.destroyImmediate(second);
  at::GameObject* third = pool.GetObject();
  ASSERT_NE(third, nullptr);
  // The size stays at 2 because the destroyed object's slot is reused; a pool that merely appended
  // would hold 3 entries, one of them dead.
  EXPECT_EQ(pool.objects.size(), 2u);
}

TEST_F(Pools, APoolWithoutTemplateHandsOutNothing) {
  auto& pool = engine.createObject("Pool").addComponent<at::ObjectPool>();
  EXPECT_EQ(pool.GetObject(), nullptr);
  // Returning null must be harmless, since a caller may hand back the null it just got from an
  // empty-handed pool.
  pool.ReturnObject(nullptr);
}

TEST_F(Pools, TheSpawnedEffectLivesWhileItsObjectIsShown) {
  auto& holder = engine.createObject("Exhaust");
  // Hidden first, so that the template is assigned before the activation that spawns the copy.
  holder.setActive(false);
  holder.transform().setPosition({3, 2, 1});
  holder.transform().setEulerAngles({0, 90, 0});
  auto& spawner = holder.addComponent<at::particleinstaintiat>();
  spawner.particle = engine.findTemplate("puff");
  holder.setActive(true);
  at::GameObject* copy = spawner.instGameobect.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().parent(), &holder.transform());
  // Unlike in the pool, the template's offset of 1 in y is dropped: the copy sits exactly on its
  // holder. Its world rotation is zero too, although the holder is turned by 90 degrees.
  at::test::expectVec(copy->transform().position(), {3, 2, 1});
  at::test::expectVec(copy->transform().eulerAngles(), {0, 0, 0}, 1e-3f);
  holder.setActive(false);
  // The frame gives the destruction time to take effect; the child count then shows that the copy
  // is gone and not just hidden.
  frames(1);
  EXPECT_FALSE(spawner.instGameobect);
  EXPECT_EQ(holder.transform().childCount(), 0);
  holder.setActive(true);
  EXPECT_TRUE(spawner.instGameobect);
}

}  // namespace

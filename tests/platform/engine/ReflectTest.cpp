// The type registry: fields, operations, records, enums and inheritance.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "platform/content/ContentLibrary.h"
#include "platform/log/Log.h"

using namespace enginetest;

namespace reflecttest {

// The gap before Fly makes its value differ from its position in the list, so a mix-up of the two
// would show.
AT_ENUM_CLASS(Mode, Walk = 0, Drive = 1, Fly = 5)
// Implicit values follow the last explicit one, as in C++; a trailing comma is allowed.
AT_ENUM_CLASS(Gear, Reverse = -1, Neutral, First, Fifth = 5, Sixth, )

// What the declaration check refuses: values it could not name.
static_assert(at::detail::isEnumeratorList("A, B = 2, C"));
// A value has to be a plain number: neither another name nor an expression such as a shift is
// accepted, and an empty list is refused as well.
static_assert(!at::detail::isEnumeratorList("A = B"));
static_assert(!at::detail::isEnumeratorList("A = 1 << 2"));
static_assert(!at::detail::isEnumeratorList(""));

// A plain record rather than a component, so it gives its type name itself in describe().
struct Leg {
  std::string name;
  float length = 1;
  Mode mode = Mode::Walk;
  std::vector<at::Vec3> points;
  static void describe(at::Type<Leg>& t) {
    t.name("Leg")
        .field("name", &Leg::name)
        .field("length", &Leg::length)
        .field("mode", &Leg::mode)
        .field("points", &Leg::points);
  }
};

class Planner : public at::Component {
  AT_COMPONENT(Planner, at::Component)
 public:
  static void describe(at::Type<Planner>& t) {
    t.field("legs", &Planner::legs)
        .field("mode", &Planner::mode)
        .field("instance", &Planner::instance)
        .field("tint", &Planner::tint)
        .op("Go", &Planner::Go);
  }
  // Shared by all planners and set in awake(), so the last one awakened is the one it refers to.
  // Being static, it outlives any single engine.
  static inline at::Ref<Planner> instance;
  std::vector<Leg> legs;
  Mode mode = Mode::Walk;
  at::Color tint;
  // Starts at -1 so that a call that never arrived can't be mistaken for one that passed 0.
  int went = -1;
  void Go(int i) { went = i; }
  void awake() override { instance = this; }
};
AT_REGISTER(Planner)

}  // namespace reflecttest

namespace {
using namespace reflecttest;

TEST(Reflect, EnumerationNamesComeFromTheirDeclaration) {
  // The value Gear{} only selects the enumeration; which enumerator it is plays no part.
  const at::EnumInfo& gear = atEnumInfo(Gear{});
  EXPECT_EQ(gear.name, "Gear");
  // Neutral follows -1 and becomes 0, First becomes 1, and Sixth continues from the explicit 5 to
  // 6.
  const std::vector<std::pair<std::string, long long>> expected{
      {"Reverse", -1}, {"Neutral", 0}, {"First", 1}, {"Fifth", 5}, {"Sixth", 6}};
  EXPECT_EQ(gear.values, expected);
  for (auto [name, value] : expected) EXPECT_EQ(gear.parse(name), value);
  EXPECT_EQ(static_cast<long long>(Gear::Sixth), *gear.parse("Sixth"));
}

TEST(Reflect, RecordsEnumsListsAndStaticsFromAFile) {
  TempContent content;
  content.write("buildlist.json", R"({"scenes": [{"name": "S", "file": "scenes/s.json"}]})");
  content.write("scenes/s.json",
                R"({"objects": [{"name": "P", "components": [{"type": "Planner", "mode": "Fly",
     "tint": "#ff800080",
     "legs": [{"name": "one", "mode": 1, "points": [[0, 1, 2]]}, {"name": "two", "length": 2.5}]}]}]})");
  at::Engine engine;
  engine.setSceneSource(std::make_shared<at::ContentLibrary>(content.dir()));
  ASSERT_TRUE(engine.loadSceneNow(0));
  // The planner's awake() has already run during the load, so no frame is needed before its fields
  // are read.
  Planner* p = Planner::instance.get();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->mode, Mode::Fly);
  ASSERT_EQ(p->legs.size(), 2u);
  // Enumerations can be given by number as well as by name: 1 is Drive, while the planner's own
  // mode was written as "Fly".
  EXPECT_EQ(p->legs[0].mode, Mode::Drive);
  EXPECT_EQ(p->legs[0].points[0], at::Vec3(0, 1, 2));
  EXPECT_FLOAT_EQ(p->legs[1].length, 2.5f);
  EXPECT_FLOAT_EQ(p->legs[0].length, 1.0f);  // unspecified record fields keep their defaults
  // Green is the second pair of digits, 80 in hexadecimal, which is 128 of 255 or about 0.502.
  EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);

  const at::TypeInfo* type = at::TypeRegistry::global().find("Planner");
  ASSERT_NE(type, nullptr);
  at::Value legs = type->findField("legs")->get(at::Target{p, nullptr});
  // Enumerations print by name even when the file gave a number, and fields left out of the file
  // appear with their defaults.
  EXPECT_EQ(legs.toString(),
            "[{name: one, length: 1, mode: Drive, points: [(0, 1, 2)]}, {name: two, length: 2.5, mode: Walk, "
            "points: []}]");
  // A static field needs no object, so the target is empty. The reference prints as the path of
  // the object that holds the component.
  EXPECT_EQ(type->findField("instance")->get(at::Target{}).toString(), "/P");
  engine.call(*p, "Go", at::Value(7));
  EXPECT_EQ(p->went, 7);
}

TEST(Reflect, InheritedFieldsAndOperationsAndBadArguments) {
  at::Engine engine;
  auto& loud = engine.createObject("L").addComponent<LoudCounter>();
  const at::TypeInfo* t = loud.typeInfo();
  ASSERT_NE(t->findField("count"), nullptr);
  ASSERT_NE(t->findOp("Bump"), nullptr);
  EXPECT_TRUE(t->isA(Counter::staticType()));
  // The count is still 0, and IsBig asks for more than 3.
  EXPECT_EQ(engine.call(loud, "IsBig")->toString(), "false");
  at::LogCapture log;
  at::log::setEcho(false);
  // Neither the text passed as a number nor the exception thrown by Fail reaches the caller; both
  // calls return and leave an error in the log.
  engine.call(loud, "Add", at::Value("lots"));
  engine.call(loud, "Fail");
  at::log::setEcho(true);
  EXPECT_TRUE(log.containsError("expected float"));
  EXPECT_TRUE(log.containsError("boom"));
}

TEST(Reflect, ValuesPrintAsScriptsReadThem) {
  struct Case {
    at::Value value;
    const char* text;
  };
  // Floats print without needless digits: 150 has no decimal point, 0.1 shows none of its binary
  // rounding, and negative zero loses its sign.
  const Case cases[] = {
      {at::Value(150.0f), "150"},
      {at::Value(0.5f), "0.5"},
      {at::Value(59.5f), "59.5"},
      {at::Value(0.1f), "0.1"},
      {at::Value(-0.0f), "0"},
      {at::Value(42), "42"},
      {at::Value(true), "true"},
      {at::Value("two words"), "two words"},
      {at::Value(at::Vec3(1, 2.5f, -3)), "(1, 2.5, -3)"},
      {at::Value::list({at::Value(1), at::Value(2)}), "[1, 2]"},
      {at::Value::object(nullptr), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.toString(), c.text);
  at::Engine engine;
  auto& a = engine.createObject("My Car");
  auto& b = engine.createObject("back\\slash", &a);
  EXPECT_EQ(at::Value::object(&b).toString(), "/My\\ Car/back\\\\slash");
}

}  // namespace

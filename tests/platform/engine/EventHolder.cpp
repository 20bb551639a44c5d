// A component with a scene event, for the content tests.
#include "Fixtures.h"

namespace enginetest {

class EventHolder : public at::Component {
  AT_COMPONENT(EventHolder, at::Component)
 public:
  static void describe(at::Type<EventHolder>& t) {
    t.field("onFire", &EventHolder::onFire).op("Fire", &EventHolder::Fire);
  }
  at::SceneEvent onFire;
  void Fire() { onFire.invoke(); }
};
AT_REGISTER(EventHolder)

}  // namespace enginetest

// Records the marks that scene events send it, for the timeline and path tests.
#include "platform/reflect/Reflect.h"

namespace at::test {

class TimelineProbe : public Component {
  AT_COMPONENT(TimelineProbe, Component)
 public:
  static void describe(Type<TimelineProbe>& t) {
    t.op("mark", &TimelineProbe::mark).op("marks", &TimelineProbe::marks);
  }
  void mark(const std::string& m) { log_ += m + ","; }
  std::string marks() const { return log_; }

 private:
  std::string log_;
};

AT_REGISTER(TimelineProbe)

}  // namespace at::test

// A stand-in for interface and light components: registered float and colour
// fields that tween animations reach by name.
#include "platform/reflect/Reflect.h"

namespace at::test {

class FakeImage : public Component {
  AT_COMPONENT(FakeImage, Component)
 public:
  static void describe(Type<FakeImage>& t) {
    t.field("fillAmount", &FakeImage::fillAmount)
        .field("color", &FakeImage::color)
        .field("intensity", &FakeImage::intensity);
  }
  float fillAmount = 0;
  Color color{1, 1, 1, 1};
  float intensity = 1;
};

AT_REGISTER(FakeImage)

}  // namespace at::test

/*
 * Recolours, scrolls and swaps materials on renderers, and tints an interface image. The two
 * per-frame components look up their renderer in awake() and derive each frame's value from game
 * time, so they keep no running state. The paint and random-look components act at start, and the
 * paint can be applied again through its registered operation. The toggle changes when its
 * operations are called, each storing a flag first and then passing the result to the animator or
 * the image.
 */
#include "effects/ColourEffects.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/log/Log.h"
#include "platform/ui/Graphic.h"

namespace at {

AT_REGISTER(LerPColor)
AT_REGISTER(materialOffsetChanger)
AT_REGISTER(ColorChanger)
AT_REGISTER(RandomMaterialSelection)
AT_REGISTER(toggle_color)

namespace {

// The renderer a colour effect works on: the one set in the scene, else the
// one on its own object (a log line, once, when there is none).
Renderer* rendererFor(Component& self, Ref<Renderer>& rend) {
  // The renderer found is stored back into the caller's own rend, which update() reads directly.
  // The lookup therefore happens in awake(), and an object without a renderer logs there and not
  // on every frame.
  if (!rend) {
    rend.reset(self.getComponent<Renderer>());
    if (!rend) log::error("{}: no renderer on the object and none set in rend", self.describe());
  }
  return rend.get();
}

}  // namespace

void LerPColor::describe(Type<LerPColor>& t) {
  t.field("colorStart", &LerPColor::colorStart)
      .field("colorEnd", &LerPColor::colorEnd)
      .field("duration", &LerPColor::duration)
      .range(0, 1e6)
      .field("rend", &LerPColor::rend);
}

void LerPColor::awake() { rendererFor(*this, rend); }

void LerPColor::update() {
  Renderer* r = rend.get();
  if (!r) return;
  // A zero duration holds the start colour rather than dividing by zero.
  const float t = duration > 0 ? pingPong(static_cast<float>(Time::time()), duration) / duration : 0.0f;
  // With a duration of 2 and a game time of 3, pingPong gives 1, so t is 0.5 and the colour is
  // halfway; at time 4 it is back at colorStart.
  r->material()->setColor(Color::lerp(colorStart, colorEnd, t));
}

void materialOffsetChanger::describe(Type<materialOffsetChanger>& t) {
  t.field("scrollSpeed", &materialOffsetChanger::scrollSpeed)
      .range(-1e4, 1e4)
      .field("rend", &materialOffsetChanger::rend);
}

void materialOffsetChanger::awake() { rendererFor(*this, rend); }

void materialOffsetChanger::update() {
  Renderer* r = rend.get();
  if (!r) return;
  // Computed from total game time rather than added up per frame, so the scroll does not depend on
  // the frame rate: at scrollSpeed 0.5 the offset is 5 after ten seconds.
  const float offset = static_cast<float>(Time::time()) * scrollSpeed;
  r->material()->setTextureOffset("_MainTex", Vec2(offset, 0));
}

void ColorChanger::describe(Type<ColorChanger>& t) {
  t.field("randomcolor", &ColorChanger::randomcolor)
      .field("wantedColor", &ColorChanger::wantedColor)
      .field("paintMat", &ColorChanger::paintMat)
      .op("Change", &ColorChanger::Change);
}

void ColorChanger::start() { Change(); }

void ColorChanger::Change() {
  // The draw happens once per call, before the loop, so all meshes painted by that call share one
  // colour. It overwrites wantedColor but leaves its alpha as set.
  if (randomcolor) {
    Engine& e = engine();
    wantedColor.r = e.randomRange(0.0f, 1.0f);
    wantedColor.g = e.randomRange(0.0f, 1.0f);
    wantedColor.b = e.randomRange(0.0f, 1.0f);
  }
  for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>()) {
    // A renderer that is hidden now keeps its colour until a later Change() finds it shown.
    if (!r->isActiveAndEnabled()) continue;
    const MaterialRef shared = r->sharedMaterial();
    if (!shared) continue;
    for (const MaterialRef& paint : paintMat) {
      if (!paint) continue;
      // After the first change the renderer draws its own copy of the paint;
      // it is still that paint, so a second change repaints it too.
      const bool isPaint = shared == paint || (shared->isInstance() && shared->sourceName() == paint->name());
      if (!isPaint) continue;
      // Setting the colour through material() affects this renderer's own copy, so the entry in
      // paintMat keeps its colour and still serves for matching by name.
      r->material()->setColor(wantedColor);
      break;
    }
  }
}

void RandomMaterialSelection::describe(Type<RandomMaterialSelection>& t) {
  t.field("materialsList", &RandomMaterialSelection::materialsList);
}

void RandomMaterialSelection::start() {
  Renderer* r = getComponent<Renderer>();
  if (!r) {
    log::error("{}: no renderer on the object", Component::describe());
    return;
  }
  // Must come before the draw, since an empty list has no valid index to pick.
  if (materialsList.empty()) {
    log::error("{}: materialsList is empty", Component::describe());
    return;
  }
  // The upper bound is the list's size and is itself excluded: with three materials the pick is 0,
  // 1 or 2.
  const int pick = engine().randomRange(0, static_cast<int>(materialsList.size()));
  r->setMaterial(materialsList[static_cast<size_t>(pick)]);
}

void toggle_color::describe(Type<toggle_color>& t) {
  t.field("color1", &toggle_color::color1)
      .field("color2", &toggle_color::color2)
      .field("changeColor", &toggle_color::changeColor)
      .field("modifyColor", &toggle_color::modifyColor)
      .op("color_change", &toggle_color::color_change)
      .op("modify_color", &toggle_color::modify_color)
      .op("reset_color", &toggle_color::reset_color)
      .op("reset_anim", &toggle_color::reset_anim);
}

// Sends the current changeColor, so callers update the field before calling this.
void toggle_color::setAnimatorFlag() {
  if (Animator* a = getComponent<Animator>())
    a->setBool("isChange", changeColor);
  else
    log::error("{}: no animator on the object", Component::describe());
}

void toggle_color::setImageColor(const Color& c) {
  if (Image* image = getComponent<Image>())
    image->color = c;
  else
    log::error("{}: no image on the object", Component::describe());
}

void toggle_color::color_change() {
  changeColor = !changeColor;
  setAnimatorFlag();
}

void toggle_color::modify_color() {
  // The state before the flip selects the colour: from false the first call shows color2, the next
  // one color1.
  const bool was = modifyColor;
  modifyColor = !modifyColor;
  setImageColor(was ? color1 : color2);
}

// Sets the state outright instead of flipping it, so the next modify_color() shows color2 whatever
// came before.
void toggle_color::reset_color() {
  modifyColor = false;
  setImageColor(color1);
}

void toggle_color::reset_anim() {
  changeColor = false;
  setAnimatorFlag();
}

}  // namespace at

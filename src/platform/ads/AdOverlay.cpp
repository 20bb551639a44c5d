/*
 * Builds the scene objects of the adverts: a banner, a full-screen card and a consent form, all
 * hung under one overlay canvas. Small helpers create a placed object and add one kind of
 * component to it, and the three builders combine them. Nothing is remembered here between calls:
 * presses go to the callbacks passed in, and the caller gets pointers to the parts it must keep
 * updating or destroy. The order of calls matters in places, since keys() looks for a Button that
 * button() has already added.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonKey.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"

namespace at::ads {

namespace {

// Canvas units are those of a 1920 x 1080 screen; banner sizes are the
// network sizes in points, doubled.
constexpr Vec2 kStandardBanner{640, 100};
// Twice 300 x 250, so tall enough for the truck picture that the 100-unit strip leaves out.
constexpr Vec2 kMediumRectangle{600, 500};

// Where an object sits in its parent. Anchors are fractions of the parent and the pivot is a
// fraction of the object itself. With equal anchors `size` is the object's own size; with spread
// anchors it is added to the span between them, so it may be zero or negative.
struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};
};

// The rectangle goes on first; callers then add the picture, text or button to the object
// returned.
GameObject& uiObject(const std::string& name, GameObject& parent, const Place& p) {
  GameObject& o = engine().createObject(name, &parent);
  auto& r = o.addComponent<RectTransform>();
  r.anchorMin = p.anchorMin;
  r.anchorMax = p.anchorMax;
  r.pivot = p.pivot;
  r.anchoredPosition = p.position;
  r.sizeDelta = p.size;
  return o;
}

// Fills the parent less `inset` on each side: an inset of 10 gives a size of -20, and the centred
// pivot splits that evenly, 10 to the left and 10 to the right.
Place stretched(float inset = 0) {
  Place p;
  p.anchorMin = Vec2(0, 0);
  p.anchorMax = Vec2(1, 1);
  p.size = Vec2(-2 * inset, -2 * inset);
  return p;
}

// Pictures ignore the pointer unless asked, so decoration laid over a button does not take its
// clicks. A surface that must catch clicks passes true.
Image& image(GameObject& o, Color c, bool raycast = false) {
  auto& img = o.addComponent<Image>();
  img.color = c;
  img.raycastTarget = raycast;
  return img;
}

// Labels lie on top of buttons, so they must not be pointer targets themselves.
Text& text(GameObject& o, const std::string& s, float size, TextAnchor align, Color c,
           FontStyle style = FontStyle::Normal) {
  auto& t = o.addComponent<Text>();
  t.text = s;
  t.fontSize = size;
  t.alignment = align;
  t.color = c;
  t.fontStyle = style;
  t.raycastTarget = false;
  return t;
}

// A key (and pad button) for a button of the overlay, with its key cap.
void keys(GameObject& o, std::vector<std::string> keyNames, std::vector<std::string> pad,
          HintCorner corner = HintCorner::TopRight) {
  // Call this after button(): the lookup below finds the Button only if it is already there, and
  // button() would set the navigation back to None.
  auto& k = o.addComponent<ButtonKey>();
  k.keys = std::move(keyNames);
  k.padButtons = std::move(pad);
  k.hintCorner = corner;
  // Reachable by the focus too (the banner's button is not: it never takes it).
  if (auto* b = o.getComponent<Button>()) b->navigation = Navigation::Automatic;
}

// The overlay's own screen for the keyboard and the pad: it holds the focus
// and keeps the game's keys from the screen beneath it.
void screen(GameObject& o, Button& first) {
  auto& s = o.addComponent<UiScreen>();
  // The button has to exist before this call: the focus starts on Close for an advert and on
  // Consent for the form.
  s.firstSelected.reset(&first);
}

// The button starts outside focus navigation; keys() brings it in. A banner never goes through
// keys(), so it stays clickable by pointer without taking the focus.
Button& button(GameObject& o, std::function<void()> onClick) {
  auto& b = o.addComponent<Button>();
  b.navigation = Navigation::None;
  b.onClick.addListener(std::move(onClick));
  return b;
}

// Using one point for both anchors and the pivot measures the offset between matching points of
// parent and child. Anchor (1, 1) with position (-30, -30) puts the child's top right corner 30
// units inside the parent's.
Place place(Vec2 anchor, Vec2 position, Vec2 size) {
  Place p;
  p.anchorMin = p.anchorMax = p.pivot = anchor;
  p.position = position;
  p.size = size;
  return p;
}

// A side view of an army truck with its car-carrier trailer, from boxes.
void drawTruck(GameObject& parent, Color paint) {
  Color dark{0.12f, 0.12f, 0.12f, 1};
  Color glass{0.55f, 0.75f, 0.85f, 1};
  Color deck{0.35f, 0.35f, 0.33f, 1};
  // Positions are box centres measured from the centre of the parent, so the whole drawing moves
  // and scales with it.
  auto box = [&](const char* name, Vec2 pos, Vec2 size, Color c) {
    image(uiObject(name, parent, place(Vec2(0.5f, 0.5f), pos, size)), c);
  };
  // The deck runs from -120 - 210 = -330 to 90, and the posts at -320 and 80 stand 10 units inside
  // its ends.
  box("Trailer", Vec2(-120, 10), Vec2(420, 18), deck);
  box("UpperDeck", Vec2(-120, 80), Vec2(420, 12), deck);
  box("Post1", Vec2(-320, 45), Vec2(12, 80), deck);
  box("Post2", Vec2(80, 45), Vec2(12, 80), deck);
  box("CarLow", Vec2(-200, 38), Vec2(150, 38), Color{0.55f, 0.6f, 0.4f, 1});
  box("CarHigh", Vec2(-60, 106), Vec2(150, 38), Color{0.45f, 0.5f, 0.35f, 1});
  box("Body", Vec2(190, 40), Vec2(200, 70), paint);
  box("Cab", Vec2(230, 100), Vec2(110, 60), paint);
  // Lies wholly within the cab (220 to 280 inside 175 to 285), so it has to come after it.
  box("Window", Vec2(250, 108), Vec2(60, 32), glass);
  for (int i = 0; i < 5; ++i) {
    // The first three wheels go under the trailer at -300, -210 and -120, the last two under the
    // body at 140 and 250.
    float x = i < 3 ? -300.0f + 90.0f * static_cast<float>(i) : 140.0f + 110.0f * static_cast<float>(i - 3);
    box("Wheel", Vec2(x, -20), Vec2(48, 48), dark);
  }
}

}  // namespace

void buildOverlayRoot(GameObject& root) {
  auto& canvas = root.addComponent<Canvas>();
  canvas.sortingOrder = 30000;  // above every screen of the game
  // The sizes and offsets in the builders are written for this resolution, so the two must change
  // together.
  canvas.referenceResolution = Vec2(1920, 1080);
}

// Title and line are created empty; the caller fills them through the returned parts, so a
// refreshed creative reuses the same objects.
BannerParts buildBanner(GameObject& overlay, BannerSize size, BannerPosition position,
                        std::function<void()> onClick) {
  Vec2 s = size == BannerSize::Standard ? kStandardBanner : kMediumRectangle;
  // Also the corner used if `position` holds a value outside the enumeration.
  Vec2 anchor{1, 1};
  switch (position) {
    case BannerPosition::TopRight:
      anchor = Vec2(1, 1);
      break;
    case BannerPosition::BottomLeft:
      anchor = Vec2(0, 0);
      break;
    case BannerPosition::Top:
      anchor = Vec2(0.5f, 1);
      break;
    case BannerPosition::Bottom:
      anchor = Vec2(0.5f, 0);
      break;
    case BannerPosition::TopLeft:
      anchor = Vec2(0, 1);
      break;
    case BannerPosition::BottomRight:
      anchor = Vec2(1, 0);
      break;
    case BannerPosition::Center:
      anchor = Vec2(0.5f, 0.5f);
      break;
  }
  BannerParts parts;
  // With a zero offset the banner sits flush against the chosen edge or corner.
  GameObject& root = uiObject(size == BannerSize::Standard ? "Banner" : "RectangleBanner", overlay,
                              place(anchor, Vec2(0, 0), s));
  image(root, Color{0.93f, 0.91f, 0.84f, 1}, true);
  button(root, std::move(onClick));
  bool tall = size == BannerSize::MediumRectangle;
  if (tall) {
    GameObject& art = uiObject("Art", root, place(Vec2(0.5f, 0.55f), Vec2(0, 0), Vec2(560, 240)));
    // The truck is 620 units wide (-330 to 290), more than the 600-unit banner; at 0.6 it takes
    // 372.
    art.transform().setLocalScale(Vec3(0.6f, 0.6f, 1));
    drawTruck(art, Color{0.24f, 0.33f, 0.18f, 1});
  }
  GameObject& badge = uiObject("Badge", root, place(Vec2(0, 1), Vec2(6, -6), Vec2(44, 28)));
  image(badge, Color{0.95f, 0.75f, 0.1f, 1});
  text(uiObject("Label", badge, stretched()), "Ad", 18, TextAnchor::MiddleCenter, Color{0.1f, 0.1f, 0.1f, 1},
       FontStyle::Bold);
  // In the strip the texts start at 60, clear of the badge, which ends at 6 + 44 = 50.
  Place titlePlace = tall ? place(Vec2(0.5f, 0.2f), Vec2(0, 20), Vec2(560, 50))
                          : place(Vec2(0, 1), Vec2(60, -8), Vec2(560, 44));
  Place linePlace = tall ? place(Vec2(0.5f, 0.08f), Vec2(0, 10), Vec2(560, 40))
                         : place(Vec2(0, 0), Vec2(60, 6), Vec2(560, 40));
  parts.title = &text(uiObject("Title", root, titlePlace), "", tall ? 34 : 30,
                      tall ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft, Color{0.15f, 0.2f, 0.1f, 1},
                      FontStyle::Bold);
  parts.line = &text(uiObject("Line", root, linePlace), "", 22,
                     tall ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft, Color{0.25f, 0.25f, 0.25f, 1});
  parts.root = &root;
  return parts;
}

// The card does not remove itself: `onClose` has to destroy the root. `rewardLabel` stays null
// unless `rewarded` is set.
FullScreenParts buildFullScreen(GameObject& overlay, const Creative& creative, bool rewarded,
                                std::function<void()> onClose, std::function<void()> onClick) {
  FullScreenParts parts;
  GameObject& root = uiObject("FullScreen", overlay, stretched());
  image(root, Color{0, 0, 0, 0.85f}, true);  // takes every touch meant for the game below
  GameObject& card = uiObject("Card", root, place(Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(1400, 820)));
  // The whole card is one button, while a press on the dark area around it does nothing.
  image(card, creative.color, true);
  button(card, std::move(onClick));
  keys(card, {"p"}, {"x"});
  text(uiObject("Heading", card, place(Vec2(0.5f, 1), Vec2(0, -30), Vec2(1200, 70))), "ARMY CAR TRANSPORT",
       40, TextAnchor::MiddleCenter, Color{0.95f, 0.85f, 0.35f, 1}, FontStyle::Bold);
  text(uiObject("Title", card, place(Vec2(0.5f, 1), Vec2(0, -110), Vec2(1200, 90))), creative.title, 64,
       TextAnchor::MiddleCenter, Color{1, 1, 1, 1}, FontStyle::Bold);
  GameObject& art = uiObject("Art", card, place(Vec2(0.5f, 0.5f), Vec2(0, 10), Vec2(900, 300)));
  // The card has the creative's colour too, so the truck is painted brighter to stand out: 0.24
  // becomes 0.384.
  drawTruck(art, Color{creative.color.r * 1.6f, creative.color.g * 1.6f, creative.color.b * 1.6f, 1});
  text(uiObject("Line", card, place(Vec2(0.5f, 0), Vec2(0, 150), Vec2(1200, 60))), creative.line, 34,
       TextAnchor::MiddleCenter, Color{0.95f, 0.95f, 0.95f, 1});
  // Only a picture of a button: it takes no pointer events, so a press on it reaches the card.
  GameObject& play = uiObject("Play", card, place(Vec2(0.5f, 0), Vec2(0, 40), Vec2(360, 84)));
  image(play, Color{0.95f, 0.65f, 0.1f, 1});
  text(uiObject("Label", play, stretched()), "PLAY NOW", 36, TextAnchor::MiddleCenter,
       Color{0.1f, 0.1f, 0.1f, 1}, FontStyle::Bold);
  if (rewarded) {
    // Left empty for the caller to fill with the countdown. It hangs under the root, above the
    // card.
    parts.rewardLabel = &text(uiObject("RewardLabel", root, place(Vec2(0, 1), Vec2(40, -30), Vec2(700, 60))),
                              "", 32, TextAnchor::MiddleLeft, Color{1, 1, 1, 1});
  }
  // A child of the root and not of the card, so closing is kept apart from the card's click. At
  // the reference size it ends 120 units from the top, and the card begins at 130.
  GameObject& close = uiObject("Close", root, place(Vec2(1, 1), Vec2(-30, -30), Vec2(90, 90)));
  image(close, Color{0.2f, 0.2f, 0.2f, 0.9f}, true);
  Button& closeButton = button(close, std::move(onClose));
  keys(close, {"escape"}, {"b"}, HintCorner::BottomLeft);
  screen(root, closeButton);
  text(uiObject("Label", close, stretched()), "X", 48, TextAnchor::MiddleCenter, Color{1, 1, 1, 1},
       FontStyle::Bold);
  parts.root = &root;
  return parts;
}

// Neither answer takes the form down; the callbacks must destroy the returned root.
GameObject* buildConsentForm(GameObject& overlay, std::function<void()> onConsent,
                             std::function<void()> onDecline) {
  GameObject& root = uiObject("ConsentForm", overlay, stretched());
  // Blocks the game beneath but has no button, so pressing beside the panel does not dismiss the
  // question.
  image(root, Color{0, 0, 0, 0.6f}, true);
  GameObject& panel = uiObject("Panel", root, place(Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(1100, 640)));
  image(panel, Color{0.97f, 0.97f, 0.95f, 1});
  text(uiObject("Title", panel, place(Vec2(0.5f, 1), Vec2(0, -40), Vec2(1000, 70))), "Your privacy", 48,
       TextAnchor::MiddleCenter, Color{0.1f, 0.1f, 0.1f, 1}, FontStyle::Bold);
  text(uiObject("Body", panel, place(Vec2(0.5f, 0.5f), Vec2(0, 40), Vec2(980, 300))),
       "Army Car Transport shows adverts to stay free. With your consent the adverts can be chosen for you; "
       "without it you still get adverts, just less suited to you. The game keeps your answer and asks "
       "again only if the saved game is removed.",
       30, TextAnchor::MiddleCenter, Color{0.2f, 0.2f, 0.2f, 1});
  // Makes one answer button with its label and key. The pad gets no button of its own here and
  // reaches the answers through the focus.
  auto choice = [&](const char* name, const char* label, float x, Color c, std::function<void()> f,
                    const char* key) -> Button& {
    GameObject& b = uiObject(name, panel, place(Vec2(0.5f, 0), Vec2(x, 50), Vec2(420, 90)));
    image(b, c, true);
    Button& pressed = button(b, std::move(f));
    text(uiObject("Label", b, stretched()), label, 34, TextAnchor::MiddleCenter, Color{1, 1, 1, 1},
         FontStyle::Bold);
    keys(b, {key}, {});
    return pressed;
  };
  // At 420 wide and 230 off centre the two buttons span 20 to 440 and -440 to -20, leaving a gap
  // of 40.
  Button& consent = choice("Consent", "Consent", 230, Color{0.2f, 0.45f, 0.8f, 1}, std::move(onConsent), "y");
  choice("DoNotConsent", "Do not consent", -230, Color{0.45f, 0.45f, 0.45f, 1}, std::move(onDecline), "n");
  screen(root, consent);
  return &root;
}

}  // namespace at::ads

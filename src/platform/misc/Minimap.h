#pragma once
// The minimap: markers that follow their objects, and the service that lists
// them for the minimap view. A marker counts while its component is enabled
// and its object active; the vehicle hand-over switches a vehicle's marker on
// and off.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/reflect/Reflect.h"

namespace at {

class MinimapMarker : public Component {
  AT_COMPONENT(MinimapMarker, Component)
 public:
  static void describe(Type<MinimapMarker>& t);

  std::string icon = "arrow";  // the shape drawn: "arrow", "dot", "flag", ...
  Color color{0.2f, 0.6f, 1, 1};
  float size = 1;                // relative to the map's standard icon size
  bool rotateWithObject = true;  // the icon turns with the object's heading
  bool isPlayer = false;         // the map centres on the player's marker

  // The followed position, refreshed every late update (and on enable).
  Vec3 position() const { return position_; }
  // Heading in degrees about the world up axis (0 = +Z, 90 = +X).
  float heading() const { return heading_; }
  void refresh();

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override { refresh(); }

 private:
  Vec3 position_{0};
  float heading_ = 0;
};

class Minimap {
 public:
  static Minimap& current();
  static Minimap& of(Engine& engine);

  // The markers shown now, in the order they were switched on.
  std::vector<MinimapMarker*> markers() const;
  // The marker the map centres on: the last enabled player marker, else the
  // first marker; null when there is none.
  MinimapMarker* centre() const;
  // World radius shown from the centre to the map's edge.
  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r > 0.1f ? r : 0.1f; }
  // Where a world position falls on the map: (-1..1, -1..1) across the map
  // around the centre marker (x right, y up = world +Z), unclipped.
  Vec2 mapPosition(const Vec3& world) const;

 private:
  friend class MinimapMarker;
  void add(MinimapMarker& m);
  void remove(MinimapMarker& m);
  std::vector<Ref<MinimapMarker>> markers_;
  float radius_ = 150;
};

}  // namespace at

/*
 * Keeps a per-engine list of enabled markers, each caching its object's position and heading, and
 * converts world positions to map coordinates around the centre marker.
 */
#include "platform/misc/Minimap.h"

#include <cmath>

namespace at {

AT_REGISTER(MinimapMarker)

void MinimapMarker::describe(Type<MinimapMarker>& t) {
  t.field("icon", &MinimapMarker::icon)
      .field("color", &MinimapMarker::color)
      .field("size", &MinimapMarker::size)
      .field("rotateWithObject", &MinimapMarker::rotateWithObject)
      .field("isPlayer", &MinimapMarker::isPlayer)
      .op("position", &MinimapMarker::position)
      .op("heading", &MinimapMarker::heading);
}

void MinimapMarker::refresh() {
  const Transform& t = transform();
  position_ = t.position();
  Vec3 f = t.forward();
  // When the object points straight up or down there is no heading to read, so the last one stays.
  if (std::abs(f.x) + std::abs(f.z) > 1e-6f) heading_ = glm::degrees(std::atan2(f.x, f.z));
}

void MinimapMarker::onEnable() {
  // Gives the marker a valid position before its first late update.
  refresh();
  Minimap::current().add(*this);
}

void MinimapMarker::onDisable() {
  // Looks the service up without creating it, and tolerates having no engine.
  if (Engine* e = Engine::currentOrNull())
    if (auto* m = e->service<Minimap>()) m->remove(*this);
}

Minimap& Minimap::current() { return of(Engine::current()); }

Minimap& Minimap::of(Engine& engine) {
  if (auto* m = engine.service<Minimap>()) return *m;
  auto m = std::make_shared<Minimap>();
  engine.setService<Minimap>(m);
  return *m;
}

void Minimap::add(MinimapMarker& m) {
  // Prevents duplicates and moves a re-enabled marker to the end, the order centre() relies on.
  remove(m);
  markers_.emplace_back(&m);
}

void Minimap::remove(MinimapMarker& m) {
  std::erase_if(markers_, [&](const Ref<MinimapMarker>& r) { return !r || r.get() == &m; });
}

std::vector<MinimapMarker*> Minimap::markers() const {
  std::vector<MinimapMarker*> out;
  for (auto& r : markers_)
    if (auto* m = r.get(); m && m->isActiveAndEnabled()) out.push_back(m);
  return out;
}

MinimapMarker* Minimap::centre() const {
  auto all = markers();
  // Searched backwards so that the player marker enabled last wins.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->isPlayer) return *it;
  return all.empty() ? nullptr : all.front();
}

Vec2 Minimap::mapPosition(const Vec3& world) const {
  MinimapMarker* c = centre();
  Vec3 origin = c ? c->position() : Vec3(0);
  // With radius 150, a point 75 m along +X from the centre gives x = 0.5.
  return Vec2((world.x - origin.x) / radius_, (world.z - origin.z) / radius_);
}

}  // namespace at

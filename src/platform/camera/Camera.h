#pragma once
// The render camera: the lens through which the renderer draws the scene from
// its object's pose (looking along its +Z). A CameraBrain on the same object
// drives pose and lens from the live virtual camera.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

AT_ENUM_CLASS(CameraClear, Skybox, SolidColor, Depth, Nothing)

// A ray in world space.
struct CameraRay {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
};

class Camera : public Component {
  AT_COMPONENT(Camera, Component)
 public:
  static void describe(Type<Camera>& t);

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height, world units
  float depth = 0;             // higher draws later (on top)
  int cullingMask = -1;        // bit n shows layer n
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  Vec4 rect{0, 0, 1, 1};        // viewport x, y, width, height as fractions of the screen
  float aspect = 16.0f / 9.0f;  // width / height; the renderer keeps it up to date

  void onEnable() override;
  void onDisable() override;

  // The first enabled camera tagged "MainCamera", else the enabled camera of
  // greatest depth; nullptr when there is none.
  static Camera* main();
  // Enabled cameras on active objects, by depth (lowest first).
  static std::vector<Camera*> allCameras();

  Mat4 viewMatrix() const;        // world -> camera space (looking along +Z)
  Mat4 projectionMatrix() const;  // camera space -> clip space (x right, y up, z forward in [-1, 1])
  // Viewport point (0..1 from the bottom left, z = distance along the view)
  // of a world point, and back.
  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec3 viewportToWorldPoint(const Vec3& viewport) const;
  CameraRay viewportPointToRay(const Vec2& viewport) const;
};

}  // namespace at

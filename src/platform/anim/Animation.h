#pragma once
// Legacy animation: named clips played one at a time on the object's
// children, with a speed per clip, sampling at any time, rewind and jump to
// end.
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class Animation : public Component {
  AT_COMPONENT(Animation, Component)
 public:
  static void describe(Type<Animation>& t);

  std::vector<AnimationClip> clips;
  std::string clip;  // the default clip (empty: the first)
  bool playAutomatically = true;
  float speed = 1;  // on top of each clip's own speed
  bool useUnscaledTime = false;

  // Plays the default clip, or a named one, from its start. Returns false
  // (with a log line) when there is no such clip.
  bool play();
  bool play(const std::string& name);
  void stop();
  void pause();
  void resume();
  bool isPlaying() const { return playing_; }
  bool isPlaying(const std::string& name) const { return playing_ && current_ == name; }
  const std::string& currentClip() const { return current_; }
  float time() const { return time_; }
  void setTime(float t);
  // Poses the children as the named clip stands at `time` (the current
  // clip when name is empty), without playing.
  void sample(const std::string& name, float time);
  void rewind();
  void jumpToEnd();
  // Speed of one clip (1 unless set).
  void setClipSpeed(const std::string& name, float s);
  float clipSpeed(const std::string& name) const;
  const AnimationClip* findClip(const std::string& name) const;

  void step(double dt);

  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  bool opPlay(const std::string& name) { return name.empty() ? play() : play(name); }
  std::vector<std::pair<std::string, float>> speeds_;
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace at

/*
 * Polls the store for its notice and passes it on only when the text differs from the one last
 * shown. start does the first round at once and repeats it every refreshSeconds; zero or less
 * means that one round only.
 */
#include "menu/StoreNotice.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace at {

AT_REGISTER(StoreNotice)

void StoreNotice::describe(Type<StoreNotice>& t) {
  t.field("panel", &StoreNotice::panel)
      .field("label", &StoreNotice::label)
      .field("refreshSeconds", &StoreNotice::refreshSeconds)
      .op("refresh", &StoreNotice::refresh);
}

void StoreNotice::start() {
  refresh();
  if (refreshSeconds > 0) invokeRepeating("refresh", refreshSeconds, refreshSeconds);
}

void StoreNotice::refresh() {
  std::string notice = engine().prefs().notice();
  // Without known_, an empty first notice would match the empty shown_ and the panel would stay as
  // the scene left it.
  if (known_ && notice == shown_) return;
  known_ = true;
  shown_ = std::move(notice);
  if (Text* t = label.get())
    t->setText(shown_);
  else
    log::error("{}: label is not set", Component::describe());
  if (GameObject* p = panel.get())
    p->setActive(!shown_.empty());
  else
    log::error("{}: panel is not set", Component::describe());
}

}  // namespace at

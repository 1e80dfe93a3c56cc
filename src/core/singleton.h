// One global instance per controller class.
//
// Instance() finds the object by a scene search (kept objects included) whenever the stored
// handle is empty or names a destroyed object, so a scene reload hands out the new scene's
// object. Classes that override Awake() skip the registration below, which is fine: their
// Instance() is always found by the search.
#pragma once

#include "platform/engine.h"
#include "platform/object.h"

namespace game {

template <class T>
class Singleton : public eng::Component {
 public:
  static T* Instance() {
    if (!instance_ && eng::Engine::HasCurrent()) instance_ = eng::Engine::Current().FindObjectOfType<T>();
    return instance_.get();
  }

  void Awake() override {
    T* self = static_cast<T*>(this);
    if (!instance_)
      instance_ = self;
    else if (instance_.get() != self)
      DestroySelf();
  }

 private:
  // The component only; its object and the other components stay.
  void DestroySelf() { engine().Destroy(*this); }

  static inline eng::Ref<T> instance_;
};

}  // namespace game

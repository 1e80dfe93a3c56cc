#include "platform/audio.h"

namespace eng {

int AudioService::AddClip(SoundClip clip) {
  int id = Find(clip.name);
  Change c = Changing();
  if (id >= 0) {
    SoundClip& old = *clips_[static_cast<size_t>(id)];
    // Voices may still point at the old one: stop them before it goes. A silent stand-in (its
    // samples made later) plays nowhere.
    if (!old.samples.empty()) mixer_.StopAll();
    old = std::move(clip);
    mixer_.ClipMade(&old);
    return id;
  }
  clips_.push_back(std::make_unique<SoundClip>(std::move(clip)));
  return static_cast<int>(clips_.size()) - 1;
}

int AudioService::Find(const std::string& name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i]->name == name) return static_cast<int>(i);
  return -1;
}

const SoundClip* AudioService::Clip(int id) const {
  return id >= 0 && static_cast<size_t>(id) < clips_.size() ? clips_[static_cast<size_t>(id)].get() : nullptr;
}

bool AudioService::Play(int id, float volume, float pitch) {
  const SoundClip* clip = Clip(id);
  if (!clip) return false;
  {
    Change c = Changing();
    if (!mixer_.Play(*clip, volume, pitch)) return false;
  }
  played.Raise(clip->name, volume, pitch);
  return true;
}

bool AudioService::Play(const std::string& name, float volume, float pitch) { return Play(Find(name), volume, pitch); }

void AudioService::BeginFrame(float dt) {
  if (output_) output_(*this, dt);
  Change c = Changing();
  if (!output_) mixer_.StopAll();  // nobody pulls samples: voices would never finish
  mixer_.NextFrame();
}

}  // namespace eng

// The one source of the game's sounds: listens to the game's events and plays the effects.
// It reads nothing back into the game, so a run goes the same with sound on or off.
#pragma once

#include <cstdint>
#include "platform/object.h"
#include "platform/subscriptions.h"

namespace game {

class GameSounds : public eng::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Play(int id, float volume = 1, float pitch = 1);
  void Music(int loop);  // -1: none
  eng::Subscriptions _subscriptions;
  int _shot = -1, _hit = -1, _pop = -1, _banner = -1, _boom = -1, _chime = -1, _click = -1, _coins = -1, _win = -1,
      _lose = -1;
  int _menuLoop = -1, _playLoop = -1, _bossLoop = -1;
  bool _inBossFight = false;
  uint32_t _shots = 0, _pops = 0;
};

}  // namespace game

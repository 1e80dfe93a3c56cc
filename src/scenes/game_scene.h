// The two scenes: the start-up scene (the gate and the analytics services) and the game scene
// (menu and level). The order in which objects are made here is the order of their creation
// and start steps.
#pragma once

#include "platform/engine.h"

namespace game {

struct GameData;

constexpr int kStartupSceneIndex = 0;
constexpr const char* kStartupSceneName = "Startup";
constexpr int kGameSceneIndex = 1;
constexpr const char* kGameSceneName = "Game";

void BuildStartupScene(eng::Engine& engine);
void BuildGameScene(eng::Engine& engine, const GameData& data);

// The four wall groups with their BorderPosition (also used by tests).
void BuildWalls(eng::Engine& engine, const GameData& data);

// Templates of the game scene, also used by tests.
eng::Template MakeCubeTemplate(const GameData& data);
eng::Template MakeDeathParticleTemplate(const GameData& data);
eng::Template MakeBossTemplate(const GameData& data);

}  // namespace game

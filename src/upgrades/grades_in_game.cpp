/*
 * Counts the upgrades taken in a level and raises an event at each change with the new total, not
 * the step, so a listener can set its state from the value alone. When the upgrade panel is asked
 * for, it draws three different kinds, traces them and hands them to InGameUIController. Upgrade
 * applies one kind, and ResetGrades brings counts, flags and listeners back to the start.
 */
#include "upgrades/grades_in_game.h"

#include <algorithm>

#include "core/game_state_controller.h"
#include "core/trace.h"
#include "ui/in_game_ui_controller.h"

namespace game {

void GradesInGame::Start() {
  ResetGrades();
  GameStateController::OnShowUpgradePanel.Subscribe(*this, [this] { OnShowUpgradePanel(); });
}

void GradesInGame::Update() {
  // Developer keys, only in a debug run.
  if (!engine().debug) return;
  if (eng::Input::GetKeyDown("1")) UpgradeSideBulled();
  if (eng::Input::GetKeyDown("2")) UpgradeFrontBulled();
  if (eng::Input::GetKeyDown("3")) UpgradeSpeedBulled();
  if (eng::Input::GetKeyDown("4")) UpgradeDamageBulled();
  if (eng::Input::GetKeyDown("5")) UseBounces();
  if (eng::Input::GetKeyDown("6")) UpgradeTurel();
  if (eng::Input::GetKeyDown("R")) ResetGrades();
}

void GradesInGame::OnDestroy() { RemoveEvents(); }

void GradesInGame::Upgrade(GradeType type) {
  switch (type) {
    case GradeType::Damage: UpgradeDamageBulled(); break;
    case GradeType::SpawnRate: UpgradeSpeedBulled(); break;
    case GradeType::FrontBullet: UpgradeFrontBulled(); break;
    case GradeType::SideBullet: UpgradeSideBulled(); break;
    case GradeType::Bounce: UseBounces(); break;
    case GradeType::Turel: UpgradeTurel(); break;
    default: break;
  }
}

void GradesInGame::UpgradeSideBulled() {
  _bulletSide += 1;
  OnUpgradeSideBullet.Raise(_bulletSide);
}

void GradesInGame::UpgradeFrontBulled() {
  _bulletFront += 1;
  OnUpgradeFrontBullet.Raise(_bulletFront);
}

void GradesInGame::UpgradeSpeedBulled() {
  _bulletSpawnRate += 1;
  OnUpgradeSpawnRateBullet.Raise(_bulletSpawnRate);
}

void GradesInGame::UpgradeDamageBulled() {
  _bulletDamage += 1;
  OnUpgradeDamageBullet.Raise(_bulletDamage);
}

// An on-off upgrade with no count: a repeat raises the event again but changes nothing here.
void GradesInGame::UseBounces() {
  IsBounces = true;
  OnUseBounce.Raise(true);
}

// The first step also switches the turel on: from 0 it sets the flag and raises OnUseTurel before
// sending the count 1, while from 1 it only sends 2.
void GradesInGame::UpgradeTurel() {
  int old = _turelSide;
  _turelSide += 1;
  if (old == 0) {
    IsUseTurel = true;
    OnUseTurel.Raise(true);
  }
  OnUpgradeTurelSideBullet.Raise(_turelSide);
}

void GradesInGame::ResetGrades() {
  // Counts and flags are cleared before the first event goes out, so a listener that reads this
  // object never finds it half reset.
  _turelSide = _bulletSide = _bulletFront = _bulletSpawnRate = _bulletDamage = 0;
  IsBounces = IsUseTurel = false;
  OnUpgradeSideBullet.Raise(0);
  OnUpgradeFrontBullet.Raise(0);
  OnUpgradeSpawnRateBullet.Raise(0);
  OnUpgradeDamageBullet.Raise(0);
  OnUpgradeTurelSideBullet.Raise(0);
  OnUseTurel.Raise(false);
  OnUseBounce.Raise(false);
}

// Sends the spawn rate and damage totals again without changing them; the other upgrades are not
// repeated.
void GradesInGame::ReapplyBulletGrades() {
  OnUpgradeSpawnRateBullet.Raise(_bulletSpawnRate);
  OnUpgradeDamageBullet.Raise(_bulletDamage);
}

// Draws until three kinds are accepted: draws of 2, 2, 0, 1 drop the second 2. The loop ends only
// if at least three kinds can still be drawn once Bounce is ruled out. The result is the member
// list itself, which the next call overwrites.
std::vector<int>& GradesInGame::GetRandomGrade() {
  _currentRandomUpgrades.clear();
  while (_currentRandomUpgrades.size() < 3) {
    int rand = eng::Random::Range(0, static_cast<int>(GradeType::ForRandom));
    if (CheckNewRandomUpgrade(rand)) continue;
    _currentRandomUpgrades.push_back(rand);
  }
  return _currentRandomUpgrades;
}

// True means draw again: the kind is already in this offer, or it is Bounce and bounces are on.
// Other kinds may return in later offers, since their counts can keep rising.
bool GradesInGame::CheckNewRandomUpgrade(int rand) const {
  if (std::find(_currentRandomUpgrades.begin(), _currentRandomUpgrades.end(), rand) != _currentRandomUpgrades.end())
    return true;
  return rand == static_cast<int>(GradeType::Bounce) && IsBounces;
}

void GradesInGame::OnShowUpgradePanel() {
  InGameUIController* ui = InGameUIController::Instance();
  std::vector<int>& offer = GetRandomGrade();
  std::vector<std::string> kinds;
  for (int k : offer) kinds.push_back(GradeTypeName(k));
  trace::Emit("offer", {{"kinds", kinds}});
  if (ui) ui->OpenUpgradePanel(offer);
}

// Drops the listeners of the same seven events that ResetGrades raises; a new event needs a line
// in both.
void GradesInGame::RemoveEvents() {
  OnUseBounce.Clear();
  OnUseTurel.Clear();
  OnUpgradeSideBullet.Clear();
  OnUpgradeFrontBullet.Clear();
  OnUpgradeSpawnRateBullet.Clear();
  OnUpgradeDamageBullet.Clear();
  OnUpgradeTurelSideBullet.Clear();
}

}  // namespace game

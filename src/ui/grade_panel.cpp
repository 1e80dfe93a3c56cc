/*
 * Fills the cards from an offer list, tracks the chosen upgrade and applies it on Continue.
 * OpenUpgradePanel wires the cards anew at each opening, while Start wires Continue once. A card
 * press stores the upgrade kind in _currentUpgradeIndex, where -1 means nothing is chosen yet, and
 * Continue hands that kind to GradesInGame.
 */
#include "ui/grade_panel.h"

#include "core/game_state_controller.h"
#include "core/trace.h"
#include "upgrades/grades_in_game.h"

namespace game {

namespace {
void Show(eng::Component* c, bool value) {
  if (c) c->gameObject().SetActive(value);
}
}  // namespace

void GradePanel::Start() {
  Show(_descriptionText.get(), false);
  Show(_continueButton.get(), false);
  if (auto* panel = _upgradePanel.get()) panel->SetActive(false);
  if (auto* cont = _continueButton.get()) {
    // The index is read at the click and passed by value, so SelectUpgrade can reset the field and
    // still use the pick.
    cont->AddListener([this] { SelectUpgrade(_currentUpgradeIndex); });
    cont->AddListener([] {
      if (auto* state = GameStateController::Instance()) state->StartGameButtonPress();
    });
  }
}

void GradePanel::OpenUpgradePanel(const std::vector<int>& indices) {
  // No button has index -1, so every card returns to its plain look.
  ButtonsScale(-1);
  // The click handlers keep this pointer, not a copy, so the caller's vector must outlive them.
  const std::vector<int>* offer = &indices;
  for (size_t i = 0; i < _gradeButtons.size(); ++i) {
    if (i >= indices.size()) break;
    int kind = indices[i];
    // i picks the card and kind its content: with an offer of 4, 0, 2 the first card gets sprite 4
    // and name 4.
    if (i < _gradeImages.size() && kind >= 0 && static_cast<size_t>(kind) < _gradeSprites.size())
      if (auto* img = _gradeImages[i].get()) img->sprite = _gradeSprites[static_cast<size_t>(kind)];
    if (i < _gradeNameTexts.size() && kind >= 0 && static_cast<size_t>(kind) < _gradeNames.size())
      if (auto* name = _gradeNameTexts[i].get()) name->text = _gradeNames[static_cast<size_t>(kind)];
    eng::Button* button = _gradeButtons[i].get();
    if (!button) continue;
    // Buttons are reused between openings; without this, handlers would pile up and one click
    // would run several.
    button->RemoveAllListeners();
    int buttonIndex = static_cast<int>(i);
    // The offer list is read at the time of the click.
    button->AddListener([this, offer, buttonIndex] {
      int upgrade = (*offer)[static_cast<size_t>(buttonIndex)];
      std::string description;
      if (upgrade >= 0 && static_cast<size_t>(upgrade) < _gradeDescriptions.size())
        description = _gradeDescriptions[static_cast<size_t>(upgrade)];
      GradeButtonPressed(buttonIndex, upgrade, description);
    });
  }
  _currentUpgradeIndex = -1;
  Show(_descriptionText.get(), false);
  Show(_continueButton.get(), false);
  if (auto* panel = _upgradePanel.get()) panel->SetActive(true);
}

void GradePanel::GradeButtonPressed(int buttonIndex, int upgradeIndex, const std::string& description) {
  ButtonsScale(buttonIndex);
  // The first press reveals Continue, so it cannot be clicked without a pick; later presses only
  // change the pick and its text.
  if (_currentUpgradeIndex == -1) {
    Show(_continueButton.get(), true);
    Show(_descriptionText.get(), true);
  }
  _currentUpgradeIndex = upgradeIndex;
  if (auto* text = _descriptionText.get()) text->text = description;
}

void GradePanel::ButtonsScale(int index) {
  for (size_t i = 0; i < _gradeButtons.size(); ++i)
    if (auto* b = _gradeButtons[i].get()) {
      bool chosen = static_cast<int>(i) == index;
      b->transform().localScale = chosen ? eng::Vec3{1.2f, 1.2f, 1.2f} : eng::Vec3{1, 1, 1};
      // The chosen card also carries the accent outline.
      if (auto* card = b->GetComponent<eng::Image>()) card->sprite = chosen ? "panel_selected" : "panel";
    }
}

void GradePanel::SelectUpgrade(int upgradeIndex) {
  Show(_descriptionText.get(), false);
  Show(_continueButton.get(), false);
  if (auto* panel = _upgradePanel.get()) panel->SetActive(false);
  _currentUpgradeIndex = -1;
  trace::Emit("pick", {{"kind", GradeTypeName(upgradeIndex)}});
  if (auto* grades = GradesInGame::Instance()) grades->Upgrade(static_cast<GradeType>(upgradeIndex));
}

}  // namespace game

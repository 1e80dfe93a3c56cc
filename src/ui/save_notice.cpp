/*
 * Rewrites the label each frame; a save problem takes precedence over the store's notice.
 */
#include "ui/save_notice.h"

#include "persistence/save_manager.h"

namespace game {

void SaveNotice::Update() {
  eng::UIText* t = text.get();
  if (!t) return;
  std::string problem = SaveManager::SaveProblem();
  t->text = problem.empty() ? SaveManager::StoreNotice() : Prefix + problem;
}

}  // namespace game

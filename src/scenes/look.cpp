#include "scenes/look.h"

namespace game {
void RegisterLook() {}
}  // namespace game

// The balance goals a level curve is tuned to, measured on campaigns of many seeds: each goal,
// its target, the figure with its 95% interval, and whether it is met.
#pragma once

#include <string>
#include <vector>

#include "app/sim/campaign.h"
#include "platform/json.h"

namespace app::sim {

struct GoalRow {
  std::string goal, target, measured;
  bool met = false;
};

// The campaigns the goals read, all on the same seeds from fresh saves.
struct GoalCampaigns {
  const Campaign& idle;     // to level 3
  const Campaign& novices;  // a population, to level 10
  const Campaign& steady;   // to level 10
  const Campaign& buyers;   // novices for 30 minutes of play
  const Campaign& misers;   // the same novices, never buying
};

constexpr double kGoalMinutes = 30;  // the buyers' and misers' play

std::vector<GoalRow> MeasureGoals(const GoalCampaigns& c);
std::string GoalsText(const std::vector<GoalRow>& rows);
eng::Json GoalsJson(const std::vector<GoalRow>& rows);

}  // namespace app::sim

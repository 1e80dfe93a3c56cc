// The aggregate of a sweep as one HTML page, drawn like the pacing chart: the win rate per level
// with its 95% interval, and the spread of time of play per level, then the tables as text.
#pragma once

#include <string>

#include <vector>

#include "app/sim/campaign.h"
#include "app/sim/sweep.h"

namespace app::sim {

std::string ReportHtml(const Aggregate& a);
// The curve of one or more campaigns (each named by its bot) on one chart: win rate per try
// with its interval, and tries per level; then their tables.
std::string CampaignReportHtml(const std::vector<const Campaign*>& campaigns);

}  // namespace app::sim

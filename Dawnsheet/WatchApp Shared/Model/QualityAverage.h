// The weighted mean quality that both session lists report, rounded as the host shows it.
#pragma once

#include <cmath>
#include <span>

namespace dawnsheet::detail {

// Sum of weight / W × quality, where W is the total weight (1 when that is 0), to two decimals with
// halves away from zero; 0 for an empty list.
template <typename Session, typename Weight>
double weightedAverageQuality(std::span<const Session> sessions, Weight weight) {
  if (sessions.empty()) return 0;
  double total = 0;
  for (const auto& session : sessions) total += weight(session);
  if (total == 0) total = 1;
  double sum = 0;
  for (const auto& session : sessions) sum += weight(session) / total * static_cast<double>(session.quality);
  return std::round(sum * 100) / 100;
}

}  // namespace dawnsheet::detail

// One echo profile of the sonar: the echo window behind the direct sound of a chirp train, as
// squared, scaled cross-correlation values, with the distance and speed axes of its positions.
#pragma once

#include <vector>

namespace nocterra {

struct EchoProfile {
  // Distance in centimetres of each window position (delay * 343 m/s, halved, * 100); 1 200 values.
  std::vector<double> distances;
  // The echo window: 1 200 values, more when the correlation peak lies within its last 96 lags.
  std::vector<double> relative_cc;
  // relative_cc times the distance squared, for the first 1 200 positions only.
  std::vector<double> weighted_cc;
  // 2 divided by the delay in seconds of each window position; 1 200 values.
  std::vector<double> sos;

  bool operator==(const EchoProfile&) const = default;
};

}  // namespace nocterra

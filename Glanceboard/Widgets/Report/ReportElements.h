// The report widget's statistic elements: an icon and a number (the night's average, highest and
// lowest heart rate, the number of recordings). An absent number shows a dash and is hidden from
// accessibility; numbers are drawn at half opacity in the accented rendering mode.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/View.h"

namespace glanceboard {

enum class HeartRateType { max, min };

platform::ui::View StatisticElementHeartAverage(std::optional<int> value);
platform::ui::View StatisticElementHeartRate(std::optional<int> value, HeartRateType type);
platform::ui::View StatisticElementAudio(std::optional<std::int64_t> value);

}  // namespace glanceboard

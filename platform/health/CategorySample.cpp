/*
 * Narrows raw integers and type identifiers to category values, with nullopt for whatever does not
 * fit, and converts a category sample to the general sample form.
 */
#include "platform/health/CategorySample.h"

namespace platform::health {

std::optional<CategoryValueSleepAnalysis> sleepAnalysisValueFromRawValue(std::int64_t raw) {
  // Both bounds are accepted; the test comes first so that no number outside them is cast.
  if (raw < sleep_analysis::inBed || raw > sleep_analysis::asleepREM) return std::nullopt;
  return static_cast<CategoryValueSleepAnalysis>(raw);
}

std::optional<CategoryType> categoryType(std::string_view identifier) {
  const auto type = sampleTypeForIdentifier(identifier);
  if (!type || isQuantityType(*type)) return std::nullopt;
  return CategoryType{*type};
}

Sample CategorySample::asSample(SourceRevision source) const {
  Sample sample;
  sample.type = type.type;
  sample.startDate = startDate;
  sample.endDate = endDate;
  sample.value = static_cast<double>(value);
  sample.sourceRevision = std::move(source);
  return sample;
}

}  // namespace platform::health

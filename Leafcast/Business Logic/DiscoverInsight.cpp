/*
 * Turns the payload text of a discover insight into figures, and those into localised, coloured
 * text or plain strings for the watch. The parsers feed caloriesTexts and trendTexts, which keep
 * the highlighted parts beside the full sentence so that the styled builder can find and colour
 * them in it. Two formatters shared across the process, one for insights and one for notes, sit
 * behind mutexes and are replaced separately. A payload that cannot be parsed gives an empty
 * result, not an error.
 */
#include "Leafcast/Business Logic/DiscoverInsight.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "Dawnsheet/Utils/Extensions/Foundation Types/StringHelpers.h"
#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"

namespace leafcast {

namespace format = platform::format;
using tovrel::Kit;

namespace {

constexpr const char* kTable = "DiscoverLocalizable";

std::string L(const std::string& key, const std::vector<std::string>& arguments = {}) {
  return dawnsheet::NSLocalizedString(key, kTable, "", arguments);
}

// Empty pieces are dropped, so leading, trailing and doubled separators leave no trace: "--5"
// split at '-' gives just "5".
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // `<=` because a trailing separator moves `start` to text.size(); substr accepts that position
  // and returns an empty piece, and the loop then ends.
  while (start <= text.size()) {
    const std::size_t end = text.find(separator, start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return pieces;
}

// An optional sign and decimal digits, the whole piece, within 64 bits.
std::optional<std::int64_t> decimalInteger(const std::string& text) {
  std::string_view digits = text;
  // from_chars reads a leading '-' but refuses '+', so the plus is taken off by hand. The checks
  // around it refuse a second sign, as in "+-5" or "++5".
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return std::nullopt;
  }
  if (digits.empty() || digits.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The error covers text without digits and values beyond 64 bits; the end pointer catches
  // trailing characters, as in "12a".
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

format::NumberFormatter defaultPercentFormatter() {
  format::NumberFormatter formatter;
  formatter.locale = glanceboard::currentEnvironment().locale;
  formatter.numberStyle = format::NumberStyle::percent;
  formatter.minimumFractionDigits = 0;
  formatter.multiplier = 100;
  return formatter;
}

// Holds the replacement formatter, if one was set. get() hands out a copy made under the lock, so
// callers format without holding it and a later set() does not touch their copy.
struct SharedFormatter {
  std::mutex mutex;
  std::optional<format::NumberFormatter> formatter;

  format::NumberFormatter get() {
    std::lock_guard lock(mutex);
    // Until a formatter is set, the default is built at each call and so follows the locale
    // current at that moment. One that was set keeps its own locale.
    return formatter ? *formatter : defaultPercentFormatter();
  }
  void set(format::NumberFormatter value) {
    std::lock_guard lock(mutex);
    formatter = std::move(value);
  }
};

// A function-local static is built on first use, and the language makes that initialisation
// thread-safe. This instance is separate from the one in noteFormatter, so replacing one leaves
// the other unchanged.
SharedFormatter& insightFormatter() {
  static SharedFormatter shared;
  return shared;
}
SharedFormatter& noteFormatter() {
  static SharedFormatter shared;
  return shared;
}

struct CaloriesTexts {
  std::string caloriesPart, qualityPart, text;
};

// For the payload "2100-87" the figures are 2100 and 0.87, and the default formatter's multiplier
// of 100 turns the second back into 87 percent.
std::optional<CaloriesTexts> caloriesTexts(const std::optional<std::string>& payload) {
  if (!payload) return std::nullopt;
  const auto figures = insight::decodeCaloriesAndQuality(*payload);
  if (!figures) return std::nullopt;
  CaloriesTexts texts;
  texts.caloriesPart = L("discover.insight.caloriesVsQualitySubtitle.calories", {std::to_string(figures->calories)});
  // When the formatter gives no text this part is empty, and colouring an empty part does nothing.
  texts.qualityPart = insightFormatter().get().string(figures->quality).value_or("");
  // The finished parts are themselves the template's arguments, so the same strings can be
  // searched for in the sentence when it is coloured.
  texts.text = L("discover.insight.caloriesVsQualitySubtitle", {texts.caloriesPart, texts.qualityPart});
  return texts;
}

struct TrendTexts {
  std::string percentPart, text;
  bool isIncrease = false;
};

std::optional<TrendTexts> trendTexts(const std::optional<std::string>& payload) {
  if (!payload) return std::nullopt;
  const auto data = insight::decodeSignificantSleepDuration(*payload);
  if (!data) return std::nullopt;
  TrendTexts texts;
  texts.isIncrease = data->isIncrease;
  texts.percentPart = data->percentDiffString();
  // The template supplies only the wording; the percentage and the full stop are joined on here,
  // so they close the sentence in every language.
  texts.text = L(data->isIncrease ? "discover.insight.sleepDurationTrendSubtitle.increase"
                                  : "discover.insight.sleepDurationTrendSubtitle.decrease") +
               " " + texts.percentPart + ".";
  return texts;
}

}  // namespace

namespace insight {

// The raw values have gaps (1, 3, then 27 to 29), so a number is matched against the known cases
// and not simply cast; 2 gives nothing.
std::optional<DiscoverInsight> fromRawValue(std::int64_t rawValue) {
  for (DiscoverInsight candidate : allCases()) {
    if (static_cast<std::int64_t>(candidate) == rawValue) return candidate;
  }
  return std::nullopt;
}

// fromRawValue searches this list, so a new enumerator has to be added here too or its raw value
// will not be recognised.
const std::vector<DiscoverInsight>& allCases() {
  static const std::vector<DiscoverInsight> cases = {
      DiscoverInsight::caloriesVsSleepQuality, DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality,
      DiscoverInsight::significantSleepDurationTrend, DiscoverInsight::weeklyNoteNegativeImpactOnSleepQuality,
      DiscoverInsight::optimalBedtime};
  return cases;
}

int minSessionCountForAlgorithm(DiscoverInsight insight) {
  switch (insight) {
    case DiscoverInsight::caloriesVsSleepQuality: return 10;
    case DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality: return 4;
    case DiscoverInsight::significantSleepDurationTrend: return 12;
    case DiscoverInsight::weeklyNoteNegativeImpactOnSleepQuality: return 4;
    case DiscoverInsight::optimalBedtime: return 15;
  }
  // Reached only by a value that is none of the enumerators.
  return 0;
}

std::string debugTitle(DiscoverInsight insight) {
  switch (insight) {
    case DiscoverInsight::caloriesVsSleepQuality: return "caloriesVsSleepQuality";
    case DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality: return "weeklyNotePositiveImpactOnSleepQuality";
    case DiscoverInsight::significantSleepDurationTrend: return "significantSleepDurationTrend";
    case DiscoverInsight::weeklyNoteNegativeImpactOnSleepQuality: return "weeklyNoteNegativeImpactOnSleepQuality";
    case DiscoverInsight::optimalBedtime: return "optimalBedtime";
  }
  return "";
}

std::optional<std::string> title(DiscoverInsight insight) {
  if (insight == DiscoverInsight::significantSleepDurationTrend) return L("discover.insight.sleepDurationTrendTitle");
  if (insight == DiscoverInsight::optimalBedtime) return L("discover.insight.optimalBedtime.title");
  return std::nullopt;
}

// Answers for the same two kinds as title(), so a kind has both a title and a font or neither.
// Keep the two in step.
std::optional<Kit::Font> titleFont(DiscoverInsight insight) {
  if (insight == DiscoverInsight::optimalBedtime) return Kit::Font::lgLight;
  if (insight == DiscoverInsight::significantSleepDurationTrend) return Kit::Font::baseRegular;
  return std::nullopt;
}

// The payload plays no part here, so the body holds no figures. The two kinds that have a title
// use that same text as their body.
std::string notificationBody(DiscoverInsight insight) {
  switch (insight) {
    case DiscoverInsight::caloriesVsSleepQuality: return L("discover.notification.caloriesInsight.body");
    case DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality: return L("discover.insight.positiveNoteSubtitle");
    case DiscoverInsight::significantSleepDurationTrend: return L("discover.insight.sleepDurationTrendTitle");
    case DiscoverInsight::weeklyNoteNegativeImpactOnSleepQuality: return L("discover.insight.negativeNoteSubtitle");
    case DiscoverInsight::optimalBedtime: return L("discover.insight.optimalBedtime.title");
  }
  return "";
}

// Pieces that are not integers are passed over, and the count is checked afterwards: "x-2100-87"
// reads as 2100 and 87, while "2100-87-3" holds three integers and is refused.
std::optional<CaloriesAndQuality> decodeCaloriesAndQuality(const std::string& text) {
  std::vector<std::int64_t> integers;
  for (const std::string& piece : split(text, '-')) {
    if (const auto value = decimalInteger(piece)) integers.push_back(*value);
  }
  if (integers.size() != 2) return std::nullopt;
  // The second figure only where a double holds it exactly (2^63 itself is past the integers).
  const auto quality = static_cast<double>(integers[1]);
  // Above 2^53 a double can no longer hold every integer, so the value is converted back and
  // compared: 9007199254740993 would return as 9007199254740992 and is refused. The magnitude test
  // must come first, because casting a double of 2^63 to a 64-bit integer is undefined.
  if (std::fabs(quality) >= 9223372036854775808.0 || static_cast<std::int64_t>(quality) != integers[1]) {
    return std::nullopt;
  }
  return CaloriesAndQuality{integers[0], quality / 100.0};
}

std::optional<SleepNoteImpact> decodeSleepNoteImpact(const std::string& text) {
  const std::vector<std::string> pieces = split(text, '=');
  if (pieces.size() < 2) return std::nullopt;
  // The last piece is the impact and everything before it the note, so "a=b=15" gives the note
  // "a=b" and 0.15. A sign is allowed: "Coffee=-12" gives -0.12.
  const auto value = decimalInteger(pieces.back());
  if (!value) return std::nullopt;
  std::string note = pieces.front();
  // Puts back the "=" between the pieces that belong to the note; the bound leaves out the last
  // piece, which is the impact.
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) note += "=" + pieces[i];
  const double impact = static_cast<double>(*value) / 100.0;
  return SleepNoteImpact{note, impact};
}

// Text that is not JSON and JSON that is not trend data both end as nothing; the error's details
// are dropped.
std::optional<SignificantSleepDurationTrendData> decodeSignificantSleepDuration(const std::string& dataString) {
  auto document = platform::json::parse(dataString);
  if (!document) return std::nullopt;
  auto data = coding::decodeTrendData(document.value());
  if (!data) return std::nullopt;
  return std::move(data).value();
}

format::NumberFormatter percentFormatter() { return insightFormatter().get(); }
void setPercentFormatter(format::NumberFormatter formatter) { insightFormatter().set(std::move(formatter)); }

std::optional<AttributedText> createAttributedSubtitleString(DiscoverInsight insight,
                                                             const std::optional<std::string>& payload,
                                                             bool isInDetails, std::optional<bool> isCurrentThemeClassic) {
  // An unknown appearance counts as not classic. Only the two note kinds use that fallback:
  // calories and trend return nothing without a known appearance, and optimal bedtime has a fixed
  // colour.
  const Kit::Color base = isCurrentThemeClassic.value_or(false) ? Kit::Color::blackInk : Kit::Color::white;
  const Kit::Font noteFont = isInDetails ? Kit::Font::xlLight : Kit::Font::lgLight;
  switch (insight) {
    case DiscoverInsight::caloriesVsSleepQuality: {
      if (!isCurrentThemeClassic) return std::nullopt;
      const auto texts = caloriesTexts(payload);
      if (!texts) return std::nullopt;
      AttributedText result = AttributedText::plain(texts->text, TextAttributes::styled(base, Kit::Font::xlLight));
      // Each call splits the runs left by the one before, so the two accents can leave up to five
      // runs: plain, calories, plain, quality, plain.
      result.colorFirstOccurrence(texts->caloriesPart, Kit::Color::lightOrange);
      result.colorFirstOccurrence(texts->qualityPart, Kit::Color::greenMoss);
      return result;
    }
    case DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality:
      return AttributedText::plain(L("discover.insight.positiveNoteSubtitle"), TextAttributes::styled(base, noteFont));
    case DiscoverInsight::significantSleepDurationTrend: {
      if (!isCurrentThemeClassic) return std::nullopt;
      const auto texts = trendTexts(payload);
      if (!texts) return std::nullopt;
      AttributedText result = AttributedText::plain(texts->text, TextAttributes::styled(base, Kit::Font::xlLight));
      // Dereferencing the theme is valid here because this case has already returned when it was
      // unset. The classic theme matters only for a decrease; an increase has the same accent in
      // both.
      const Kit::Color accent = texts->isIncrease ? Kit::Color::greenMoss
                                : *isCurrentThemeClassic ? Kit::Color::lightOrangeShade
                                                         : Kit::Color::lightOrange;
      result.colorFirstOccurrence(texts->percentPart, accent);
      return result;
    }
    case DiscoverInsight::weeklyNoteNegativeImpactOnSleepQuality:
      return AttributedText::plain(L("discover.insight.negativeNoteSubtitle"), TextAttributes::styled(base, noteFont));
    case DiscoverInsight::optimalBedtime: {
      // Fetched on its own because it is used twice: as the template's argument and as the part to
      // colour. Neither the payload nor the theme is read for this kind.
      const std::string higher = L("discover.insight.optimalBedtime.subtitle.higher");
      AttributedText result = AttributedText::plain(L("discover.insight.optimalBedtime.subtitle", {higher}),
                                                    TextAttributes::styled(Kit::Color::white, Kit::Font::lgLight));
      result.colorFirstOccurrence(higher, Kit::Color::greenMoss);
      return result;
    }
  }
  return std::nullopt;
}

// The length of the list depends on the kind, but the full sentence is always its last entry,
// after any parts to highlight. An empty list means that the payload was missing or could not be
// parsed.
std::vector<std::string> createWatchSubtitleStrings(DiscoverInsight insight, const std::optional<std::string>& payload) {
  switch (insight) {
    case DiscoverInsight::caloriesVsSleepQuality: {
      const auto texts = caloriesTexts(payload);
      if (!texts) return {};
      return {texts->caloriesPart, texts->qualityPart, texts->text};
    }
    case DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality: return {L("discover.insight.positiveNoteSubtitle")};
    case DiscoverInsight::significantSleepDurationTrend: {
      const auto texts = trendTexts(payload);
      if (!texts) return {};
      return {texts->text};
    }
    case DiscoverInsight::weeklyNoteNegativeImpactOnSleepQuality: return {L("discover.insight.negativeNoteSubtitle")};
    case DiscoverInsight::optimalBedtime: {
      const std::string higher = L("discover.insight.optimalBedtime.subtitle.higher");
      return {higher, L("discover.insight.optimalBedtime.subtitle", {higher})};
    }
  }
  return {};
}

}  // namespace insight

// Mixes the priority into the insight's hash with the familiar hash-combine step, in which the
// shifts make the order of the two fields count. Equality compares these same two fields, so equal
// models hash alike, as unordered containers require.
std::size_t hashValue(const DiscoverInsightModel& model) {
  std::size_t seed = std::hash<std::int64_t>{}(static_cast<std::int64_t>(model.insight));
  seed ^= std::hash<std::int64_t>{}(model.priority) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
  return seed;
}

// Name and percent stay empty when the payload is missing or unreadable. isPositive is set in any
// case, so the colour methods still answer for the right kind.
DiscoverNoteDetail::DiscoverNoteDetail(const std::optional<std::string>& payload, bool positive) : isPositive(positive) {
  if (!payload) return;
  const auto impact = insight::decodeSleepNoteImpact(*payload);
  if (!impact) return;
  name = impact->sleepNote;
  // The plus is added by hand and follows the flag, not the figure: for a positive note
  // "Coffee=15" gives 0.15, shown as a plus sign and 15 percent.
  percent = (isPositive ? "+" : "") + noteFormatter().get().string(impact->impact).value_or("");
}

Kit::Color DiscoverNoteDetail::noteInsightBackgroundColor(bool isClassic) const {
  if (isPositive) return isClassic ? Kit::Color::greenMoss : Kit::Color::greenMoss30;
  return isClassic ? Kit::Color::magenta : Kit::Color::brightPink40;
}

// Goes with noteInsightBackgroundColor: the name is white except for a positive note outside the
// classic theme, where greenMoss stands on greenMoss30.
Kit::Color DiscoverNoteDetail::noteNameForegroundColor(bool isClassic) const {
  if (isPositive) return isClassic ? Kit::Color::white : Kit::Color::greenMoss;
  return Kit::Color::white;
}

Kit::Color DiscoverNoteDetail::noteInsightPercentColor(bool isClassic) const {
  if (isPositive) return Kit::Color::greenMoss;
  return isClassic ? Kit::Color::magenta : Kit::Color::brightPink;
}

format::NumberFormatter DiscoverNoteDetail::percentFormatter() { return noteFormatter().get(); }
void DiscoverNoteDetail::setPercentFormatter(format::NumberFormatter formatter) { noteFormatter().set(std::move(formatter)); }

}  // namespace leafcast

/*
 * Finds alarm presets for the intents service by identifier or by search term. A term is tried as
 * a time of day, then as a duration, then as part of a name; the first two give one preset at
 * most, the last gives each match. The second half adapts the query to the platform's interface,
 * converting each preset to a platform entity, and registers it.
 */
#include "Glanceboard/Shared/App Intents/AlarmPresetEntityQuery.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "platform/calendar/Calendar.h"

namespace glanceboard {
namespace {

// Removes the ASCII space only; a no-break space stays. Both sides of a comparison must pass
// through here, or "7:00 AM" would not match "7:00AM".
std::string withoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// The term read whole by `pattern` in the locale, formatted again by `output`.
std::optional<std::string> readTime(const std::string& term, const char* pattern, const char* output,
                                    const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat parser(icu::UnicodeString::fromUTF8(pattern), locale, status);
  if (U_FAILURE(status)) return std::nullopt;
  // Strict reading refuses an hour such as 25, which lenient reading would roll over into the next
  // day.
  parser.setLenient(false);
  // Parser and formatter both use GMT, so the hour read is the hour written, whatever the device's
  // time zone.
  parser.setTimeZone(*icu::TimeZone::getGMT());
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(term);
  icu::ParsePosition position(0);
  const UDate date = parser.parse(text, position);
  // The position has to be checked, as a failed parse and midnight can both return a date of 0. It
  // also demands that the whole term is used: "8 hours" under "H" stops at index 1 of 7 and is
  // refused.
  if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) return std::nullopt;
  icu::SimpleDateFormat formatter(icu::UnicodeString::fromUTF8(output), locale, status);
  if (U_FAILURE(status)) return std::nullopt;
  formatter.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString formatted;
  formatter.format(date, formatted);
  std::string out;
  formatted.toUTF8String(out);
  return out;
}

std::string redacted() { return "<private>"; }

}  // namespace

bool is12HoursFormat(const std::string& locale) { return !usesTwentyFourHourTime(locale); }

bool localizedCaseInsensitiveContains(const std::string& haystack, const std::string& needle,
                                      const std::string& /*locale*/) {
  // checkForDuration passes an empty needle when a duration has no text, and that must not count
  // as a hit.
  if (needle.empty()) return false;
  icu::UnicodeString h = icu::UnicodeString::fromUTF8(haystack);
  icu::UnicodeString n = icu::UnicodeString::fromUTF8(needle);
  // Default Unicode folding, the same for each locale: "É" matches "é", but "e" does not.
  h.foldCase();
  n.foldCase();
  return h.indexOf(n) >= 0;
}

std::optional<AlarmPresetEntity> AlarmPresetEntityQuery::checkForDate(const std::string& term,
                                                                      const std::vector<AlarmPresetEntity>& all,
                                                                      const std::string& locale) {
  const icu::Locale icuLocale(locale.c_str());
  const bool twelve = is12HoursFormat(locale);
  const char* output = twelve ? "h:mm a" : "HH:mm";
  const std::vector<const char*> patterns =
      twelve ? std::vector<const char*>{"h a", "hhmm a"} : std::vector<const char*>{"HHmm", "H", "H:mm"};
  // The first pattern that reads the term settles the time, and later ones are not tried even if
  // no preset matches. With a 24-hour clock "7:30" is not read whole until "H:mm", which gives
  // "07:30".
  std::optional<std::string> time;
  for (const char* pattern : patterns) {
    if ((time = readTime(term, pattern, output, icuLocale))) break;
  }
  if (!time) return std::nullopt;
  const std::string wanted = withoutSpaces(*time);
  for (const auto& entity : all) {
    if (localizedCaseInsensitiveContains(withoutSpaces(entity.name), wanted, locale) ||
        localizedCaseInsensitiveContains(withoutSpaces(entity.subtitle), wanted, locale)) {
      return entity;
    }
  }
  return std::nullopt;
}

std::optional<AlarmPresetEntity> AlarmPresetEntityQuery::checkForDuration(const std::string& term,
                                                                          const std::vector<AlarmPresetEntity>& all,
                                                                          const std::string& locale) {
  // Containment runs the other way here: the term must contain the preset's text. "wake me in 8
  // hours" becomes "wakemein8hours" and hits a preset whose text is "8 hours".
  const std::string compact = withoutSpaces(term);
  for (const auto& entity : all) {
    if (!entity.duration) continue;
    for (auto text : {formattedAsDurationWithFullHoursAndMinutes(*entity.duration),
                      formattedAsDurationWithAbbreviatedHoursAndMinutes(*entity.duration),
                      formattedAsDurationWithBriefHoursAndMinutes(*entity.duration)}) {
      if (localizedCaseInsensitiveContains(compact, withoutSpaces(text.value_or("")), locale)) return entity;
    }
  }
  return std::nullopt;
}

// Results follow the order of the preset list, not of the identifiers. Unknown identifiers are
// left out, and a repeated one adds nothing.
std::vector<AlarmPresetEntity> AlarmPresetEntityQuery::entities(const std::vector<std::string>& identifiers) const {
  intentLog("[AlarmPresetEntityQuery] Query for IDs " + redacted());
  std::vector<AlarmPresetEntity> out;
  for (const auto& entity : manager_->reloadedAlarmPresets()) {
    if (std::find(identifiers.begin(), identifiers.end(), entity.id) != identifiers.end()) out.push_back(entity);
  }
  return out;
}

std::vector<AlarmPresetEntity> AlarmPresetEntityQuery::suggestedEntities() const {
  return manager_->reloadedAlarmPresets();
}

std::vector<AlarmPresetEntity> AlarmPresetEntityQuery::entitiesMatching(const std::string& term) const {
  intentLog("[AlarmPresetEntityQuery] String query for term " + redacted());
  // Loaded once, so the three searches below work on the same list.
  const auto all = manager_->reloadedAlarmPresets();
  const std::string locale = platform::Locale::current().identifier();
  // A term that reads as a time but matches no preset still falls through: "7" is then tried as a
  // duration and as part of a name.
  if (auto hit = checkForDate(term, all, locale)) return {*hit};
  if (auto hit = checkForDuration(term, all, locale)) return {*hit};
  std::vector<AlarmPresetEntity> out;
  for (const auto& entity : all) {
    // The term is compared as typed, spaces included, unlike in the two searches before.
    if (localizedCaseInsensitiveContains(entity.name, term, locale)) out.push_back(entity);
  }
  return out;
}

}  // namespace glanceboard

namespace glanceboard {
namespace {

// Owns its query by value, but that query holds only a pointer to the manager, which must outlive
// this object.
class IntentQuery final : public platform::intents::EntityQuery {
 public:
  explicit IntentQuery(ShortcutsPresetsDataManager& manager) : query_(manager) {}
  std::vector<platform::intents::Entity> entities(const std::vector<std::string>& identifiers) override {
    return converted(query_.entities(identifiers));
  }
  std::vector<platform::intents::Entity> suggestedEntities() override { return converted(query_.suggestedEntities()); }
  bool isStringQuery() const override { return true; }
  std::vector<platform::intents::Entity> entitiesMatching(const std::string& term) override {
    return converted(query_.entitiesMatching(term));
  }

 private:
  static std::vector<platform::intents::Entity> converted(const std::vector<AlarmPresetEntity>& list) {
    std::vector<platform::intents::Entity> out;
    for (const auto& e : list) out.push_back(intentEntity(e));
    return out;
  }
  AlarmPresetEntityQuery query_;
};

}  // namespace

platform::intents::Entity intentEntity(const AlarmPresetEntity& entity) {
  platform::intents::Entity out{entity.id, {entity.name, entity.subtitle, entity.imageName}, {}};
  // The "duration" key is present even without a duration, with null as its value; eight hours
  // appear as 28800.
  out.properties = {{"name", entity.name},
                    {"subtitle", entity.subtitle},
                    {"duration", entity.duration ? platform::json::Value(entity.duration->inSeconds()) : platform::json::Value(nullptr)},
                    {"alarmWakeUpTimeString", entity.alarmWakeUpTimeString}};
  return out;
}

void registerAlarmPresetEntity(platform::intents::IntentRegistry& registry, ShortcutsPresetsDataManager* manager) {
  registry.registerEntityType({"AlarmPresetEntity", AlarmPresetEntity::typeDisplayName, "AlarmPresetEntityQuery",
                               [manager] {
                                 // The manager is chosen inside the closure, so registering does
                                 // not touch the shared one. A manager passed in is kept as a raw
                                 // pointer and must live as long as the registry can call this.
                                 return std::make_shared<IntentQuery>(manager ? *manager
                                                                              : ShortcutsPresetsDataManager::shared());
                               }});
}

}  // namespace glanceboard

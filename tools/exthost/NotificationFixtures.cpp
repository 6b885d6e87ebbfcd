/*
 * Builds sample notifications for one extension module, chosen by name, from sample records turned
 * into user-info dictionaries. Each dictionary is wrapped by `carrying` in a notification of the
 * module's category; the discover kinds pass through `discover` first, which adds the number of
 * their kind. Dates are worked out from the platform clock and mostly in the current environment's
 * zone, so both must be set before the call. Nothing is kept between calls, and a later call under
 * another clock gives other dates.
 */
#include "tools/exthost/NotificationFixtures.h"

#include <cmath>

#include "Dawnsheet/CodableSleepReport.h"
#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"
#include "Leafcast/Models/DiscoverModels.h"
#include "Wakeface/WakefaceModel.h"
#include "platform/imaging/ImageDecoding.h"

namespace exthost {

namespace notifications = platform::notifications;
using platform::Date;

namespace {

// The request identifier depends on the category alone, so two deliveries of one category, as in
// the bad-after-good fixtures, share it.
notifications::Notification carrying(const notifications::StringKeyedUserInfo& userInfo, const std::string& category) {
  notifications::Notification notification;
  notification.date = platform::currentClock().now();
  notification.request.identifier = category + "-fixture";
  notification.request.content.categoryIdentifier = category;
  notification.request.content.userInfo = notifications::fromStringKeyed(userInfo);
  return notification;
}

// The last 07:30 in the current zone: the morning the night ended.
Date lastMorning() {
  // At 09:00 this gives today's 07:30; at 06:00 that is still ahead, so it steps back a day. At
  // 07:30 exactly the present moment stands. If the time cannot be set, the result is now.
  const Date now = platform::currentClock().now();
  Date end = glanceboard::dateBySettingComponentsWith(now, 7, 30, 0, std::nullopt).value_or(now);
  if (end > now) end = end - 86400;
  return end;
}

// A stage diagram as the host application draws it: one bar a column, as high as the stage is deep.
std::string diagramImage() {
  // Four bytes a pixel, 320 * 54 * 4 = 69120 in all, starting at zero: whatever no bar covers
  // keeps alpha 0 and stays transparent.
  constexpr int width = 320, height = 54;
  platform::imaging::Bitmap bitmap{width, height, std::vector<std::uint8_t>(width * height * 4, 0)};
  // Awake, REM, light and deep, top to bottom, in the stage colours.
  const std::uint8_t colors[4][3] = {{0xFF, 0x8A, 0x00}, {0xE0, 0x40, 0x9A}, {0x7B, 0xC6, 0x7B}, {0x5A, 0xC8, 0xFA}};
  for (int x = 0; x < width; ++x) {
    // Five full waves across the width, one every 64 columns.
    const double phase = static_cast<double>(x) / width * 5 * 2 * 3.14159265358979;
    // The wave runs from 0.1 to 3.1 and rounds to a stage. The first five columns in every 97 are
    // pulled up by 1.6 as short awakenings: column 97 would be stage 3 but becomes 1.
    int stage = static_cast<int>(std::lround(1.6 - 1.5 * std::cos(phase) + (x % 97 < 5 ? -1.6 : 0)));
    // Near the crest of the wave the pull makes the value negative, as at column 0; without the
    // clamp it would index outside `colors`.
    stage = std::clamp(stage, 0, 3);
    // Whole-number division puts the tops at rows 0, 13, 27 and 40. Each bar is 13 rows high, so
    // the deepest ends at row 52, inside the 54.
    const int top = stage * height / 4;
    for (int y = top; y < top + height / 4; ++y) {
      std::uint8_t* p = &bitmap.rgba[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4];
      p[0] = colors[stage][0];
      p[1] = colors[stage][1];
      p[2] = colors[stage][2];
      p[3] = 255;
    }
  }
  return platform::json::base64Encode(platform::imaging::encodePNG(bitmap).value());
}

// The numbers and the ready-made texts describe the same night and have to be changed together: 8
// h 25 min before 07:30 is 23:05, the "11:05 PM" below, and 7 h 35 min asleep and 0.84 appear
// again as "7h 35m" and "84%".
dawnsheet::CodableSleepReport report(bool withHeartRate) {
  dawnsheet::CodableSleepReport r;
  r.endTime = lastMorning();
  r.startTime = r.endTime - 8 * 3600 - 1500;
  r.timeAsleep = 7 * 3600 + 35 * 60;
  r.sleepQuality = 0.84f;
  r.img = diagramImage();
  r.watchReport.headerModel.subtitle = "Last night";
  r.watchReport.headerModel.quality = "84%";
  r.watchReport.headerModel.qualityColorName = "greenMoss";
  r.watchReport.startTime = "11:05 PM";
  r.watchReport.endTime = "7:30 AM";
  r.watchReport.rowModels = {{dawnsheet::WatchSleepReportModel::RowItemType::timeAsleep, "7h 35m", std::nullopt, true}};
  // Without heart rate the three fields keep their defaults instead of being set to zero here.
  if (withHeartRate) {
    r.watchReport.hrMin = 47;
    r.watchReport.hrMax = 73;
    r.watchReport.hrAvg = 55.6;
  }
  return r;
}

// Takes the dictionary by value, so adding the kind leaves the caller's copy alone; the tip's
// dictionary can be altered and sent again below.
notifications::Notification discover(leafcast::NotificationType kind, notifications::StringKeyedUserInfo userInfo,
                                      const std::string& category) {
  userInfo["notificationType"] = static_cast<std::int64_t>(kind);
  return carrying(userInfo, category);
}

std::string trendPayload(const leafcast::SignificantSleepDurationTrendData& data) {
  return platform::json::serialize(leafcast::coding::encode(data)).valueOr("");
}

void discoverFixtures(std::vector<NotificationFixture>& fixtures) {
  using leafcast::NotificationConstants;
  using leafcast::NotificationType;
  const std::string insightCategory = NotificationConstants::discoverInsightNotificationIdentifier;
  const auto insight = [&](const std::string& name, std::optional<std::string> payload, std::int64_t id) {
    const auto model = leafcast::DiscoverInsightNotificationModel::make(std::move(payload), "Sleep insight", "New", id);
    fixtures.push_back({name, {discover(NotificationType::discoverInsight, *leafcast::dictionary(model), insightCategory)}});
  };
  const Date now = platform::currentClock().now();
  insight("insight-calories", "2100-87", 1);
  insight("insight-positive-note", "Coffee=15", 3);
  // Two adjoining spans of 14 calendar days, both ends counted: 27 to 14 days ago, then 13 days
  // ago to today. The mean rises from 6.5 to 7.25 hours, and 0.75 / 6.5 is the 11.5 percent given,
  // with the flag true for a rise.
  const leafcast::SignificantSleepDurationTrendData trend{now - 27 * 86400, now - 14 * 86400, 6.5 * 3600,
                                                          now - 13 * 86400, now,              7.25 * 3600,
                                                          11.5,             true};
  insight("insight-trend", trendPayload(trend), 27);
  insight("insight-negative-note", "Late dinner=-20", 28);
  insight("insight-optimal-bedtime", "22:45", 29);
  // Two weeks either side of New Year, the year before the current one's.
  const auto calendar = glanceboard::gregorianCalendar(glanceboard::currentEnvironment().timeZone, "en_US");
  // In 2026 this is 2025, so the spans are 11 to 24 December 2025 and 25 December 2025 to 7
  // January 2026, 14 days each.
  const int year = calendar.components(now).year.value_or(2026) - 1;
  // Noon keeps each date well away from midnight, where a small shift in offset would move it to
  // another day.
  const auto day = [&](int y, int m, int d) { return *calendar.date({.year = y, .month = m, .day = d, .hour = 12}); };
  // A fall this time: from 7.75 to 6.9 hours is 0.85 / 7.75, about 11 percent, with the flag
  // false.
  const leafcast::SignificantSleepDurationTrendData newYear{day(year, 12, 11), day(year, 12, 24), 7.75 * 3600,
                                                            day(year, 12, 25), day(year + 1, 1, 7), 6.9 * 3600,
                                                            11,                false};
  insight("insight-trend-new-year", trendPayload(newYear), 27);

  const std::string challengeCategory = NotificationConstants::discoverChallengeNotificationIdentifier;
  for (bool completed : {false, true}) {
    const leafcast::DiscoverChallengeNotificationModel challenge{
        "Challenge", completed ? "Completed" : "New", "Find your chronotype",
        "Your result is ready. See what it means for your sleep.",
        "Go to bed and get up at the same time for seven days to find out whether you are a lark or an owl.",
        completed};
    fixtures.push_back({completed ? "challenge-completed" : "challenge-open",
                        {discover(NotificationType::discoverChallenge, *leafcast::dictionary(challenge), challengeCategory)}});
  }

  const auto tip = leafcast::DiscoverTipNotificationModel::make(
      "Keep your bedroom cool", "A room of about 18 \u00B0C helps your body lower its core temperature, which makes falling "
      "asleep easier and keeps deep sleep steady through the night.",
      "Sleep tip", "Tip of the week", "tip-cool-bedroom");
  const std::string tipCategory = NotificationConstants::discoverNotificationIdentifier;
  fixtures.push_back({"sleep-tip", {discover(NotificationType::discoverSleepTip, *leafcast::dictionary(tip), tipCategory)}});

  const std::string reportCategory = NotificationConstants::discoverReportNotificationIdentifier;
  // The report's month is taken in UTC, not in the host's zone: at 08:00 on 1 March in Tokyo it is
  // still February in UTC, and the report is dated 1 February.
  const auto utc = glanceboard::gregorianCalendar("UTC", "en_US");
  const auto nowUtc = utc.components(now);
  const leafcast::DiscoverReportNotificationModel report{
      "Monthly report", "New", *utc.date({.year = nowUtc.year, .month = nowUtc.month, .day = 1}),
      "Your monthly sleep report is ready.", "Monthly report"};
  // The same record is delivered three times; only the fixture's locale differs, so any difference
  // in the result comes from formatting and translation.
  for (const char* locale : {"en_US", "de_DE", "ja_JP"}) {
    fixtures.push_back({std::string("report-") + locale,
                        {discover(NotificationType::discoverReport, *leafcast::dictionary(report), reportCategory)},
                        locale});
  }

  // A record that does not decode after one that did: the view empties and the console says why.
  notifications::StringKeyedUserInfo broken = *leafcast::dictionary(tip);
  // Only the model is replaced. Category and kind stay those of a tip, so the record gets as far
  // as the tip's own decoding before it fails.
  broken["model"] = std::string("{}");
  fixtures.push_back({"bad-after-good",
                      {discover(NotificationType::discoverSleepTip, *leafcast::dictionary(tip), tipCategory),
                       discover(NotificationType::discoverSleepTip, broken, tipCategory)}});
}

}  // namespace

// The name has to match exactly; for any other the list comes back empty, which is not an error.
std::vector<NotificationFixture> notificationFixtures(const std::string& module) {
  std::vector<NotificationFixture> fixtures;
  if (module == "Dawnsheet") {
    const std::string category = dawnsheet::CodableSleepReport::Constants::notificationIdentifier;
    fixtures.push_back({"full-report", {carrying(*report(true).dictionary(), category)}});
    fixtures.push_back({"no-heart-rate", {carrying(*report(false).dictionary(), category)}});
    // A dictionary of its own, so spoiling one entry leaves the good delivery built below
    // untouched.
    notifications::StringKeyedUserInfo bad = *report(true).dictionary();
    bad["kSleepReportSessionEndTime"] = platform::currentClock().now();  // a date object: no JSON value
    fixtures.push_back({"bad-after-good", {carrying(*report(true).dictionary(), category), carrying(bad, category)}});
  } else if (module == "Wakeface") {
    const std::string category = wakeface::WakefaceModel::Constants::categoryIdentifier;
    for (const char* zone : {"Europe/Berlin", "America/Los_Angeles"}) {
      // Each night ends at 07:15 in its own zone.
      const Date morning = lastMorning();
      const std::string current = glanceboard::currentEnvironment().timeZone;
      // Takes 15 minutes off 07:30, then moves the moment by the difference between the zones'
      // offsets. With the host in UTC in winter, Berlin is 3600 s ahead and the night ends at
      // 06:15 UTC; Los Angeles is 28800 s behind and it ends at 15:15 UTC.
      Date end = morning - 900 - (glanceboard::secondsFromGMT(zone, morning) - glanceboard::secondsFromGMT(current, morning));
      // For a zone west of the host's that moment may not have come yet: at 10:00 UTC, 15:15 is
      // still ahead, so the night before is used.
      if (end > platform::currentClock().now()) end = end - 86400;
      // Given as start and length, not start and end: 7 h 45 min from 23:30 to 07:15.
      const glanceboard::DateInterval night{end - 7 * 3600 - 2700, 7 * 3600 + 2700};
      const auto model = wakeface::WakefaceModel::make(night, "fixture-night", zone);
      std::string name = std::string("mood-") + zone;
      // "mood-Europe/Berlin" becomes "mood-Europe-Berlin"; the zone passed to the model keeps its
      // slash.
      for (char& c : name) {
        if (c == '/') c = '-';
      }
      fixtures.push_back({name, {carrying(*model.dictionary(), category)}});
    }
  } else if (module == "Leafcast") {
    discoverFixtures(fixtures);
  }
  return fixtures;
}

}  // namespace exthost

/*
 * Converts the notification records to and from JSON and derives the values shown from them. On
 * the sending side a record is encoded and dictionaryOf stores the serialized bytes under one
 * user-info key; modelDocument reverses that and yields the document a record's decode reads. Each
 * encode and decode pair has to agree on key names and on which fields may be missing. An
 * insight's texts are fixed when the record is made and travel with it, whereas a report's title
 * and picture name are worked out from its date on every call.
 */
#include "Leafcast/Models/DiscoverModels.h"

#include "Dawnsheet/Utils/Extensions/Foundation Types/StringHelpers.h"
#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"
#include "Leafcast/Business Logic/MonthlyReportTitle.h"
#include "platform/calendar/Calendar.h"

namespace leafcast {

namespace json = platform::json;
namespace notifications = platform::notifications;
using platform::Error;
using platform::Result;

// ---- Shared protocol ---------------------------------------------------------------------------

std::optional<NotificationType> notificationTypeFromRawValue(std::int64_t rawValue) {
  // The cast checks nothing itself, so the range test has to come first. A further kind numbered 5
  // would read as unknown until the upper bound is raised.
  if (rawValue < 1 || rawValue > 4) return std::nullopt;
  return static_cast<NotificationType>(rawValue);
}

namespace rich_notification {

// Classifies by the wording of the error's message, so a changed wording in the code that raises
// it falls through to dataCorrupted. The type mismatch test is on the prefix only and drops the
// detail: "type mismatch: expected an array" at bodyStrings becomes typeMismatch at "bodyStrings".
std::string decodingDescription(const Error& error) {
  const std::string at = error.where.empty() ? "(root)" : error.where;
  if (error.message == "key not found") return "keyNotFound: no value for \"" + at + "\"";
  if (error.message == "value not found") return "valueNotFound: null at \"" + at + "\"";
  if (error.message.rfind("type mismatch", 0) == 0) return "typeMismatch at \"" + at + "\"";
  return "dataCorrupted at \"" + at + "\": the data isn\u2019t in the correct format";
}

Result<json::Value> modelDocument(const notifications::StringKeyedUserInfo& dict) {
  const auto entry = dict.find(NotificationConstants::notificationUserInfoKey);
  // A missing entry and an entry that does not hold raw data both end as a null pointer, and so
  // both are reported as keyNotFound.
  const json::Data* bytes = entry == dict.end() ? nullptr : entry->second.as<json::Data>();
  if (!bytes) return Error{description(DecodeError::keyNotFound)};
  // The view borrows the bytes held by dict instead of copying them, which is valid because dict
  // outlives this call.
  auto document = json::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // The parser's own error is replaced with a fixed text, so its position or cause does not reach
  // the caller.
  if (!document) return Error{"dataCorrupted at \"(root)\": the data isn\u2019t valid JSON"};
  return document;
}

std::optional<notifications::StringKeyedUserInfo> dictionaryOf(const json::Value& document) {
  auto text = json::serialize(document);
  if (!text) return std::nullopt;
  const std::string& bytes = text.value();
  // The text is stored as raw data and not as a string because modelDocument asks for json::Data
  // and would treat a string entry as missing.
  return notifications::StringKeyedUserInfo{
      {NotificationConstants::notificationUserInfoKey, notifications::UserInfoValue(json::Data(bytes.begin(), bytes.end()))}};
}

}  // namespace rich_notification

namespace {

// Shared by the insight, challenge and report records, so a change here reaches the actions of all
// three.
std::vector<notifications::NotificationAction> learnMore() {
  return {{NotificationConstants::actionIdentifierLearnMore,
           dawnsheet::NSLocalizedString("general.label.learnMore", std::nullopt),
           notifications::kNotificationActionForeground}};
}

}  // namespace

// ---- Sleep tip ---------------------------------------------------------------------------------

DiscoverTipNotificationModel DiscoverTipNotificationModel::make(std::string title, std::string body, std::string header,
                                                                std::string footer, std::string uniqueIdentifier) {
  // The values are matched to the fields by position. Reordering the string fields in the struct
  // would still compile but put texts in the wrong places. The last two, image and imageURL, start
  // empty and are left for the caller to fill.
  return {std::move(title), std::move(body), std::move(header), std::move(footer), std::move(uniqueIdentifier),
          std::nullopt, std::nullopt};
}

// Unlike the learn-more action, this one does not carry the foreground option.
std::vector<notifications::NotificationAction> DiscoverTipNotificationModel::actions() {
  return {{NotificationConstants::actionIdentifierMarkAsRead,
           dawnsheet::NSLocalizedString("lab.tip.notification.markAsRead", std::nullopt),
           notifications::kNotificationActionNone}};
}

Result<DiscoverTipNotificationModel> DiscoverTipNotificationModel::decode(const json::Value& object) {
  DiscoverTipNotificationModel model;
  GB_TRY(model.title, json::field<std::string>(object, "title"));
  GB_TRY(model.body, json::field<std::string>(object, "body"));
  GB_TRY(model.header, json::field<std::string>(object, "header"));
  GB_TRY(model.footer, json::field<std::string>(object, "footer"));
  GB_TRY(model.uniqueIdentifier, json::field<std::string>(object, "uniqueIdentifier"));
  // The image and its URL are read independently: either, both or neither may be present, and no
  // rule here prefers one.
  GB_TRY(model.image, json::optionalField<json::Data>(object, "image"));
  GB_TRY(model.imageURL, json::optionalField<std::string>(object, "imageURL"));
  return model;
}

json::Value DiscoverTipNotificationModel::encode() const {
  json::Value object = json::Value::object();
  json::set(object, "title", title);
  json::set(object, "body", body);
  json::set(object, "header", header);
  json::set(object, "footer", footer);
  json::set(object, "uniqueIdentifier", uniqueIdentifier);
  json::setOptional(object, "image", image);
  json::setOptional(object, "imageURL", imageURL);
  return object;
}

// ---- Insight -----------------------------------------------------------------------------------

DiscoverInsightNotificationModel DiscoverInsightNotificationModel::make(std::optional<std::string> payload,
                                                                        std::string header, std::string badgeTitle,
                                                                        std::int64_t insightId) {
  DiscoverInsightNotificationModel model;
  model.payload = std::move(payload);
  model.header = std::move(header);
  model.badgeTitle = std::move(badgeTitle);
  model.insightId = insightId;
  model.footer = dawnsheet::NSLocalizedString("discover.richNotification.insight.footer", "DiscoverLocalizable");
  // insight() reads model.insightId, so the id must be assigned before this point. An id with no
  // known kind still gives a record with header, badge and footer, but title and bodies stay
  // empty.
  if (const auto kind = model.insight()) {
    model.title = insight::title(*kind);
    // The payload parameter was moved from above, so model.payload has to be used from here on.
    model.bodyStrings = insight::createWatchSubtitleStrings(*kind, model.payload);
    // The two styled bodies differ only in the last argument: true for the classic one, false for
    // the dark one.
    model.classicBody = insight::createAttributedSubtitleString(*kind, model.payload, false, true);
    model.darkBody = insight::createAttributedSubtitleString(*kind, model.payload, false, false);
  }
  return model;
}

std::vector<notifications::NotificationAction> DiscoverInsightNotificationModel::actions() { return learnMore(); }

// Hands out the payload only for the matching insight kind, so a payload belonging to another kind
// is not taken for bedtime data.
std::optional<std::string> DiscoverInsightNotificationModel::optimalBedtimeData() const {
  return isOptimalBedtimeInsight() ? payload : std::nullopt;
}

std::optional<SignificantSleepDurationTrendData> DiscoverInsightNotificationModel::significantSleepDurationData() const {
  // Both tests come before the dereference below: payload may be empty even when the kind matches.
  if (!isSleepDurationTrendInsight() || !payload) return std::nullopt;
  return insight::decodeSignificantSleepDuration(*payload);
}

// Title and bodies are taken as stored and not rebuilt from insightId, so the texts chosen when
// the record was made are the ones shown.
Result<DiscoverInsightNotificationModel> DiscoverInsightNotificationModel::decode(const json::Value& object) {
  DiscoverInsightNotificationModel model;
  GB_TRY(model.payload, json::optionalField<std::string>(object, "payload"));
  GB_TRY(model.header, json::field<std::string>(object, "header"));
  GB_TRY(model.footer, json::field<std::string>(object, "footer"));
  GB_TRY(model.title, json::optionalField<std::string>(object, "title"));
  GB_TRY(model.badgeTitle, json::field<std::string>(object, "badgeTitle"));
  GB_TRY(model.insightId, json::field<std::int64_t>(object, "insightId"));
  // An absent or null list leaves bodyStrings without a value, while an empty array gives a list
  // with no entries; the two compare as different.
  if (object.contains("bodyStrings") && !object["bodyStrings"].is_null()) {
    const json::Value& list = object["bodyStrings"];
    if (!list.is_array()) return Error{"type mismatch: expected an array", "bodyStrings"};
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string text;
      // The path includes the index, so an error names the failing element and not just the list.
      GB_TRY(text, json::decode<std::string>(list[i], glanceboard::coding::detail::elementPath("bodyStrings", i)));
      strings.push_back(std::move(text));
    }
    // Assigned only after every element has decoded, so the model does not hold a partial list.
    model.bodyStrings = std::move(strings);
  }
  // Both bodies follow the same rules, so the loop pairs each key with a pointer to its field in
  // the local model. Absent or null leaves that field without a value.
  for (const auto& [key, target] : {std::pair{"classicBody", &model.classicBody}, std::pair{"darkBody", &model.darkBody}}) {
    if (!object.contains(key) || object[key].is_null()) continue;
    AttributedText text;
    // Decoding goes into a plain local because the target is an optional; the key is passed along
    // as the error's path.
    GB_TRY(text, coding::decodeAttributedText(object[key], key));
    *target = std::move(text);
  }
  return model;
}

json::Value DiscoverInsightNotificationModel::encode() const {
  json::Value object = json::Value::object();
  json::setOptional(object, "payload", payload);
  json::set(object, "header", header);
  json::set(object, "footer", footer);
  json::setOptional(object, "title", title);
  json::set(object, "badgeTitle", badgeTitle);
  json::set(object, "insightId", insightId);
  // These three are written only when set, which matches decode, where a missing key leaves the
  // field empty.
  if (bodyStrings) object["bodyStrings"] = *bodyStrings;
  if (classicBody) object["classicBody"] = coding::encode(*classicBody);
  if (darkBody) object["darkBody"] = coding::encode(*darkBody);
  return object;
}

// ---- Challenge ---------------------------------------------------------------------------------

std::vector<notifications::NotificationAction> DiscoverChallengeNotificationModel::actions() { return learnMore(); }

// Kept apart from actions(): nothing here looks at isCompleted, so the caller has to choose which
// set applies.
std::vector<notifications::NotificationAction> DiscoverChallengeNotificationModel::challengeCompletedAction() {
  return {{NotificationConstants::actionIdentifierViewResult,
           dawnsheet::NSLocalizedString("discover.challenge.chronotype.notification.action.label", "DiscoverLocalizable"),
           notifications::kNotificationActionForeground}};
}

// All six fields are required whatever isCompleted says, so a challenge still under way must also
// carry viewResultText.
Result<DiscoverChallengeNotificationModel> DiscoverChallengeNotificationModel::decode(const json::Value& object) {
  DiscoverChallengeNotificationModel model;
  GB_TRY(model.header, json::field<std::string>(object, "header"));
  GB_TRY(model.badgeTitle, json::field<std::string>(object, "badgeTitle"));
  GB_TRY(model.title, json::field<std::string>(object, "title"));
  GB_TRY(model.viewResultText, json::field<std::string>(object, "viewResultText"));
  GB_TRY(model.description, json::field<std::string>(object, "description"));
  GB_TRY(model.isCompleted, json::field<bool>(object, "isCompleted"));
  return model;
}

json::Value DiscoverChallengeNotificationModel::encode() const {
  json::Value object = json::Value::object();
  json::set(object, "header", header);
  json::set(object, "badgeTitle", badgeTitle);
  json::set(object, "title", title);
  json::set(object, "viewResultText", viewResultText);
  json::set(object, "description", description);
  json::set(object, "isCompleted", isCompleted);
  return object;
}

// ---- Monthly report ----------------------------------------------------------------------------

std::vector<notifications::NotificationAction> DiscoverReportNotificationModel::actions() { return learnMore(); }

std::pair<std::string, std::string> DiscoverReportNotificationModel::title() const {
  // The locale is left to the current one, but the zone is passed explicitly. A reportDate of 0 is
  // midnight on 1 January 2001 in UTC; read five hours behind UTC, it would be titled December
  // 2000.
  return DiscoverMonthlyReportTitleGenerator(std::nullopt, std::string(reportTimeZone)).generateTitle(reportDate);
}

std::string DiscoverReportNotificationModel::backgroundImageName() const {
  // Uses the same zone as title(), so picture and title name the same month. A reportDate of
  // 2678400, 31 days after the reference date, falls on 1 February and gives "report_background2".
  const auto zone = platform::TimeZone::named(reportTimeZone);
  const platform::DateComponents parts = platform::Calendar::gregorian().components(reportDate, zone);
  // If the calendar supplies no month, the name falls back to the first picture.
  return "report_background" + std::to_string(parts.month.value_or(1));
}

Result<DiscoverReportNotificationModel> DiscoverReportNotificationModel::decode(const json::Value& object) {
  DiscoverReportNotificationModel model;
  GB_TRY(model.header, json::field<std::string>(object, "header"));
  GB_TRY(model.badgeTitle, json::field<std::string>(object, "badgeTitle"));
  GB_TRY(model.reportDate, json::field<platform::Date>(object, "reportDate"));
  GB_TRY(model.body, json::field<std::string>(object, "body"));
  GB_TRY(model.watchTitle, json::field<std::string>(object, "watchTitle"));
  return model;
}

// The title and picture name are not written, as both follow from reportDate; the title thus
// appears in the locale of the device that reads the record.
json::Value DiscoverReportNotificationModel::encode() const {
  json::Value object = json::Value::object();
  json::set(object, "header", header);
  json::set(object, "badgeTitle", badgeTitle);
  json::set(object, "reportDate", reportDate);
  json::set(object, "body", body);
  json::set(object, "watchTitle", watchTitle);
  return object;
}

}  // namespace leafcast

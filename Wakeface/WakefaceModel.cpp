/*
 * Builds the texts of a mood notification for one sleep session and carries them through a
 * notification's user info as JSON bytes. `make` fills the model from localized strings and the
 * session's interval. `dictionary` encodes and serializes it under a single key; `fromDictionary`
 * looks up that key, decodes the bytes and turns failures into readable errors. The texts are
 * stored finished, so a decoded model keeps the language and formats in force when it was made.
 */
#include "Wakeface/WakefaceModel.h"

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Foundation Types/DateIntervalCoding.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"
#include "platform/strings/Strings.h"

namespace wakeface {

namespace json = platform::json;
namespace notifications = platform::notifications;
using platform::Error;
using platform::Result;

namespace {

constexpr const char* kTable = "NotificationLocalizable";

std::string localized(const std::string& key, const std::vector<std::string>& arguments = {}) {
  return platform::strings::format(glanceboard::localizedString(key, kTable), arguments);
}

// The platform's wording for decoding failures; the payload itself is never quoted.
std::string decodingDescription(const Error& error) {
  // Matched on the exact message text: if the decoding layer worded these differently, a missing
  // field would be reported as an incorrect format.
  if (error.message == "key not found" || error.message == "value not found") {
    return "The data couldn\u2019t be read because it is missing.";
  }
  return "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
}

}  // namespace

std::string localizedDescription(WakefaceModel::DecodeError) {
  return "The operation couldn\u2019t be completed. (Wakeface.WakefaceModel.DecodeError error 0.)";
}

WakefaceModel WakefaceModel::make(glanceboard::DateInterval sessionInterval, std::string sessionIdentifier,
                                  std::string sessionTimeZoneId) {
  WakefaceModel model;
  model.sessionInterval = sessionInterval;
  // From here on the identifier and the zone must be read from the model, as the parameters have
  // been moved from.
  model.sessionIdentifier = std::move(sessionIdentifier);
  model.sessionTimeZoneId = std::move(sessionTimeZoneId);
  model.nativeTitle = localized("moodSelection.native.title", {"\u2600\uFE0F"});
  model.nativeBody = glanceboard::localizedString("moodSelection.native.body", kTable);
  const std::string secondLine = localized("moodSelection.native.body2", {"\u2299"});
  model.notificationBody = model.nativeBody + " \n" + secondLine;
  model.title = glanceboard::localizedString("general.label.sleepsession");

  const glanceboard::CalendarEnvironment environment = glanceboard::currentEnvironment();
  const bool knownZone = glanceboard::isKnownTimeZone(model.sessionTimeZoneId);
  // An unknown zone identifier falls back to the current environment's zone for formatting, while
  // the model still stores the identifier as it was given.
  const std::string zone = knownZone ? model.sessionTimeZoneId : environment.timeZone;

  // Only the clock times count: both are rebuilt on the calendar's default day.
  const glanceboard::Calendar calendar = glanceboard::gregorianCalendar(zone, environment.locale);
  // Keeps hour, minute and second and drops the date: 23:10:05 on whatever day becomes 23:10:05 on
  // the reference day. Gives nothing when the calendar cannot supply one of the three parts.
  const auto clockTime = [&calendar](platform::Date date) -> std::optional<platform::Date> {
    const glanceboard::DateComponents parts = calendar.components(date);
    if (!parts.hour || !parts.minute || !parts.second) return std::nullopt;
    return calendar.date(glanceboard::onReferenceDay({.hour = parts.hour, .minute = parts.minute, .second = parts.second}));
  };
  const auto from = clockTime(sessionInterval.start);
  const auto to = clockTime(sessionInterval.end());
  // The subtitle stays as the new model had it unless both clock times could be rebuilt.
  if (from && to) {
    platform::format::DateIntervalFormatter formatter;
    formatter.locale = environment.locale;
    formatter.timeZone = zone;
    formatter.timeStyle = platform::format::DateStyle::short_;
    formatter.dateStyle = platform::format::DateStyle::none;
    model.subtitle = formatter.string(*from, *to).value_or("");
  }

  glanceboard::DateFormatter bodyFormatter = glanceboard::DateFormatter::current();
  bodyFormatter.dateStyle = platform::format::DateStyle::long_;
  bodyFormatter.timeStyle = platform::format::DateStyle::none;
  // With an unknown zone the formatter keeps the zone it came with.
  if (knownZone) bodyFormatter.timeZone = model.sessionTimeZoneId;
  // The date shown is that of the session's end: a night from 23:10 on the 4th to 06:45 on the 5th
  // reads as the 5th.
  model.body = bodyFormatter.string(sessionInterval.end());
  return model;
}

Result<WakefaceModel> WakefaceModel::fromDictionary(const notifications::StringKeyedUserInfo& dict) {
  const auto entry = dict.find(Constants::notificationUserInfoKey);
  // An absent key and a value that is not raw bytes both give null here, so both are reported as
  // `keyNotFound`.
  const json::Data* bytes = entry == dict.end() ? nullptr : entry->second.as<json::Data>();
  if (!bytes) return Error{localizedDescription(DecodeError::keyNotFound), Constants::notificationUserInfoKey};
  auto decoded = coding::decodeWakefaceModel(*bytes);
  // Only the wording is replaced; the location of the failure is passed on, so the failing field
  // can still be found.
  if (!decoded) return Error{decodingDescription(decoded.error()), decoded.error().where};
  return decoded;
}

std::optional<notifications::StringKeyedUserInfo> WakefaceModel::dictionary() const {
  auto text = json::serialize(coding::encode(*this));
  if (!text) return std::nullopt;
  const std::string& document = text.value();
  // The JSON text is stored as raw bytes because `fromDictionary` asks for `json::Data`; stored as
  // another type it would be taken for a missing key.
  return notifications::StringKeyedUserInfo{
      {Constants::notificationUserInfoKey, notifications::UserInfoValue(json::Data(document.begin(), document.end()))}};
}

namespace coding {

// These key names are the payload format: a key renamed here has to be renamed in
// `decodeWakefaceModel` as well, and payloads written earlier still carry the old name.
json::Value encode(const WakefaceModel& model) {
  json::Value object = json::Value::object();
  json::set(object, "nativeTitle", model.nativeTitle);
  json::set(object, "nativeBody", model.nativeBody);
  json::set(object, "notificationBody", model.notificationBody);
  object["sessionInterval"] = glanceboard::coding::encode(model.sessionInterval);
  json::set(object, "sessionIdentifier", model.sessionIdentifier);
  json::set(object, "sessionTimeZoneId", model.sessionTimeZoneId);
  json::set(object, "title", model.title);
  json::set(object, "subtitle", model.subtitle);
  json::set(object, "body", model.body);
  return object;
}

// Reads the fields one by one and gives up at the first that fails, so a partly filled model is
// not returned. `path` is handed to each read so that an error can say where it arose.
Result<WakefaceModel> decodeWakefaceModel(const json::Value& value, const std::string& path) {
  using glanceboard::coding::detail::requiredRecord;
  json::Value object;
  GB_TRY(object, glanceboard::coding::detail::asObject(value, path));
  WakefaceModel model;
  GB_TRY(model.nativeTitle, json::field<std::string>(object, "nativeTitle", path));
  GB_TRY(model.nativeBody, json::field<std::string>(object, "nativeBody", path));
  GB_TRY(model.notificationBody, json::field<std::string>(object, "notificationBody", path));
  GB_TRY(model.sessionInterval, requiredRecord<glanceboard::DateInterval>(object, "sessionInterval", path,
                                                                          glanceboard::coding::decodeDateInterval));
  GB_TRY(model.sessionIdentifier, json::field<std::string>(object, "sessionIdentifier", path));
  GB_TRY(model.sessionTimeZoneId, json::field<std::string>(object, "sessionTimeZoneId", path));
  GB_TRY(model.title, json::field<std::string>(object, "title", path));
  GB_TRY(model.subtitle, json::field<std::string>(object, "subtitle", path));
  GB_TRY(model.body, json::field<std::string>(object, "body", path));
  return model;
}

Result<WakefaceModel> decodeWakefaceModel(const json::Data& bytes) {
  // The view carries an explicit length, so the bytes need no terminating zero.
  auto document = json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // The parser's own error is dropped. This message is not one that `decodingDescription` counts
  // as missing data, so `fromDictionary` reports it as an incorrect format.
  if (!document) return Error{"data corrupted: not a JSON document", "(root)"};
  return decodeWakefaceModel(document.value(), "");
}

}  // namespace coding
}  // namespace wakeface

/*
 * Converts the morning report between a notification's user-info dictionary and its record, and
 * supplies the texts, colour names and picture shown with it. Reading goes from dictionary to JSON
 * value to `decodeSleepReport`, which descends into the watch report, its header and its rows;
 * writing goes through the `encode` overloads. Row kinds take their raw names, title keys and
 * colours from one table indexed by the enum. The encoders and decoders each spell out the JSON
 * keys, so a key changed on one side must change on the other.
 */
#include "Dawnsheet/CodableSleepReport.h"

#include <functional>

#include "Dawnsheet/Utils/Extensions/Foundation Types/StringHelpers.h"
#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"
#include "Glanceboard/Shared/Sleep Data/SleepStage.h"
#include "platform/strings/Case.h"

namespace dawnsheet {

namespace json = platform::json;
namespace notifications = platform::notifications;
using platform::Error;
using platform::Result;
using Row = WatchSleepReportModel::RowItemType;

namespace {

constexpr const char* kNotificationTable = "NotificationLocalizable";
constexpr const char* kDiaryTable = "SleepDiaryLocalizable";

// The locale is read on each call, not cached, and it affects the result: by Turkish rules, for
// example, a small "i" becomes a dotted capital.
std::string upperInCurrentLocale(const std::string& text) {
  return platform::strings::uppercased(text, glanceboard::currentEnvironment().locale);
}

// The fixed facts of one row kind, held as pointers to string literals. `table` is null exactly
// where `key` is.
struct RowDescription {
  const char* raw;
  const char* key;    // null for the stage rows
  const char* table;
  const char* color;
};

// The enumerator's number is the index, so the entries must stay in the declaration order of
// `RowItemType`: `hrAVG` has the value 7 and finds the eighth entry. Inserting or moving an
// enumerator without the same change here would give other kinds the wrong name, title and colour.
// The index is not checked, so `row` must be one of the 16 enumerators.
const RowDescription& describe(Row row) {
  static const RowDescription rows[] = {
      {"timeAsleep", "sleepReport.timeasleep.title", kNotificationTable, "purpleOne"},
      {"timeToSleep", "sleepReport.timetosleep.title", kNotificationTable, "purpleOne"},
      {"awakenings", "sleepReport.awakenings.uppercased", kNotificationTable, "purpleOne"},
      {"awakeTime", nullptr, nullptr, "brightOrange"},
      {"remTime", nullptr, nullptr, "magenta"},
      {"lightSleepTime", nullptr, nullptr, "greenMoss"},
      {"deepSleepTime", nullptr, nullptr, "skyBlue"},
      {"hrAVG", "sleepReport.hr.average.uppercased", kNotificationTable, "brightPink"},
      {"hrMax", "sessionanalysis.heart.detail.maxTitle", kDiaryTable, "brightPink"},
      {"hrMin", "sessionanalysis.heart.detail.minTitle", kDiaryTable, "brightPink"},
      {"hrVariability", "sleepReport.hr.variability.uppercased", kNotificationTable, "brightPink"},
      {"hrDip", "sessionanalysis.hrMetrics.hrDip.title", kDiaryTable, "brightPink"},
      {"o2Level", "sleepReport.o2.avg.uppercased", kNotificationTable, "lightBlue"},
      {"respiratoryRate", "sleepReport.rr.avg.uppercased", kNotificationTable, "lightBlue"},
      {"audioLevelAVG", "sleepReport.audioLevels.avg.uppercased", kNotificationTable, "skyBlue"},
      {"numberOfAudios", "sessionanalysis.audiorecordings.title", kDiaryTable, "skyBlue"},
  };
  return rows[static_cast<std::size_t>(row)];
}

// Bytes other than the ASCII space pass through unchanged. Going byte by byte leaves multi-byte
// UTF-8 characters whole, because none of their bytes equals a space.
std::string replaceSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ') {
      out += WatchSleepReportModel::joinedSpace;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// `rowItemTypeFromRawValue` searches this array, so a kind left out of it could be written to JSON
// but not read back. Its order does not affect that search.
const std::array<Row, 16> WatchSleepReportModel::allRowItemTypes = {
    Row::timeAsleep, Row::timeToSleep, Row::awakenings,    Row::awakeTime,     Row::remTime,         Row::lightSleepTime,
    Row::deepSleepTime, Row::hrAVG,   Row::hrMax,          Row::hrMin,         Row::hrVariability,   Row::hrDip,
    Row::o2Level,    Row::respiratoryRate, Row::audioLevelAVG, Row::numberOfAudios};

// The escapes keep the two invisible joiners readable in the source. Each takes three bytes in
// UTF-8, so one replaced space grows from one byte to seven.
const std::string WatchSleepReportModel::joinedSpace = "\u2060 \u2060";

std::string rawValue(Row type) { return describe(type).raw; }

// The match is exact and case-sensitive: "hrAVG" is found, "hrAvg" is not.
std::optional<Row> rowItemTypeFromRawValue(std::string_view raw) {
  for (Row row : WatchSleepReportModel::allRowItemTypes) {
    if (raw == describe(row).raw) return row;
  }
  return std::nullopt;
}

// The raw name serves both the JSON and the asset name, so changing one in the table changes both.
std::string iconName(Row type) { return "watch-report-" + rawValue(type); }

// The four stage rows take their text from the sleep stage's own title, because their table
// entries have no key; the other kinds look theirs up by key and table. The result is upper-cased
// whichever source it came from.
std::string title(Row type) {
  const RowDescription& row = describe(type);
  std::string text;
  switch (type) {
    case Row::awakeTime:
      text = glanceboard::localizedUpperCasedTitleForWatchReport(glanceboard::SleepStage::awake);
      break;
    case Row::remTime:
      text = glanceboard::localizedUpperCasedTitleForWatchReport(glanceboard::SleepStage::rem);
      break;
    case Row::lightSleepTime:
      text = glanceboard::localizedUpperCasedTitleForWatchReport(glanceboard::SleepStage::lightSleep);
      break;
    case Row::deepSleepTime:
      text = glanceboard::localizedUpperCasedTitleForWatchReport(glanceboard::SleepStage::deepSleep);
      break;
    // Relies on a non-null key and table, so a new kind without them needs a case of its own
    // above.
    default:
      text = glanceboard::localizedString(row.key, row.table);
      break;
  }
  return upperInCurrentLocale(text);
}

std::string colorName(Row type) { return describe(type).color; }

// The kind alone is the id, so two rows of one kind in the same report would share it.
std::string WatchSleepReportModel::RowItemModel::id() const { return rawValue(type); }
// The `dawnsheet::` qualifier is needed: inside the member function the bare name would find the
// member itself, which takes no argument.
std::string WatchSleepReportModel::RowItemModel::iconName() const { return dawnsheet::iconName(type); }
std::string WatchSleepReportModel::RowItemModel::title() const { return dawnsheet::title(type); }
std::string WatchSleepReportModel::RowItemModel::titleColorName() const { return colorName(type); }

// Runs for each header created without an explicit title, so the text follows the language and
// locale in force at that moment.
std::string WatchSleepReportModel::HeaderModel::defaultTitle() {
  return upperInCurrentLocale(glanceboard::localizedString("sleepReport.title", kNotificationTable));
}

std::string WatchSleepReportModel::HeaderModel::defaultQualityTitle() {
  return upperInCurrentLocale(glanceboard::localizedString("sleepReport.quality.title", kNotificationTable));
}

// Unlike the header's default titles, this text is used as the table gives it, with no
// upper-casing here.
std::string WatchSleepReportModel::defaultTitle() {
  return glanceboard::localizedString("sleepReport.watch.today.uppercased", kNotificationTable);
}

std::string WatchSleepReportModel::subtitle() const {
  return NSLocalizedString("sleepReport.watch.sessionInterval", std::string(kNotificationTable),
                           "Ex.: 01:00 a.m. to 02:00 p.m.", {replaceSpaces(startTime), replaceSpaces(endTime)});
}

Result<platform::imaging::Bitmap> WatchSleepReportModel::image() const {
  if (!imageString) return Error{"no image", "imageString"};
  return decodePayloadImage(*imageString);
}

Result<platform::imaging::Bitmap> decodePayloadImage(std::string_view base64) {
  // Refuse oversized text before allocating for its bytes.
  const std::size_t maximumText = (kPayloadImageLimits.maximumBytes + 2) / 3 * 4;
  // Base64 spends 4 characters on every 3 bytes, rounded up: 8388608 bytes give a limit of
  // 11184812 characters. Text of that length can still hold 8388609 bytes, one over the cap, so
  // the limits are also passed to `decode` below.
  if (base64.size() > maximumText) {
    return Error{"image refused: more than " + std::to_string(kPayloadImageLimits.maximumBytes) + " bytes", "image"};
  }
  auto bytes = json::base64Decode(base64);
  // Keeps the Base64 reader's message but names "image" as the place of the error.
  if (!bytes) return Error{bytes.error().message, "image"};
  return platform::imaging::decode(bytes.value(), kPayloadImageLimits);
}

// ---- The report --------------------------------------------------------------------------------

Result<CodableSleepReport> CodableSleepReport::fromDictionary(const notifications::StringKeyedUserInfo& dict,
                                                              SerializationError* serializationError) {
  auto object = notifications::toJSON(dict);
  if (!object) {
    // Edits a copy, since `dict` is const and the image text has to come out before the rest is
    // kept.
    notifications::StringKeyedUserInfo info = dict;
    const auto image = dict.find("kSleepReportImg");
    // `text` points into `dict`, not into `info`, so it stays valid after the erase below.
    const std::string* text = image == dict.end() ? nullptr : image->second.as<std::string>();
    info.erase("kSleepReportImg");
    // Together the flags tell the cases apart, in the order string, nil, empty: no entry gives
    // false, true, true; an entry that is not a string gives false, false, true; the text "abc"
    // gives true, false, false.
    info["imageIsString"] = text != nullptr;
    info["imageStringIsNil"] = image == dict.end();
    info["imageStringIsEmpty"] = text == nullptr || text->empty();
    SerializationError error = SerializationError::withUserInfo(std::move(info));
    // Copied before `error` may be moved out, because the returned error still needs the text.
    const std::string description = error.localizedDescription;
    if (serializationError) *serializationError = std::move(error);
    return Error{description, ""};
  }
  return coding::decodeSleepReport(object.value());
}

// Goes through JSON text and back, so the dictionary is built from what a reader of that text
// would get. A failure to serialise or parse gives nullopt instead of a partial dictionary.
std::optional<notifications::StringKeyedUserInfo> CodableSleepReport::dictionary() const {
  auto text = json::serialize(coding::encode(*this));
  if (!text) return std::nullopt;
  auto parsed = json::parse(text.value());
  if (!parsed || !parsed.value().is_object()) return std::nullopt;
  const notifications::UserInfoValue value = notifications::fromJSON(parsed.value());
  // The dereference depends on the `is_object` test above, since only an object becomes a
  // dictionary.
  return notifications::stringKeyed(*value.as<notifications::UserInfoDictionary>());
}

std::string CodableSleepReport::title() const { return glanceboard::localizedString("sleepReport.title", kNotificationTable); }

// The first line is the subtitle stored in the header, not the one that
// `WatchSleepReportModel::subtitle()` builds from the two times.
std::string CodableSleepReport::body() const {
  return watchReport.headerModel.subtitle + "\n" +
         NSLocalizedString("sleepReport.quality", std::string(kNotificationTable), "Ex.: Quality: 100%",
                           {watchReport.headerModel.quality}) +
         "\n" + glanceboard::localizedString("sleepReport.learnMore", kNotificationTable);
}

// Keeps the duration from going negative. Equal times pass the test and give 0, while a start of
// 100 and an end of 40 give a start of 100 and a duration of 1.
glanceboard::DateInterval CodableSleepReport::sessionInterval() const {
  if (startTime <= endTime) return {startTime, endTime - startTime};
  return {startTime, 1};
}

// Hashes the serialised report; those that cannot be serialised share the hash of an empty text.
// `std::hash` promises equal results only within one run of the program, so the value is not
// suited to storage.
std::size_t hashValue(const CodableSleepReport& report) {
  return std::hash<std::string>{}(json::serialize(coding::encode(report)).valueOr(""));
}

// ---- JSON ------------------------------------------------------------------------------------

namespace coding {

using glanceboard::coding::detail::asArray;
using glanceboard::coding::detail::asObject;
using glanceboard::coding::detail::elementPath;
using glanceboard::coding::detail::requiredRecord;

// The kind is written by name, not by number, so renumbering the enum does not change the JSON.
json::Value encode(const WatchSleepReportModel::RowItemModel& row) {
  json::Value object = json::Value::object();
  json::set(object, "type", rawValue(row.type));
  json::set(object, "value", row.value);
  json::setOptional(object, "description", row.description);
  json::set(object, "hasData", row.hasData);
  return object;
}

json::Value encode(const WatchSleepReportModel& model) {
  json::Value header = json::Value::object();
  json::set(header, "title", model.headerModel.title);
  json::set(header, "subtitle", model.headerModel.subtitle);
  json::set(header, "qualityTitle", model.headerModel.qualityTitle);
  json::set(header, "quality", model.headerModel.quality);
  json::set(header, "qualityColorName", model.headerModel.qualityColorName);
  json::Value object = json::Value::object();
  object["headerModel"] = std::move(header);
  json::set(object, "title", model.title);
  json::setOptional(object, "imageString", model.imageString);
  json::set(object, "startTime", model.startTime);
  json::set(object, "endTime", model.endTime);
  // With no rows this still writes an empty array, which matters because the decoder requires the
  // `rowModels` key.
  json::Value rows = json::Value::array();
  for (const auto& row : model.rowModels) rows.push_back(encode(row));
  object["rowModels"] = std::move(rows);
  json::setOptional(object, "hrMin", model.hrMin);
  json::setOptional(object, "hrMax", model.hrMax);
  json::setOptional(object, "hrAvg", model.hrAvg);
  return object;
}

// `img` and the watch report's `imageString` are written independently, so a report holding both
// carries image text twice.
json::Value encode(const CodableSleepReport& report) {
  json::Value object = json::Value::object();
  json::set(object, "kSleepReportSessionStartTime", report.startTime);
  json::set(object, "kSleepReportSessionEndTime", report.endTime);
  json::set(object, "kSleepReportTimeAsleep", report.timeAsleep);
  object["kSleepReportSleepQuality"] = glanceboard::coding::detail::encodeFloat(report.sleepQuality);
  json::setOptional(object, "kSleepReportImg", report.img);
  object["kWatchReport"] = encode(report.watchReport);
  return object;
}

namespace {

// All five fields are required: the default titles the record starts with are overwritten and do
// not stand in for missing keys. Each `GB_TRY` returns the error of the first field that fails, so
// no half-filled header gets out.
Result<WatchSleepReportModel::HeaderModel> decodeHeader(const json::Value& value, const std::string& path) {
  WatchSleepReportModel::HeaderModel header;
  GB_TRY(header.title, json::field<std::string>(value, "title", path));
  GB_TRY(header.subtitle, json::field<std::string>(value, "subtitle", path));
  GB_TRY(header.qualityTitle, json::field<std::string>(value, "qualityTitle", path));
  GB_TRY(header.quality, json::field<std::string>(value, "quality", path));
  GB_TRY(header.qualityColorName, json::field<std::string>(value, "qualityColorName", path));
  return header;
}

Result<WatchSleepReportModel::RowItemModel> decodeRow(const json::Value& value, const std::string& path) {
  WatchSleepReportModel::RowItemModel row;
  std::string raw;
  GB_TRY(raw, json::field<std::string>(value, "type", path));
  const auto type = rowItemTypeFromRawValue(raw);
  // An unknown kind is not skipped: the error passes up through `decodeWatchReport` and fails the
  // whole report.
  if (!type) return Error{"data corrupted: not a row kind", json::memberPath(path, "type")};
  row.type = *type;
  GB_TRY(row.value, json::field<std::string>(value, "value", path));
  GB_TRY(row.description, json::optionalField<std::string>(value, "description", path));
  GB_TRY(row.hasData, json::field<bool>(value, "hasData", path));
  return row;
}

}  // namespace

Result<WatchSleepReportModel> decodeWatchReport(const json::Value& value, const std::string& path) {
  json::Value object;
  GB_TRY(object, asObject(value, path));
  WatchSleepReportModel model;
  GB_TRY(model.headerModel, requiredRecord<WatchSleepReportModel::HeaderModel>(object, "headerModel", path, decodeHeader));
  GB_TRY(model.title, json::field<std::string>(object, "title", path));
  GB_TRY(model.imageString, json::optionalField<std::string>(object, "imageString", path));
  GB_TRY(model.startTime, json::field<std::string>(object, "startTime", path));
  GB_TRY(model.endTime, json::field<std::string>(object, "endTime", path));
  json::Value rows;
  GB_TRY(rows, requiredRecord<json::Value>(object, "rowModels", path, asArray));
  // The row's index joins the path, so an error in the third row points at element 2 of
  // `rowModels`.
  const std::string rowsPath = json::memberPath(path, "rowModels");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    WatchSleepReportModel::RowItemModel row;
    GB_TRY(row, decodeRow(rows[i], elementPath(rowsPath, i)));
    model.rowModels.push_back(std::move(row));
  }
  // Absent heart-rate figures stay nullopt here; the report's `avgHeartRate`, `maxHeartRate` and
  // `minHeartRate` turn them into 0.
  GB_TRY(model.hrMin, json::optionalField<double>(object, "hrMin", path));
  GB_TRY(model.hrMax, json::optionalField<double>(object, "hrMax", path));
  GB_TRY(model.hrAvg, json::optionalField<double>(object, "hrAvg", path));
  return model;
}

Result<CodableSleepReport> decodeSleepReport(const json::Value& value, const std::string& path) {
  json::Value object;
  GB_TRY(object, asObject(value, path));
  CodableSleepReport report;
  GB_TRY(report.startTime, json::field<Date>(object, "kSleepReportSessionStartTime", path));
  GB_TRY(report.endTime, json::field<Date>(object, "kSleepReportSessionEndTime", path));
  GB_TRY(report.timeAsleep, json::field<double>(object, "kSleepReportTimeAsleep", path));
  GB_TRY(report.sleepQuality, json::field<float>(object, "kSleepReportSleepQuality", path));
  GB_TRY(report.img, json::optionalField<std::string>(object, "kSleepReportImg", path));
  GB_TRY(report.watchReport, requiredRecord<WatchSleepReportModel>(object, "kWatchReport", path, decodeWatchReport));
  // The report-level image wins over an `imageString` decoded inside the watch report, so
  // `watchReport.image()` uses it; without `img` the nested text is kept. A report written with
  // two different texts therefore does not read back equal to itself. This step has to follow the
  // decoding of `watchReport`, which would otherwise overwrite it.
  if (report.img) report.watchReport.imageString = report.img;
  return report;
}

}  // namespace coding
}  // namespace dawnsheet

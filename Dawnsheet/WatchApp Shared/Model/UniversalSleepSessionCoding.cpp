// The session record's JSON form.
#include "Dawnsheet/WatchApp Shared/Model/UniversalSleepSession.h"

#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"

namespace dawnsheet::coding {

namespace json = platform::json;
using platform::Error;
using platform::Result;
using Session = UniversalSleepSession;

namespace {

// An integer raw value that must name one of an enumeration's cases.
template <typename Enum, typename FromRaw>
Result<Enum> decodeCase(const json::Value& value, const std::string& path, const char* what, FromRaw fromRaw) {
  // Fails in two ways: the value is not a valid integer, reported by the JSON layer, or it is an
  // integer that names no case, reported below. A sleep stage of 4 gives "cannot initialize
  // SleepStage from invalid raw value 4" at the path of that value.
  std::int64_t raw = 0;
  GB_TRY(raw, json::decode<std::int64_t>(value, path));
  // The enumeration's own conversion decides which integers are cases, so a new case is accepted
  // here as soon as that function knows it.
  const std::optional<Enum> decoded = fromRaw(raw);
  if (!decoded) return Error{"cannot initialize " + std::string(what) + " from invalid raw value " + std::to_string(raw), path};
  return *decoded;
}

Result<AnalysisAlgorithm> decodeAlgorithm(const json::Value& value, const std::string& path) {
  // Binds the case name and conversion so that the function has the value-and-path shape
  // `optionalRecord` takes.
  return decodeCase<AnalysisAlgorithm>(value, path, "AnalysisAlgorithm", analysisAlgorithmFromRawValue);
}

Result<DevicePlacement> decodePlacement(const json::Value& value, const std::string& path) {
  return decodeCase<DevicePlacement>(value, path, "DevicePlacement", devicePlacementFromRawValue);
}

Result<std::vector<Session::SleepStageEntry>> decodeEntries(const json::Value& value, const std::string& path) {
  json::Value list;
  GB_TRY(list, glanceboard::coding::detail::asArray(value, path));
  std::vector<Session::SleepStageEntry> entries;
  entries.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    Session::SleepStageEntry entry;
    // One bad sample fails the whole list; none is skipped. The index goes into the path, so the
    // error points at the exact element. Samples keep the order of the document and are not sorted
    // or checked for duplicates here.
    GB_TRY(entry, decodeSleepStageEntry(list[i], glanceboard::coding::detail::elementPath(path, i)));
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace

json::Value encode(const platform::TimeZone& zone) {
  json::Value object = json::Value::object();
  // Only the identifier is stored, so decoding has to look the zone up again by that name.
  json::set(object, "identifier", zone.identifier());
  return object;
}

Result<platform::TimeZone> decodeTimeZone(const json::Value& value, const std::string& path) {
  std::string identifier;
  GB_TRY(identifier, json::field<std::string>(value, "identifier", path));
  auto zone = platform::TimeZone::named(identifier);
  // A well-formed string can still name no zone on this system. The path is extended to the
  // `identifier` member, because that is the value at fault and not the object around it.
  if (!zone) return Error{"unknown time zone identifier \"" + identifier + "\"", json::memberPath(path, "identifier")};
  return *zone;
}

json::Value encode(const Session::SleepStageEntry& entry) {
  json::Value object = json::Value::object();
  json::set(object, "timestamp", entry.timestamp);
  // Written with this record's numbering, where deep is 3. It must not pass through
  // `toWidgetStage`, since the decoder reads it back with the same enumeration.
  json::set(object, "sleepStage", rawValue(entry.sleepStage));
  object["soundLevel"] = glanceboard::coding::detail::encodeFloat(entry.soundLevel);
  return object;
}

Result<Session::SleepStageEntry> decodeSleepStageEntry(const json::Value& value, const std::string& path) {
  Session::SleepStageEntry entry;
  GB_TRY(entry.timestamp, json::field<Date>(value, "timestamp", path));
  // The stage needs the record helper rather than `json::field`, because an integer of the right
  // type may still name no case.
  GB_TRY(entry.sleepStage, glanceboard::coding::detail::requiredRecord<Session::SleepStage>(
                               value, "sleepStage", path, [](const json::Value& raw, const std::string& at) {
                                 return decodeCase<Session::SleepStage>(raw, at, "SleepStage",
                                                                        Session::sleepStageFromRawValue);
                               }));
  GB_TRY(entry.soundLevel, json::field<float>(value, "soundLevel", path));
  return entry;
}

json::Value encode(const Session& s) {
  // The keys are set in the order the fields are declared, which is the order promised for the
  // written form. A new field needs its line here, in the decoder and in `hashValue`; if it is
  // made required, records written without it no longer decode.
  json::Value object = json::Value::object();
  json::set(object, "startTime", s.startTime);
  json::set(object, "endTime", s.endTime);
  json::set(object, "duration", s.duration);
  object["timezone"] = encode(s.timezone);
  // An absent list writes no key, while an empty one writes an empty array. The two count as
  // different values in `==`, though both mean that stage data is pending.
  if (s.sleepStageEntries) {
    json::Value entries = json::Value::array();
    for (const auto& entry : *s.sleepStageEntries) entries.push_back(encode(entry));
    object["sleepStageEntries"] = std::move(entries);
  }
  json::set(object, "grossMotionsInSession", s.grossMotionsInSession);
  json::set(object, "sessionIsNap", s.sessionIsNap);
  json::set(object, "numberOfAwakenings", s.numberOfAwakenings);
  json::set(object, "timeAwake", s.timeAwake);
  json::set(object, "timeInLightSleep", s.timeInLightSleep);
  json::set(object, "timeInDeepSleep", s.timeInDeepSleep);
  json::set(object, "timeInREMSleep", s.timeInREMSleep);
  json::set(object, "timeAwakeUntilStopping", s.timeAwakeUntilStopping);
  json::set(object, "timeToSleep", s.timeToSleep);
  json::set(object, "timeAsleep", s.timeAsleep);
  json::set(object, "usedAppleHealthData", s.usedAppleHealthData);
  json::set(object, "automaticSession", s.automaticSession);
  object["quality"] = glanceboard::coding::detail::encodeFloat(s.quality);
  json::set(object, "nocterraVersionUsed", s.nocterraVersionUsed);
  json::setOptional(object, "producedByAppleWatch", s.producedByAppleWatch);
  json::set(object, "averageHeartRate", s.averageHeartRate);
  json::set(object, "identifier", s.identifier);
  json::setOptional(object, "sourceId", s.sourceId);
  // Tests for presence and not for the number: `tovrel` has raw value 0 and is still written. The
  // enumeration is turned into its integer first, as is the placement below.
  if (s.analysisAlgorithm) json::set(object, "analysisAlgorithm", static_cast<std::int64_t>(*s.analysisAlgorithm));
  json::setOptional(object, "hasMoodOrNotes", s.hasMoodOrNotes);
  json::setOptional(object, "isStartEndTimeEdited", s.isStartEndTimeEdited);
  json::setOptional(object, "complicationDiagram", s.complicationDiagram);
  if (s.placement) json::set(object, "placement", rawValue(*s.placement));
  return object;
}

Result<Session> decodeUniversalSleepSession(const json::Value& value, const std::string& path) {
  using glanceboard::coding::detail::optionalRecord;
  using glanceboard::coding::detail::requiredRecord;
  json::Value object;
  // Checked before any member is read, so a value that is no object fails as a whole at its own
  // path.
  GB_TRY(object, glanceboard::coding::detail::asObject(value, path));
  // Starts with the construction defaults, among them a freshly made identifier, and each of the
  // 28 fields is then assigned. A failing step returns its error and drops this local, so no
  // default reaches a caller. The fields are read one by one, so with several bad ones the first
  // in this order is reported.
  Session s;
  GB_TRY(s.startTime, json::field<Date>(object, "startTime", path));
  GB_TRY(s.endTime, json::field<Date>(object, "endTime", path));
  GB_TRY(s.duration, json::field<double>(object, "duration", path));
  GB_TRY(s.timezone, requiredRecord<platform::TimeZone>(object, "timezone", path, decodeTimeZone));
  GB_TRY(s.sleepStageEntries,
         optionalRecord<std::vector<Session::SleepStageEntry>>(object, "sleepStageEntries", path, decodeEntries));
  // Taken as it stands, negative markers included: -1 comes back as a hidden session, because
  // `isDeleted` is derived from this number and has no key of its own.
  GB_TRY(s.grossMotionsInSession, json::field<std::int64_t>(object, "grossMotionsInSession", path));
  GB_TRY(s.sessionIsNap, json::field<bool>(object, "sessionIsNap", path));
  GB_TRY(s.numberOfAwakenings, json::field<std::int64_t>(object, "numberOfAwakenings", path));
  GB_TRY(s.timeAwake, json::field<double>(object, "timeAwake", path));
  GB_TRY(s.timeInLightSleep, json::field<double>(object, "timeInLightSleep", path));
  GB_TRY(s.timeInDeepSleep, json::field<double>(object, "timeInDeepSleep", path));
  GB_TRY(s.timeInREMSleep, json::field<double>(object, "timeInREMSleep", path));
  GB_TRY(s.timeAwakeUntilStopping, json::field<double>(object, "timeAwakeUntilStopping", path));
  GB_TRY(s.timeToSleep, json::field<double>(object, "timeToSleep", path));
  // Read as stored and not recomputed from the light, deep and REM totals, unlike in `merged`.
  // Nothing here compares the fields with each other, so an end before the start decodes too, and
  // `interval()` deals with it later.
  GB_TRY(s.timeAsleep, json::field<double>(object, "timeAsleep", path));
  GB_TRY(s.usedAppleHealthData, json::field<bool>(object, "usedAppleHealthData", path));
  GB_TRY(s.automaticSession, json::field<bool>(object, "automaticSession", path));
  GB_TRY(s.quality, json::field<float>(object, "quality", path));
  GB_TRY(s.nocterraVersionUsed, json::field<std::string>(object, "nocterraVersionUsed", path));
  GB_TRY(s.producedByAppleWatch, json::optionalField<bool>(object, "producedByAppleWatch", path));
  GB_TRY(s.averageHeartRate, json::field<std::int64_t>(object, "averageHeartRate", path));
  GB_TRY(s.identifier, json::field<std::string>(object, "identifier", path));
  GB_TRY(s.sourceId, json::optionalField<std::string>(object, "sourceId", path));
  GB_TRY(s.analysisAlgorithm, optionalRecord<AnalysisAlgorithm>(object, "analysisAlgorithm", path, decodeAlgorithm));
  // A missing key gives an absent value here, not the `false` a newly constructed session has. For
  // the edited flag below, `isEdited` treats both alike, but `==` and the hash tell them apart.
  GB_TRY(s.hasMoodOrNotes, json::optionalField<bool>(object, "hasMoodOrNotes", path));
  GB_TRY(s.isStartEndTimeEdited, json::optionalField<bool>(object, "isStartEndTimeEdited", path));
  GB_TRY(s.complicationDiagram, json::optionalField<json::Data>(object, "complicationDiagram", path));
  GB_TRY(s.placement, optionalRecord<DevicePlacement>(object, "placement", path, decodePlacement));
  return s;
}

Result<Session> parseUniversalSleepSession(std::string_view text) {
  json::Value document;
  GB_TRY(document, json::parse(text));
  // The empty path makes the document the root, so key paths in errors start at the record's own
  // fields.
  return decodeUniversalSleepSession(document, "");
}

}  // namespace dawnsheet::coding

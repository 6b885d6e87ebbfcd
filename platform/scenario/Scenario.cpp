/*
 * Reads, writes and queries a simulated night. parseScenario turns JSON text into a Scenario, with
 * Reader checking fields and holding the first error. The queries stageAt, movementAt and
 * movementsBetween lean on the order that parsing sets up: stages strictly ascending, movements
 * sorted by start. toJson writes the same fields back as text, and sampleNight parses the built-in
 * text once and shares the result.
 */
#include "platform/scenario/Scenario.h"

#include "platform/time/CivilDate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform::scenario {

extern const char* const kSampleNightJson;  // generated from resources/sensors/sample-night.json

namespace {

using nlohmann::json;

// Indexed by the numeric value of SleepStage, so the names must stand in the order of its
// enumerators; stageNamed casts the index back and relies on the same order.
constexpr std::string_view kStageNames[] = {"awake", "light", "deep", "rem"};

// "YYYY-MM-DDTHH:MM:SS[.fff]Z"
std::optional<Date> parseIsoDate(const std::string& text) {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0;
  double s = 0;
  char tail = 0;
  int consumed = 0;
  // Seven conversions must succeed; %n is not counted among them and gives the number of
  // characters read. Comparing that with the text's length refuses anything after the Z, as in
  // 2026-01-01T22:30:00Zx.
  if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2u:%2u:%lf%c%n", &y, &mo, &d, &h, &mi, &s, &tail, &consumed) != 7 ||
      tail != 'Z' || static_cast<std::size_t>(consumed) != text.size()) {
    return std::nullopt;
  }
  // Seconds may reach into 60 to admit a leap second; 23:59:60Z comes out as 00:00:00 of the next
  // day, because the sum below simply carries on.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s < 0 || s >= 61) {
    return std::nullopt;
  }
  const double unix = static_cast<double>(daysFromCivil(y, mo, d)) * 86400.0 + h * 3600.0 + mi * 60.0 + s;
  return Date::fromUnix(unix);
}

std::string isoDate(Date date) {
  const double unix = date.timeIntervalSince1970();
  // Rounding down puts times before 1970 in the right day: -1 gives day -1 and second 86399, thus
  // 23:59:59 on 31 December 1969.
  const double dayStart = std::floor(unix / 86400.0);
  const CivilDay civil = civilFromDays(static_cast<std::int64_t>(dayStart));
  const int y = static_cast<int>(civil.year);
  const unsigned m = civil.month, d = civil.day;
  const double secondOfDay = unix - dayStart * 86400.0;
  const int whole = static_cast<int>(secondOfDay);
  char buffer[64];
  const double fraction = secondOfDay - whole;
  // Whole seconds are written without decimals; otherwise %06.3f pads to six characters, so 5.25
  // becomes 05.250. parseIsoDate reads both forms.
  if (fraction == 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", y, m, d, whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%06.3fZ", y, m, d, whole / 3600,
                  whole / 60 % 60, whole % 60 + fraction);
  }
  return buffer;
}

// Reads the document, collecting the first error with the path of the field at fault.
class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  bool failed() const { return error_.has_value(); }
  Error error() const { return *error_; }

  void fail(const std::string& path, const std::string& message) {
    // Later errors are dropped, so parseScenario can read on with filler values without hiding the
    // first cause.
    if (!error_) error_ = Error{path + ": " + message, where_};
  }

  // A finite number at `key`; `fallback` when absent and not required.
  double number(const json& object, const std::string& path, const char* key, std::optional<double> fallback,
                double min = -HUGE_VAL, double max = HUGE_VAL) {
    const auto it = object.find(key);
    const std::string field = path + "." + key;
    if (it == object.end()) {
      // An empty fallback marks the field as required. The 0 returned in that case is mere filler,
      // so the caller has to look at failed() before using the result.
      if (!fallback) fail(field, "missing");
      return fallback.value_or(0);
    }
    if (!it->is_number()) {
      fail(field, "expected a number");
      return 0;
    }
    const double value = it->get<double>();
    // Both limits are inclusive. A value outside them is still returned, with the error recorded.
    if (!std::isfinite(value) || value < min || value > max) {
      std::ostringstream range;
      range << "out of range (" << value << ")";
      fail(field, range.str());
    }
    return value;
  }

  // Gives null for an absent optional array as well as for an error; callers skip their loop in
  // both cases, and failed() tells them apart. The pointer is into the parsed document, which must
  // outlive it.
  const json* array(const json& object, const std::string& path, const char* key, bool required) {
    const auto it = object.find(key);
    if (it == object.end()) {
      if (required) fail(path + "." + key, "missing");
      return nullptr;
    }
    if (!it->is_array()) {
      fail(path + "." + key, "expected an array");
      return nullptr;
    }
    return &*it;
  }

  const json* object(const json& parent, const std::string& path, const char* key) {
    const auto it = parent.find(key);
    // Absence is no error here: the section's fields keep the values a new Scenario has.
    if (it == parent.end()) return nullptr;
    if (!it->is_object()) {
      fail(path + "." + key, "expected an object");
      return nullptr;
    }
    return &*it;
  }

 private:
  std::string where_;
  std::optional<Error> error_;
};

std::string indexPath(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::string number(double value) {
  char buffer[32];
  // to_chars writes the shortest text that reads back as the same double, whatever the locale. 90
  // comes out as "90" and gets ".0" appended below, while 0.12 stays as it is.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string_view stageName(SleepStage stage) { return kStageNames[static_cast<int>(stage)]; }

std::optional<SleepStage> stageNamed(std::string_view name) {
  for (int i = 0; i < 4; ++i) {
    if (kStageNames[i] == name) return static_cast<SleepStage>(i);
  }
  return std::nullopt;
}

SleepStage Scenario::stageAt(TimeInterval offset) const {
  if (offset < 0 || offset >= duration || hypnogram.empty()) return SleepStage::awake;
  // Finds the first stage that starts after offset; the one before it is in force. With stages at
  // 0 and 600, offset 599 gives the first and 600 the second.
  const auto it = std::upper_bound(hypnogram.begin(), hypnogram.end(), offset,
                                   [](TimeInterval t, const StageSpan& span) { return t < span.at; });
  return it == hypnogram.begin() ? SleepStage::awake : std::prev(it)->stage;
}

const Movement* Scenario::movementAt(TimeInterval offset) const {
  for (const auto& movement : movements) {
    // Sorted starts let the scan stop at the first movement still to come. Where movements
    // overlap, the earliest in the list is returned; the pointer is into movements and goes stale
    // when that vector is changed.
    if (movement.at > offset) break;
    if (offset < movement.end()) return &movement;
  }
  return nullptr;
}

std::vector<Movement> Scenario::movementsBetween(TimeInterval from, TimeInterval to) const {
  std::vector<Movement> found;
  for (const auto& movement : movements) {
    // A movement that starts exactly at to, or ends exactly at from, is left out. One that reaches
    // partly into the interval is returned whole, not clipped.
    if (movement.at >= to) break;
    if (movement.end() > from) found.push_back(movement);
  }
  return found;
}

Result<Scenario> parseScenario(std::string_view text, std::string_view where) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& e) {
    return Error{std::string("not valid JSON: ") + e.what(), std::string(where)};
  }
  if (!document.is_object()) return Error{"expected a JSON object", std::string(where)};

  Reader read{std::string(where)};
  Scenario scenario;
  const std::string root = "$";
  if (auto it = document.find("name"); it != document.end()) {
    if (it->is_string()) {
      scenario.name = it->get<std::string>();
    } else {
      read.fail("$.name", "expected a string");
    }
  }
  if (auto it = document.find("start"); it == document.end()) {
    read.fail("$.start", "missing");
  } else if (it->is_string()) {
    if (auto date = parseIsoDate(it->get<std::string>())) {
      scenario.start = *date;
    } else {
      read.fail("$.start", "expected a UTC time such as 2026-01-01T22:30:00Z");
    }
  } else if (it->is_number() && std::isfinite(it->get<double>())) {
    // A bare number goes to Date as it is, whereas text passes through Unix time in parseIsoDate.
    scenario.start = Date(it->get<double>());
  } else {
    read.fail("$.start", "expected a UTC time or seconds since 2001-01-01");
  }
  // Read before stages and movements because it is the upper limit for their at. It must lie
  // between one second and seven days.
  scenario.duration = read.number(document, root, "durationSeconds", std::nullopt, 1, 7 * 86400.0);
  if (auto it = document.find("seed"); it != document.end()) {
    // The parser stores only whole numbers without a minus sign as unsigned, so -1, 1.5 and even
    // 1.0 are refused.
    if (it->is_number_unsigned()) {
      scenario.seed = it->get<std::uint64_t>();
    } else {
      read.fail("$.seed", "expected a whole number of 0 or more");
    }
  }

  if (const json* spans = read.array(document, root, "hypnogram", true)) {
    if (spans->empty()) read.fail("$.hypnogram", "needs at least one stage");
    // An error anywhere so far ends the loop, including one in the duration, whose filler 0 would
    // make the range check of at meaningless.
    for (std::size_t i = 0; i < spans->size() && !read.failed(); ++i) {
      const std::string path = indexPath("$.hypnogram", i);
      const json& item = (*spans)[i];
      if (!item.is_object()) {
        read.fail(path, "expected an object");
        break;
      }
      StageSpan span;
      span.at = read.number(item, path, "at", std::nullopt, 0, scenario.duration);
      const auto stage = item.find("stage");
      if (stage == item.end() || !stage->is_string() || !stageNamed(stage->get<std::string>())) {
        read.fail(path + ".stage", "expected one of awake, light, deep, rem");
        break;
      }
      span.stage = *stageNamed(stage->get<std::string>());
      // Starting at 0 leaves no gap before the first stage, and strictly rising starts give the
      // order that the binary search in stageAt needs.
      if (i == 0 && span.at != 0) read.fail(path + ".at", "the first stage must start at 0");
      if (i > 0 && span.at <= scenario.hypnogram.back().at) read.fail(path + ".at", "must be later than the stage before");
      scenario.hypnogram.push_back(span);
    }
  }

  if (const json* movements = read.array(document, root, "movements", false)) {
    for (std::size_t i = 0; i < movements->size() && !read.failed(); ++i) {
      const std::string path = indexPath("$.movements", i);
      const json& item = (*movements)[i];
      if (!item.is_object()) {
        read.fail(path, "expected an object");
        break;
      }
      Movement movement;
      movement.at = read.number(item, path, "at", std::nullopt, 0, scenario.duration);
      movement.duration = read.number(item, path, "duration", std::nullopt, 0.05, 3600);
      movement.strength = read.number(item, path, "strength", std::nullopt, 0, 1);
      scenario.movements.push_back(movement);
    }
    // Unlike stages, movements may be listed in any order and may overlap. The scans in movementAt
    // and movementsBetween stop early on the strength of this sort; being stable, it keeps
    // movements with equal starts in document order.
    std::stable_sort(scenario.movements.begin(), scenario.movements.end(),
                     [](const Movement& a, const Movement& b) { return a.at < b.at; });
  }

  if (const json* breathing = read.object(document, root, "breathing")) {
    const std::string path = "$.breathing";
    // These fallbacks serve a section that is present but leaves fields out.
    scenario.breathing.ratePerMinute = read.number(*breathing, path, "ratePerMinute", 14.0, 1, 60);
    scenario.breathing.depthMillimetres = read.number(*breathing, path, "depthMillimetres", 6.0, 0, 50);
  }

  if (const json* bedroom = read.object(document, root, "bedroom")) {
    const std::string path = "$.bedroom";
    Bedroom& b = scenario.bedroom;
    b.speakerToMicrophoneMetres = read.number(*bedroom, path, "speakerToMicrophoneMetres", 0.12, 0.001, 1);
    b.sleeperDistanceMetres = read.number(*bedroom, path, "sleeperDistanceMetres", 0.7, 0.05, 5);
    b.sleeperEchoGain = read.number(*bedroom, path, "sleeperEchoGain", 0.25, 0, 10);
    b.noiseLevelDb = read.number(*bedroom, path, "noiseLevelDb", -90.0, -200, 0);
    if (const json* reflections = read.array(*bedroom, path, "reflections", false)) {
      for (std::size_t i = 0; i < reflections->size() && !read.failed(); ++i) {
        const std::string itemPath = indexPath(path + ".reflections", i);
        const json& item = (*reflections)[i];
        if (!item.is_object()) {
          read.fail(itemPath, "expected an object");
          break;
        }
        Reflection reflection;
        reflection.distanceMetres = read.number(item, itemPath, "distanceMetres", std::nullopt, 0.05, 20);
        reflection.gain = read.number(item, itemPath, "gain", std::nullopt, 0, 10);
        b.reflections.push_back(reflection);
      }
    }
  }

  // Errors recorded by Reader surface here, and the half-read scenario is dropped.
  if (read.failed()) return read.error();
  return scenario;
}

Result<Scenario> loadScenario(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"cannot open the scenario file", path};
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file is no read error; it reaches parseScenario as empty text and is refused there as
  // invalid JSON.
  if (in.bad()) return Error{"cannot read the scenario file", path};
  return parseScenario(text.str(), path);
}

std::string toJson(const Scenario& s) {
  std::ostringstream out;
  out << "{\n";
  // dump adds the quotes and escapes, so a name with quotes or line breaks stays valid JSON.
  out << "  \"name\": " << json(s.name).dump() << ",\n";
  out << "  \"start\": \"" << isoDate(s.start) << "\",\n";
  out << "  \"durationSeconds\": " << number(s.duration) << ",\n";
  // Written without number(), whose trailing .0 would make parseScenario refuse the seed.
  out << "  \"seed\": " << s.seed << ",\n";
  out << "  \"hypnogram\": [";
  for (std::size_t i = 0; i < s.hypnogram.size(); ++i) {
    out << (i ? ",\n" : "\n") << "    {\"at\": " << number(s.hypnogram[i].at) << ", \"stage\": \""
        << stageName(s.hypnogram[i].stage) << "\"}";
  }
  out << "\n  ],\n  \"movements\": [";
  for (std::size_t i = 0; i < s.movements.size(); ++i) {
    const Movement& m = s.movements[i];
    out << (i ? ",\n" : "\n") << "    {\"at\": " << number(m.at) << ", \"duration\": " << number(m.duration)
        << ", \"strength\": " << number(m.strength) << "}";
  }
  out << (s.movements.empty() ? "],\n" : "\n  ],\n");
  out << "  \"breathing\": {\"ratePerMinute\": " << number(s.breathing.ratePerMinute)
      << ", \"depthMillimetres\": " << number(s.breathing.depthMillimetres) << "},\n";
  const Bedroom& b = s.bedroom;
  out << "  \"bedroom\": {\n    \"speakerToMicrophoneMetres\": " << number(b.speakerToMicrophoneMetres)
      << ", \"sleeperDistanceMetres\": " << number(b.sleeperDistanceMetres)
      << ", \"sleeperEchoGain\": " << number(b.sleeperEchoGain) << ",\n    \"reflections\": [";
  for (std::size_t i = 0; i < b.reflections.size(); ++i) {
    out << (i ? ", " : "") << "{\"distanceMetres\": " << number(b.reflections[i].distanceMetres)
        << ", \"gain\": " << number(b.reflections[i].gain) << "}";
  }
  out << "],\n    \"noiseLevelDb\": " << number(b.noiseLevelDb) << "\n  }\n}\n";
  return out.str();
}

std::string_view sampleNightJson() { return kSampleNightJson; }

const Scenario& sampleNight() {
  // Parsed on the first call, once even if several threads arrive together, and kept until the
  // program ends; later calls return the same object.
  static const Scenario night = [] {
    auto parsed = parseScenario(kSampleNightJson, "built-in sample night");
    assert(parsed.ok() && "the built-in sample night parses");
    return std::move(parsed).value();
  }();
  return night;
}

}  // namespace platform::scenario

// The application group's shared defaults: its suite, its keys, and typed coding on a defaults store.
//
// The host application and the widget extension share one defaults suite named after the
// application group, a build setting (GLANCEBOARD_APP_GROUP). `SharedKeys` holds the host
// application's keys. The three operations at the bottom add JSON records to any defaults store;
// none of them writes during a read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/defaults/Defaults.h"
#include "platform/json/Json.h"

namespace glanceboard {

struct AppGroupUtils {
  // The application group identifier, the suite's name.
  static const std::string& suiteName();
  // A new defaults object for the suite; nullptr when it cannot be opened.
  static std::shared_ptr<platform::UserDefaults> sharedUserDefaults();

  struct SharedKeys {
    static constexpr const char* sleepGoal = "kTRWSleepGoal";
    static constexpr const char* currentDaySessions = "kTRWTodaysSessions";
    static constexpr const char* weeklyStatisticsKey = "kTRWStatisticsKey";
    static constexpr const char* timeZoneKey = "kTRWTimeZoneKey";
    static constexpr const char* alarmPresetKey = "kTRWAlarmPresetKey";
    static constexpr const char* alarmPresetsKey = "kTRWAlarmPresetsKey";
    static constexpr const char* selectedAlarmKey = "kTRWSelectedAlarmKey";
    static constexpr const char* usualBedtime = "kTRWUsualBedtime";
    static constexpr const char* firstDayOfWeek = "kTRWFirstDayOfWeek";
  };
};

struct SharedConstants {
  struct Debug {
    static constexpr const char* demoSessionIdentifierSuffix = "_demo_session";
  };
};

// Stores `value` encoded by `encode` as raw data under `key`; an absent value, or one that does not
// encode (a non-finite number), removes the key.
template <typename T, typename Encoder>
void setCodable(platform::UserDefaults& defaults, const std::optional<T>& value, const std::string& key,
                Encoder encode) {
  if (!value) {
    (void)defaults.removeObject(key);
    return;
  }
  auto text = platform::json::serialize(encode(*value));
  if (!text) {
    (void)defaults.removeObject(key);
    return;
  }
  const std::string& bytes = text.value();
  (void)defaults.set(key, platform::json::Data(bytes.begin(), bytes.end()));
}

// The raw data under `key` decoded by `decode`; absent when missing, not raw data or undecodable.
template <typename Decoder>
auto getCodable(const platform::UserDefaults& defaults, const std::string& key, Decoder decode)
    -> std::optional<std::decay_t<decltype(decode(std::declval<const platform::json::Value&>()).value())>> {
  const auto data = defaults.data(key);
  if (!data) return std::nullopt;
  auto document = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  if (!document) return std::nullopt;
  auto decoded = decode(document.value());
  if (!decoded) return std::nullopt;
  return std::move(decoded).value();
}

// The value under `key` when it has the requested type (string, double, int64 or bool), else
// `defaultValue`. A read never writes: a value of another type stays as it is.
template <typename T>
T getValue(const platform::UserDefaults& defaults, const std::string& key, T defaultValue) {
  const auto stored = defaults.object(key);
  if (!stored) return defaultValue;
  if constexpr (std::is_same_v<T, bool>) {
    return stored->is_boolean() ? stored->template get<bool>() : defaultValue;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return stored->is_string() ? stored->template get<std::string>() : defaultValue;
  } else if constexpr (std::is_integral_v<T>) {
    return stored->is_number_integer() ? stored->template get<T>() : defaultValue;
  } else {
    return stored->is_number() ? stored->template get<T>() : defaultValue;
  }
}

}  // namespace glanceboard

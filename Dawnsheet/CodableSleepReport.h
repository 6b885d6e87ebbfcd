// The morning sleep report as the notification carries it: the report record, its watch-style body
// with header, metric rows and heart-rate figures, their JSON form, and the stage diagram image.
//
// The notification's whole user-info dictionary is the report's JSON object. Reading checks first
// that the dictionary is a valid JSON object (no dates, raw data or non-finite numbers anywhere);
// if not, the error carries a copy of the dictionary without the image text and three flags that
// say what the image entry was. That copy holds the night's figures, so it is for a debugger only:
// the error's description never includes it and nothing here logs it. Otherwise the report is
// decoded strictly (a missing or mistyped required key fails, a row kind must match one of the 16
// exactly). The diagram arrives as strict Base64 (no line breaks) of a PNG or JPEG; it is refused
// before decoding beyond 8 MiB of data or 4096 pixels a side.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/DateInterval.h"
#include "platform/imaging/ImageDecoding.h"
#include "platform/json/Json.h"
#include "platform/notifications/UserInfo.h"
#include "platform/time/Date.h"
#include "platform/base/Result.h"

namespace dawnsheet {

using platform::Date;

struct WatchSleepReportModel {
  enum class RowItemType : std::uint8_t {
    timeAsleep, timeToSleep, awakenings, awakeTime, remTime, lightSleepTime, deepSleepTime, hrAVG, hrMax, hrMin,
    hrVariability, hrDip, o2Level, respiratoryRate, audioLevelAVG, numberOfAudios,
  };
  static const std::array<RowItemType, 16> allRowItemTypes;

  struct HeaderModel {
    std::string title = defaultTitle();
    std::string subtitle;
    std::string qualityTitle = defaultQualityTitle();
    std::string quality;
    std::string qualityColorName;

    static std::string defaultTitle();
    static std::string defaultQualityTitle();
    bool operator==(const HeaderModel&) const = default;
  };

  struct RowItemModel {
    RowItemType type = RowItemType::timeAsleep;
    std::string value;
    std::optional<std::string> description = std::nullopt;
    bool hasData = false;

    std::string id() const;
    std::string iconName() const;
    std::string title() const;
    std::string titleColorName() const;
    bool operator==(const RowItemModel&) const = default;
  };

  // Word joiner, space, word joiner: a space the line never breaks at.
  static const std::string joinedSpace;

  HeaderModel headerModel;
  std::string title = defaultTitle();
  std::optional<std::string> imageString = std::nullopt;
  std::string startTime;
  std::string endTime;
  std::vector<RowItemModel> rowModels;
  std::optional<double> hrMin = std::nullopt;
  std::optional<double> hrMax = std::nullopt;
  std::optional<double> hrAvg = std::nullopt;

  static std::string defaultTitle();
  // The session's two times in the localised interval line, their spaces made unbreakable.
  std::string subtitle() const;
  // The stage diagram of `imageString`; an error when absent, not Base64 or no image within the caps.
  platform::Result<platform::imaging::Bitmap> image() const;
  void attachStagesImage(std::string base64String) { imageString = std::move(base64String); }

  bool operator==(const WatchSleepReportModel&) const = default;
};

// The kind of a metric row: its raw value (the case name), exactly one of the 16 when read back.
std::string rawValue(WatchSleepReportModel::RowItemType type);
std::optional<WatchSleepReportModel::RowItemType> rowItemTypeFromRawValue(std::string_view raw);
// "watch-report-" and the raw value.
std::string iconName(WatchSleepReportModel::RowItemType type);
// The localised title, upper-cased by the current locale's rules.
std::string title(WatchSleepReportModel::RowItemType type);
std::string colorName(WatchSleepReportModel::RowItemType type);

struct CodableSleepReport {
  struct Constants {
    static constexpr const char* notificationIdentifier = "sleepReportReminderCategory";
    static constexpr const char* notificationSoundName = "sleep-report.aif";
  };

  // The user info was no valid JSON object.
  struct SerializationError {
    int errorCode = 0;
    std::string localizedDescription = "Corrupted sleep report JSON";
    // The received dictionary without "kSleepReportImg", plus "imageIsString", "imageStringIsNil" and
    // "imageStringIsEmpty". Never logged.
    platform::notifications::StringKeyedUserInfo errorUserInfo;

    static SerializationError withUserInfo(platform::notifications::StringKeyedUserInfo userInfo) {
      return SerializationError{0, "Corrupted sleep report JSON", std::move(userInfo)};
    }
  };

  enum class ParseError : std::uint8_t { invalidJSONObject };
  static std::string errorDescription(ParseError) { return "Can't map dict->JSON"; }

  Date startTime;
  Date endTime;
  double timeAsleep = 0;
  float sleepQuality = 0;
  std::optional<std::string> img = std::nullopt;
  WatchSleepReportModel watchReport;

  // Reads a report out of a user-info dictionary. When the dictionary is no valid JSON object the
  // error's message is the serialisation error's description and `*serializationError` (when given)
  // receives the error itself; a decoding error names the failing key path.
  static platform::Result<CodableSleepReport> fromDictionary(const platform::notifications::StringKeyedUserInfo& dict,
                                                             SerializationError* serializationError = nullptr);
  // The sender's user-info dictionary; none on any failure.
  std::optional<platform::notifications::StringKeyedUserInfo> dictionary() const;

  std::string title() const;
  std::string subtitle() const { return watchReport.headerModel.subtitle; }
  // Subtitle, quality line and the learn-more line, joined by line feeds.
  std::string body() const;
  // From start to end; the one second from the start when the end lies before it.
  glanceboard::DateInterval sessionInterval() const;
  double avgHeartRate() const { return watchReport.hrAvg.value_or(0); }
  double maxHeartRate() const { return watchReport.hrMax.value_or(0); }
  double minHeartRate() const { return watchReport.hrMin.value_or(0); }

  bool operator==(const CodableSleepReport&) const = default;
};

std::size_t hashValue(const CodableSleepReport& report);

// A stage-diagram image from payload text: the text's length and the decoded bytes are checked
// against the caps first, then the header's pixel size, and only then is the image decoded.
inline constexpr platform::imaging::Limits kPayloadImageLimits{8u << 20, 4096};
platform::Result<platform::imaging::Bitmap> decodePayloadImage(std::string_view base64);

namespace coding {
platform::json::Value encode(const WatchSleepReportModel::RowItemModel& row);
platform::json::Value encode(const WatchSleepReportModel& model);
platform::json::Value encode(const CodableSleepReport& report);
platform::Result<WatchSleepReportModel> decodeWatchReport(const platform::json::Value& value, const std::string& path);
platform::Result<CodableSleepReport> decodeSleepReport(const platform::json::Value& value, const std::string& path = "");
}  // namespace coding

}  // namespace dawnsheet

// The wake-up mood prompt as the notification carries it: every text ready-made by the sender, the
// JSON form, the user-info layout ("model" → the JSON document as raw data) and the sender's builder.
//
// Decoding is strict: all nine keys required, a date interval in the platform's form with a
// duration that is not negative. The builder formats the session's times and end date in the
// session's own time zone (the current zone when the identifier names none) and never fails.
#pragma once

#include <optional>
#include <string>

#include "Glanceboard/Shared/Foundation Types/DateInterval.h"
#include "platform/json/Json.h"
#include "platform/notifications/UserInfo.h"
#include "platform/base/Result.h"

namespace wakeface {

struct WakefaceModel {
  struct Constants {
    static constexpr const char* categoryIdentifier = "moodSelectionCategory";
    static constexpr const char* notificationUserInfoKey = "model";
    static constexpr const char* notificationSoundName = "mood-report.aiff";
  };

  enum class DecodeError : std::uint8_t { keyNotFound };
  // The sender's error vocabulary; nothing here raises it.
  struct SerializationError {
    int errorCode = 1;
    std::string localizedDescription = "Corrupted mood report JSON";
    platform::notifications::StringKeyedUserInfo errorUserInfo;
  };

  std::string nativeTitle;
  std::string nativeBody;
  std::string notificationBody;
  glanceboard::DateInterval sessionInterval;
  std::string sessionIdentifier;
  std::string sessionTimeZoneId;
  std::string title;
  std::string subtitle;
  std::string body;

  std::string bottomText() const { return nativeBody; }

  // The sender's builder of every text.
  static WakefaceModel make(glanceboard::DateInterval sessionInterval, std::string sessionIdentifier,
                            std::string sessionTimeZoneId);
  // Reads the record out of a user-info dictionary. A missing "model", or one that is not raw data,
  // fails with the description of `DecodeError::keyNotFound`; a document that does not decode with
  // the decoder's description. Descriptions never quote the payload.
  static platform::Result<WakefaceModel> fromDictionary(const platform::notifications::StringKeyedUserInfo& dict);
  // {"model": the JSON document}; none when encoding fails.
  std::optional<platform::notifications::StringKeyedUserInfo> dictionary() const;

  bool operator==(const WakefaceModel&) const = default;
};

// The descriptions the platform gives these errors.
std::string localizedDescription(WakefaceModel::DecodeError error);

namespace coding {
platform::json::Value encode(const WakefaceModel& model);
platform::Result<WakefaceModel> decodeWakefaceModel(const platform::json::Value& value, const std::string& path = "");
// From the document's bytes: malformed text is a decoding error like a missing key.
platform::Result<WakefaceModel> decodeWakefaceModel(const platform::json::Data& bytes);
}  // namespace coding

}  // namespace wakeface

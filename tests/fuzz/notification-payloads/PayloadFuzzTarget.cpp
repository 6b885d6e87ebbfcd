// Fuzz entry for the decoders of outside data in the notification extensions: the first byte picks
// the decoder, the rest is its input. Every input must end in a value or an error, never a crash,
// a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Dawnsheet/CodableSleepReport.h"
#include "Dawnsheet/WatchApp Shared/Model/UniversalSleepSession.h"
#include "Wakeface/WakefaceModel.h"
#include "platform/imaging/ImageDecoding.h"
#include "platform/notifications/UserInfo.h"

namespace json = platform::json;
namespace notifications = platform::notifications;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::uint8_t> bytes(data + 1, data + size);
  switch (data[0] % 5) {
    case 0: {  // a sleep report's user info, as JSON with tagged dates and data
      auto document = json::parse(text);
      if (!document) break;
      auto value = notifications::fromTaggedJSON(document.value());
      if (!value) break;
      const auto* dictionary = value.value().as<notifications::UserInfoDictionary>();
      if (!dictionary) break;
      const auto keyed = notifications::stringKeyed(*dictionary);
      if (!keyed) break;
      auto report = dawnsheet::CodableSleepReport::fromDictionary(*keyed);
      if (report) (void)report.value().watchReport.image();
      break;
    }
    case 1:  // the mood record's bytes under "model"
      (void)wakeface::WakefaceModel::fromDictionary({{"model", notifications::UserInfoValue(bytes)}});
      break;
    case 2:  // a payload image: Base64 text, then PNG or JPEG bytes
      (void)dawnsheet::decodePayloadImage(text);
      (void)platform::imaging::decode(bytes);
      break;
    case 3:  // the host's session record
      (void)dawnsheet::coding::parseUniversalSleepSession(text);
      break;
    case 4: {  // a user-info dictionary back to JSON
      auto document = json::parse(text);
      if (!document) break;
      const notifications::UserInfoValue value = notifications::fromJSON(document.value());
      if (const auto* dictionary = value.as<notifications::UserInfoDictionary>()) {
        if (const auto keyed = notifications::stringKeyed(*dictionary)) (void)notifications::toJSON(*keyed);
      }
      break;
    }
  }
  return 0;
}

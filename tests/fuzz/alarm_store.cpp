// The alarms' store file, read when a host attaches it and rewritten by the next change.
#include "platform/alarms/Alarms.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ntfuzz::InputFile file(data, size, "-alarms.json");
  platform::alarms::AlarmManager manager;
  if (!manager.attachStore(file.path())) return 0;
  const auto alarms = manager.alarms();
  if (!alarms.empty()) (void)manager.countdown(alarms.front().id);
  return 0;
}

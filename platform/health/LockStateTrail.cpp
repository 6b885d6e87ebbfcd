/*
 * Loads and saves a lock-state trail as text with one JSON object per line. Loading is all or
 * nothing: the first bad line rejects the whole file.
 */
#include "platform/health/LockStateTrail.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace platform::health {

Result<std::vector<LockStateRecord>> loadLockStateTrail(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Error{"cannot open " + path};
  std::vector<LockStateRecord> trail;
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    // With exceptions off, malformed text gives a discarded value, which is_object() rejects. The
    // contains() checks must come before each operator[], which would insert a missing key.
    auto object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object() || !object.contains("locked") || !object["locked"].is_boolean() ||
        !object.contains("timestamp") || !object["timestamp"].is_number() ||
        !std::isfinite(object["timestamp"].get<double>())) {
      return Error{path + ":" + std::to_string(number) +
                         ": expected {\"locked\": Boolean, \"timestamp\": seconds}"};
    }
    trail.push_back({object["locked"].get<bool>(), Date(object["timestamp"].get<double>())});
  }
  // getline also ends the loop on a read error; bad() tells that from end of file.
  if (in.bad()) return Error{"cannot read " + path};
  return trail;
}

Status saveLockStateTrail(const std::string& path, const std::vector<LockStateRecord>& trail) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) return Error{"cannot write " + path};
  for (const LockStateRecord& record : trail) {
    nlohmann::ordered_json object;
    object["locked"] = record.locked;
    object["timestamp"] = record.timestamp.timeIntervalSinceReferenceDate();
    out << object.dump() << '\n';
  }
  // Buffered output may fail only when flushed, so the stream is checked afterwards.
  out.flush();
  if (!out) return Error{"cannot write " + path};
  return {};
}

}  // namespace platform::health

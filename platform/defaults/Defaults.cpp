/*
 * Keeps typed values under string keys, one JSON file per store. Getters parse the whole file
 * through load on each call and convert the one value they find; setters wrap their value and go
 * through update, which locks, merges and replaces the file. An object holds nothing but its name,
 * so two objects of the same name work on the same file, and a changed storage directory takes
 * effect at the next call.
 */
#include "platform/defaults/Defaults.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace platform {
namespace {

constexpr const char* kDateTag = "$date";
constexpr const char* kDataTag = "$data";

std::mutex& directoryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<std::string>& directoryOverride() {
  static std::optional<std::string> directory;
  return directory;
}

// Demands exactly one member, so a plain object such as {"$date": 1, "x": 2} is not taken for a
// date. An object stored through setObject with the tag as its single member is.
bool isTagged(const json::Value& value, const char* tag) {
  return value.is_object() && value.size() == 1 && value.contains(tag);
}

// The whole text must be consumed: "42" gives 42, "42abc" gives nothing. strtoll skips leading
// blanks, so " 42" passes while "42 " does not. errno is cleared first because strtoll sets it on
// overflow but does not reset it on success.
std::optional<std::int64_t> parseInteger(const std::string& text) {
  if (text.empty()) {
    return std::nullopt;
  }
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) {
    return std::nullopt;
  }
  return parsed;
}

// strtod also reads "inf" and "nan", and an overflowing number becomes infinite, which is why
// integer tests the result before converting it.
std::optional<double> parseReal(const std::string& text) {
  if (text.empty()) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  static auto* standardDefaults = new UserDefaults("standard");  // process lifetime
  return *standardDefaults;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& suiteName) {
  // The name becomes part of a file path: a slash would point into another directory, a zero byte
  // would cut the path short in C calls, and "standard" would open the client's own store.
  if (suiteName.empty() || suiteName == "standard" || suiteName.front() == '.' ||
      suiteName.find('/') != std::string::npos || suiteName.find('\0') != std::string::npos) {
    return nullptr;
  }
  return std::make_shared<UserDefaults>(suiteName);
}

void UserDefaults::setStorageDirectory(std::optional<std::string> directory) {
  std::lock_guard lock(directoryMutex());
  directoryOverride() = std::move(directory);
}

std::string UserDefaults::storageDirectory() {
  {
    std::lock_guard lock(directoryMutex());
    if (directoryOverride()) {
      return *directoryOverride();
    }
  }
  // An empty variable counts as unset. XDG_DATA_HOME must also be absolute, so a value such as
  // "data" is passed over and HOME decides.
  if (const char* explicitDirectory = std::getenv("NOCTERRA_DEFAULTS_DIR"); explicitDirectory && *explicitDirectory) {
    return explicitDirectory;
  }
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    return std::string(data) + "/nocterra/defaults";
  }
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/nocterra/defaults";
}

UserDefaults::UserDefaults(std::string name) : name_(std::move(name)) {}

std::string UserDefaults::filePath() const { return storageDirectory() + "/" + name_ + ".json"; }

// Never reports a failure: a missing, unreadable or malformed file gives an empty object and
// leaves the caller's list untouched. It takes no lock and relies on update replacing the file in
// one step, so a reader gets either the old content or the new.
json::Value UserDefaults::load(std::vector<std::string>* unreadable) const {
  auto text = files::readFile(filePath());
  if (!text) {
    return json::Value::object();
  }
  std::vector<std::string> tooDeep;
  auto parsed = json::parseObjectMembers(text.value(), tooDeep);
  if (!parsed) {
    return json::Value::object();  // unreadable: absent, and left alone
  }
  if (unreadable) *unreadable = std::move(tooDeep);
  return std::move(parsed).value();
}

std::vector<std::string> UserDefaults::unreadableKeys() const {
  std::vector<std::string> keys;
  (void)load(&keys);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// A value of nullopt removes the key. The order matters: lock, read, merge, keep what cannot be
// parsed, then replace; reading before the lock could lose a key another process had just written.
Status UserDefaults::update(const std::string& key, const std::optional<json::Value>& value) {
  const std::string directory = storageDirectory();
  if (auto made = files::createDirectory(directory); !made) {
    return made;
  }
  const std::string path = filePath();
  // Tested before the file is read or locked, so a refused value changes nothing in the store.
  if (value && json::tooDeep(*value)) {
    return Error{"a value nested deeper than " + std::to_string(json::kMaxDepth) + " levels is not stored", path};
  }
  // The lock has a file of its own because the store's file is replaced by rename, and a lock on
  // it would stay with the old file. It is held until this method returns, past the final write.
  auto lock = files::FileLock::acquire(path + ".lock");
  if (!lock) {
    return lock.error();
  }
  json::Value content = json::Value::object();
  auto text = files::readFile(path);
  // A file that does not exist passes this test and starts from the empty object, which is how the
  // first write creates the store.
  if (!text && files::fileExists(path)) {
    return text.error();  // there but not readable by us: leave it whole
  }
  if (text) {
    std::vector<std::string> tooDeep;
    auto parsed = json::parseObjectMembers(text.value(), tooDeep);
    // Keys nested too deep are missing from the parsed content, so the rewrite drops them from the
    // store and the copy made below is what preserves them.
    if (parsed) content = std::move(parsed).value();
    // The bytes of an unreadable file or key go beside it before the file is written afresh.
    if (!parsed || !tooDeep.empty()) {
      if (auto kept = files::writeFileAtomically(path + ".unreadable", text.value()); !kept) {
        return kept;  // never overwrite bytes we could not keep
      }
    }
  }
  if (value) {
    content[key] = *value;
  } else {
    // Removing an absent key is no error; the file is still written.
    content.erase(key);
  }
  // Done before the file is touched, so content that cannot be serialized leaves the old file in
  // place.
  auto serialized = json::serialize(content, true);
  if (!serialized) {
    return Error{serialized.error().message, path};
  }
  return files::writeFileAtomically(path, serialized.value());
}

std::optional<json::Value> UserDefaults::object(const std::string& key) const {
  const json::Value content = load();
  auto it = content.find(key);
  if (it == content.end()) {
    return std::nullopt;
  }
  // A stored JSON null comes back as a null value and not as nullopt, so hasValue is true for it.
  return *it;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
  auto value = object(key);
  if (!value) {
    return std::nullopt;
  }
  if (value->is_string()) {
    return value->get<std::string>();
  }
  if (value->is_number_integer()) {
    return value->dump();
  }
  if (value->is_number_float()) {
    return value->dump();
  }
  // Booleans, arrays, objects and null have no text form here: a stored true gives nullopt, while
  // 42 gives "42".
  return std::nullopt;
}

std::int64_t UserDefaults::integer(const std::string& key) const {
  auto value = object(key);
  if (!value) {
    return 0;
  }
  if (value->is_boolean()) {
    return value->get<bool>() ? 1 : 0;
  }
  if (value->is_number_integer()) {
    auto whole = json::decode<std::int64_t>(*value, key);
    return whole ? whole.value() : 0;
  }
  if (value->is_number_float()) {
    const double real = value->get<double>();
    // Converting a double outside the 64-bit range is undefined in C++. The limit lies just under
    // 2^63, about 9.223e18, so 9.21e18 reads as 0, while -2.9 truncates to -2.
    if (!std::isfinite(real) || std::fabs(real) >= 9.2e18) {
      return 0;
    }
    return static_cast<std::int64_t>(real);
  }
  if (value->is_string()) {
    const std::string text = value->get<std::string>();
    // Whole numbers are tried first because a double would round large ones: "9007199254740993"
    // would end in 2. "1.9" fails here and gives 1 through the real branch.
    if (auto whole = parseInteger(text)) {
      return *whole;
    }
    if (auto real = parseReal(text); real && std::isfinite(*real) && std::fabs(*real) < 9.2e18) {
      return static_cast<std::int64_t>(*real);
    }
  }
  return 0;
}

double UserDefaults::doubleValue(const std::string& key) const {
  auto value = object(key);
  if (!value) {
    return 0;
  }
  if (value->is_boolean()) {
    return value->get<bool>() ? 1 : 0;
  }
  if (value->is_number()) {
    return value->get<double>();
  }
  if (value->is_string()) {
    return parseReal(value->get<std::string>()).value_or(0);
  }
  return 0;
}

bool UserDefaults::boolValue(const std::string& key) const {
  auto value = object(key);
  if (!value) {
    return false;
  }
  if (value->is_boolean()) {
    return value->get<bool>();
  }
  if (value->is_number()) {
    return value->get<double>() != 0;
  }
  if (value->is_string()) {
    const std::string text = value->get<std::string>();
    // Other spellings go to parseInteger: "2" is true, but "True" and "0.5" are false, although a
    // stored number 0.5 is true.
    if (text == "YES" || text == "yes" || text == "true" || text == "TRUE") {
      return true;
    }
    return parseInteger(text).value_or(0) != 0;
  }
  return false;
}

std::optional<Date> UserDefaults::date(const std::string& key) const {
  auto value = object(key);
  // A plain number is not read as a date; it needs the tag that the Date setter writes.
  if (!value || !isTagged(*value, kDateTag)) {
    return std::nullopt;
  }
  auto seconds = json::decode<double>((*value)[kDateTag], key);
  return seconds ? std::optional<Date>(Date(seconds.value())) : std::nullopt;
}

std::optional<json::Data> UserDefaults::data(const std::string& key) const {
  auto value = object(key);
  if (!value || !isTagged(*value, kDataTag)) {
    return std::nullopt;
  }
  auto bytes = json::decode<json::Data>((*value)[kDataTag], key);
  return bytes ? std::optional<json::Data>(bytes.value()) : std::nullopt;
}

std::vector<std::string> UserDefaults::keys() const {
  std::vector<std::string> names;
  const json::Value content = load();
  for (auto it = content.begin(); it != content.end(); ++it) {
    names.push_back(it.key());
  }
  std::sort(names.begin(), names.end());
  return names;
}

Status UserDefaults::set(const std::string& key, const std::string& value) { return update(key, json::Value(value)); }

Status UserDefaults::set(const std::string& key, double value) {
  // JSON has no notation for infinity or NaN, so they are refused before update is reached.
  if (!std::isfinite(value)) {
    return Error{"invalid value: a number that is not finite cannot be stored", key};
  }
  return update(key, json::Value(value));
}

Status UserDefaults::set(const std::string& key, std::int64_t value) { return update(key, json::Value(value)); }

Status UserDefaults::set(const std::string& key, bool value) { return update(key, json::Value(value)); }

Status UserDefaults::set(const std::string& key, Date value) {
  json::Value tagged = json::Value::object();
  tagged[kDateTag] = value.timeIntervalSinceReferenceDate();
  return update(key, tagged);
}

Status UserDefaults::set(const std::string& key, const json::Data& value) {
  json::Value tagged = json::Value::object();
  // JSON strings hold text, so the bytes are encoded: 1, 2, 3 are stored as {"$data": "AQID"}.
  tagged[kDataTag] = json::base64Encode(value);
  return update(key, tagged);
}

// A JSON null passed here is stored as a value; only the nullopt of removeObject erases the key.
Status UserDefaults::setObject(const std::string& key, const json::Value& value) { return update(key, value); }

Status UserDefaults::removeObject(const std::string& key) { return update(key, std::nullopt); }

}  // namespace platform

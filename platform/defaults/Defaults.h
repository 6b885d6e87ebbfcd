// User defaults: the client's standard defaults and named suites shared between processes, kept in files.
//
// Stands in for the platform's user-defaults store. `UserDefaults::standard()` is the client's own
// store; `UserDefaults::suite(name)` opens a named suite (an application group's shared defaults),
// which several processes read and write at once. Each store is one JSON file,
// `<storage directory>/<name>.json` ("standard" for the standard store), in a directory of mode 0700:
// `$NOCTERRA_DEFAULTS_DIR`, else `$XDG_DATA_HOME/nocterra/defaults`, else
// `~/.local/share/nocterra/defaults`; tests point it elsewhere with `setStorageDirectory`.
//
// Values are typed: string, real, integer, Boolean, date, data, and plain JSON arrays and objects.
// Reads convert as the platform does: `integer` of a real truncates, of "42" reads 42, of anything
// else (or nothing) reads 0; `doubleValue` and `boolValue` likewise read 0 and false when absent.
//
// Sharing: every write takes an exclusive lock on `<name>.json.lock`, reads the latest file, changes
// only its own key, and replaces the file atomically (temporary file and rename), so writers in
// different processes never lose each other's keys. Every read parses the latest file. A missing or
// unreadable file reads as empty and is never written by a read; the first write after an unreadable
// file keeps the old bytes beside it as `<name>.json.unreadable` before writing afresh. A value nested
// deeper than `json::kMaxDepth` is an unreadable key: it reads as absent (`unreadableKeys` names it),
// the other keys read as usual, and the next write keeps the old bytes beside the file in the same
// way; such a value is never stored.
// All methods are thread-safe.
#pragma once

#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/time/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UserDefaults {
 public:
  // The client's standard store (file "standard.json").
  static UserDefaults& standard();
  // A named suite; nullptr for a name that is empty, "standard", starts with a dot or holds a slash.
  static std::shared_ptr<UserDefaults> suite(const std::string& suiteName);
  // Where the files live; nullopt goes back to the environment's choice.
  static void setStorageDirectory(std::optional<std::string> directory);
  static std::string storageDirectory();

  explicit UserDefaults(std::string name);

  const std::string& name() const { return name_; }
  // The store's file.
  std::string filePath() const;

  // The stored value as written (dates and data in their tagged form), if any.
  std::optional<json::Value> object(const std::string& key) const;
  bool hasValue(const std::string& key) const { return object(key).has_value(); }
  // A string (numbers read as their text); nullopt otherwise.
  std::optional<std::string> string(const std::string& key) const;
  std::int64_t integer(const std::string& key) const;
  double doubleValue(const std::string& key) const;
  bool boolValue(const std::string& key) const;
  std::optional<Date> date(const std::string& key) const;
  std::optional<json::Data> data(const std::string& key) const;
  // The keys whose values cannot be read (nested too deep), sorted.
  std::vector<std::string> unreadableKeys() const;
  // Every key of the store, sorted.
  std::vector<std::string> keys() const;

  // Each write merges its key into the latest file; failures (unwritable directory) are returned.
  Status set(const std::string& key, const std::string& value);
  Status set(const std::string& key, const char* value) { return set(key, std::string(value)); }
  Status set(const std::string& key, double value);
  Status set(const std::string& key, std::int64_t value);
  Status set(const std::string& key, int value) { return set(key, static_cast<std::int64_t>(value)); }
  Status set(const std::string& key, bool value);
  Status set(const std::string& key, Date value);
  Status set(const std::string& key, const json::Data& value);
  // An array or object stored as it is (other JSON values are stored too, as their type).
  Status setObject(const std::string& key, const json::Value& value);
  Status removeObject(const std::string& key);

 private:
  json::Value load(std::vector<std::string>* unreadable = nullptr) const;
  Status update(const std::string& key, const std::optional<json::Value>& value);

  std::string name_;
};

}  // namespace platform

// Reading samples into the health store from files: our own JSON-lines format and the health app's
// XML export.
//
// Both readers stream, so a file of hundreds of megabytes imports in bounded memory.
//
// JSON lines (ours): one object per line, blank lines skipped, keys
//   "type"                    the platform identifier, e.g. "HKQuantityTypeIdentifierHeartRate"
//   "startDate", "endDate"    seconds since 2001-01-01 UTC (a number), or text "2026-03-29 01:30:00 +0100"
//                             or "2026-03-29T00:30:00Z" / "...+01:00"; "endDate" defaults to "startDate"
//   "value"                   the quantity, or the category value (a number, or its name such as
//                             "HKCategoryValueSleepAnalysisAsleepCore"); mindful sessions may omit it
//   "unit"                    optional: count/min, count/s, kcal, Cal, cal, kJ, min, s, hr
//   "sourceName", "sourceBundleIdentifier", "sourceVersion", "productType"   texts, the first required
//   "deviceModel", "deviceManufacturer"     optional texts; either makes the sample carry a device
//   "userEntered"             optional Boolean
// XML export: the `Record` elements of the five types, with their attributes type, sourceName,
// sourceVersion, device ("<<...>, name:..., manufacturer:..., model:..., hardware:..., software:...>",
// whose hardware becomes the product type), unit, startDate, endDate, value and the
// `MetadataEntry` HKWasUserEntered. The export names no bundle identifier; a `sourceBundleIdentifier`
// attribute, when present, gives one. Otherwise a record whose device is a watch (hardware "Watch...")
// is taken for the watch's own sample, which reaches the export through the health app, and is given
// the health app's bundle identifier (`kHealthAppBundleIdentifier`): an inference from the export, which
// `ImportOptions::inferWatchBundle` turns off. Records of other types are passed over.
// Dates must be real calendar dates ("2026-02-31" is refused); texts must be UTF-8 of at most
// `kMaxSampleTextBytes` bytes, and a line of JSON at most `kMaxSampleLineBytes`.
// A record that can't be read (bad date, value, unit or text) is skipped and counted. A record equal
// to a stored one (type, start, end, value, source revision and device) is not stored again but
// counted as a duplicate, so that importing a file twice changes nothing. Each file imports in one
// transaction: a malformed file or a store failure stores nothing of that file.
#pragma once

#include "platform/health/HealthStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::health {

enum class ImportFormat { jsonLines, healthExportXml };

inline constexpr std::size_t kMaxSampleTextBytes = 1024;
inline constexpr std::size_t kMaxSampleLineBytes = 64 * 1024;
inline constexpr const char* kHealthAppBundleIdentifier = "com.apple.health";

struct ImportOptions {
  bool inferWatchBundle = true;  // see above
};

struct ImportProgress {
  std::uint64_t bytesRead = 0;
  std::uint64_t totalBytes = 0;  // 0 when the size is not known
  std::size_t samples = 0;
};

struct ImportSummary {
  std::size_t imported = 0;
  std::size_t skipped = 0;              // records of the five types that could not be read
  std::size_t duplicates = 0;           // readable records already stored
  std::size_t inferredBundles = 0;      // readable records given the health app's bundle identifier
  std::vector<std::string> warnings;    // the first few reasons for skipping, with their place
};

using ImportProgressHandler = std::function<void(const ImportProgress&)>;

// Tells the format from the first non-blank character ('<' for XML, '{' for JSON lines).
Result<ImportFormat> detectImportFormat(const std::string& path);

// Imports every readable sample of the file into the store, calling `progress` now and then.
Result<ImportSummary> importSamples(HealthStore& store, const std::string& path,
                                    const ImportProgressHandler& progress = {}, const ImportOptions& options = {});

// One line of the JSON-lines format, and back. Dates are written as numbers.
Result<Sample> parseSampleLine(std::string_view line);
std::string sampleLine(const Sample& sample);

// A date in one of the texts above; absent when it is not one.
std::optional<Date> parseSampleDate(std::string_view text);

}  // namespace platform::health

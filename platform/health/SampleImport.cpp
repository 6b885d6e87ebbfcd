/*
 * Reads health samples from JSON lines or an XML export into a HealthStore, and turns a sample
 * back into a line. importSamples picks the reader by the file's first character; either reader
 * parses on the calling thread and passes rows to an Importer, whose own thread writes them in
 * batches. Records that cannot be read are counted and skipped with a warning, whereas a store
 * failure or malformed XML ends the import with an error. Only Importer::finish completes the
 * writer, so a reader that returns early must leave without calling it unless the store has
 * already failed. Both formats share the date, unit, category and text checks.
 */
#include "platform/health/SampleImport.h"

#include "platform/health/XmlStream.h"
#include "platform/time/CivilDate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>

namespace platform::health {
namespace {

// Later skips are still counted in the summary, but their reasons are not kept.
constexpr std::size_t kMaxWarnings = 5;

// Whether `text` is well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or
// code points past U+10FFFF.
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const int length = utf8SequenceLength(text.substr(i));
    if (length <= 0) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// A reason to refuse a text field of a record, or nothing.
std::optional<std::string> textProblem(std::string_view field, std::string_view text) {
  // The length comes first, so an overlong text is refused without being scanned.
  if (text.size() > kMaxSampleTextBytes) {
    return std::string(field) + " longer than " + std::to_string(kMaxSampleTextBytes) + " bytes";
  }
  if (!isUtf8(text)) return std::string(field) + " is not UTF-8";
  return std::nullopt;
}

// Reads exactly `digits` decimal digits, with no sign or spaces. On failure neither `pos` nor
// `out` has changed, and the callers give up at once.
bool readInt(std::string_view text, std::size_t& pos, std::size_t digits, int& out) {
  if (pos + digits > text.size()) return false;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += digits;
  out = value;
  return true;
}

// Takes a number with white space around it, but nothing else: "72 " gives 72, while "72bpm",
// "+72" and an empty text give nothing. from_chars does not depend on the locale, so the decimal
// sign is a point everywhere.
std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts "inf" and "nan", which the last test turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Converts a quantity given in `unit` to the type's own unit; absent for a unit of another dimension.
std::optional<double> convert(SampleType type, double value, std::string_view unit) {
  // An empty unit means the value is already in the type's own unit. The comparison minds case,
  // because "Cal" is a kilocalorie and "cal" a thousandth of it. Examples: 1.2 count/s becomes 72
  // count/min, 418.4 kJ becomes 100 kcal and 0.5 hr becomes 30 min.
  switch (type) {
    case SampleType::heartRate:
      if (unit.empty() || unit == "count/min") return value;
      if (unit == "count/s") return value * 60.0;
      return std::nullopt;
    case SampleType::activeEnergyBurned:
      if (unit.empty() || unit == "kcal" || unit == "Cal") return value;
      if (unit == "cal") return value / 1000.0;
      if (unit == "kJ") return value / 4.184;
      return std::nullopt;
    case SampleType::appleStandTime:
      if (unit.empty() || unit == "min") return value;
      if (unit == "s") return value / 60.0;
      if (unit == "hr") return value * 60.0;
      return std::nullopt;
    case SampleType::sleepAnalysis:
    case SampleType::mindfulSession:
      return value;
  }
  return std::nullopt;
}

// Accepts a value by name or as a number, so "HKCategoryValueSleepAnalysisAsleepDeep" and "4" both
// give 4. For sleep "3.5" and "6" are refused; a mindful session takes nothing but 0.
std::optional<double> categoryValue(SampleType type, std::string_view text) {
  static const std::map<std::string_view, double> names = {
      {"HKCategoryValueSleepAnalysisInBed", 0},
      {"HKCategoryValueSleepAnalysisAsleepUnspecified", 1},
      {"HKCategoryValueSleepAnalysisAsleep", 1},
      {"HKCategoryValueSleepAnalysisAwake", 2},
      {"HKCategoryValueSleepAnalysisAsleepCore", 3},
      {"HKCategoryValueSleepAnalysisAsleepDeep", 4},
      {"HKCategoryValueSleepAnalysisAsleepREM", 5},
      {"HKCategoryValueNotApplicable", 0},
  };
  auto found = names.find(text);
  std::optional<double> value = found != names.end() ? std::optional<double>(found->second) : parseNumber(text);
  if (!value || *value != std::floor(*value)) return std::nullopt;
  if (type == SampleType::sleepAnalysis && (*value < 0 || *value > 5)) return std::nullopt;
  if (type == SampleType::mindfulSession && *value != 0) return std::nullopt;
  return value;
}

// "<<HKDevice: 0x...>, name:Watch, manufacturer:Maker Inc., model:Watch, hardware:Watch6,1, software:9.0>"
struct DeviceText {
  std::optional<std::string> model;
  std::optional<std::string> manufacturer;
  std::optional<std::string> hardware;
};

DeviceText parseDevice(std::string_view text) {
  DeviceText device;
  // Drops the leading object address, which ends at the first ">,". A text without one is read
  // from its start.
  if (auto close = text.find(">,"); close != std::string_view::npos) {
    text.remove_prefix(close + 2);
  }
  if (!text.empty() && text.back() == '>') text.remove_suffix(1);
  while (!text.empty()) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Fields are parted by a comma and a space, so the bare comma in "Watch6,1" stays within its
    // value.
    const auto next = text.find(", ");
    std::string_view field = text.substr(0, next);
    text = next == std::string_view::npos ? std::string_view() : text.substr(next + 2);
    const auto colon = field.find(':');
    // A piece without a colon is passed over; keys other than the three below are ignored too.
    if (colon == std::string_view::npos) continue;
    const std::string_view key = field.substr(0, colon);
    std::string value(field.substr(colon + 1));
    if (key == "model") device.model = value;
    else if (key == "manufacturer") device.manufacturer = value;
    else if (key == "hardware") device.hardware = value;
  }
  return device;
}

// The first text of the record that is too long or not UTF-8.
std::optional<std::string> recordTextProblem(const Sample& sample) {
  const SourceRevision& revision = sample.sourceRevision;
  if (auto problem = textProblem("source name", revision.source.name)) return problem;
  if (auto problem = textProblem("bundle identifier", revision.source.bundleIdentifier)) return problem;
  if (auto problem = textProblem("source version", revision.version.value_or(""))) return problem;
  if (auto problem = textProblem("product type", revision.productType.value_or(""))) return problem;
  if (sample.device) {
    if (auto problem = textProblem("device model", sample.device->model.value_or(""))) return problem;
    if (auto problem = textProblem("device manufacturer", sample.device->manufacturer.value_or(""))) return problem;
  }
  return std::nullopt;
}

// Where samples came from: their source revision and device, kept once for a run of samples.
struct SampleOrigin {
  // Shared through a pointer and not changed once made, so the reading and the writing thread can
  // both hold it.
  SourceRevision revision;
  std::optional<Device> device;
};

// Rows handed to the writing thread; each run of them shares one origin.
struct SampleBatch {
  std::vector<SampleValues> rows;
  // Ordered by first row, the first run starting at 0. A run ends where the next begins, and the
  // last one ends with the rows.
  std::vector<std::pair<std::size_t, std::shared_ptr<const SampleOrigin>>> runs;  // (first row, origin)
};

// Reads on the calling thread and writes on a thread of its own, so parsing and the database overlap.
class Importer {
 public:
  Importer(HealthStore& store, std::string path, const ImportProgressHandler& progress)
      // One file, one transaction; what is stored already is not stored again.
      : writer_(store.makeWriter(std::numeric_limits<std::size_t>::max(), HealthStore::Duplicates::skip)),
        path_(std::move(path)),
        progress_(progress) {
    batch_.rows.reserve(kBatch);
    // Started in the body, when all members exist, since write() uses the mutex, the queue and the
    // writer right away.
    thread_ = std::thread([this] { write(); });
  }
  ~Importer() {
    // Still joinable only when finish() was not reached, as after malformed XML. The thread has to
    // be joined here, because destroying a running std::thread ends the program.
    if (thread_.joinable()) {
      stop();
    }
  }

  // Takes the sample unless it ends before it starts (then `line()` names the place in the warning).
  // False when the import must stop: the store failed.
  template <class Line>
  bool add(const SampleValues& row, const std::shared_ptr<const SampleOrigin>& origin, bool inferredBundle, Line&& line) {
    // Equal dates pass, as point samples have them. A refused sample returns true, since the
    // import goes on; `line` is called only here, so good rows never pay for finding their line
    // number.
    if (row.endDate < row.startDate) {
      skip(line(), "sample ends before it starts");
      return true;
    }
    // Origins are compared by pointer, so callers should pass the same object for samples that
    // share one; equal contents in two objects merely start another run.
    if (batch_.runs.empty() || batch_.runs.back().second != origin) batch_.runs.emplace_back(batch_.rows.size(), origin);
    batch_.rows.push_back(row);
    // Counts what was handed over. Rows the store already had are known only at the end, when
    // finish() takes them off.
    ++summary_.imported;
    if (inferredBundle) ++summary_.inferredBundles;
    if (batch_.rows.size() >= kBatch) {
      return hand(false);
    }
    return true;
  }
  bool add(Sample sample, std::size_t line) {
    // Reuses the previous line's origin when both parts match, so a long stretch from one source
    // becomes one run with one stored origin.
    if (!lineOrigin_ || lineOrigin_->revision != sample.sourceRevision || lineOrigin_->device != sample.device) {
      lineOrigin_ = std::make_shared<const SampleOrigin>(
          SampleOrigin{std::move(sample.sourceRevision), std::move(sample.device)});
    }
    // The revision and the device may have been moved away above, so just the plain values are
    // read from here on.
    const SampleValues row{sample.type, sample.startDate, sample.endDate, sample.value, sample.wasUserEntered};
    return add(row, lineOrigin_, false, [line] { return line; });
  }
  void skip(std::size_t line, const std::string& why) {
    ++summary_.skipped;
    if (summary_.warnings.size() < kMaxWarnings) {
      summary_.warnings.push_back(path_ + ":" + std::to_string(line) + ": " + why);
    }
  }
  void report(std::uint64_t bytesRead, std::uint64_t total) {
    // Runs on the calling thread, and the count may be ahead of what has been written.
    if (progress_) progress_(ImportProgress{bytesRead, total, summary_.imported});
  }
  // Writes what is left and commits; the store's failure if any.
  Result<ImportSummary> finish() {
    // Sent even when no rows are left, because it is also what sets `done_` and lets the writing
    // thread end.
    hand(true);
    thread_.join();
    // After the join no other thread is left, so `failure_` and the writer are used here without
    // the lock.
    if (failure_) return *failure_;
    if (auto status = writer_->finish(); !status.ok()) return status.error();
    summary_.duplicates = writer_->duplicates();
    // With 100 rows handed over and 30 of them already stored, 70 are reported as imported.
    summary_.imported -= summary_.duplicates;
    return summary_;
  }
  // Takes the lock because the writing thread may still be running when a reader asks.
  std::optional<Error> failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  static constexpr std::size_t kBatch = 4096;
  // Bounds the memory when parsing outruns the store: at most 4 batches, or 16384 rows, wait at a
  // time.
  static constexpr std::size_t kQueued = 4;

  // Queues the current batch and starts a new one; with `last` set it also announces the end.
  // Returns false once the store has failed.
  bool hand(bool last) {
    std::unique_lock lock(mutex_);
    // Also wakes on a failure; the writing thread has ended by then and would never make room.
    changed_.wait(lock, [&] { return queue_.size() < kQueued || failure_; });
    if (!batch_.rows.empty()) queue_.push_back(std::move(batch_));
    // A moved-from batch has no promised contents, so it is replaced before rows are added again.
    batch_ = {};
    batch_.rows.reserve(kBatch);
    done_ = done_ || last;
    // Reader and writer wait on the same condition variable, each for its own condition, hence
    // notify_all.
    changed_.notify_all();
    return !failure_;
  }
  // Throws away the batches still waiting, but a batch being written is finished first, as the
  // join waits for it.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      queue_.clear();
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void write() {
    for (;;) {
      SampleBatch batch;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !queue_.empty() || done_; });
        // Reached with an empty queue only when `done_` is set, so everything queued before the
        // end is written first.
        if (queue_.empty()) return;
        batch = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
      }
      // From here the lock is released, so the reader can queue more while the store works. The
      // batch is local, which keeps the rows and origins alive for the calls below.
      const std::span<const SampleValues> rows(batch.rows);
      for (std::size_t run = 0; run < batch.runs.size(); ++run) {
        const auto& [first, origin] = batch.runs[run];
        // With 5 rows and runs starting at 0 and 3, the first run covers rows 0 to 2 and the
        // second rows 3 and 4.
        const std::size_t end = run + 1 < batch.runs.size() ? batch.runs[run + 1].first : rows.size();
        if (auto status = writer_->add(origin->revision, origin->device, rows.subspan(first, end - first));
            !status.ok()) {
          std::lock_guard lock(mutex_);
          failure_ = status.error();
          // The waiting batches are of no use after a failure. Waking the reader lets a blocked
          // hand() return false.
          queue_.clear();
          changed_.notify_all();
          return;
        }
      }
    }
  }

  std::unique_ptr<HealthStore::Writer> writer_;
  std::string path_;
  // A reference, so the caller's handler has to outlive the importer.
  const ImportProgressHandler& progress_;
  ImportSummary summary_;
  SampleBatch batch_;
  std::shared_ptr<const SampleOrigin> lineOrigin_;  // of the last line read
  std::mutex mutex_;  // guards the three below
  std::condition_variable changed_;
  std::deque<SampleBatch> queue_;
  bool done_ = false;
  std::optional<Error> failure_;
  std::thread thread_;
};

std::uint64_t fileSize(std::ifstream& in) {
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg gives -1 when the position cannot be told, and the size is then 0.
  return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

Result<ImportSummary> importJsonLines(HealthStore& store, const std::string& path,
                                            const ImportProgressHandler& progress) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"cannot open " + path};
  const std::uint64_t total = fileSize(in);
  Importer importer(store, path, progress);
  // A line longer than the limit is passed over without being held whole.
  std::vector<char> buffer(kMaxSampleLineBytes + 2);
  std::size_t number = 0;
  std::uint64_t bytes = 0;
  for (;;) {
    // The buffer holds the limit, one more byte and the closing null, so a line at the limit still
    // fits when it ends in a carriage return.
    in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // The count includes the line break, so an empty line gives 1; 0 at the end of the file means
    // there is nothing left. A last line without a line break is still read.
    if (got == 0 && in.eof()) break;
    ++number;
    bytes += got;
    // A full buffer sets the fail bit without reaching the end. The bit has to be cleared before
    // ignore() can run on to the next line break, and the whole line keeps a single number.
    if (in.fail() && !in.eof()) {
      in.clear();
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      bytes += static_cast<std::uint64_t>(in.gcount());
      importer.skip(number, "line longer than " + std::to_string(kMaxSampleLineBytes) + " bytes");
      continue;
    }
    const std::string_view line(buffer.data(), std::strlen(buffer.data()));
    // Blank lines have a number but do not count as skipped.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    auto sample = parseSampleLine(line);
    if (!sample.ok()) {
      importer.skip(number, sample.error().message);
      continue;
    }
    // add() gives false only after the store has failed, so finish() returns that failure here and
    // commits nothing.
    if (!importer.add(std::move(sample.value()), number)) return importer.finish();
    if (number % 20000 == 0) importer.report(bytes, total);
  }
  if (in.bad()) return Error{"cannot read " + path};
  importer.report(total, total);
  return importer.finish();
}

// The `Record` elements of the export and their `MetadataEntry` children, read into samples.
class ExportReader final : public XmlHandler {
 public:
  ExportReader(Importer& importer, const ImportOptions& options) : importer_(importer), options_(options) {}
  // The stream takes the reader in its constructor, so the reader learns of the stream afterwards.
  // Must be called before reading starts, as the line numbers come from it.
  void setStream(XmlStream* stream) { stream_ = stream; }
  const std::optional<Error>& fatal() const { return fatal_; }

  bool startElement(std::string_view name, std::span<const XmlAttribute> attributes) override {
    if (name == "Record") {
      inRecord_ = true;
      record_.reset();
      recordError_.clear();
      // The sample is only held here; endElement hands it over, because a MetadataEntry inside the
      // record can still change it.
      recordWanted_ = readRecord(attributes);
    } else if (inRecord_ && record_ && name == "MetadataEntry") {
      std::optional<std::string_view> key, value;
      for (const XmlAttribute& attribute : attributes) {
        // Both are gathered first, as the attributes may come in either order.
        if (attribute.name == "key") key = attribute.value;
        if (attribute.name == "value") value = attribute.value;
      }
      if (key && value && *key == "HKWasUserEntered") {
        record_->wasUserEntered = *value == "1" || *value == "true" || *value == "YES";
      }
    }
    return true;
  }

  bool endElement(std::string_view name) override {
    if (name != "Record" || !inRecord_) return true;
    inRecord_ = false;
    // Records of other types are passed over in silence and do not count as skipped.
    if (!recordWanted_) return true;
    if (!record_) {
      // The line is the one where the element ends, which for a record over several lines is not
      // where it starts.
      importer_.skip(stream_->line(), recordError_);
      return true;
    }
    const bool going =
        importer_.add(*record_, origin_->origin, origin_->inferredBundle, [this] { return stream_->line(); });
    record_.reset();
    // Keeps the store's error, because the false returned here only stops the stream.
    if (!going) fatal_ = importer_.failure();
    return going;
  }

 private:
  // A record's source revision and device, read from its attribute texts (kept to compare with).
  struct Origin {
    // Own copies, so the next record can be compared with them after this one's attributes are
    // gone. An absent text and an empty one count as different.
    std::array<std::optional<std::string>, 5> texts;  // source name, bundle, version, device, product type
    // Stays null when `problem` is set, so the problem has to be looked at first.
    std::shared_ptr<const SampleOrigin> origin;
    bool inferredBundle = false;
    std::optional<std::string> problem;  // why records of this origin are refused
  };

  // Builds a Sample just to run the shared text check on it, then keeps its revision and device. A
  // refusal is remembered like any other origin, so a run of refused records is checked once.
  Origin readOrigin(std::string_view sourceName, std::optional<std::string_view> bundle,
                    std::optional<std::string_view> version, std::optional<std::string_view> device,
                    std::optional<std::string_view> productType) const {
    Origin origin;
    Sample sample;  // checked as a whole, as the lines' samples are
    sample.sourceRevision.source.name = sourceName;
    if (bundle) sample.sourceRevision.source.bundleIdentifier = *bundle;
    if (version) sample.sourceRevision.version = std::string(*version);
    if (device) {
      DeviceText parsed = parseDevice(*device);
      sample.device = Device{std::move(parsed.model), std::move(parsed.manufacturer)};
      sample.sourceRevision.productType = std::move(parsed.hardware);
    }
    // An explicit product type wins over the hardware named in the device text.
    if (productType) sample.sourceRevision.productType = std::string(*productType);
    if (auto problem = recordTextProblem(sample)) {
      origin.problem = "record whose " + *problem;
      return origin;
    }
    // Fills in the bundle only when asked to, when none was given, and when the device's product
    // type begins with "Watch". A bundle present in the file is never replaced.
    if (options_.inferWatchBundle && sample.sourceRevision.source.bundleIdentifier.empty() && sample.device &&
        sample.sourceRevision.productType && sample.sourceRevision.productType->rfind("Watch", 0) == 0) {
      sample.sourceRevision.source.bundleIdentifier = kHealthAppBundleIdentifier;
      origin.inferredBundle = true;
    }
    origin.origin = std::make_shared<const SampleOrigin>(
        SampleOrigin{std::move(sample.sourceRevision), std::move(sample.device)});
    return origin;
  }

  // Whether the record is of one of the five types; `record_` holds it when it could be read.
  bool readRecord(std::span<const XmlAttribute> attributes) {
    std::optional<std::string_view> type, sourceName, bundle, version, device, productType, start, end, value, unit;
    for (const XmlAttribute& attribute : attributes) {
      const std::string_view n = attribute.name;
      std::optional<std::string_view>* slot = nullptr;
      // By length first: most names are told apart without comparing their text.
      switch (n.size()) {
        case 4: slot = n == "type" ? &type : n == "unit" ? &unit : nullptr; break;
        case 5: slot = n == "value" ? &value : nullptr; break;
        case 6: slot = n == "device" ? &device : nullptr; break;
        case 7: slot = n == "endDate" ? &end : nullptr; break;
        case 9: slot = n == "startDate" ? &start : nullptr; break;
        case 10: slot = n == "sourceName" ? &sourceName : nullptr; break;
        case 11: slot = n == "productType" ? &productType : nullptr; break;
        case 13: slot = n == "sourceVersion" ? &version : nullptr; break;
        case 22: slot = n == "sourceBundleIdentifier" ? &bundle : nullptr; break;
        default: break;
      }
      if (slot && !*slot) *slot = attribute.value;  // the first, as a lookup by name finds
    }
    // Decided before anything else is parsed, so records of other types cost little.
    auto sampleType = type ? sampleTypeForIdentifier(*type) : std::nullopt;
    if (!sampleType) return false;
    if (!sourceName) {
      recordError_ = "record without a sourceName";
      return true;
    }
    SampleValues sample;
    sample.type = *sampleType;
    // An export's records come from a few origins, one after another: one read serves a run of them.
    const std::optional<std::string_view> originTexts[] = {sourceName, bundle, version, device, productType};
    // Comparing five texts spares parsing the device, checking the texts and making a new origin.
    // It also keeps the pointer the same, which is what lets Importer::add extend its run.
    if (!origin_ || !std::equal(std::begin(originTexts), std::end(originTexts), origin_->texts.begin(),
                                [](const auto& text, const auto& kept) { return text == kept; })) {
      origin_ = readOrigin(*sourceName, bundle, version, device, productType);
      for (std::size_t i = 0; i < std::size(originTexts); ++i) {
        origin_->texts[i] = originTexts[i] ? std::optional<std::string>(*originTexts[i]) : std::nullopt;
      }
    }
    if (origin_->problem) {
      recordError_ = *origin_->problem;
      return true;
    }
    auto startDate = start ? parseSampleDate(*start) : std::nullopt;
    // A missing end date makes a point sample; one that is there but unreadable refuses the
    // record.
    auto endDate = end ? parseSampleDate(*end) : startDate;
    if (!startDate || !endDate) {
      recordError_ = "record with a missing or unreadable date";
      return true;
    }
    sample.startDate = *startDate;
    sample.endDate = *endDate;
    // Quantities need a number and may name a unit. Categories take a name or a whole number, and
    // only a mindful session may leave the value out.
    if (!isQuantityType(sample.type)) {
      auto category = value ? categoryValue(sample.type, *value)
                            : (sample.type == SampleType::mindfulSession ? std::optional<double>(0) : std::nullopt);
      if (!category) {
        recordError_ = "record with an unreadable category value";
        return true;
      }
      sample.value = *category;
    } else {
      auto number = value ? parseNumber(*value) : std::nullopt;
      auto converted = number ? convert(sample.type, *number, unit.value_or("")) : std::nullopt;
      if (!converted) {
        recordError_ = "record with an unreadable value or unit";
        return true;
      }
      sample.value = *converted;
    }
    record_ = std::move(sample);
    return true;
  }

  Importer& importer_;
  const ImportOptions& options_;
  XmlStream* stream_ = nullptr;
  bool inRecord_ = false;
  bool recordWanted_ = false;
  std::optional<SampleValues> record_;
  std::optional<Origin> origin_;  // of the last record read
  std::string recordError_;
  std::optional<Error> fatal_;
};

Result<ImportSummary> importXml(HealthStore& store, const std::string& path, const ImportProgressHandler& progress,
                                const ImportOptions& options) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"cannot open " + path};
  const std::uint64_t total = fileSize(in);
  Importer importer(store, path, progress);
  // Declared in order of use: the reader holds the importer and the stream the reader, so each is
  // destroyed before what it refers to.
  ExportReader reader(importer, options);
  XmlStream stream(in, reader);
  reader.setStream(&stream);
  auto status = stream.read([&](std::uint64_t bytes) { importer.report(bytes, total); });
  // Asked first, so that a store failure is reported as itself and not as malformed XML.
  if (reader.fatal()) return *reader.fatal();
  if (!status.ok()) {
    // Leaves without finish(); the importer's destructor then drops the waiting batches and stops
    // the thread.
    return Error{path + ":" + std::to_string(stream.line()) + ": malformed XML: " + status.error().message};
  }
  return importer.finish();
}

}  // namespace

namespace {

// The number of two decimal digits; `bad` is set when either is not one.
[[gnu::always_inline]] inline int twoDigits(const char* p, unsigned& bad) {
  // Unsigned, so a character below '0' wraps to a large number and one test catches both sides.
  // The result means nothing once `bad` is set, and the caller checks that after all the digits.
  const unsigned high = static_cast<unsigned char>(p[0]) - unsigned{'0'};
  const unsigned low = static_cast<unsigned char>(p[1]) - unsigned{'0'};
  bad |= static_cast<unsigned>(high > 9) | static_cast<unsigned>(low > 9);
  return static_cast<int>(high * 10 + low);
}

// The export's own form, "YYYY-MM-DD HH:MM:SS +HHMM", read in one pass; absent for anything else,
// which the general reading below then decides on.
std::optional<Date> parseExportDate(std::string_view text) {
  const char* t = text.data();
  // The length is tested first, which makes the fixed positions after it valid to read.
  if (text.size() != 25 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':' ||
      t[19] != ' ' || (t[20] != '+' && t[20] != '-')) {
    return std::nullopt;
  }
  unsigned bad = 0;  // set where a digit is not one
  const int year = twoDigits(t, bad) * 100 + twoDigits(t + 2, bad);
  const int month = twoDigits(t + 5, bad), day = twoDigits(t + 8, bad), hour = twoDigits(t + 11, bad);
  const int minute = twoDigits(t + 14, bad), second = twoDigits(t + 17, bad);
  const int offsetHours = twoDigits(t + 21, bad), offsetMinutes = twoDigits(t + 23, bad);
  // The order matters: the digits and the month must be known to be good before daysInMonth is
  // asked. Second 60 is let through for leap seconds.
  if (bad != 0 || month < 1 || month > 12 || day < 1 ||
      day > static_cast<int>(platform::daysInMonth(year, static_cast<unsigned>(month))) || hour > 23 || minute > 59 ||
      second > 60 || offsetHours > 23 || offsetMinutes > 59) {
    return std::nullopt;
  }
  const int offsetSeconds = (t[20] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
  const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The offset is subtracted because local time is UTC plus the offset: "2024-01-01 02:00:00
  // +0200" is day 19723 plus 7200 seconds minus 7200, or 1704067200.
  return Date::fromUnix(static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second - offsetSeconds);
}

}  // namespace

// Tries the fixed form first and falls back to reading piece by piece, which also takes ISO dates
// with fractions and a "Z". A text without a zone is refused, as its moment would be unknown.
std::optional<Date> parseSampleDate(std::string_view text) {
  if (auto date = parseExportDate(text)) return date;
  // "YYYY-MM-DD HH:MM:SS +HHMM" or "YYYY-MM-DDTHH:MM:SS[.fff](Z|+HH:MM)"
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Each `pos` test guards the character read after it, and `pos++` steps over the separator only
  // once it is known to exist.
  if (!readInt(text, pos, 4, year) || pos >= text.size() || text[pos++] != '-' || !readInt(text, pos, 2, month) ||
      pos >= text.size() || text[pos++] != '-' || !readInt(text, pos, 2, day) || pos >= text.size()) {
    return std::nullopt;
  }
  const bool iso = text[pos] == 'T';
  if (text[pos] != ' ' && !iso) return std::nullopt;
  ++pos;
  if (!readInt(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':' || !readInt(text, pos, 2, minute) ||
      pos >= text.size() || text[pos++] != ':' || !readInt(text, pos, 2, second)) {
    return std::nullopt;
  }
  double fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    std::size_t end = pos + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // A zero is put in front, so ".250" is read as 0.250. A lone point without digits is refused.
    auto parsed = parseNumber(std::string("0") + std::string(text.substr(pos, end - pos)));
    if (!parsed || end == pos + 1) return std::nullopt;
    fraction = *parsed;
    pos = end;
  }
  if (month < 1 || month > 12 || day < 1 || day > static_cast<int>(platform::daysInMonth(year, static_cast<unsigned>(month))) || hour > 23 || minute > 59 ||
      second > 60) {
    return std::nullopt;
  }
  int offsetSeconds = 0;
  // The space before the offset may be left out, and is allowed only in the form without a "T".
  if (!iso && pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && text[pos] == 'Z') {
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    const int sign = text[pos++] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!readInt(text, pos, 2, oh)) return std::nullopt;
    // Takes "+0530" and "+05:30" alike. The sign covers the minutes too, so "-05:30" is -19800
    // seconds.
    if (pos < text.size() && text[pos] == ':') ++pos;
    if (!readInt(text, pos, 2, om) || oh > 23 || om > 59) return std::nullopt;
    offsetSeconds = sign * (oh * 3600 + om * 60);
  } else {
    return std::nullopt;
  }
  // Anything after the zone makes the whole text unreadable.
  if (pos != text.size()) return std::nullopt;
  const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const double unix = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second + fraction -
                      offsetSeconds;
  return Date::fromUnix(unix);
}

namespace {

// A flat JSON object: every member a string, number, Boolean or null. The views point into the
// line or into `owned`.
struct FlatValue {
  enum class Kind { string, number, boolean, null };
  // Null unless set, so the scanner only has to step over a "null".
  Kind kind = Kind::null;
  std::string_view text;
  double number = 0;
  bool boolean = false;
};
struct FlatObject {
  std::vector<std::pair<std::string_view, FlatValue>> members;
  // Holds texts the full parser produced, since its JSON value is gone when parseFlat returns. A
  // reader must keep both the line and this object while using the views.
  std::vector<std::string> owned;
  const FlatValue* find(std::string_view key) const {
    for (const auto& member : members) {
      if (member.first == key) return &member.second;
    }
    return nullptr;
  }
};

// The common case of our own lines, without escapes or nesting; anything else is left to the full parser.
bool scanFlat(std::string_view line, FlatObject& out) {
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  const auto readString = [&](std::string_view& text) {
    if (i >= line.size() || line[i] != '"') return false;
    const std::size_t start = ++i;
    while (i < line.size() && line[i] != '"') {
      // An escape would need text that is not in the line, so a view could not show it. Raw
      // control characters are not allowed in JSON strings.
      if (line[i] == '\\' || static_cast<unsigned char>(line[i]) < 0x20) return false;
      ++i;
    }
    if (i >= line.size()) return false;
    text = line.substr(start, i - start);
    ++i;
    return true;
  };
  skip();
  if (i >= line.size() || line[i++] != '{') return false;
  skip();
  if (i < line.size() && line[i] == '}') {
    ++i;
  } else {
    for (;;) {
      skip();
      std::string_view key;
      if (!readString(key)) return false;
      skip();
      if (i >= line.size() || line[i++] != ':') return false;
      skip();
      FlatValue value;
      if (i >= line.size()) return false;
      const char c = line[i];
      if (c == '"') {
        value.kind = FlatValue::Kind::string;
        if (!readString(value.text)) return false;
      } else if (c == 't' && line.substr(i, 4) == "true") {
        value.kind = FlatValue::Kind::boolean;
        value.boolean = true;
        i += 4;
      } else if (c == 'f' && line.substr(i, 5) == "false") {
        value.kind = FlatValue::Kind::boolean;
        i += 5;
      } else if (c == 'n' && line.substr(i, 4) == "null") {
        i += 4;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        // Reads as far as the number goes; what follows must then be a comma or the closing brace,
        // so "12x" is left to the full parser.
        auto [end, ec] = std::from_chars(line.data() + i, line.data() + line.size(), value.number);
        if (ec != std::errc()) return false;
        value.kind = FlatValue::Kind::number;
        i = static_cast<std::size_t>(end - line.data());
      } else {
        return false;
      }
      for (const auto& member : out.members) {
        if (member.first == key) return false;  // duplicates: let the full parser decide
      }
      out.members.emplace_back(key, value);
      skip();
      if (i < line.size() && line[i] == ',') {
        ++i;
        continue;
      }
      if (i < line.size() && line[i] == '}') {
        ++i;
        break;
      }
      return false;
    }
  }
  skip();
  // Text after the closing brace refuses the line here.
  return i == line.size();
}

bool parseFlat(std::string_view line, FlatObject& out) {
  if (scanFlat(line, out)) return true;
  // Clears what the quick pass collected before it gave up, or those members would appear twice.
  out.members.clear();
  // With exceptions off, broken JSON gives a discarded value, which is not an object and fails the
  // next test.
  auto object = nlohmann::json::parse(line, nullptr, false);
  if (!object.is_object()) return false;
  // Room for a key and a text per member, so the vector never reallocates. Moving the strings
  // could leave the views made below pointing at freed memory.
  out.owned.reserve(object.size() * 2);
  for (auto it = object.begin(); it != object.end(); ++it) {
    out.owned.push_back(it.key());
    std::string_view key = out.owned.back();
    FlatValue value;
    if (it->is_string()) {
      value.kind = FlatValue::Kind::string;
      out.owned.push_back(it->get<std::string>());
      value.text = out.owned.back();
    } else if (it->is_number()) {
      value.kind = FlatValue::Kind::number;
      value.number = it->get<double>();
    } else if (it->is_boolean()) {
      value.kind = FlatValue::Kind::boolean;
      value.boolean = it->get<bool>();
    } else if (!it->is_null()) {
      value.kind = FlatValue::Kind::string;
      value.text = "\x01";  // an array or object: unreadable wherever a member is read
    }
    out.members.emplace_back(key, value);
  }
  return true;
}

}  // namespace

// Turns one line into a sample or the first reason against it. An end before the start is not
// checked here; the importer does that.
Result<Sample> parseSampleLine(std::string_view line) {
  FlatObject object;
  if (!parseFlat(line, object)) return Error{"not a JSON object"};
  const auto text = [&](const char* key) -> std::optional<std::string> {
    const FlatValue* found = object.find(key);
    // A member of another kind counts as absent: a numeric "sourceVersion" is ignored, a numeric
    // "sourceName" is reported as missing.
    if (!found || found->kind != FlatValue::Kind::string) return std::nullopt;
    return std::string(found->text);
  };
  const auto date = [&](const char* key) -> std::optional<Date> {
    const FlatValue* found = object.find(key);
    if (!found) return std::nullopt;
    // A number is taken as sampleLine writes it, in seconds since the reference date; a text goes
    // through the same reading as the export's dates.
    if (found->kind == FlatValue::Kind::number) {
      return std::isfinite(found->number) ? std::optional<Date>(Date(found->number)) : std::nullopt;
    }
    if (found->kind == FlatValue::Kind::string) return parseSampleDate(found->text);
    return std::nullopt;
  };
  const FlatValue* typeValue = object.find("type");
  auto type = typeValue && typeValue->kind == FlatValue::Kind::string ? sampleTypeForIdentifier(typeValue->text)
                                                                 : std::nullopt;
  if (!type) return Error{"missing or unknown \"type\""};
  Sample sample;
  sample.type = *type;
  auto start = date("startDate");
  if (!start) return Error{"missing or unreadable \"startDate\""};
  // Only a missing member falls back to the start. One that is null or unreadable is an error.
  auto end = object.find("endDate") ? date("endDate") : start;
  if (!end) return Error{"unreadable \"endDate\""};
  sample.startDate = *start;
  sample.endDate = *end;
  auto sourceName = text("sourceName");
  if (!sourceName) return Error{"missing \"sourceName\""};
  sample.sourceRevision.source.name = std::move(*sourceName);
  sample.sourceRevision.source.bundleIdentifier = text("sourceBundleIdentifier").value_or("");
  sample.sourceRevision.version = text("sourceVersion");
  sample.sourceRevision.productType = text("productType");
  auto model = text("deviceModel");
  auto manufacturer = text("deviceManufacturer");
  // No device is made when neither text is given, so a sample without one reads back without one.
  if (model || manufacturer) sample.device = Device{model, manufacturer};
  if (auto problem = recordTextProblem(sample)) return Error{*problem};
  if (const FlatValue* found = object.find("userEntered")) {
    if (found->kind != FlatValue::Kind::boolean) return Error{"\"userEntered\" must be true or false"};
    sample.wasUserEntered = found->boolean;
  }
  const FlatValue* value = object.find("value");
  if (sample.isCategory()) {
    std::optional<double> category;
    if (!value) {
      if (sample.type == SampleType::mindfulSession) category = 0;
    } else if (value->kind == FlatValue::Kind::number) {
      const double number = value->number;
      // The number is turned into text so that categoryValue applies the same rules to both
      // formats: 3.0 becomes "3" and passes. A fraction or a huge number becomes "x", which is
      // neither a name nor a number. The bound also keeps the cast to an integer valid.
      category = categoryValue(sample.type, number == std::floor(number) && std::fabs(number) < 1e9
                                                ? std::to_string(static_cast<long long>(number))
                                                : std::string("x"));
    } else if (value->kind == FlatValue::Kind::string) {
      category = categoryValue(sample.type, value->text);
    }
    if (!category) return Error{"missing or unreadable category \"value\""};
    sample.value = *category;
  } else {
    // Unlike the export's attributes, a quantity here must be a JSON number; "72" in quotes is
    // refused.
    if (!value || value->kind != FlatValue::Kind::number) return Error{"missing or non-numeric \"value\""};
    const FlatValue* unit = object.find("unit");
    if (unit && unit->kind != FlatValue::Kind::string) return Error{"\"unit\" must be a text"};
    auto converted = convert(sample.type, value->number, unit ? unit->text : std::string_view());
    // The conversion itself can overflow: 1e308 count/s times 60 is infinite and is refused here.
    if (!converted || !std::isfinite(*converted)) return Error{"unknown \"unit\" for this type"};
    sample.value = *converted;
  }
  return sample;
}

// The counterpart of parseSampleLine, with dates as numbers and quantities in the type's own unit,
// so reading back needs no conversion. Optional members are left out when absent. The ordered
// object keeps the members in the order they are set.
std::string sampleLine(const Sample& sample) {
  nlohmann::ordered_json object;
  object["type"] = std::string(identifier(sample.type));
  object["startDate"] = sample.startDate.timeIntervalSinceReferenceDate();
  object["endDate"] = sample.endDate.timeIntervalSinceReferenceDate();
  if (sample.isCategory()) {
    object["value"] = sample.categoryValue();
  } else {
    object["value"] = sample.value;
    // Only quantities get here, and for them a unit has to exist, as the result is used unchecked.
    object["unit"] = std::string(unitText(*unitFor(sample.type)));
  }
  object["sourceName"] = sample.sourceRevision.source.name;
  object["sourceBundleIdentifier"] = sample.sourceRevision.source.bundleIdentifier;
  if (sample.sourceRevision.version) object["sourceVersion"] = *sample.sourceRevision.version;
  if (sample.sourceRevision.productType) object["productType"] = *sample.sourceRevision.productType;
  if (sample.device) {
    if (sample.device->model) object["deviceModel"] = *sample.device->model;
    if (sample.device->manufacturer) object["deviceManufacturer"] = *sample.device->manufacturer;
  }
  if (sample.wasUserEntered) object["userEntered"] = true;
  // A stored text that is not UTF-8 (the import refuses them; other writers may not) still gives a line.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Passes over white space and the three bytes of a UTF-8 byte order mark, then judges by the first
// other character. An empty file gets the error at the end.
Result<ImportFormat> detectImportFormat(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"cannot open " + path};
  char c = 0;
  while (in.get(c)) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == '\xEF' || c == '\xBB' || c == '\xBF') continue;
    if (c == '<') return ImportFormat::healthExportXml;
    if (c == '{') return ImportFormat::jsonLines;
    break;
  }
  return Error{path + ": neither JSON lines nor an XML export"};
}

// The file is opened once to tell its format and again by the chosen reader. The options matter to
// the XML export only.
Result<ImportSummary> importSamples(HealthStore& store, const std::string& path,
                                          const ImportProgressHandler& progress, const ImportOptions& options) {
  auto format = detectImportFormat(path);
  if (!format.ok()) return format.error();
  return format.value() == ImportFormat::healthExportXml ? importXml(store, path, progress, options)
                                                         : importJsonLines(store, path, progress);
}

}  // namespace platform::health

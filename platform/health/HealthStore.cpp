/*
 * Keeps health samples in an SQLite database and answers queries about them through handlers that
 * run on serial queues. Saves and writers insert rows in transactions on one main connection,
 * under a mutex that also guards in-memory caches of origins, longest durations and latest starts;
 * after a rollback those caches are read again from the database. A query is posted to the next
 * queue in turn, reads there with that queue's connection, and then either calls its handler or is
 * held until released, as the injected faults say. Statistics are computed in C++ from the samples
 * read, one accumulator per interval counted from an anchor date.
 */
#include "platform/health/HealthStore.h"

#include "platform/dispatch/Dispatch.h"

#include "platform/files/Files.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <tuple>

namespace platform::health {
namespace {

// `open` runs this on each start, hence IF NOT EXISTS. The seq in the primary key lets two samples
// with the same type and start stand side by side. Types are stored as the integer behind
// `SampleType` and cast back on reading, so renumbering that enumeration would change the meaning
// of rows already stored.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS origins(
  id INTEGER PRIMARY KEY,
  source_name TEXT NOT NULL,
  bundle_id TEXT NOT NULL,
  version TEXT,
  product_type TEXT,
  has_device INTEGER NOT NULL,
  device_model TEXT,
  device_manufacturer TEXT);
-- Kept in (type, start) order, so that a window of one type is one sequential range; seq numbers
-- the samples in the order they were saved.
CREATE TABLE IF NOT EXISTS samples(
  type INTEGER NOT NULL,
  start REAL NOT NULL,
  seq INTEGER NOT NULL,
  end REAL NOT NULL,
  value REAL NOT NULL,
  origin_id INTEGER NOT NULL REFERENCES origins(id),
  user_entered INTEGER NOT NULL,
  PRIMARY KEY(type, start, seq)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS type_extent(
  type INTEGER PRIMARY KEY,
  max_duration REAL NOT NULL);
CREATE TABLE IF NOT EXISTS authorization(
  type INTEGER PRIMARY KEY,
  status INTEGER NOT NULL);
)sql";

// A prepared statement that finalises itself.
class Statement {
 public:
  // A failed prepare leaves `stmt_` null and its code in `rc_`, so callers ask `ok()` before they
  // trust a result. The text is compiled here, so `sql` need not outlive the constructor.
  Statement(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr); }
  // Finalising a null statement does nothing, which covers a failed prepare. Statements must be
  // gone before their connection closes, since `sqlite3_close` refuses while one is left.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// Absent and empty text stay distinct: nullopt is stored as NULL and an empty string as an empty
// string, and `columnOptionalText` reads them back the same way. SQLITE_TRANSIENT makes SQLite
// copy the bytes, so the caller's string may change or go before the step.
void bindOptionalText(sqlite3_stmt* stmt, int index, const std::optional<std::string>& text) {
  if (text) {
    sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(stmt, index);
  }
}

std::optional<std::string> columnOptionalText(sqlite3_stmt* stmt, int column) {
  // The type is asked before the text is fetched, because fetching may convert the column and the
  // type reported afterwards is then undefined.
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
    return std::nullopt;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return std::string(text ? text : "");
}

// For the NOT NULL columns, where a null pointer is not an expected value but is still turned into
// empty text, as building a string from null is undefined.
std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text) : std::string();
}

// Where a sample came from: its source revision and device. Few per store, so samples refer to them.
struct Origin {
  SourceRevision revision;
  std::optional<Device> device;

  // Both the ordering and the id lookup rest on this tuple, so a new field that tells origins
  // apart must be added here as well. `has_value()` is part of it so that a device with neither
  // model nor manufacturer differs from no device at all.
  auto key() const {
    return std::make_tuple(revision.source, revision.version, revision.productType, device.has_value(),
                           device ? device->model : std::nullopt, device ? device->manufacturer : std::nullopt);
  }
  bool operator<(const Origin& other) const { return key() < other.key(); }
};

// "INSERT ... VALUES(?, ...), (?, ...)" for `rows` samples. "OR FAIL" spares each statement a
// journal of its own, which SQLite keeps only to undo half a statement that a constraint stopped:
// these rows break none (their values are checked, each has a new seq), and a writer that fails
// is rolled back whole.
std::string insertRowsSql(std::size_t rows) {
  // The parameters number from 1 upwards, seven to a row, in the column order given here with seq
  // last. `bind` and `bindChanged` in `flushRows` write to these positions, and `insertSample`
  // lists the same order for a single row; all must change together.
  std::string sql = "INSERT OR FAIL INTO samples(type, start, end, value, origin_id, user_entered, seq) VALUES";
  for (std::size_t i = 0; i < rows; ++i) sql += i == 0 ? "(?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?)";
  return sql;
}

// The owner tells whose connection this is. A handler that runs on one store's worker may call
// into another store, and that store must not read through a foreign connection.
struct ReaderSlot {
  const void* owner = nullptr;
  sqlite3* connection = nullptr;
};
// The read connection of the store worker running on this thread, if any.
thread_local ReaderSlot currentReader;

}  // namespace

// The state behind a store. Held by shared pointer because each posted task keeps it alive through
// `shared_from_this`, so work already queued can finish after the `HealthStore` itself has gone.
struct HealthStore::Impl : std::enable_shared_from_this<HealthStore::Impl> {
  sqlite3* db = nullptr;
  mutable std::mutex dbMutex;  // guards the connection, the caches and the statements below
  std::map<long long, Origin> originsById;
  std::map<Origin, long long> idsByOrigin;
  // The origin resolved most recently, a shortcut past the map lookup. It counts only while
  // `lastOriginId` is not 0, a value SQLite's automatic row ids do not take.
  Origin lastOrigin;
  long long lastOriginId = 0;
  // The seq for the next sample. It goes up only after a row has been accepted, and because
  // queries without a start order sort by seq, it also fixes the order in which they answer.
  long long nextSeq = 1;
  // The longest duration recorded per type, mirrored in `type_extent`. It may be larger than any
  // stored sample needs but must not be smaller, since `select` uses it to decide how far before a
  // window to begin reading.
  std::map<int, double> maxDurations;
  // The latest start stored per type, where known: a sample starting later has no duplicate stored.
  std::map<int, double> maxStarts;
  sqlite3_stmt* insertSample = nullptr;
  // A writer's samples are inserted `kRowsPerInsert` at a time: one statement per sample costs
  // more than the insert itself.
  static constexpr std::size_t kRowsPerInsert = 64;
  struct Row {
    int type;
    double start, end, value;
    long long originId;
    bool userEntered;
    long long seq;
  };
  // Rows accepted but not yet sent to SQLite. They belong to the open transaction, so they must be
  // flushed before its COMMIT and dropped on its rollback.
  std::vector<Row> pendingRows;
  // What each row of `insertRows` was last bound to. Bindings outlast a reset, and a writer's rows
  // repeat their type, origin and flag from one statement to the next: those are not bound again.
  std::vector<Row> boundRows;
  sqlite3_stmt* insertRows = nullptr;
  sqlite3_stmt* insertOrigin = nullptr;
  sqlite3_stmt* findSample = nullptr;
  // Set for the whole life of a `Writer`, also between its transactions. `save` and a second
  // writer assert on it, because all of them would BEGIN on the same connection and SQLite does
  // not nest transactions.
  bool writerActive = false;

  // One serial queue per connection: the first reads on `db`, each further one on its reader.
  std::vector<std::shared_ptr<dispatch::DispatchQueue>> queues;
  std::atomic<std::size_t> nextQueue{0};

  mutable std::mutex queueMutex;  // guards everything below
  mutable std::condition_variable queueChanged;
  // Finished answers kept back while `holdAnswers` is set. Their query tasks have ended, so they
  // do not count in `pending`.
  std::vector<std::function<void()>> held;
  std::size_t pending = 0;  // posted tasks not yet finished
  bool stopping = false;
  HealthStoreFaults faults;

  void stop() {
    std::vector<std::function<void()>> release;
    {
      std::lock_guard lock(queueMutex);
      // Set under the same lock that empties `held`: a worker reaching `answer` afterwards sees
      // the flag and delivers directly, so no answer can slip in behind the swap.
      stopping = true;
      release.swap(held);
    }
    // Held answers still answer once, so no caller waits forever on a store that went away.
    for (auto& answer : release) {
      // Done after the lock is released, since `post` takes `queueMutex` itself and the mutex is
      // not recursive. The posted answer runs directly and does not pass through `answer` again,
      // so it cannot be held a second time.
      post(std::move(answer));
    }
  }

  std::vector<sqlite3*> readers;  // one per queue beyond the first, which reads on `db`

  ~Impl() {
    for (sqlite3* reader : readers) {
      sqlite3_close(reader);
    }
    // The four kept statements belong to `db` and must be finalised before it is closed. When
    // `open` fails early some are still null, which finalising accepts.
    sqlite3_finalize(insertSample);
    sqlite3_finalize(insertRows);
    sqlite3_finalize(insertOrigin);
    sqlite3_finalize(findSample);
    sqlite3_close(db);
  }

  // Runs `task` on the next queue. The task holds the store's state until it has finished and
  // told the waiters, so a task that drops the last handle leaves nothing half torn down.
  void post(std::function<void()> task) {
    {
      std::lock_guard lock(queueMutex);
      ++pending;
    }
    // Queues are taken in rotation: with two of them, tasks 0, 1, 2 go to queues 0, 1, 0. Two
    // queries posted one after the other can therefore answer in either order. Queue 0 has no
    // reader and uses `db`; queue i uses `readers[i - 1]`.
    const std::size_t index = nextQueue.fetch_add(1) % queues.size();
    sqlite3* reader = index == 0 ? nullptr : readers[index - 1];
    queues[index]->async([self = shared_from_this(), reader, task = std::move(task)]() mutable {
      // Set anew for each task and cleared after it, because a dispatch thread is not bound to one
      // queue or one store.
      currentReader = ReaderSlot{self.get(), reader};
      task();
      // Destroys the handler and whatever it captured while the task still counts as pending, so
      // `waitUntilIdle` does not return with those captures still alive.
      task = nullptr;
      currentReader = ReaderSlot{};
      {
        std::lock_guard lock(self->queueMutex);
        --self->pending;
      }
      self->queueChanged.notify_all();
    });
  }

  // Delivers `answer` now on the worker or holds it, as the faults say. Called on the worker.
  void answer(std::function<void()> answerTask) {
    {
      std::lock_guard lock(queueMutex);
      if (faults.holdAnswers && !stopping) {
        held.push_back(std::move(answerTask));
        queueChanged.notify_all();
        return;
      }
    }
    answerTask();
  }

  // Reads the message of the latest call on `db`, so it must be built before anything else uses
  // that connection.
  Error sqliteError(const char* what) const {
    return Error{std::string(what) + ": " + sqlite3_errmsg(db)};
  }

  Status exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      // The text belongs to SQLite and has to be copied into the error before `sqlite3_free`
      // releases it.
      Error error{std::string("health store: ") + (message ? message : "unknown error")};
      sqlite3_free(message);
      return error;
    }
    return {};
  }

  // Fills the origin maps, the next seq and the longest durations. `maxStarts` is left out on
  // purpose: `maxStart` looks a type up the first time it is asked for.
  Status loadCaches() {
    Statement origins(db,
                      "SELECT id, source_name, bundle_id, version, product_type, has_device, device_model, "
                      "device_manufacturer FROM origins");
    if (!origins.ok()) {
      return sqliteError("reading sources");
    }
    while (sqlite3_step(origins.get()) == SQLITE_ROW) {
      sqlite3_stmt* row = origins.get();
      Origin origin;
      origin.revision.source = Source{columnText(row, 1), columnText(row, 2)};
      origin.revision.version = columnOptionalText(row, 3);
      origin.revision.productType = columnOptionalText(row, 4);
      // `has_device` is what brings back a device whose two texts are both NULL; from the texts
      // alone it would look like no device.
      if (sqlite3_column_int(row, 5) != 0) {
        origin.device = Device{columnOptionalText(row, 6), columnOptionalText(row, 7)};
      }
      const long long id = sqlite3_column_int64(row, 0);
      originsById[id] = origin;
      idsByOrigin[origin] = id;
    }
    Statement last(db, "SELECT coalesce(max(seq), 0) FROM samples");
    if (!last.ok() || sqlite3_step(last.get()) != SQLITE_ROW) {
      return sqliteError("reading the sample count");
    }
    // Continues after the highest seq stored: 7 gives 8, and an empty table gives 0 + 1 = 1.
    nextSeq = sqlite3_column_int64(last.get(), 0) + 1;
    Statement extents(db, "SELECT type, max_duration FROM type_extent");
    if (!extents.ok()) {
      return sqliteError("reading type extents");
    }
    while (sqlite3_step(extents.get()) == SQLITE_ROW) {
      maxDurations[sqlite3_column_int(extents.get(), 0)] = sqlite3_column_double(extents.get(), 1);
    }
    return {};
  }

  // After a rollback the caches may name sources and figures the rollback removed.
  void reloadCaches() {
    // Rows still waiting belong to the transaction that was undone; kept, they would be written by
    // the next one. `boundRows` is not cleared, as a rollback leaves the bindings of a prepared
    // statement as they were.
    pendingRows.clear();
    originsById.clear();
    idsByOrigin.clear();
    // Switches off the `lastOrigin` shortcut, which could otherwise hand out the id of an origin
    // the rollback removed.
    lastOriginId = 0;
    nextSeq = 1;
    maxDurations.clear();
    maxStarts.clear();
    (void)loadCaches();
  }

  // The latest start stored for `type` (this transaction's samples included); -inf for none.
  Result<double> maxStart(int type) {
    if (auto known = maxStarts.find(type); known != maxStarts.end()) return known->second;
    Statement latest(db, "SELECT max(start) FROM samples WHERE type = ?1");
    if (!latest.ok()) return sqliteError("looking up a sample");
    sqlite3_bind_int(latest.get(), 1, type);
    if (sqlite3_step(latest.get()) != SQLITE_ROW) return sqliteError("looking up a sample");
    const bool none = sqlite3_column_type(latest.get(), 0) == SQLITE_NULL;
    // max() over no rows still gives one row, holding NULL. It is cached as minus infinity, below
    // any finite start, so the first sample of a type counts as later without a special case.
    return maxStarts[type] = none ? -std::numeric_limits<double>::infinity() : sqlite3_column_double(latest.get(), 0);
  }

  // Resets `stmt` and binds ?1 to ?5: type, start, end, value, origin.
  static void bindSampleKey(sqlite3_stmt* stmt, const SampleValues& sample, long long originId) {
    // The reset comes first because SQLite refuses to bind to a statement that has been stepped
    // and not reset. The numbers match ?1 to ?5 of `findSample`.
    sqlite3_reset(stmt);
    sqlite3_bind_int(stmt, 1, static_cast<int>(sample.type));
    sqlite3_bind_double(stmt, 2, sample.startDate.timeIntervalSinceReferenceDate());
    sqlite3_bind_double(stmt, 3, sample.endDate.timeIntervalSinceReferenceDate());
    sqlite3_bind_double(stmt, 4, sample.value);
    sqlite3_bind_int64(stmt, 5, originId);
  }

  // Inserts the rows held back by `insertLocked(..., deferred)`.
  Status flushRows() {
    // In key order, each insert lands next to the one before.
    std::sort(pendingRows.begin(), pendingRows.end(), [](const Row& a, const Row& b) {
      // Sorting does not disturb the order of saving, because each row received its seq when it
      // was accepted. The seq also settles equal starts, so the order matches the table's primary
      // key exactly.
      return std::tie(a.type, a.start, a.seq) < std::tie(b.type, b.start, b.seq);
    });
    std::size_t done = 0;
    const auto bind = [](sqlite3_stmt* stmt, int first, const Row& row) {
      sqlite3_bind_int(stmt, first, row.type);
      sqlite3_bind_double(stmt, first + 1, row.start);
      sqlite3_bind_double(stmt, first + 2, row.end);
      sqlite3_bind_double(stmt, first + 3, row.value);
      sqlite3_bind_int64(stmt, first + 4, row.originId);
      sqlite3_bind_int(stmt, first + 5, row.userEntered ? 1 : 0);
      sqlite3_bind_int64(stmt, first + 6, row.seq);
    };
    // Compares bits and not values, since 0.0 == -0.0 holds and a comparison by value would leave
    // the old one bound.
    const auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    const auto bindChanged = [&](std::size_t slot, const Row& row) {
      // Row i of the statement owns parameters 7i + 1 to 7i + 7: slot 0 has 1 to 7, slot 2 has 15
      // to 21.
      const int first = static_cast<int>(slot * 7 + 1);
      // The first time a slot is used it has no bindings yet, so all seven values are bound and
      // remembered. Slots are filled in ascending order, which keeps the index in `boundRows`
      // equal to the slot.
      if (slot >= boundRows.size()) {
        bind(insertRows, first, row);
        boundRows.push_back(row);
        return;
      }
      Row& was = boundRows[slot];
      if (row.type != was.type) sqlite3_bind_int(insertRows, first, row.type);
      if (!same(row.start, was.start)) sqlite3_bind_double(insertRows, first + 1, row.start);
      if (!same(row.end, was.end)) sqlite3_bind_double(insertRows, first + 2, row.end);
      if (!same(row.value, was.value)) sqlite3_bind_double(insertRows, first + 3, row.value);
      if (row.originId != was.originId) sqlite3_bind_int64(insertRows, first + 4, row.originId);
      if (row.userEntered != was.userEntered) sqlite3_bind_int(insertRows, first + 5, row.userEntered ? 1 : 0);
      if (row.seq != was.seq) sqlite3_bind_int64(insertRows, first + 6, row.seq);
      // `boundRows` has to mirror the statement exactly. Binding to `insertRows` anywhere else
      // without updating it would make a later flush skip a value that did change.
      was = row;
    };
    // Only full sets of 64 go through the long statement, whose number of rows is fixed. A
    // remainder, such as 10 rows left when a writer finishes, takes the loop below one row at a
    // time.
    for (; pendingRows.size() - done >= kRowsPerInsert; done += kRowsPerInsert) {
      sqlite3_reset(insertRows);
      for (std::size_t i = 0; i < kRowsPerInsert; ++i) bindChanged(i, pendingRows[done + i]);
      if (sqlite3_step(insertRows) != SQLITE_DONE) return sqliteError("saving samples");
    }
    for (; done < pendingRows.size(); ++done) {
      sqlite3_reset(insertSample);
      bind(insertSample, 1, pendingRows[done]);
      if (sqlite3_step(insertSample) != SQLITE_DONE) return sqliteError("saving a sample");
    }
    pendingRows.clear();
    return {};
  }

  // The id of the origin, saved first when it is new (`created` then says so).
  Result<long long> originIdLocked(const SourceRevision& revision, const std::optional<Device>& device, bool& created) {
    // Tries the latest origin, then the map, then inserts a new row. Callers hold `dbMutex` and
    // have a transaction open, so an origin saved here disappears again if that transaction is
    // rolled back.
    created = false;
    if (lastOriginId != 0 && revision == lastOrigin.revision && device == lastOrigin.device) {
      return lastOriginId;  // a file's samples mostly come from one origin after another
    }
    long long originId = 0;
    if (auto found = idsByOrigin.find(Origin{revision, device}); found != idsByOrigin.end()) {
      originId = found->second;
    } else {
      Origin origin{revision, device};
      sqlite3_stmt* stmt = insertOrigin;
      sqlite3_reset(stmt);
      const Source& source = origin.revision.source;
      sqlite3_bind_text(stmt, 1, source.name.data(), static_cast<int>(source.name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, source.bundleIdentifier.data(), static_cast<int>(source.bundleIdentifier.size()),
                        SQLITE_TRANSIENT);
      bindOptionalText(stmt, 3, origin.revision.version);
      bindOptionalText(stmt, 4, origin.revision.productType);
      sqlite3_bind_int(stmt, 5, origin.device ? 1 : 0);
      bindOptionalText(stmt, 6, origin.device ? origin.device->model : std::nullopt);
      bindOptionalText(stmt, 7, origin.device ? origin.device->manufacturer : std::nullopt);
      if (sqlite3_step(stmt) != SQLITE_DONE) {
        return sqliteError("saving a source");
      }
      originId = sqlite3_last_insert_rowid(db);
      created = true;
      // Both maps are updated together and only after the insert has succeeded, so an id in the
      // caches has a row behind it in the current transaction.
      idsByOrigin[origin] = originId;
      originsById[originId] = origin;
    }
    lastOriginId = originId;
    lastOrigin = originsById[originId];
    return originId;
  }

  // Why the store refuses a sample, if it does.
  static Status checkValues(const SampleValues& sample) {
    // Must come before the order check, because comparisons with NaN are false and such a sample
    // would pass it. An infinite date would also make the recorded duration infinite, and with it
    // the lower bound of later window queries.
    if (!std::isfinite(sample.startDate.timeIntervalSinceReferenceDate()) ||
        !std::isfinite(sample.endDate.timeIntervalSinceReferenceDate()) || !std::isfinite(sample.value)) {
      return Error{"sample with a date or value that is not a finite number"};
    }
    // Equal dates pass: a sample of zero length is valid, and the statistics treat it as a point
    // in time.
    if (sample.endDate < sample.startDate) {
      return Error{"sample ends before it starts"};
    }
    return {};
  }

  // Inserts one sample under `dbMutex`; the caller manages the transaction. With `duplicate`, a
  // sample equal to a stored one in type, times, value, source and device is not stored again, and
  // `*duplicate` says whether it was one. With `deferred` the row may wait for `flushRows`.
  Status insertLocked(const Sample& sample, bool* duplicate = nullptr, bool deferred = false) {
    const SampleValues values{sample.type, sample.startDate, sample.endDate, sample.value, sample.wasUserEntered};
    // Checked before the origin is resolved, so a refused sample does not leave a new origin
    // behind.
    if (auto status = checkValues(values); !status.ok()) return status;
    bool newOrigin = false;
    auto originId = originIdLocked(sample.sourceRevision, sample.device, newOrigin);
    if (!originId.ok()) return originId.error();
    return insertRowLocked(values, originId.value(), newOrigin, duplicate, deferred);
  }

  // `insertLocked` for a checked sample of a known origin; `newOrigin` when it was saved just now.
  Status insertRowLocked(const SampleValues& sample, long long originId, bool newOrigin, bool* duplicate,
                         bool deferred) {
    if (duplicate) {
      *duplicate = false;
    }
    const int type = static_cast<int>(sample.type);
    const double start = sample.startDate.timeIntervalSinceReferenceDate();
    bool later = false;  // than every stored sample of the type: no lookup needed
    // No stored sample can refer to an origin created just now, so there is nothing to compare
    // with.
    if (duplicate && !newOrigin) {
      auto latest = maxStart(type);
      if (!latest.ok()) return latest.error();
      // Strictly later: at an equal start the sample may still be a duplicate and needs the
      // lookup.
      later = start > latest.value();
    }
    if (duplicate && !newOrigin && !later) {
      if (auto status = flushRows(); !status.ok()) return status;  // the lookup must see them
      bindSampleKey(findSample, sample, originId);
      const int rc = sqlite3_step(findSample);
      if (rc == SQLITE_ROW) {
        *duplicate = true;
        return {};
      }
      if (rc != SQLITE_DONE) {
        return sqliteError("looking up a sample");
      }
    }
    const double duration = sample.endDate - sample.startDate;
    auto extent = maxDurations.find(type);
    // Recorded in the same transaction as the row, so that the row and the extent covering it are
    // committed or undone together. With 300 seconds on record, a sample of 200 writes nothing
    // here and one of 450 raises it to 450.
    if (extent == maxDurations.end() || duration > extent->second) {
      Statement update(db,
                       "INSERT INTO type_extent(type, max_duration) VALUES(?1, ?2) "
                       "ON CONFLICT(type) DO UPDATE SET max_duration = max(max_duration, excluded.max_duration)");
      sqlite3_bind_int(update.get(), 1, type);
      sqlite3_bind_double(update.get(), 2, duration);
      if (!update.ok() || sqlite3_step(update.get()) != SQLITE_DONE) {
        return sqliteError("saving a type extent");
      }
      maxDurations[type] = duration;
    }
    pendingRows.push_back(Row{type, start, sample.endDate.timeIntervalSinceReferenceDate(), sample.value, originId,
                              sample.wasUserEntered, nextSeq});
    // A single save flushes at once, while a writer's rows collect until there are 64. The row is
    // pushed before this test, so the 64th goes out with its own set.
    if (!deferred || pendingRows.size() >= kRowsPerInsert) {
      if (auto status = flushRows(); !status.ok()) return status;
    }
    ++nextSeq;
    // Only an entry that exists is raised. Creating one from this start alone could name a value
    // below rows already in the table, and later samples would then wrongly skip the duplicate
    // lookup.
    if (auto known = maxStarts.find(type); known != maxStarts.end()) {
      known->second = std::max(known->second, start);
    }
    return {};
  }

  // Reads the samples of `type` that `predicate` matches. Every outside value is a bound parameter.
  Result<std::vector<Sample>> select(SampleType type, const SamplePredicate& predicate,
                                           std::size_t limit, SortOrder sort, bool onePerOrigin = false) const {
    // A worker with a connection of its own reads in parallel and takes the lock only for the caches.
    sqlite3* connection = currentReader.owner == this && currentReader.connection ? currentReader.connection : db;
    // Guards the caches read while the SQL is built. On `db` it stays locked for the whole read,
    // as that connection is opened without SQLite's own mutex and writers use it too.
    std::unique_lock lock(dbMutex);
    // With min() as the only aggregate, SQLite takes the other columns from the row holding the
    // minimum, so each group gives the earliest matching sample of its origin.
    std::string sql = onePerOrigin
                          ? "SELECT type, min(start), end, value, origin_id, user_entered FROM samples WHERE type = ?"
                          : "SELECT type, start, end, value, origin_id, user_entered FROM samples WHERE type = ?";
    std::vector<double> reals;
    if (predicate.window) {
      const auto& window = *predicate.window;
      const double ws = window.start.timeIntervalSinceReferenceDate();
      const double we = window.end.timeIntervalSinceReferenceDate();
      const bool strictStart = (window.options & kQueryOptionStrictStartDate) != 0;
      const bool strictEnd = (window.options & kQueryOptionStrictEndDate) != 0;
      if (strictStart) {
        sql += " AND start >= ?";
        reals.push_back(ws);
      } else {
        // Bounds the index range: no sample of the type lasts longer than its recorded extent.
        auto extent = maxDurations.find(static_cast<int>(type));
        // Take a window starting at 1000 and an extent of 300: reading begins at start 700. A
        // sample from 800 to 1050 reaches into the window and is kept by `end > ?`, one from 800
        // to 900 is read but dropped. The `start >= ?` alternative keeps a sample of zero length
        // lying exactly on 1000.
        sql += " AND start >= ? AND (end > ? OR start >= ?)";
        reals.push_back(ws - (extent == maxDurations.end() ? 0.0 : extent->second));
        reals.push_back(ws);
        reals.push_back(ws);
      }
      if (strictEnd) {
        // The bound on start follows from the one on end, as no sample ends before it starts. It
        // is stated because the index is ordered by start and can stop there, while a bound on end
        // alone would read on to the last row of the type.
        sql += " AND end <= ? AND start <= ?";
        reals.push_back(we);
        reals.push_back(we);
      } else {
        sql += " AND start < ?";
        reals.push_back(we);
      }
    }
    std::vector<long long> originIds;
    if (predicate.sources) {
      for (const auto& [id, origin] : originsById) {
        if (predicate.sources->count(origin.revision.source) != 0) {
          originIds.push_back(id);
        }
      }
      // No known origin has a wanted source, so nothing can match. This also covers an empty set
      // of sources.
      if (originIds.empty()) {
        return std::vector<Sample>{};
      }
      sql += " AND origin_id IN (";
      for (std::size_t i = 0; i < originIds.size(); ++i) {
        sql += i == 0 ? "?" : ", ?";
      }
      sql += ")";
    }
    if (predicate.excludeUserEntered) {
      sql += " AND user_entered = 0";
    }
    // Marks the end of the conditions, before grouping, order and limit are added, so the count
    // below can reuse exactly the same WHERE.
    const std::size_t whereEnd = sql.size();
    if (onePerOrigin) {
      sql += " GROUP BY origin_id ORDER BY origin_id";
    } else {
      sql += sort == SortOrder::startDateAscending ? " ORDER BY start, seq" : " ORDER BY seq";
    }
    if (limit > 0 && !onePerOrigin) {
      sql += " LIMIT ?";
    }
    std::map<long long, Origin> origins;
    if (connection != db) {
      // The copy lets the lock go before the query runs, so a long read on the reader does not
      // block writers. On `db` the map itself is used, under the lock.
      origins = originsById;
      lock.unlock();
    }
    const std::map<long long, Origin>& originTable = connection != db ? origins : originsById;
    Statement stmt(connection, sql);
    if (!stmt.ok()) {
      return Error{std::string("preparing a query: ") + sqlite3_errmsg(connection)};
    }
    // Binds in the order the text was put together: type, window bounds, origin ids. A new
    // condition must add its value at the matching place. It returns the next free position, which
    // is where LIMIT stands when there is one.
    auto bindWhere = [&](sqlite3_stmt* target) {
      int index = 1;
      sqlite3_bind_int(target, index++, static_cast<int>(type));
      for (double value : reals) {
        sqlite3_bind_double(target, index++, value);
      }
      for (long long id : originIds) {
        sqlite3_bind_int64(target, index++, id);
      }
      return index;
    };
    const int index = bindWhere(stmt.get());
    if (limit > 0 && !onePerOrigin) {
      sqlite3_bind_int64(stmt.get(), index, static_cast<sqlite3_int64>(limit));
    }
    std::vector<Sample> samples;
    // A limit of 0 means no limit. The count only sizes the vector, so a failure here is passed
    // over and the read goes on without the reservation.
    if (!onePerOrigin && limit == 0) {
      // Counting the range first (it is one index range) spares a large answer its reallocations.
      const std::size_t from = sql.find(" FROM samples");
      Statement count(connection, "SELECT count(*)" + sql.substr(from, whereEnd - from));
      if (count.ok()) {
        bindWhere(count.get());
        if (sqlite3_step(count.get()) == SQLITE_ROW) {
          samples.reserve(static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0)));
        }
      }
    }
    int rc = SQLITE_ROW;
    // Rows come in runs of one origin: the last one found is looked up again only when the id changes.
    long long lastId = 0;
    const Origin* lastFound = nullptr;
    bool looked = false;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      sqlite3_stmt* row = stmt.get();
      Sample sample;
      sample.type = static_cast<SampleType>(sqlite3_column_int(row, 0));
      sample.startDate = Date(sqlite3_column_double(row, 1));
      sample.endDate = Date(sqlite3_column_double(row, 2));
      sample.value = sqlite3_column_double(row, 3);
      const long long originId = sqlite3_column_int64(row, 4);
      if (!looked || originId != lastId) {
        auto origin = originTable.find(originId);
        lastFound = origin != originTable.end() ? &origin->second : nullptr;
        lastId = originId;
        looked = true;
      }
      if (lastFound) {
        sample.sourceRevision = lastFound->revision;
        sample.device = lastFound->device;
      }
      sample.wasUserEntered = sqlite3_column_int(row, 5) != 0;
      // Applies the rules of the SQL once more in C++. A change to the predicate has to be made in
      // both places: the SQL alone could drop rows that `matches` would have kept.
      if (predicate.matches(sample)) {
        samples.push_back(std::move(sample));
      }
    }
    if (rc != SQLITE_DONE) {
      return Error{std::string("reading samples: ") + sqlite3_errmsg(connection)};
    }
    return samples;
  }
};

SamplePredicate SamplePredicate::forSamples(Date start, Date end, unsigned options) {
  SamplePredicate predicate;
  predicate.window = Window{start, end, options};
  return predicate;
}

// Changes the temporary and moves it on, so conditions can be chained, as in
// `SamplePredicate::forSamples(a, b, 0).notUserEntered()`. Later conditions narrow the result and
// keep the earlier ones.
SamplePredicate SamplePredicate::fromSources(std::set<Source> set) && {
  sources = std::move(set);
  return std::move(*this);
}

SamplePredicate SamplePredicate::notUserEntered() && {
  excludeUserEntered = true;
  return std::move(*this);
}

// By default a sample needs only to touch the window: with 1000 to 2000, one from 900 to 1100
// matches and one from 1900 to 2100 too, while one starting at 2000 does not. The strict options
// demand that it starts, or ends, inside; the strict end accepts exactly 2000.
bool SamplePredicate::matches(const Sample& sample) const {
  if (window) {
    const bool strictStart = (window->options & kQueryOptionStrictStartDate) != 0;
    const bool strictEnd = (window->options & kQueryOptionStrictEndDate) != 0;
    if (strictStart ? sample.startDate < window->start
                    : !(sample.endDate > window->start || sample.startDate >= window->start)) {
      return false;
    }
    if (strictEnd ? (sample.endDate > window->end || sample.startDate > window->end)
                  : !(sample.startDate < window->end)) {
      return false;
    }
  }
  if (sources && sources->count(sample.sourceRevision.source) == 0) {
    return false;
  }
  return !(excludeUserEntered && sample.wasUserEntered);
}

StatisticsCollection::StatisticsCollection(Date anchor, TimeInterval interval, std::map<long long, Statistics> filled)
    : anchor_(anchor), interval_(interval), filled_(std::move(filled)) {}

// Reports each interval from the one containing `from` to the last that starts at or before `to`,
// including empty ones. With anchor 0, interval 60, from 90 and to 180, the blocks start at 60,
// 120 and 180.
void StatisticsCollection::enumerateStatistics(Date from, Date to,
                                               const std::function<void(const Statistics&)>& block) const {
  // Written as a negation so that a NaN interval is refused as well; an interval of zero or less
  // would never move the loop past `to`.
  if (to < from || !(interval_ > 0)) {
    return;
  }
  auto k = static_cast<long long>(std::floor((from - anchor_) / interval_));
  for (; anchor_ + static_cast<double>(k) * interval_ <= to; ++k) {
    auto found = filled_.find(k);
    if (found != filled_.end()) {
      block(found->second);
    } else {
      const Date start = anchor_ + static_cast<double>(k) * interval_;
      block(Statistics{start, start + interval_, {}, {}, {}, {}});
    }
  }
}

// The order of steps matters: the schema must exist before the caches are read and the statements
// prepared, and the file before the reader opens it. An early return drops `impl`, whose
// destructor releases what has been opened so far.
Result<std::shared_ptr<HealthStore>> HealthStore::open(const std::string& path) {
  // SQLite follows links: a store through a (dangling) link would create or change the link's target.
  if (path != ":memory:") {
    if (auto checked = files::checkWritableFile(path); !checked) {
      return Error{"cannot open the health store " + path + ": " + checked.error().message};
    }
  }
  auto impl = std::make_shared<Impl>();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // SQLite usually hands back a connection even when opening fails. It carries the error text and
  // still has to be closed, which `~Impl` does.
  if (sqlite3_open_v2(path.c_str(), &impl->db, flags, nullptr) != SQLITE_OK) {
    Error error{"cannot open the health store " + path + ": " +
                      (impl->db ? sqlite3_errmsg(impl->db) : "out of memory")};
    return error;
  }
  sqlite3_busy_timeout(impl->db, 5000);
  if (path != ":memory:") {
    // Write-ahead logging lets the reader go on reading while the main connection writes. Each
    // connection waits up to 5 seconds for a lock held by another before it gives up.
    if (auto status = impl->exec(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA mmap_size=268435456; "
            "PRAGMA cache_size=-16384;");
        !status.ok()) {
      return Error{"cannot open the health store " + path + ": " + status.error().message};
    }
  }
  if (auto status = impl->exec(kSchema); !status.ok()) {
    return Error{"cannot open the health store " + path + ": " + status.error().message};
  }
  if (auto status = impl->loadCaches(); !status.ok()) {
    return status.error();
  }
  if (sqlite3_prepare_v2(impl->db,
                         "INSERT INTO samples(type, start, end, value, origin_id, user_entered, seq) "
                         "VALUES(?, ?, ?, ?, ?, ?, ?)",
                         -1, &impl->insertSample, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(impl->db, insertRowsSql(Impl::kRowsPerInsert).c_str(), -1, &impl->insertRows, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v2(impl->db,
                         "INSERT INTO origins(source_name, bundle_id, version, product_type, has_device, "
                         "device_model, device_manufacturer) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                         -1, &impl->insertOrigin, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(impl->db,
                         "SELECT 1 FROM samples WHERE type = ?1 AND start = ?2 AND end = ?3 AND value = ?4 "
                         "AND origin_id = ?5 LIMIT 1",
                         -1, &impl->findSample, nullptr) != SQLITE_OK) {
    return impl->sqliteError("preparing the health store");
  }
  // A file store answers on two threads, the second with a read connection of its own, so that
  // the queries of one fetch run side by side. Committed data is what queries see.
  if (path != ":memory:") {
    sqlite3* reader = nullptr;
    // Without the create flag, as the file exists by now. If this fails the store still works,
    // with one queue and no parallel reads.
    if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(reader, 5000);
      sqlite3_exec(reader, "PRAGMA mmap_size=268435456; PRAGMA cache_size=-16384;", nullptr, nullptr, nullptr);
      impl->readers.push_back(reader);
    } else {
      sqlite3_close(reader);
    }
  }
  for (std::size_t i = 0; i <= impl->readers.size(); ++i) {
    impl->queues.push_back(dispatch::DispatchQueue::makeSerial("health store", dispatch::QualityOfService::userInitiated));
  }
  return std::shared_ptr<HealthStore>(new HealthStore(path, std::move(impl)));
}

HealthStore::HealthStore(std::string path, std::shared_ptr<Impl> impl) : path_(std::move(path)), impl_(std::move(impl)) {}

HealthStore::~HealthStore() {
  // Released answers are posted first and the queues drained after, so that the empty `sync` tasks
  // line up behind them.
  impl_->stop();
  // Under threaded dispatch the queries executed so far (and the held answers just released) have
  // answered when the store goes; a queue cannot wait for itself when its own task drops the store.
  for (const auto& queue : impl_->queues) {
    if (!queue->isCurrent()) queue->sync([] {});
  }
}

bool HealthStore::isTypeKnown(SampleType type) const {
  std::lock_guard lock(impl_->queueMutex);
  return impl_->faults.unknownTypes.count(type) == 0;
}

AuthorizationStatus HealthStore::authorizationStatus(SampleType type) const {
  {
    // `queueMutex` is given back before `dbMutex` is taken, so the two are not held together here.
    // The fault is asked first and hides whatever status is stored.
    std::lock_guard lock(impl_->queueMutex);
    if (impl_->faults.statusNotDetermined.count(type) != 0) {
      return AuthorizationStatus::notDetermined;
    }
  }
  std::lock_guard lock(impl_->dbMutex);
  Statement stmt(impl_->db, "SELECT status FROM authorization WHERE type = ?1");
  if (!stmt.ok()) {
    return AuthorizationStatus::notDetermined;
  }
  sqlite3_bind_int(stmt.get(), 1, static_cast<int>(type));
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) {
    return AuthorizationStatus::notDetermined;
  }
  const int status = sqlite3_column_int(stmt.get(), 0);
  // The number comes from the database, so it is checked before the cast. A value outside 0 to 2,
  // like a missing row or a failed read, counts as not determined.
  return status >= 0 && status <= 2 ? static_cast<AuthorizationStatus>(status) : AuthorizationStatus::notDetermined;
}

Status HealthStore::setAuthorizationStatus(SampleType type, AuthorizationStatus status) {
  std::lock_guard lock(impl_->dbMutex);
  Statement stmt(impl_->db,
                 "INSERT INTO authorization(type, status) VALUES(?1, ?2) "
                 "ON CONFLICT(type) DO UPDATE SET status = excluded.status");
  if (!stmt.ok()) {
    return impl_->sqliteError("saving an authorisation");
  }
  sqlite3_bind_int(stmt.get(), 1, static_cast<int>(type));
  sqlite3_bind_int(stmt.get(), 2, static_cast<int>(status));
  if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
    return impl_->sqliteError("saving an authorisation");
  }
  return {};
}

// Stops at the first failure; the types handled before it keep their new status.
Status HealthStore::authorizeAll() {
  for (SampleType type : kAllSampleTypes) {
    if (auto status = setAuthorizationStatus(type, AuthorizationStatus::sharingAuthorized); !status.ok()) {
      return status;
    }
  }
  return {};
}

// All or nothing: the first refused sample undoes the whole call, including those before it. No
// duplicate check is asked for, so saving the same sample twice stores it twice.
Status HealthStore::save(const std::vector<Sample>& samples) {
  std::lock_guard lock(impl_->dbMutex);
  assert(!impl_->writerActive && "save while a writer is open");
  if (auto status = impl_->exec("BEGIN"); !status.ok()) {
    return status;
  }
  for (const Sample& sample : samples) {
    if (auto status = impl_->insertLocked(sample); !status.ok()) {
      (void)impl_->exec("ROLLBACK");
      // The caches already count origins, durations and seqs of the samples just undone, so they
      // are read again before anyone else gets the lock.
      impl_->reloadCaches();
      return status;
    }
  }
  return impl_->exec("COMMIT");
}

std::unique_ptr<HealthStore::Writer> HealthStore::makeWriter(std::size_t batchSize, Duplicates duplicates) {
  // A batch size of 0 is taken as 1, which gives each stored sample a transaction of its own. The
  // writer shares ownership of the store, so the store outlives it.
  return std::unique_ptr<Writer>(new Writer(shared_from_this(), batchSize == 0 ? 1 : batchSize, duplicates));
}

HealthStore::Writer::Writer(std::shared_ptr<HealthStore> store, std::size_t batchSize, Duplicates duplicates)
    : store_(std::move(store)), batchSize_(batchSize), skipDuplicates_(duplicates == Duplicates::skip) {
  std::lock_guard lock(store_->impl_->dbMutex);
  assert(!store_->impl_->writerActive && "one writer at a time");
  store_->impl_->writerActive = true;
}

// Discards what has not been committed, so a caller who wants the last batch must call `finish`.
// With batches of 100 and 250 samples stored, 200 remain and 50 are undone. The lock is released
// before `store_` goes, which matters when the writer held the last handle.
HealthStore::Writer::~Writer() {
  std::lock_guard lock(store_->impl_->dbMutex);
  if (open_) {
    (void)store_->impl_->exec("ROLLBACK");
    store_->impl_->reloadCaches();
  }
  store_->impl_->writerActive = false;
}

Status HealthStore::Writer::add(const Sample& sample) {
  const SampleValues values{sample.type, sample.startDate, sample.endDate, sample.value, sample.wasUserEntered};
  return add(sample.sourceRevision, sample.device, std::span(&values, 1));
}

// The transaction opens with the first sample and stays open across calls until the batch is full.
// A refused sample ends this call: samples before it in the span stay in the batch, those after it
// are not looked at, and the writer can be used again.
Status HealthStore::Writer::add(const SourceRevision& revision, const std::optional<Device>& device,
                                std::span<const SampleValues> samples) {
  Impl& impl = *store_->impl_;
  std::lock_guard lock(impl.dbMutex);
  std::optional<long long> originId;  // looked up for the first sample the store takes
  for (const SampleValues& sample : samples) {
    if (!open_) {
      if (auto status = impl.exec("BEGIN"); !status.ok()) {
        return status;
      }
      open_ = true;
    }
    // Bad samples are refused one by one; the batch goes on.
    if (auto status = Impl::checkValues(sample); !status.ok()) return status;
    bool newOrigin = false;
    if (!originId) {
      auto found = impl.originIdLocked(revision, device, newOrigin);
      if (!found.ok()) return found.error();
      originId = found.value();
    }
    bool duplicate = false;
    if (auto status = impl.insertRowLocked(sample, *originId, newOrigin, skipDuplicates_ ? &duplicate : nullptr, true);
        !status.ok()) {
      return status;
    }
    // A skipped duplicate does not count towards the batch, so a transaction closes after
    // `batchSize_` stored samples, however many were read to find them.
    if (duplicate) {
      ++duplicates_;
      continue;
    }
    ++written_;
    if (++inBatch_ >= batchSize_) {
      // The waiting rows must reach SQLite before COMMIT, or they would fall into the next
      // transaction. If flushing fails, `open_` is still set and the destructor rolls the batch
      // back.
      if (auto status = impl.flushRows(); !status.ok()) return status;
      inBatch_ = 0;
      open_ = false;
      if (auto status = impl.exec("COMMIT"); !status.ok()) return status;
    }
  }
  return {};
}

Status HealthStore::Writer::finish() {
  Impl& impl = *store_->impl_;
  std::lock_guard lock(impl.dbMutex);
  // Nothing is open when no sample was added since the last commit, so finishing twice or
  // finishing an empty writer succeeds. The writer remains the active one until it is destroyed.
  if (!open_) {
    return {};
  }
  if (auto status = impl.flushRows(); !status.ok()) return status;
  open_ = false;
  inBatch_ = 0;
  return impl.exec("COMMIT");
}

void HealthStore::executeSampleQuery(SampleType type, SamplePredicate predicate, std::size_t limit, SortOrder sort,
                                     SampleHandler handler) {
  // A plain pointer is enough here, because the wrapper built by `post` owns a shared one while
  // this task runs.
  Impl* impl = impl_.get();
  impl->post([impl, type, predicate = std::move(predicate), limit, sort, handler = std::move(handler)]() mutable {
    std::optional<std::string> failure;
    bool unknown = false;
    {
      std::lock_guard lock(impl->queueMutex);
      unknown = impl->faults.unknownTypes.count(type) != 0;
      auto found = impl->faults.failingQueries.find(type);
      if (found != impl->faults.failingQueries.end()) {
        failure = found->second;
      }
    }
    if (unknown) {
      failure = "The sample type is not available on this system";
    }
    if (failure) {
      // The handler receives either samples or an error, with the other argument empty. A failure
      // takes the same path through `answer` as a success, so it can be held too.
      impl->answer([handler = std::move(handler), error = Error{*failure}] { handler(std::nullopt, error); });
      return;
    }
    auto result = impl->select(type, predicate, limit, sort);
    if (!result.ok()) {
      impl->answer([handler = std::move(handler), error = result.error()] { handler(std::nullopt, error); });
      return;
    }
    impl->answer([handler = std::move(handler), samples = std::move(result.value())]() mutable {
      handler(std::move(samples), std::nullopt);
    });
  });
}

void HealthStore::executeOriginQuery(SampleType type, SamplePredicate predicate, SampleHandler handler) {
  Impl* impl = impl_.get();
  impl->post([impl, type, predicate = std::move(predicate), handler = std::move(handler)]() mutable {
    std::optional<std::string> failure;
    {
      std::lock_guard lock(impl->queueMutex);
      auto found = impl->faults.failingQueries.find(type);
      if (found != impl->faults.failingQueries.end()) failure = found->second;
      if (impl->faults.unknownTypes.count(type) != 0) failure = "The sample type is not available on this system";
    }
    if (failure) {
      impl->answer([handler = std::move(handler), error = Error{*failure}] { handler(std::nullopt, error); });
      return;
    }
    // The limit and sort order have no effect with `onePerOrigin`: the answer has one sample for
    // each origin that has a match, in order of origin id.
    auto result = impl->select(type, predicate, 0, SortOrder::none, /*onePerOrigin=*/true);
    if (!result.ok()) {
      impl->answer([handler = std::move(handler), error = result.error()] { handler(std::nullopt, error); });
      return;
    }
    impl->answer([handler = std::move(handler), samples = std::move(result.value())]() mutable {
      handler(std::move(samples), std::nullopt);
    });
  });
}

void HealthStore::executeStatisticsQuery(SampleType type, SamplePredicate predicate, unsigned options, Date anchor,
                                         TimeInterval interval, StatisticsHandler handler) {
  Impl* impl = impl_.get();
  impl->post([impl, type, predicate = std::move(predicate), options, anchor, interval,
              handler = std::move(handler)]() mutable {
    std::optional<std::string> failure;
    {
      std::lock_guard lock(impl->queueMutex);
      auto found = impl->faults.failingQueries.find(type);
      if (found != impl->faults.failingQueries.end()) {
        failure = found->second;
      }
      if (impl->faults.unknownTypes.count(type) != 0) {
        failure = "The sample type is not available on this system";
      }
    }
    // These checks come after the faults and replace their text, so a category type is reported as
    // such even when a failing query is set for it.
    if (!isQuantityType(type)) {
      failure = "Statistics need a quantity type";
    } else if (!(interval > 0) || !std::isfinite(interval)) {
      failure = "The statistics interval must be positive";
    }
    if (failure) {
      impl->answer([handler = std::move(handler), error = Error{*failure}] { handler(std::nullopt, error); });
      return;
    }
    auto result = impl->select(type, predicate, 0, SortOrder::startDateAscending);
    if (!result.ok()) {
      impl->answer([handler = std::move(handler), error = result.error()] { handler(std::nullopt, error); });
      return;
    }
    struct Accumulator {
      double sum = 0;
      double total = 0;
      std::size_t count = 0;
      double minimum = 0;
      double maximum = 0;
      bool hasSum = false;
    };
    std::map<long long, Accumulator> accumulators;
    // Rounds down and not towards zero, so that dates before the anchor fall into the right
    // interval: with anchor 0 and interval 60, -30 gives -1, the interval from -60 to 0, where
    // truncating would give 0.
    auto indexOf = [&](Date date) { return static_cast<long long>(std::floor((date - anchor) / interval)); };
    for (const Sample& sample : result.value()) {
      if (options & kStatisticsCumulativeSum) {
        const double duration = sample.endDate - sample.startDate;
        if (duration > 0) {
          // Shares the value out by time. With anchor 0 and interval 60, a value of 10 from 30 to
          // 90 overlaps intervals 0 and 1 by 30 seconds each, and both get 10 * 30 / 60 = 5. A
          // sample ending exactly at 60 also visits interval 1, but its overlap is 0 and no entry
          // is made.
          for (long long k = indexOf(sample.startDate); k <= indexOf(sample.endDate); ++k) {
            const Date start = anchor + static_cast<double>(k) * interval;
            const double overlap = std::min(start + interval, sample.endDate) - std::max(start, sample.startDate);
            if (overlap > 0) {
              accumulators[k].sum += sample.value * overlap / duration;
              accumulators[k].hasSum = true;
            }
          }
        } else {
          // A sample without duration gives its whole value to the interval it lies in; sharing it
          // out would divide by zero.
          accumulators[indexOf(sample.startDate)].sum += sample.value;
          accumulators[indexOf(sample.startDate)].hasSum = true;
        }
      }
      if (options & (kStatisticsDiscreteAverage | kStatisticsDiscreteMin | kStatisticsDiscreteMax)) {
        // Discrete figures count a sample once, in the interval where it starts, however far it
        // reaches. The average is a plain mean that does not weigh durations: 60 and 80 give 70.
        Accumulator& acc = accumulators[indexOf(sample.startDate)];
        // The first sample sets both extremes. Starting from the initial 0 would give a minimum of
        // 0 for values that are all positive.
        acc.minimum = acc.count == 0 ? sample.value : std::min(acc.minimum, sample.value);
        acc.maximum = acc.count == 0 ? sample.value : std::max(acc.maximum, sample.value);
        acc.total += sample.value;
        ++acc.count;
      }
    }
    std::map<long long, Statistics> filled;
    for (const auto& [k, acc] : accumulators) {
      Statistics statistics;
      statistics.startDate = anchor + static_cast<double>(k) * interval;
      statistics.endDate = statistics.startDate + interval;
      // `hasSum` separates a sum that happens to be 0 from no sum at all, which stays absent.
      if ((options & kStatisticsCumulativeSum) && acc.hasSum) {
        statistics.sum = acc.sum;
      }
      if (acc.count > 0) {
        if (options & kStatisticsDiscreteAverage) {
          statistics.average = acc.total / static_cast<double>(acc.count);
        }
        if (options & kStatisticsDiscreteMin) {
          statistics.minimum = acc.minimum;
        }
        if (options & kStatisticsDiscreteMax) {
          statistics.maximum = acc.maximum;
        }
      }
      filled.emplace(k, statistics);
    }
    impl->answer([handler = std::move(handler), collection = StatisticsCollection(anchor, interval, std::move(filled))] {
      handler(collection, std::nullopt);
    });
  });
}

Result<std::vector<Sample>> HealthStore::allSamples() const {
  std::vector<Sample> all;
  for (SampleType type : kAllSampleTypes) {
    auto result = impl_->select(type, SamplePredicate{}, 0, SortOrder::startDateAscending);
    if (!result.ok()) {
      return result.error();
    }
    all.insert(all.end(), result.value().begin(), result.value().end());
  }
  // `select` orders by start and seq only; this adds end, value and source, so the result depends
  // less on the order of saving. Samples equal in all of these keep their saved order, as the sort
  // is stable.
  std::stable_sort(all.begin(), all.end(), [](const Sample& a, const Sample& b) {
    if (a.type != b.type) return a.type < b.type;
    if (a.startDate != b.startDate) return a.startDate < b.startDate;
    if (a.endDate != b.endDate) return a.endDate < b.endDate;
    if (a.value != b.value) return a.value < b.value;
    return a.sourceRevision.source < b.sourceRevision.source;
  });
  return all;
}

Result<std::size_t> HealthStore::sampleCount() const {
  std::lock_guard lock(impl_->dbMutex);
  Statement stmt(impl_->db, "SELECT count(*) FROM samples");
  if (!stmt.ok() || sqlite3_step(stmt.get()) != SQLITE_ROW) {
    return impl_->sqliteError("counting samples");
  }
  return static_cast<std::size_t>(sqlite3_column_int64(stmt.get(), 0));
}

void HealthStore::setFaults(HealthStoreFaults faults) {
  std::vector<std::function<void()>> release;
  {
    std::lock_guard lock(impl_->queueMutex);
    impl_->faults = std::move(faults);
    if (!impl_->faults.holdAnswers) {
      release.swap(impl_->held);
    }
  }
  // Run outside the lock, because `post` locks `queueMutex` again. Answers are posted in the order
  // they were held.
  for (auto& answer : release) {
    impl_->post(std::move(answer));
  }
}

std::size_t HealthStore::heldAnswerCount() const {
  std::lock_guard lock(impl_->queueMutex);
  return impl_->held.size();
}

// Returns false when the time runs out first. `answer` signals each newly held one, and the count
// is tested before waiting, so answers already held are enough.
bool HealthStore::waitForHeldAnswers(std::size_t count, double timeoutSeconds) const {
  std::unique_lock lock(impl_->queueMutex);
  return impl_->queueChanged.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                      [&] { return impl_->held.size() >= count; });
}

// Later answers move down by one: with A, B and C held, releasing index 0 leaves B at index 0. An
// index that is not below `heldAnswerCount()` breaks the precondition.
void HealthStore::releaseHeldAnswer(std::size_t index) {
  std::function<void()> answer;
  {
    std::lock_guard lock(impl_->queueMutex);
    assert(index < impl_->held.size() && "no held answer at this index");
    answer = std::move(impl_->held[index]);
    impl_->held.erase(impl_->held.begin() + static_cast<std::ptrdiff_t>(index));
  }
  impl_->post(std::move(answer));
}

// Held answers do not keep this waiting, as their tasks are over. It must not be called from a
// handler, whose own task is still pending and would be waited for without end.
void HealthStore::waitUntilIdle() const {
  std::unique_lock lock(impl_->queueMutex);
  impl_->queueChanged.wait(lock, [&] { return impl_->pending == 0; });
}

namespace {
std::mutex defaultStoreMutex;
// Callers hold `defaultStoreMutex` while they use the reference. The function-local static is
// built on first use, so code running during the start of the program can ask for it too.
std::shared_ptr<HealthStore>& defaultStoreSlot() {
  static std::shared_ptr<HealthStore> store;
  return store;
}
}  // namespace

std::shared_ptr<HealthStore> defaultStore() {
  std::lock_guard lock(defaultStoreMutex);
  auto& slot = defaultStoreSlot();
  // Opened on first demand. Installing a null store empties the slot, and the next call then opens
  // a fresh in-memory one.
  if (!slot) {
    auto opened = HealthStore::open(":memory:");
    assert(opened.ok() && "an in-memory store always opens");
    slot = opened.value();
  }
  return slot;
}

void installDefaultStore(std::shared_ptr<HealthStore> store) {
  std::lock_guard lock(defaultStoreMutex);
  defaultStoreSlot() = std::move(store);
}

}  // namespace platform::health

// Live activities: long-running, glanceable states that an app starts, updates and ends, which the
// system shows on the lock screen and elsewhere.
//
// Stands in for the platform's live-activity service. An activity has a type (a name such as
// "SleepTrackingAttributes"), attributes fixed at its start, and a content state that replaces the
// last one on every update; both travel as JSON objects whose keys are the records' field names
// (the records code themselves with `platform/json`; `encodeURL`/`encodeLocale` below give the
// platform's forms of the values JSON lacks). Every activity type is registered with validators,
// so attributes or a state of the wrong shape are refused at the door rather than met by a view.
//
// `ActivityCenter` keeps the activities of a process. With a store attached (`attachStore`) each
// change is read from and written to a state file under an advisory lock, so two processes (one
// `exthost` run starting an activity, the next tapping it) see one list and a compare-and-set holds
// between them. The list of a type keeps start order. An activity is active until ended, stale
// while its content's stale date has passed, and ended (still listed, its last content shown) until
// its dismissal policy removes it. Observers hear every start, update and end.
//
// `Activity<A>`, `ActivityViewContext<A>` give the same service for a record type `A` with
//   static constexpr const char* typeName;  json::Value encode() const;
//   static Result<A> decode(const json::Value&);  and a nested `ContentState` with encode/decode.
//
// Thread-safe; observers run on the queue they name, or synchronously on the changing thread
// (outside the centre's lock) when they name none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/base/Result.h"

namespace platform::activities {

using json::Value;

// ---- The platform's coded forms of values JSON has no type for ----------------------------------

// A URL as its absolute string.
Value encodeURL(const std::string& url);
// A string with a scheme ("liveActivity://stop"); anything else is refused.
Result<std::string> decodeURL(const Value& value, const std::string& path);
// A locale as {"identifier": "en_US"}.
Value encodeLocale(const std::string& identifier);
Result<std::string> decodeLocale(const Value& value, const std::string& path);
// Largest attributes or state file a host reads.
inline constexpr std::size_t kMaxPayloadBytes = 64u << 10;
// A JSON object from a file of at most `maxBytes`; a larger file, bad JSON or another value is an error.
Result<Value> readPayloadFile(const std::string& path, std::size_t maxBytes = kMaxPayloadBytes);
// The same from text.
Result<Value> parsePayload(std::string_view text, std::size_t maxBytes = kMaxPayloadBytes);

// A new random identifier in upper-case UUID form.
std::string makeActivityID();

// ---- Values of an activity ----------------------------------------------------------------------

enum class ActivityState { active, stale, ended, dismissed };
const char* name(ActivityState state);

// One content: the state object and how the system should weigh it.
struct ActivityContent {
  Value state;
  std::optional<Date> staleDate = std::nullopt;
  double relevanceScore = 0;
};

// When an ended activity leaves the list.
struct DismissalPolicy {
  enum class Kind { defaultPolicy, immediate, after };
  Kind kind = Kind::defaultPolicy;
  Date date;  // for `after`
  static DismissalPolicy defaultPolicy() { return {}; }
  static DismissalPolicy immediate() { return {Kind::immediate, Date()}; }
  static DismissalPolicy after(Date date) { return {Kind::after, date}; }
};
// An ended activity with the default policy stays this long.
inline constexpr TimeInterval kDefaultDismissalDelay = 4 * 3600;

struct ActivitySnapshot {
  std::string id;
  std::string type;
  Value attributes;
  ActivityContent content;
  ActivityState state = ActivityState::active;
  Date startDate;
  std::optional<Date> endDate;
  std::optional<Date> dismissalDate;
};

// How the centre checks what it is given for a type.
struct ActivityType {
  std::string name;
  std::function<Status(const Value&)> validateAttributes;
  std::function<Status(const Value&)> validateState;
};

enum class ActivityEvent { started, updated, ended };
struct ObserverToken {
  std::uint64_t id = 0;
};

// Largest state file the store reads.
inline constexpr std::size_t kMaxStoreBytes = 4u << 20;

class ActivityCenter {
 public:
  using Observer = std::function<void(ActivityEvent, const ActivitySnapshot&)>;

  // The process's centre (no store attached until someone attaches one).
  static ActivityCenter& shared();
  ActivityCenter();
  ~ActivityCenter();
  ActivityCenter(const ActivityCenter&) = delete;
  ActivityCenter& operator=(const ActivityCenter&) = delete;

  // Registers (or replaces) the validators of a type; unregistered types are refused.
  void registerType(ActivityType type);

  // Keeps the activities in `path` from now on: the file is read (an unreadable or malformed file
  // is an error and is left as it is; no file is an empty list) and rewritten atomically on change.
  [[nodiscard]] Status attachStore(std::string path);
  void detachStore();
  // The default store file: "activities.json" in the private temporary directory.
  static Result<std::string> defaultStorePath();

  // Starts an activity; its identifier comes back.
  [[nodiscard]] Result<std::string> request(const std::string& type, const Value& attributes,
                                            ActivityContent content);
  // Replaces the content of an active (or stale) activity.
  [[nodiscard]] Status update(const std::string& id, ActivityContent content);
  // Replaces the content only while the state still equals `expected`: true when replaced, false
  // when the state changed meanwhile (the caller reads again and retries).
  [[nodiscard]] Result<bool> compareAndSet(const std::string& id, const Value& expected, ActivityContent replacement);
  // Ends an activity, optionally with a last content.
  [[nodiscard]] Status end(const std::string& id, std::optional<ActivityContent> finalContent,
                           DismissalPolicy policy = DismissalPolicy::defaultPolicy());

  // Activities of `type` still listed (active, stale or ended and not yet dismissed), in start order.
  std::vector<ActivitySnapshot> activities(const std::string& type) const;
  std::optional<ActivitySnapshot> activity(const std::string& id) const;

  ObserverToken addObserver(std::string type, std::shared_ptr<dispatch::DispatchQueue> queue, Observer observer);
  void removeObserver(ObserverToken token);

  // Forgets every activity, type and observer and detaches the store (tests).
  void reset();

 private:
  struct Record;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---- Typed face ---------------------------------------------------------------------------------

template <class A>
struct ActivityViewContext {
  A attributes;
  typename A::ContentState state;
  std::string activityID;
  bool isStale = false;
};

// Registers `A` with the centre: attributes and state must decode as `A` and `A::ContentState`.
template <class A>
void registerActivityType(ActivityCenter& center = ActivityCenter::shared()) {
  center.registerType(ActivityType{
      A::typeName,
      [](const Value& v) -> Status {
        auto decoded = A::decode(v);
        if (!decoded) return decoded.error();
        return {};
      },
      [](const Value& v) -> Status {
        auto decoded = A::ContentState::decode(v);
        if (!decoded) return decoded.error();
        return {};
      }});
}

template <class A>
class Activity {
 public:
  using ContentState = typename A::ContentState;

  [[nodiscard]] static Result<Activity> request(const A& attributes, const ContentState& state,
                                                std::optional<Date> staleDate = std::nullopt,
                                                double relevanceScore = 0,
                                                ActivityCenter& center = ActivityCenter::shared()) {
    auto id = center.request(A::typeName, attributes.encode(), {state.encode(), staleDate, relevanceScore});
    if (!id) return id.error();
    return Activity(center, std::move(id).value());
  }
  // The listed activities of the type, in start order.
  static std::vector<Activity> activities(ActivityCenter& center = ActivityCenter::shared()) {
    std::vector<Activity> list;
    for (auto& snapshot : center.activities(A::typeName)) list.push_back(Activity(center, snapshot.id));
    return list;
  }

  const std::string& id() const { return id_; }
  std::optional<ActivitySnapshot> snapshot() const { return center_->activity(id_); }
  // The attributes and current state as the presentations read them; none once dismissed or when
  // what is stored no longer decodes.
  std::optional<ActivityViewContext<A>> context() const {
    auto s = snapshot();
    if (!s) return std::nullopt;
    auto attributes = A::decode(s->attributes);
    auto state = ContentState::decode(s->content.state);
    if (!attributes || !state) return std::nullopt;
    return ActivityViewContext<A>{std::move(attributes).value(), std::move(state).value(), id_,
                                  s->state == ActivityState::stale};
  }
  std::optional<ContentState> state() const {
    auto c = context();
    if (!c) return std::nullopt;
    return c->state;
  }
  [[nodiscard]] Status update(const ContentState& state, std::optional<Date> staleDate = std::nullopt,
                              double relevanceScore = 0) const {
    return center_->update(id_, {state.encode(), staleDate, relevanceScore});
  }
  // Applies `change` to the current state by compare and set, reading again while another writer
  // got in between; true when a state was written, false when there is no state to change.
  [[nodiscard]] Result<bool> modify(const std::function<ContentState(const ContentState&)>& change,
                                    std::optional<Date> staleDate = std::nullopt, double relevanceScore = 0,
                                    int attempts = 16) const {
    for (int attempt = 0; attempt < attempts; ++attempt) {
      auto s = snapshot();
      if (!s || s->state == ActivityState::ended || s->state == ActivityState::dismissed) return false;
      auto current = ContentState::decode(s->content.state);
      if (!current) return current.error();
      const ContentState next = change(current.value());
      auto swapped = center_->compareAndSet(id_, s->content.state, {next.encode(), staleDate, relevanceScore});
      if (!swapped) return swapped.error();
      if (swapped.value()) return true;
    }
    return Error{"the state kept changing; update given up", id_};
  }
  [[nodiscard]] Status end(std::optional<ContentState> finalState,
                           DismissalPolicy policy = DismissalPolicy::defaultPolicy()) const {
    std::optional<ActivityContent> content;
    if (finalState) content = ActivityContent{finalState->encode(), std::nullopt, 0};
    return center_->end(id_, std::move(content), policy);
  }

 private:
  Activity(ActivityCenter& center, std::string id) : center_(&center), id_(std::move(id)) {}
  ActivityCenter* center_;
  std::string id_;
};

}  // namespace platform::activities

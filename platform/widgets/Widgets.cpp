/*
 * Answers a host's requests for widget placeholders, snapshots and timelines, and records which
 * kinds must be reloaded. Each request evaluates the bundle factory, finds the widget by kind and
 * builds its provider; snapshots and timelines then block on a shared slot until the completion
 * fills it or the time-out passes. WidgetCenter numbers reload requests with one rising counter,
 * and currentTimeline compares those numbers with the one stored beside a kept timeline to decide
 * whether to ask again.
 */
#include "platform/widgets/Widgets.h"

#include <chrono>
#include <condition_variable>
#include <stdexcept>

#include "platform/extension/Extension.h"

namespace platform::widgets {

namespace {

struct FamilyInfo {
  WidgetFamily family;
  ui::Size size;
};

// The first entry doubles as the fallback of info(), and allFamilies() lists families in this
// order, so reordering changes both results.
const FamilyInfo kFamilies[] = {
    {WidgetFamily::systemSmall, {170, 170}},
    {WidgetFamily::systemMedium, {364, 170}},
    {WidgetFamily::accessoryCircular, {76, 76}},
    {WidgetFamily::accessoryRectangular, {172, 76}},
    {WidgetFamily::accessoryInline, {257, 26}},
};

const FamilyInfo& info(WidgetFamily family) {
  for (const auto& entry : kFamilies) {
    if (entry.family == family) return entry;
  }
  return kFamilies[0];
}

// One completion's answer, shared by the waiting host and the provider's thread.
template <class T>
struct Pending {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<T> value;
};

// Builds the completion handed to a provider. It shares ownership of the slot and the counter, so
// a provider may call it after the waiter has timed out or the service is gone. The first value is
// stored even then; later calls only raise the counter.
template <class T>
std::function<void(T)> onceInto(const std::shared_ptr<Pending<T>>& pending,
                                const std::shared_ptr<std::atomic<std::size_t>>& late) {
  return [pending, late](T value) {
    {
      std::lock_guard lock(pending->mutex);
      if (pending->value) {
        late->fetch_add(1);
        return;
      }
      pending->value = std::move(value);
    }
    pending->changed.notify_all();
  };
}

template <class T>
Result<T> await(const std::shared_ptr<Pending<T>>& pending, TimeInterval timeout, const std::string& what) {
  std::unique_lock lock(pending->mutex);
  // The predicate is tested before sleeping and after each wake-up, so a completion that already
  // ran inside the provider's call returns at once and a spurious wake-up does not end the wait.
  const bool answered = pending->changed.wait_for(lock, std::chrono::duration<double>(timeout),
                                                  [&] { return pending->value.has_value(); });
  if (!answered) return Error{"no answer within " + std::to_string(static_cast<int>(timeout)) + " s", what};
  // Copied, not moved out, because the slot must stay filled for onceInto to recognise a second
  // call.
  return *pending->value;
}

}  // namespace

ui::Size familySize(WidgetFamily family) { return info(family).size; }

std::optional<WidgetFamily> familyFromName(std::string_view name) {
  for (const auto& entry : kFamilies) {
    if (name == ui::familyName(entry.family)) return entry.family;
  }
  return std::nullopt;
}

const std::vector<WidgetFamily>& allFamilies() {
  static const std::vector<WidgetFamily> families = [] {
    std::vector<WidgetFamily> list;
    for (const auto& entry : kFamilies) list.push_back(entry.family);
    return list;
  }();
  return families;
}

json::Value toJSON(const TimelineEntryRelevance& relevance) {
  return json::Value{{"score", relevance.score}, {"duration", relevance.duration}};
}

json::Value toJSON(const TimelineReloadPolicy& policy) {
  switch (policy.kind) {
    case TimelineReloadPolicy::Kind::atEnd:
      return json::Value{{"kind", "atEnd"}};
    case TimelineReloadPolicy::Kind::never:
      return json::Value{{"kind", "never"}};
    case TimelineReloadPolicy::Kind::after:
      break;
  }
  return json::Value{{"kind", "after"}, {"date", policy.date.timeIntervalSinceReferenceDate()},
                     {"dateText", policy.date.description()}};
}

json::Value toJSON(const AnyEntry& entry) {
  json::Value value = json::Value::object();
  value["date"] = entry.date.timeIntervalSinceReferenceDate();
  value["dateText"] = entry.date.description();
  value["relevance"] = entry.relevance ? toJSON(*entry.relevance) : json::Value(nullptr);
  value["entry"] = entry.json;
  return value;
}

json::Value toJSON(const AnyTimeline& timeline) {
  json::Value entries = json::Value::array();
  for (const auto& entry : timeline.entries) entries.push_back(toJSON(entry));
  return json::Value{{"entries", entries}, {"policy", toJSON(timeline.policy)}};
}

const char* roleName(MemberRole role) {
  switch (role) {
    case MemberRole::widget:
      return "widget";
    case MemberRole::liveActivity:
      return "liveActivity";
    case MemberRole::control:
      return "control";
  }
  return "widget";
}

WidgetConfiguration BundleMember(std::string typeName, MemberRole role, std::string kind) {
  WidgetConfiguration member;
  member.typeName = std::move(typeName);
  member.role = role;
  member.kind = std::move(kind);
  return member;
}

std::vector<const WidgetConfiguration*> WidgetBundle::membersOf(MemberRole role) const {
  std::vector<const WidgetConfiguration*> list;
  for (const auto& member : members) {
    // The pointers hold only while this bundle lives and its members vector is unchanged.
    if (member.role == role) list.push_back(&member);
  }
  return list;
}

const WidgetConfiguration* WidgetBundle::widget(std::string_view kind) const {
  for (const auto& member : members) {
    // The role is checked too, so a control sharing the kind string is passed over; of two widgets
    // with one kind, the earlier wins.
    if (member.role == MemberRole::widget && member.kind == kind) return &member;
  }
  return nullptr;
}

int widgetBundleMain(WidgetBundleFactory factory) {
  extension::ExtensionContext::current().provide<WidgetBundleRegistration>(std::move(factory));
  return 0;
}

// ---- WidgetCenter --------------------------------------------------------------------------------

WidgetCenter& WidgetCenter::shared() {
  // Allocated and never deleted, so code running during static destruction can still reach it.
  static WidgetCenter* center = new WidgetCenter();
  return *center;
}

void WidgetCenter::reloadTimelines(std::string ofKind) {
  std::lock_guard lock(mutex_);
  // fetch_add returns the old count, so the first request gets 1 and 0 stays free to mean never
  // reloaded.
  const auto generation = generation_.fetch_add(1) + 1;
  // Uses the kind before the next line moves it away, so these two lines must keep their order.
  kindGenerations_[ofKind] = generation;
  requests_.push_back({std::move(ofKind)});
}

void WidgetCenter::reloadAllTimelines() {
  std::lock_guard lock(mutex_);
  allGeneration_ = generation_.fetch_add(1) + 1;
  requests_.push_back({std::nullopt});
}

std::vector<WidgetCenter::ReloadRequest> WidgetCenter::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Empties the log alone. The generations stay, so reloads already asked for still take effect.
void WidgetCenter::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

std::uint64_t WidgetCenter::reloadGeneration(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  auto it = kindGenerations_.find(kind);
  const std::uint64_t own = it == kindGenerations_.end() ? 0 : it->second;
  // The later request counts: a kind reloaded at 3 and everything at 5 gives 5; naming the kind
  // again at 6 gives 6.
  return std::max(own, allGeneration_);
}

// ---- WidgetService ---------------------------------------------------------------------------------

WidgetService::WidgetService(WidgetBundleFactory factory, WidgetCenter& center)
    : factory_(std::move(factory)), center_(center), lateCompletions_(std::make_shared<std::atomic<std::size_t>>(0)) {}

WidgetBundle WidgetService::bundle() const { return factory_(); }

Result<std::shared_ptr<AnyTimelineProvider>> WidgetService::providerFor(const std::string& kind) const {
  const auto evaluated = factory_();
  const auto* widget = evaluated.widget(kind);
  if (!widget) return Error{"no widget of this kind in the bundle", kind};
  // BundleMember leaves makeProvider empty, and calling an empty std::function throws, so this
  // case becomes an error result.
  if (!widget->makeProvider) return Error{"the widget has no timeline provider", kind};
  return widget->makeProvider();
}

Result<AnyEntry> WidgetService::placeholder(const std::string& kind, const TimelineProviderContext& context) const {
  auto provider = providerFor(kind);
  if (!provider) return provider.error();
  return provider.value()->placeholder(context);
}

Result<AnyEntry> WidgetService::snapshot(const std::string& kind, const TimelineProviderContext& context,
                                         TimeInterval timeout) const {
  auto provider = providerFor(kind);
  if (!provider) return provider.error();
  auto pending = std::make_shared<Pending<AnyEntry>>();
  provider.value()->getSnapshot(context, onceInto(pending, lateCompletions_));
  return await(pending, timeout, kind + " snapshot");
}

Result<AnyTimeline> WidgetService::timeline(const std::string& kind, const TimelineProviderContext& context,
                                            TimeInterval timeout) const {
  auto provider = providerFor(kind);
  if (!provider) return provider.error();
  auto pending = std::make_shared<Pending<AnyTimeline>>();
  provider.value()->getTimeline(context, onceInto(pending, lateCompletions_));
  return await(pending, timeout, kind + " timeline");
}

Result<AnyTimeline> WidgetService::currentTimeline(const std::string& kind, const TimelineProviderContext& context,
                                                   Date now, TimeInterval timeout) {
  // Each family of a kind has its own kept timeline; the context's preview flag and display size
  // play no part in the key.
  const auto key = std::make_pair(kind, static_cast<int>(context.family));
  const auto reloadedAt = center_.reloadGeneration(kind);
  auto it = kept_.find(key);
  if (it != kept_.end()) {
    const auto& policy = it->second.timeline.policy;
    // Reaching the date exactly counts as expired. The other two policies keep the timeline until
    // a reload.
    const bool expired = policy.kind == TimelineReloadPolicy::Kind::after && now >= policy.date;
    if (it->second.generation >= reloadedAt && !expired) return it->second.timeline;
  }
  // Read before asking the provider. If the counter is 4 here and a reload of this kind makes it 5
  // while the provider works, the result is stored under 4, and the next request finds 4 < 5 and
  // asks again. Reading it afterwards would hide that reload.
  const auto generation = center_.generation();
  auto fresh = timeline(kind, context, timeout);
  // A failure is not stored, so the next request without a valid kept timeline asks the provider
  // again.
  if (!fresh) return fresh.error();
  kept_[key] = Kept{fresh.value(), generation};
  return fresh;
}

}  // namespace platform::widgets

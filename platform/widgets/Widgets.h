// The widget service: widget configurations and bundles, timeline providers, entries, relevance,
// reload policies, the widget centre, and the host's side that asks providers for timelines.
//
// Stands in for the platform's widget service. An extension describes each widget with a
// `WidgetConfiguration` (`StaticConfiguration(kind, makeProvider, content)` followed by the gallery
// name, the description and the supported families) and lists them, with its live activities and
// controls, in a `WidgetBundle`. Its principal hands a bundle factory to the service with
// `widgetBundleMain`, which registers it with the running extension main (platform/extension);
// the service evaluates the factory anew for every request, as the platform rebuilds bundles and
// providers, so no provider outlives one evaluation.
//
// Families and their point sizes, fixed here for every host (a 6.1-inch phone's metrics):
//   systemSmall           170 x 170
//   systemMedium          364 x 170
//   accessoryCircular      76 x  76
//   accessoryRectangular  172 x  76
//   accessoryInline       257 x  26
// The inline family draws one line: the view's first text and first image only, in the system
// font, everything else left out (the view layer's `WidgetContainer` applies the rule).
//
// Timeline providers answer three requests: a placeholder (synchronous), a snapshot and a
// timeline (through a completion, on any thread, possibly later). The service calls each
// completion's work once: a second call is ignored and counted (`WidgetService::lateCompletions`).
// Entries carry a date and optional relevance (score and duration); a timeline carries a reload
// policy (after a date, at the end of its entries, or never). `WidgetCenter::shared()` records
// `reloadTimelines(ofKind:)` and `reloadAllTimelines()`; a `WidgetService` drops the timelines it
// keeps for the kinds named and asks their providers again on the next request.
//
// Entry types are the extension's own. The service sees them through `AnyEntry`: the date, the
// relevance, the entry itself and its JSON (from `entryJSON(const Entry&)`, found by argument-
// dependent lookup beside the entry type) for hosts that print timelines. An entry type without a
// `relevance` member has none (the service's default applies).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/base/Result.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetEnvironment.h"

namespace platform::widgets {

using ui::PlatformRelease;
using ui::WidgetFamily;
using ui::WidgetRenderingMode;

// ---- Families ---------------------------------------------------------------------------------

// The point size of a family (table above).
ui::Size familySize(WidgetFamily family);
// The family `ui::familyName` names ("systemSmall", ...); absent for any other text.
std::optional<WidgetFamily> familyFromName(std::string_view name);
// The five families in declaration order.
const std::vector<WidgetFamily>& allFamilies();

// ---- Entries, timelines, contexts ---------------------------------------------------------------

// How relevant an entry is for the system's widget stacks: a score and how long it holds (seconds).
struct TimelineEntryRelevance {
  double score = 0;
  TimeInterval duration = 0;
  bool operator==(const TimelineEntryRelevance&) const = default;
};

struct TimelineReloadPolicy {
  enum class Kind { atEnd, after, never };
  Kind kind = Kind::atEnd;
  Date date;  // for `after`

  static TimelineReloadPolicy atEnd() { return {Kind::atEnd, Date()}; }
  static TimelineReloadPolicy after(Date date) { return {Kind::after, date}; }
  static TimelineReloadPolicy never() { return {Kind::never, Date()}; }
  bool operator==(const TimelineReloadPolicy&) const = default;
};

template <class Entry>
struct Timeline {
  std::vector<Entry> entries;
  TimelineReloadPolicy policy;
};

// What a provider is told about a request.
struct TimelineProviderContext {
  WidgetFamily family = WidgetFamily::systemSmall;
  bool isPreview = false;  // the widget gallery
  ui::Size displaySize;
};

// An entry as the service sees it.
struct AnyEntry {
  Date date;
  std::optional<TimelineEntryRelevance> relevance;
  std::shared_ptr<const void> value;  // the provider's entry
  std::type_index type = typeid(void);
  json::Value json;

  template <class Entry>
  const Entry& as() const {
    if (type != std::type_index(typeid(Entry))) throw std::logic_error("widget entry of another type");
    return *static_cast<const Entry*>(value.get());
  }
};

struct AnyTimeline {
  std::vector<AnyEntry> entries;
  TimelineReloadPolicy policy;
};

json::Value toJSON(const TimelineEntryRelevance& relevance);
json::Value toJSON(const TimelineReloadPolicy& policy);
json::Value toJSON(const AnyEntry& entry);
json::Value toJSON(const AnyTimeline& timeline);

template <class Entry>
AnyEntry eraseEntry(Entry entry) {
  AnyEntry any;
  any.date = entry.date;
  if constexpr (requires { entry.relevance; }) any.relevance = entry.relevance;
  any.json = entryJSON(entry);
  any.type = typeid(Entry);
  any.value = std::make_shared<const Entry>(std::move(entry));
  return any;
}

// A provider behind the service's erased interface.
class AnyTimelineProvider {
 public:
  virtual ~AnyTimelineProvider() = default;
  virtual AnyEntry placeholder(const TimelineProviderContext& context) = 0;
  virtual void getSnapshot(const TimelineProviderContext& context, std::function<void(AnyEntry)> completion) = 0;
  virtual void getTimeline(const TimelineProviderContext& context, std::function<void(AnyTimeline)> completion) = 0;
};

// Wraps a provider value with `Entry` type and the three operations
// `placeholder(ctx)`, `getSnapshot(ctx, completion)` and `getTimeline(ctx, completion)`.
template <class Provider>
class TimelineProviderAdapter final : public AnyTimelineProvider {
 public:
  using Entry = typename Provider::Entry;
  explicit TimelineProviderAdapter(Provider provider) : provider_(std::move(provider)) {}
  AnyEntry placeholder(const TimelineProviderContext& context) override {
    return eraseEntry<Entry>(provider_.placeholder(context));
  }
  void getSnapshot(const TimelineProviderContext& context, std::function<void(AnyEntry)> completion) override {
    provider_.getSnapshot(context, [completion](Entry entry) { completion(eraseEntry<Entry>(std::move(entry))); });
  }
  void getTimeline(const TimelineProviderContext& context, std::function<void(AnyTimeline)> completion) override {
    provider_.getTimeline(context, [completion](Timeline<Entry> timeline) {
      AnyTimeline any{{}, timeline.policy};
      for (auto& entry : timeline.entries) any.entries.push_back(eraseEntry<Entry>(std::move(entry)));
      completion(std::move(any));
    });
  }
  Provider& provider() { return provider_; }

 private:
  Provider provider_;
};

// ---- Configurations and bundles -----------------------------------------------------------------

// A gallery text: the text itself, or a key the service resolves against the extension's default
// table.
struct LocalizedText {
  enum class Kind { text, key };
  Kind kind = Kind::text;
  std::string value;
  static LocalizedText text(std::string value) { return {Kind::text, std::move(value)}; }
  static LocalizedText key(std::string key) { return {Kind::key, std::move(key)}; }
  bool operator==(const LocalizedText&) const = default;
};

// What a bundle member is.
enum class MemberRole { widget, liveActivity, control };
const char* roleName(MemberRole role);

// One member of a bundle. Widgets carry their kind, gallery texts, families, provider and content;
// live activities and controls carry their kind (a live activity has none) and whatever their own
// service attaches (`attach<Kind>`, with a tag type like the registration kinds of
// platform/extension: `struct ActivityAttachment { using Value = ...; static constexpr
// std::string_view name = "activity"; }`).
struct WidgetConfiguration {
  std::string typeName;  // "SleepSummaryWidget": how hosts list it
  MemberRole role = MemberRole::widget;
  std::string kind;
  LocalizedText displayName;
  LocalizedText description;
  std::vector<WidgetFamily> families;
  std::function<std::shared_ptr<AnyTimelineProvider>()> makeProvider;
  std::function<ui::View(const AnyEntry&)> content;
  bool placeholderMember = false;  // stands for a member whose service has not been built yet

  WidgetConfiguration configurationDisplayName(LocalizedText text) && {
    displayName = std::move(text);
    return std::move(*this);
  }
  WidgetConfiguration configurationDescription(LocalizedText text) && {
    description = std::move(text);
    return std::move(*this);
  }
  WidgetConfiguration supportedFamilies(std::vector<WidgetFamily> list) && {
    families = std::move(list);
    return std::move(*this);
  }
  WidgetConfiguration named(std::string name) && {
    typeName = std::move(name);
    return std::move(*this);
  }

  template <class Kind>
  void attach(typename Kind::Value value) {
    attachments_.insert_or_assign(std::string(Kind::name),
                                  Attachment{typeid(typename Kind::Value),
                                             std::make_shared<const typename Kind::Value>(std::move(value))});
  }
  template <class Kind>
  const typename Kind::Value* attachment() const {
    auto it = attachments_.find(std::string(Kind::name));
    if (it == attachments_.end() || it->second.type != std::type_index(typeid(typename Kind::Value))) return nullptr;
    return static_cast<const typename Kind::Value*>(it->second.value.get());
  }

 private:
  struct Attachment {
    std::type_index type;
    std::shared_ptr<const void> value;
  };
  std::map<std::string, Attachment> attachments_;
};

// A widget of `kind` whose provider `makeProvider()` builds for each evaluation and whose view
// `content(entry)` draws an entry.
template <class Provider, class MakeProvider, class Content>
WidgetConfiguration StaticConfiguration(std::string kind, MakeProvider makeProvider, Content content) {
  using Entry = typename Provider::Entry;
  WidgetConfiguration configuration;
  configuration.kind = std::move(kind);
  configuration.makeProvider = [makeProvider]() -> std::shared_ptr<AnyTimelineProvider> {
    return std::make_shared<TimelineProviderAdapter<Provider>>(makeProvider());
  };
  configuration.content = [content](const AnyEntry& entry) -> ui::View { return content(entry.as<Entry>()); };
  return configuration;
}

// A member whose own service (live activities, controls) supplies the behaviour.
WidgetConfiguration BundleMember(std::string typeName, MemberRole role, std::string kind = {});

struct WidgetBundle {
  std::string name;
  std::vector<WidgetConfiguration> members;

  // The members of a role, in bundle order.
  std::vector<const WidgetConfiguration*> membersOf(MemberRole role) const;
  // The widget of `kind`, if any.
  const WidgetConfiguration* widget(std::string_view kind) const;
};

using WidgetBundleFactory = std::function<WidgetBundle()>;

// The registration kind of platform/extension for widget bundles.
struct WidgetBundleRegistration {
  using Value = WidgetBundleFactory;
  static constexpr std::string_view name = "widget-bundle";
};

// The widget-bundle main: registers `factory` with the running extension main; returns 0.
int widgetBundleMain(WidgetBundleFactory factory);

// ---- The widget centre --------------------------------------------------------------------------

// What the host application (or the extension) asks of the service. Thread-safe.
class WidgetCenter {
 public:
  static WidgetCenter& shared();

  struct ReloadRequest {
    std::optional<std::string> kind;  // absent: every kind
    bool operator==(const ReloadRequest&) const = default;
  };

  void reloadTimelines(std::string ofKind);
  void reloadAllTimelines();
  // The requests in the order made.
  std::vector<ReloadRequest> requests() const;
  void clearRequests();
  // Moves with every request: hosts compare it to know what to drop.
  std::uint64_t generation() const { return generation_.load(); }
  // The generation at which `kind` was last asked to reload (0: never).
  std::uint64_t reloadGeneration(const std::string& kind) const;

 private:
  mutable std::mutex mutex_;
  std::vector<ReloadRequest> requests_;
  std::map<std::string, std::uint64_t> kindGenerations_;
  std::uint64_t allGeneration_ = 0;
  std::atomic<std::uint64_t> generation_{0};
};

// ---- The host's side ----------------------------------------------------------------------------

// Drives a registered bundle as the system does: evaluates it, asks providers, waits for their
// completions (up to a time-out), and keeps each kind's timeline until it is reloaded or its
// policy's date passes.
class WidgetService {
 public:
  explicit WidgetService(WidgetBundleFactory factory, WidgetCenter& center = WidgetCenter::shared());

  // The bundle as evaluated now.
  WidgetBundle bundle() const;

  Result<AnyEntry> placeholder(const std::string& kind, const TimelineProviderContext& context) const;
  // Waits up to `timeout` seconds of real time for the completion; an error after that.
  Result<AnyEntry> snapshot(const std::string& kind, const TimelineProviderContext& context,
                            TimeInterval timeout = 30) const;
  Result<AnyTimeline> timeline(const std::string& kind, const TimelineProviderContext& context,
                               TimeInterval timeout = 30) const;

  // The timeline the system shows for `kind` in the context's family at `now`: the kept one, or
  // a new one when none is kept, the kind was reloaded since, or its `after` date has passed.
  Result<AnyTimeline> currentTimeline(const std::string& kind, const TimelineProviderContext& context, Date now,
                                      TimeInterval timeout = 30);

  // Completions called more than once (ignored), over this service's life.
  std::size_t lateCompletions() const { return lateCompletions_->load(); }

 private:
  struct Kept {
    AnyTimeline timeline;
    std::uint64_t generation = 0;
  };
  Result<std::shared_ptr<AnyTimelineProvider>> providerFor(const std::string& kind) const;

  WidgetBundleFactory factory_;
  WidgetCenter& center_;
  std::shared_ptr<std::atomic<std::size_t>> lateCompletions_;
  std::map<std::pair<std::string, int>, Kept> kept_;
};

}  // namespace platform::widgets

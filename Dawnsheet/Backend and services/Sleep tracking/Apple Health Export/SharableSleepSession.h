// What a session offers for the export to the health store: its time zone, the in-bed run, the
// stage runs and whether its stages came from the store's own analysis; how the host's session
// record offers it; and the filter that leaves out sessions of the store's own analysis.
//
// A session type adopts the interface with five free functions found next to it
// (`timeZoneName`, `inBedInterval`, `inBedIntervalBeforeEdit`, `stageIntervals`,
// `usedAppleHealthNativeSleepAnalysis`). `AnySharableSleepSession` holds a value of any adopting
// type behind the interface, so one list can mix session types; the filter takes lists of either.
#pragma once

#include <concepts>
#include <memory>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Dawnsheet/Backend and services/Sleep tracking/Apple Health Export/SleepStageInterval.h"
#include "Dawnsheet/WatchApp Shared/Model/UniversalSleepSession.h"

namespace dawnsheet {

template <typename S>
concept SharableSleepSession = requires(const S& session) {
  { timeZoneName(session) } -> std::convertible_to<std::string>;
  { inBedInterval(session) } -> std::convertible_to<SleepStageInterval>;
  { inBedIntervalBeforeEdit(session) } -> std::convertible_to<SleepStageInterval>;
  { stageIntervals(session) } -> std::convertible_to<std::vector<SleepStageInterval>>;
  { usedAppleHealthNativeSleepAnalysis(session) } -> std::convertible_to<bool>;
};

// The runs of `points` for `session`: its time zone on every run, the last run closed at the end
// of its in-bed run.
template <SharableSleepSession S, std::ranges::input_range Points>
  requires SharableSleepStageDataPoint<std::ranges::range_value_t<Points>>
std::vector<SleepStageInterval> stageIntervals(const S& session, const Points& points) {
  return stageIntervalsFrom(points, timeZoneName(session), inBedInterval(session).end);
}

// ---- The host's session record ---------------------------------------------------------------

// The identifier of the session's time zone.
std::string timeZoneName(const UniversalSleepSession& session);
// Start to end, in bed (0), in the session's zone.
SleepStageInterval inBedInterval(const UniversalSleepSession& session);
// The bounds are not kept from before an edit, so this is `inBedInterval` as well.
SleepStageInterval inBedIntervalBeforeEdit(const UniversalSleepSession& session);
// The runs of the stage entries taken in time order (entries of one instant keep their order).
std::vector<SleepStageInterval> stageIntervals(const UniversalSleepSession& session);
bool usedAppleHealthNativeSleepAnalysis(const UniversalSleepSession& session);

static_assert(SharableSleepStageDataPoint<UniversalSleepSession::SleepStageEntry>);
static_assert(SharableSleepSession<UniversalSleepSession>);

// ---- A session of any adopting type ------------------------------------------------------------

namespace detail {
// Unqualified calls, so that a session type's own functions are found beside it.
template <typename S>
struct SharableCalls {
  static std::string zone(const S& s) { return timeZoneName(s); }
  static SleepStageInterval inBed(const S& s) { return inBedInterval(s); }
  static SleepStageInterval inBedBeforeEdit(const S& s) { return inBedIntervalBeforeEdit(s); }
  static std::vector<SleepStageInterval> runs(const S& s) { return stageIntervals(s); }
  static bool native(const S& s) { return usedAppleHealthNativeSleepAnalysis(s); }
};
}  // namespace detail

class AnySharableSleepSession {
 public:
  template <typename S>
    requires(!std::same_as<std::remove_cvref_t<S>, AnySharableSleepSession> &&
             SharableSleepSession<std::remove_cvref_t<S>>)
  AnySharableSleepSession(S&& session)  // NOLINT: stands for the interface, as a boxed value does
      : box_(std::make_shared<const Model<std::remove_cvref_t<S>>>(std::forward<S>(session))) {}

  friend std::string timeZoneName(const AnySharableSleepSession& session) { return session.box_->timeZoneName(); }
  friend SleepStageInterval inBedInterval(const AnySharableSleepSession& session) {
    return session.box_->inBedInterval();
  }
  friend SleepStageInterval inBedIntervalBeforeEdit(const AnySharableSleepSession& session) {
    return session.box_->inBedIntervalBeforeEdit();
  }
  friend std::vector<SleepStageInterval> stageIntervals(const AnySharableSleepSession& session) {
    return session.box_->stageIntervals();
  }
  friend bool usedAppleHealthNativeSleepAnalysis(const AnySharableSleepSession& session) {
    return session.box_->usedAppleHealthNativeSleepAnalysis();
  }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual std::string timeZoneName() const = 0;
    virtual SleepStageInterval inBedInterval() const = 0;
    virtual SleepStageInterval inBedIntervalBeforeEdit() const = 0;
    virtual std::vector<SleepStageInterval> stageIntervals() const = 0;
    virtual bool usedAppleHealthNativeSleepAnalysis() const = 0;
  };
  template <typename S>
  struct Model final : Concept {
    explicit Model(S value) : session(std::move(value)) {}
    std::string timeZoneName() const override { return detail::SharableCalls<S>::zone(session); }
    SleepStageInterval inBedInterval() const override { return detail::SharableCalls<S>::inBed(session); }
    SleepStageInterval inBedIntervalBeforeEdit() const override {
      return detail::SharableCalls<S>::inBedBeforeEdit(session);
    }
    std::vector<SleepStageInterval> stageIntervals() const override { return detail::SharableCalls<S>::runs(session); }
    bool usedAppleHealthNativeSleepAnalysis() const override { return detail::SharableCalls<S>::native(session); }
    S session;
  };
  std::shared_ptr<const Concept> box_;
};

static_assert(SharableSleepSession<AnySharableSleepSession>);

// The sessions whose stages did not come from the health store's own analysis, in order.
template <std::ranges::input_range Sessions>
  requires SharableSleepSession<std::ranges::range_value_t<Sessions>>
std::vector<std::ranges::range_value_t<Sessions>> removingNativeAnalysisBasedSessions(const Sessions& sessions) {
  std::vector<std::ranges::range_value_t<Sessions>> kept;
  for (const auto& session : sessions) {
    if (!usedAppleHealthNativeSleepAnalysis(session)) kept.push_back(session);
  }
  return kept;
}

}  // namespace dawnsheet

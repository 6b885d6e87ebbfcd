/*
 * Finds the running activity and changes the sleep-aid part of its state. Both updates follow one
 * path: look up the activity, work out time and locale on the calling thread, then post a function
 * that builds the next state from the current one. With no running activity they return without
 * posting.
 */
#include "Glanceboard/Live Activity/Utils/LiveActivityUtil.h"

#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Now Playable/SleepAidAssetPlaybackManager.h"
#include "platform/dispatch/Dispatch.h"

namespace glanceboard::LiveActivityUtil {

using ContentState = SleepTrackingAttributes::ContentState;

namespace {

// A missing original length or elapsed time counts as 0. A 300 s track at 120 s leaves 180; at 400
// s it leaves 0, not -100.
double remaining(const ContentState& state, std::optional<double> elapsed) {
  const double left = state.originalSleepAidTrackDuration.value_or(0) - elapsed.value_or(0);
  // A NaN or infinite difference becomes 0, so no such value reaches the coded state.
  return std::isfinite(left) ? std::max(0.0, left) : 0.0;
}

// Posts the change to the main queue, applied there by compare and set.
void post(SleepTrackingActivity activity, std::function<ContentState(const ContentState&)> change) {
  platform::dispatch::DispatchQueue::main()->async([activity = std::move(activity), change = std::move(change)] {
    (void)activity.modify(change);
  });
}

}  // namespace

std::optional<SleepTrackingActivity> getLiveActivity() {
  for (auto& activity : SleepTrackingActivity::activities()) {
    auto snapshot = activity.snapshot();
    // A stale activity is still on show and can take updates, so it counts as running.
    if (snapshot && (snapshot->state == platform::activities::ActivityState::active ||
                     snapshot->state == platform::activities::ActivityState::stale)) {
      return activity;
    }
  }
  return std::nullopt;
}

std::optional<ContentState> getCurrentStateData() {
  auto activity = getLiveActivity();
  if (!activity) return std::nullopt;
  return activity->state();
}

ContentState applySleepAidTap(ContentState state, bool isSleepAidPlaying, std::optional<double> elapsedTime, Date now,
                              const std::string& locale) {
  state.isSleepAidPlaying = isSleepAidPlaying;
  state.sleepAidTrackDuration = remaining(state, elapsedTime);
  // On pause the old start stays, because pauseTime() freezes the countdown there.
  if (isSleepAidPlaying) state.sleepAidStartTime = now;
  state.locale = locale;
  state.currentDate = now;
  return state;
}

void updateLiveActivity(bool isSleepAidPlaying, std::optional<double> elipsedTime) {
  auto activity = getLiveActivity();
  // The state is read here only to see that there is one; the change itself works on the state
  // modify passes in.
  if (!activity || !activity->state()) return;
  const Date now = platform::currentClock().now();
  const std::string locale = currentEnvironment().locale;
  post(std::move(*activity), [=](const ContentState& current) {
    return applySleepAidTap(current, isSleepAidPlaying, elipsedTime, now, locale);
  });
}

void updateLiveActivity(const ContentState& given) {
  auto activity = getLiveActivity();
  if (!activity) return;
  auto player = SleepAidAssetPlaybackManager::shared().player();
  // Without a player nothing counts as played, so the full original length is left.
  const double elapsed = player ? player->currentTime() : 0;
  const Date now = platform::currentClock().now();
  post(std::move(*activity), [=](const ContentState& current) {
    // Starting from the current state keeps the alarm fields, locale and current date, whatever
    // `given` holds for them.
    ContentState next = current;
    next.isSleepAidPlaying = given.isSleepAidPlaying;
    next.sleepAidTitle = given.sleepAidTitle;
    next.sleepAidHasPlayback = given.sleepAidHasPlayback;
    next.isTrackExternal = given.isTrackExternal;
    next.originalSleepAidTrackDuration = given.originalSleepAidTrackDuration;
    next.sleepAidTrackDuration = remaining(given, elapsed);
    // Start and remaining time must move together: at 120 s of a playing 300 s track, 180 s are
    // left from now, so the countdown ends at now plus 180.
    next.sleepAidStartTime = given.isSleepAidPlaying ? std::optional<Date>(now) : given.sleepAidStartTime;
    return next;
  });
}

}  // namespace glanceboard::LiveActivityUtil

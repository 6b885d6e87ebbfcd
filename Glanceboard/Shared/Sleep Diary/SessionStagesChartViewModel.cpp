/*
 * Turns a session's stage points into merged runs and a rule that places each stage by its rank,
 * and keeps both as the state the drawing methods read. createContent does the work in steps:
 * filter the points, build runs between neighbours and at both ends, merge equal neighbours, then
 * rank the stages that remain. The rule holds its own copy of that ranking, so replacing the runs
 * through setStages does not update it. The setters for runs and interval notify observers before
 * they assign.
 */
#include "Glanceboard/Shared/Sleep Diary/SessionStagesChartViewModel.h"

#include <algorithm>
#include <set>

#include "Glanceboard/Shared/Foundation Types/Identifiers.h"
#include "TovrelKit/Kit.h"

namespace glanceboard {

tovrel::KitColor sleepStageColor(SleepStage stage) {
  // A stage for which the kit returns no colour gets a default-constructed KitColor.
  return tovrel::Kit::uiColor(colorTokenIndex(stage)).value_or(tovrel::KitColor());
}

tovrel::KitColor SessionStagesChartViewModel::emptyStageColor(bool isForEditingView) {
  return isForEditingView ? tovrel::KitColor::fixed(Rgba::white(0.5)) : tovrel::KitColor::fixed(Rgba::clear());
}

SessionStagesChartViewModel::SessionStagesChartViewModel(DateInterval sessionInterval, TimeZoneIdentifier timeZone,
                                                         std::vector<StageModel> stages, bool usesDarkPalette,
                                                         bool isForEditingView, double vSpacingBetweenShapes,
                                                         bool shouldDisplayHorizontalLines, RelativeY relativeYForStage)
    : sessionInterval_(sessionInterval),
      stages_(std::move(stages)),
      timeZone_(std::move(timeZone)),
      vSpacingBetweenShapes_(vSpacingBetweenShapes),
      relativeYFor_(std::move(relativeYForStage)),
      usesDarkPalette_(usesDarkPalette),
      isForEditingView_(isForEditingView),
      shouldDrawHorizontalLines_(shouldDisplayHorizontalLines) {
  // Calling an empty std::function throws, so a missing rule is replaced by one that returns 0.
  if (!relativeYFor_) relativeYFor_ = [](const StageModel&) { return 0.0; };
}

namespace {

SessionStagesChartViewModel::Content contentOf(const WidgetSleepSession& session, bool isForEditingView) {
  return SessionStagesChartViewModel::createContent(session, isForEditingView);
}

}  // namespace

// The delegated constructor takes the interval from one createContent call, and the body fills in
// runs and rule from a second. Run ids are made afresh in each call, and only those of the second
// are kept. The members are set directly, as no observer can be registered yet.
SessionStagesChartViewModel::SessionStagesChartViewModel(const WidgetSleepSession& session, bool usesDarkPalette,
                                                         bool isForEditingView, double vSpacingBetweenShapes,
                                                         bool shouldDisplayHorizontalLines)
    : SessionStagesChartViewModel(contentOf(session, isForEditingView).sessionInterval, session.timezone, {},
                                  usesDarkPalette, isForEditingView, vSpacingBetweenShapes,
                                  shouldDisplayHorizontalLines, nullptr) {
  Content content = contentOf(session, isForEditingView);
  stages_ = std::move(content.stages);
  relativeYFor_ = std::move(content.relativeYFor);
}

SessionStagesChartViewModel::Content SessionStagesChartViewModel::createContent(const WidgetSleepSession& session,
                                                                                bool isForEditingView) {
  return createContent(session.startDate, session.endDate, session.sleepStageDataPoints, session.timezone,
                       isForEditingView);
}

SessionStagesChartViewModel::Content SessionStagesChartViewModel::createContent(
    Date startTime, Date endTime, const std::vector<CodableSleepStageDataPoint>& points,
    const TimeZoneIdentifier& timezone, bool isForEditingView) {
  Content content;
  content.timeZone = timezone;
  // Set before the early returns, so content without runs still carries a callable rule.
  content.relativeYFor = [](const StageModel&) { return 0.0; };
  // A reversed session has no diagram (the platform would refuse the interval).
  const auto session = DateInterval::between(startTime, endTime);
  if (!session) {
    content.sessionInterval = DateInterval{startTime, 0};
    return content;
  }
  content.sessionInterval = *session;
  // At least one second, so a session of zero length does not divide by zero; a session of half a
  // second would have shares adding up to 0.5.
  const double total = std::max(session->duration, 1.0);

  struct Selected {
    SleepStage stage;
    Date moment;
  };
  std::vector<Selected> selected;
  const double deviation = Constants::allowedDeviationInSeconds;
  for (const auto& point : points) {
    const Date moment = point.actualTimeStamp();
    // A point 0.05 s before the start still counts. The points keep their given order; nothing
    // here sorts them.
    if (moment >= startTime - deviation && moment <= endTime + deviation) selected.push_back({point.stage, moment});
  }
  if (selected.empty()) return content;

  std::vector<StageModel> runs;
  // Only in the editing view does a gap become an unreal run in the empty colour; otherwise it is
  // an ordinary awake run that counts as a real stage.
  auto makeRun = [&](Date from, Date to, SleepStage stage, bool isGap) {
    StageModel run;
    run.interval = DateInterval{from, to - from};
    run.stage = stage;
    const bool editingGap = isGap && isForEditingView;
    run.color = editingGap ? emptyStageColor(true) : sleepStageColor(stage);
    run.isRealStage = !editingGap;
    run.relativeDuration = run.interval.duration / total;
    run.id = makeUUIDString();
    runs.push_back(std::move(run));
  };

  // The stretch before the first point is an awake gap.
  if (startTime < selected.front().moment) makeRun(startTime, selected.front().moment, SleepStage::awake, true);
  // Each span takes the stage of the point that starts it.
  for (std::size_t i = 1; i < selected.size(); ++i) {
    const Selected& previous = selected[i - 1];
    const Selected& current = selected[i];
    // Equal stages may share a moment, which gives a run of zero length. Different stages at one
    // moment give no run, so the later point's stage starts there. A pair that goes back in time
    // gives none in either case.
    if (previous.stage == current.stage && !(previous.moment > current.moment)) {
      makeRun(previous.moment, current.moment, previous.stage, false);
    } else if (previous.moment < current.moment) {
      makeRun(previous.moment, current.moment, previous.stage, false);
    }
  }
  // The stretch after the last point belongs to the last point, so a one-point night keeps it.
  if (selected.back().moment < endTime) makeRun(selected.back().moment, endTime, selected.back().stage, false);

  // Merging runs of one stage that follow each other.
  std::vector<StageModel> merged;
  for (std::size_t i = 0; i < runs.size();) {
    std::size_t j = i + 1;
    Date end = runs[i].interval.end();
    // Comparing isRealStage keeps an editing gap apart from a real awake run beside it. The check
    // on the end stops the merge before it could produce an interval that ends at or before its
    // start.
    while (j < runs.size() && runs[j].stage == runs[i].stage && runs[j].isRealStage == runs[i].isRealStage &&
           runs[j].interval.end() > runs[i].interval.start) {
      end = runs[j].interval.end();
      ++j;
    }
    if (j == i + 1) {
      merged.push_back(runs[i]);
    } else {
      // Runs of 0–30 and 30–70 minutes become one of 0–70, with a share of 0.25 in a session of
      // 280 minutes. The merged run gets a new id, while a run left alone keeps its own.
      StageModel run = runs[i];
      run.interval = DateInterval{runs[i].interval.start, std::max(0.0, end - runs[i].interval.start)};
      // A merged gap keeps the empty-stage colour.
      run.color = run.isRealStage ? sleepStageColor(run.stage) : emptyStageColor(isForEditingView);
      run.relativeDuration = run.interval.duration / total;
      run.id = makeUUIDString();
      merged.push_back(std::move(run));
    }
    i = j;
  }

  // The set drops duplicates and sorts by stage value; editing gaps take no rank.
  std::set<SleepStage> realStages;
  for (const auto& run : merged) {
    if (run.isRealStage) realStages.insert(run.stage);
  }
  if (!realStages.empty()) {
    const std::vector<SleepStage> order(realStages.begin(), realStages.end());
    // The order is copied into the closure because the rule outlives this call. Three stages get
    // 1/3, 2/3 and 1, and the drawing places 1 in the top row. A stage outside the order also gets
    // 1.
    content.relativeYFor = [order](const StageModel& run) {
      if (!run.isRealStage) return 0.65;
      const auto at = std::find(order.begin(), order.end(), run.stage);
      if (at == order.end()) return 1.0;
      return static_cast<double>(at - order.begin() + 1) / static_cast<double>(order.size());
    };
  }
  content.stages = std::move(merged);
  return content;
}

// Observers run synchronously in the order they registered and still read the old values. None may
// call onWillChange from inside the call, since growing the vector would invalidate this loop's
// iterators.
void SessionStagesChartViewModel::willChange() {
  for (const auto& observer : observers_) observer();
}

void SessionStagesChartViewModel::setSessionInterval(DateInterval interval) {
  willChange();
  sessionInterval_ = interval;
}

void SessionStagesChartViewModel::setStages(std::vector<StageModel> stages) {
  willChange();
  stages_ = std::move(stages);
}

// Gaps count here too, under the stage they carry, and the size of the result sets the number of
// rows in the drawing.
std::vector<SleepStage> SessionStagesChartViewModel::uniqueSortedStages() const {
  std::set<SleepStage> unique;
  for (const auto& run : stages_) unique.insert(run.stage);
  return {unique.begin(), unique.end()};
}

}  // namespace glanceboard

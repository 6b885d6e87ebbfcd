// The start-sleep widget: the current preset before a night, its countdown during one, or an
// invitation to create a preset.
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Widgets/StartSleep/ProgressViewStyles.h"
#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "Glanceboard/Widgets/WidgetViews.h"

namespace glanceboard {

namespace ui = platform::ui;
using namespace views;

namespace {

// The paused icon is tested first so that it wins over the alarm icons, but only during a night: a
// paused flag outside one is ignored. Any hasAlarm other than true ends at the no-alarm icon.
std::string iconName(const AlarmPresetEntry& entry, bool inProgress) {
  if (entry.isSleepTrackingPaused && inProgress) return "paused_icon";
  // Type 0 gives the alarm icon and every other type the duration icon, so a new alarm type would
  // show as a duration preset.
  if (entry.hasAlarm == true) return entry.alarmType == 0 ? "alarm_icon" : "duration_preset_icon";
  return "no_alarm_icon";
}

// The result brings its own leading comma and space, so callers append it straight to a sentence.
// A missing or empty title gives an empty string, which leaves the sentence as it was.
std::string presetPart(const AlarmPresetEntry& entry) {
  if (!entry.alarmTitle || entry.alarmTitle->empty()) return "";
  return ", " + text("widget.startSleep.withPreset") + " " + *entry.alarmTitle;
}

}  // namespace

// The spoken label of both families. "No alarm set" is a sentence of its own.
std::string startSleepSpokenLabel(const AlarmPresetEntry& entry) {
  // The states are ruled out in order: paused night, running night, then no night. Each returns
  // early, so the alarm details further down are spoken only before a night starts. A paused night
  // names neither preset nor alarm.
  const bool inProgress = entry.isSleepTrackingInProgress();
  if (inProgress && entry.isSleepTrackingPaused) return text("widget.startSleep.sleepTrackingPaused");
  if (inProgress) {
    std::string label = text("widget.startSleep.sleepTrackingInProgress") + presetPart(entry);
    // During a night only an explicit false adds this sentence, while before a night anything but
    // true does.
    if (entry.hasAlarm == false) label += ". " + text("widget.startSleep.noAlarmSet");
    return label;
  }
  std::string label = text("widget.startSleep.startSleepTracking") + presetPart(entry);
  if (entry.hasAlarm != true) return label + ". " + text("widget.startSleep.noAlarmSet");
  const auto from = entry.alertFrom();
  const auto to = entry.alertTo();
  // A wake-up window needs type 0, smart wake-up and both of its ends. If one is absent, for
  // example smartWakeUp is false, control falls through to the single alarm time at the end. An
  // interval that cannot be formatted adds nothing after the introducing words.
  if (entry.alarmType == 0 && entry.smartWakeUp && from && to) {
    return label + ". " + text("widget.startSleep.alarmBetween") + " " + timeOnlyIntervalString(*from, *to).value_or("");
  }
  // A duration preset without a stored duration also falls through to the single alarm time.
  if (entry.alarmType == 1 && entry.alarmDuration) {
    return label + ". " + text("widget.startSleep.duration") + " " +
           formattedAsDurationWithFullHoursAndMinutes(*entry.alarmDuration).value_or("");
  }
  return label + ". " + text("widget.startSleep.alarmAt") + " " + entry.alarmTimeString();
}

namespace {

// The layout closure holds its own copy of the entry, so it does not depend on the caller's
// reference. It picks one of three faces: the invitation, the ring of a night, or an icon above a
// caption.
View circularView(const AlarmPresetEntry& entry) {
  return ui::GeometryReader([entry](const ui::GeometryProxy& proxy) -> View {
    if (entry.isEmpty()) {
      return View(ui::Image("icon_start_alarm"))
          .accessibilityLabel(text("widget.startSleep.createPreset"))
          .frame(proxy.size.width, proxy.size.height);
    }
    const bool inProgress = entry.isSleepTrackingInProgress();
    const auto interval = entry.timerInterval();
    const std::string spoken = startSleepSpokenLabel(entry);
    // A night without a timer interval has no ends to draw a ring between, so it gets the icon and
    // caption below instead.
    if (inProgress && interval) {
      // Only the running ring is given the interval's start and end. The paused one is built
      // without dates and so has nothing to advance by.
      View ring = entry.isSleepTrackingPaused ? ui::ProgressView(ui::ProgressStyle::circular)
                                              : ui::ProgressView(interval->start, interval->end(), false,
                                                                 ui::ProgressStyle::circular);
      // The stack speaks as one element: its children are ignored and the shared label replaces
      // them, so ring and icon are not read out separately.
      return ui::ZStack(ui::Alignment::center(),
                        {ring.environment<ui::ProgressViewStyleKey>(ProgressViewCirculatCustomStyle()),
                         View(ui::Image(iconName(entry, inProgress)).resizable()).frame(24, 24).accessibilityHidden()})
          .accessibilityElement(ui::AccessibilityChildBehavior::ignore)
          .accessibilityLabel(spoken)
          .frame(proxy.size.width, proxy.size.height);
    }
    const std::string caption = entry.hasAlarm == true ? entry.alarmTimeString() : text("widget.startSleep.startAlarm");
    // Icon, gap and caption have fixed heights, 32 + 4 + 12 = 48 points. A long caption shrinks
    // instead of growing the column, from 10 points down to 6 at the least.
    auto column = ui::VStack(ui::HorizontalAlignment::center, 0,
                             {View(ui::Image(iconName(entry, inProgress)).resizable()).scaledToFit().frame(32, 32).accessibilityHidden(),
                              ui::Spacer().frame(std::nullopt, 4),
                              View(shown(caption).font(ui::Font::system(10, ui::FontWeight::bold, ui::FontDesign::rounded)))
                                  .minimumScaleFactor(0.6)
                                  .frame(std::nullopt, 12)
                                  .accessibilityHidden()
                                  .padding(ui::Edges::horizontal(), 6)})
                      .accessibilityElement(ui::AccessibilityChildBehavior::ignore)
                      .accessibilityLabel(spoken);
    return ui::ZStack(ui::Alignment::center(), {View(ui::Color::gray().opacity(0)), column})
        .frame(proxy.size.width, proxy.size.height);
  });
}

// Three rows are common to all states with a preset: icon and title, a gap, and the wake-up time.
// The rows pushed after them depend on whether a night with an interval is running.
View rectangularView(const AlarmPresetEntry& entry) {
  return ui::GeometryReader([entry](const ui::GeometryProxy& proxy) -> View {
    if (entry.isEmpty()) {
      // Without the image trait the invitation is announced by its label alone.
      return View(ui::Image("icon_start_alarm_rectangular"))
          .accessibilityRemoveTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::image))
          .accessibilityLabel(text("widget.startSleep.createPreset"))
          .frame(proxy.size.width, proxy.size.height);
    }
    const bool inProgress = entry.isSleepTrackingInProgress();
    const auto interval = entry.timerInterval();
    std::string title;
    // Paused comes before the preset's title, so a paused night hides the title until tracking
    // resumes. The default title covers both a missing and an empty one.
    if (entry.isSleepTrackingPaused && inProgress) {
      title = text("liveActivity.sleepTracking.paused");
    } else if (entry.alarmTitle && !entry.alarmTitle->empty()) {
      title = *entry.alarmTitle;
    } else {
      title = text("liveActivity.sleepTracking.defaultTitle");
    }
    const auto font = ui::Font::system(18, ui::FontWeight::medium, ui::FontDesign::rounded);
    std::vector<View> rows{
        ui::HStack(ui::VerticalAlignment::center, 5,
                   {View(ui::Image(iconName(entry, inProgress)).resizable()).frame(18, 18).accessibilityHidden(),
                    View(shown(title).font(font)).lineLimit(1).minimumScaleFactor(0.6).accessibilityHidden()}),
        ui::Spacer().frame(std::nullopt, 3),
        View(shown(entry.alarmWakeUpTimeString()).font(font).foregroundColor(ui::Color::white().opacity(0.7)))
            .lineLimit(1)
            .minimumScaleFactor(0.55)
            .accessibilityHidden()};
    // Both bars are 4 points high, so pausing or resuming does not move the rows above: the tail
    // is 9 + 4 + 1 = 14 points either way.
    if (inProgress && interval) {
      rows.push_back(ui::Spacer().frame(std::nullopt, 9));
      if (entry.isSleepTrackingPaused) {
        rows.push_back(ui::RoundedRectangle(2, ui::CornerStyle::continuous).fill(ui::Color::white().opacity(0.32)).frame(std::nullopt, 4));
      } else {
        rows.push_back(ui::ProgressView(interval->start, interval->end(), false, ui::ProgressStyle::linear)
                           .environment<ui::ProgressViewStyleKey>(ProgressViewCustomStyle())
                           .frame(std::nullopt, 4)
                           .accessibilityHidden());
      }
      rows.push_back(ui::Spacer().frame(std::nullopt, 1));
    } else {
      // With no bar, a flexible spacer takes the height left over and keeps the text at the top.
      rows.push_back(ui::Spacer());
    }
    return ui::VStack(ui::HorizontalAlignment::leading, 0, rows)
        .frame(std::nullopt, proxy.size.height)
        .accessibilityElement(ui::AccessibilityChildBehavior::ignore)
        .accessibilityLabel(startSleepSpokenLabel(entry));
  });
}

}  // namespace

// The family is read from the environment when the view is evaluated, not when it is created. A
// family without a case gives an empty view with no widget background, so a new one needs a case
// here as well as in the widget's configuration.
View StartSleepWidgetView(const AlarmPresetEntry& entry) {
  return ui::EnvironmentReader([entry](const ui::EnvironmentValues& environment) -> View {
    switch (family(environment)) {
      case ui::WidgetFamily::accessoryCircular:
        return withWidgetBackground(circularView(entry));
      case ui::WidgetFamily::accessoryRectangular:
        return withWidgetBackground(rectangularView(entry));
      default:
        return ui::EmptyView();
    }
  });
}

}  // namespace glanceboard

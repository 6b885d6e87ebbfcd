/*
 * Builds the expanded and compact leading regions of the Dynamic Island from one sleep-tracking
 * context. Both ask sessionDidEnd first: an ended session swaps progress or timer for the wake-up
 * content or a stop image. While the session runs, hasAlarm chooses between a timer with an end
 * and an open one, and the spoken label follows the same choice.
 */
#include "Glanceboard/Live Activity/Dynamic Island/DynamicIslandViews.h"

#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "platform/ui/Fonts.h"

#include <algorithm>
#include <cmath>

namespace glanceboard {

namespace ui = platform::ui;
using ui::Text;

View DynamicIslandExpandedView::body() const {
  ui::Views content;
  if (sessionDidEnd(context)) {
    // The region has no top margin and the time's line is taller than its 40-point frame: the overhang goes
    // above the stack, so it would be cut by the island's top edge. Lower the stack by that overhang.
    const double lineHeight = ui::lineHeight(style::font(tovrel::Kit::Font::xxlLight));
    // Half of the excess height sticks out above the centred line, rounded up to a whole point: a
    // 47-point line gives (47 - 40) / 2 = 3.5, so 4. The max keeps a line shorter than 40 points
    // from producing negative padding.
    return ui::VStack(ui::HorizontalAlignment::center, 0,
                      {TimeToWakeUpView{context}.body(),
                       ActionButtonsView{context, true}.body().clipShape(
                           ui::RoundedRectangle(40, ui::CornerStyle::continuous))})
        .padding(ui::Edge::top, std::max(0.0, std::ceil((lineHeight - 40) / 2)));
  }
  content.push_back(SessionProgressView{context, true, presetTypeColor()}.body());
  // The buttons join the progress view just while tracking is paused; a running session shows
  // progress alone.
  if (context.state.isSleepTrackingPaused) {
    content.push_back(ui::Spacer(0).frame(std::nullopt, 6));
    content.push_back(
        ActionButtonsView{context, true}.body().clipShape(ui::RoundedRectangle(40, ui::CornerStyle::continuous)));
  }
  return ui::VStack(ui::HorizontalAlignment::center, std::nullopt, content);
}

// Reserves room for an hours-long reading, so the region keeps one width while the digits change.
// The font must match the one body() gives the timer.
double CompactLeadingView::maxWidth() { return textWidth("59:59:59", ui::Font::system(15, ui::FontWeight::medium)); }

std::string CompactLeadingView::accessibilityLabel() const {
  return context.state.remainingTimeToAlarmVOLabel() + " " +
         localizedString(context.attributes.hasAlarm ? "liveActivity.sleepTracking.untilAlarm"
                                                     : "liveActivity.sleepTracking.inBed");
}

View CompactLeadingView::body() const {
  if (sessionDidEnd(context)) {
    const bool duration = context.attributes.type == AlarmPresetEntry::Kind::duration;
    return ui::Image(std::string("stop_") + (duration ? "duration" : "alarm") + "_session")
        .resizable()
        .frame(22, 22)
        .accessibilityLabel(localizedString("liveActivity.sleepTracking.stopAlarm.voLabel"));
  }
  // With an alarm the text runs over the state's interval. Without one there is no end to run to,
  // so it counts from alarmStartTime.
  Text timer = context.attributes.hasAlarm
                   ? Text::timerInterval(context.state.timerInterval().start, context.state.timerInterval().end(), true,
                                         std::nullopt, true)
                   : Text(context.state.alarmStartTime, ui::DateStyle::timer);
  return timer.font(ui::Font::system(15, ui::FontWeight::medium))
      .accessibilityLabel(accessibilityLabel())
      .frame(maxWidth(), std::nullopt)
      .minimumScaleFactor(0.7);
}

}  // namespace glanceboard

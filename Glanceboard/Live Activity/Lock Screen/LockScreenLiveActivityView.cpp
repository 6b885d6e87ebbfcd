/*
 * Lays out the sleep-tracking activity for the lock screen and StandBy, and as a small tile. The
 * large view stacks a header over content chosen by the session's state: ended, paused or running;
 * StandBy changes its paddings, gaps and height. inEnvironment gathers the display settings and
 * device name, then builds that view. The small tile takes its title, duration, status and icon
 * from helper methods that read the same context, and its spoken label reuses the title and status
 * texts.
 */
#include "Glanceboard/Live Activity/Lock Screen/LockScreenLiveActivityView.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Glanceboard/Model/AlarmPresets.h"
#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "platform/strings/Strings.h"

namespace glanceboard {

namespace ui = platform::ui;
using tovrel::Kit;
using ui::Alignment;
using ui::HorizontalAlignment;
using ui::Text;
using ui::VerticalAlignment;
using Child = ui::AccessibilityChildBehavior;

namespace {
using style::color;
using style::font;
View vGap(double h) { return style::verticalGap(h); }
View hGap(double w) { return style::horizontalGap(w); }
ui::Shape pill() { return ui::RoundedRectangle(32, ui::CornerStyle::continuous); }

// Upper case by the rules of the current locale ("ß" becomes "SS").
std::string uppercased(const std::string& text) {
  std::string out;
  // toUTF8String appends to its argument, so out has to start empty. The locale matters beyond
  // accents: in Turkish, "i" becomes a dotted capital "İ".
  icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale(currentEnvironment().locale.c_str())).toUTF8String(out);
  return out;
}
}  // namespace

// Compares whole names, so a model that is not in the list, or an empty name, counts as a regular
// phone.
bool LockScreenLiveActivityView::isSmallPhone() const {
  return std::any_of(std::begin(LiveActivityConstants::iPhoneSEModelNames),
                     std::end(LiveActivityConstants::iPhoneSEModelNames),
                     [&](const char* name) { return modelName == name; });
}

double LockScreenLiveActivityView::leadingPadding() const {
  if (!isInStandby()) return 14;
  return isSmallPhone() ? 2 : 0;
}

// In StandBy a small phone gets 24 points here against 2 on the leading side, which shifts the
// content towards the leading edge; other phones get 0 on both sides.
double LockScreenLiveActivityView::trailingPadding() const {
  if (!isInStandby()) return 14;
  return isSmallPhone() ? 24 : 0;
}

// The && binds before the ?:, so 145 applies to an ended session outside StandBy, and 156 to a
// running session or to StandBy in either state.
double LockScreenLiveActivityView::height() const { return sessionDidEnd(context) && !isInStandby() ? 145 : 156; }

View LockScreenLiveActivityView::body() const {
  const auto& a = context.attributes;
  const auto& s = context.state;
  const Kit::Color kind = presetKindColor(a);
  const bool ended = sessionDidEnd(context);

  // Stays an empty view when the session is running and stopSessionUrl gives no link; the header
  // then shows just the icon and title.
  View trailing;
  // The ended state is tested first, so a finished session shows its time in bed even if a stop
  // link exists.
  if (ended) {
    const std::string format = localizedString("liveActivity.sleepTracking.timeInBed");
    // One format serves both texts: the visible one gets the short total, the accessibility label
    // the spoken form of the same total.
    trailing = Text(platform::strings::format(format, {s.sleepSessionTotal()}))
                   .foregroundColor(color(Kit::Color::white80))
                   .font(font(Kit::Font::smRegular))
                   .accessibilityLabel(platform::strings::format(format, {s.sleepSessionTotalVOLabel()}))
                   .tagged("transition: opacity");
  } else if (auto stop = liveActivityLink(a.stopSessionUrl)) {
    // The fixed size applies to the width alone, so the button keeps its natural width. The preset
    // title beside it is limited to one line and gives way when space is short.
    trailing = ui::Link(*stop, ui::ZStack(Alignment::center(),
                                          {
                                              ui::RoundedRectangle(13.5, ui::CornerStyle::continuous)
                                                  .fill(color(kind))
                                                  .frame(std::nullopt, 23),
                                              Text(localizedString("liveActivity.sleepTracking.stop"))
                                                  .font(font(Kit::Font::xsBold))
                                                  .foregroundColor(color(Kit::Color::black))
                                                  .padding(ui::Edges::vertical(), 5)
                                                  .padding(ui::Edges::horizontal(), 16),
                                          })
                                   .fixedSize(true, false));
  }
  // The icon is hidden from accessibility because the title next to it already names the alarm.
  // The spacer keeps at least 33 points between the title and the trailing item.
  View header = ui::HStack(VerticalAlignment::top, 0,
                           {
                               ui::Image(presetIconName(a)).resizable().frame(16, 16).accessibilityHidden(),
                               hGap(6),
                               Text(a.alarmTitleString())
                                   .font(font(Kit::Font::smRegular))
                                   .foregroundColor(color(Kit::Color::white80))
                                   .lineLimit(1),
                               ui::Spacer(33),
                               trailing,
                           })
                    .accessibilityElement(Child::contain);

  ui::Views content;
  // StandBy drops this gap and its counterpart at the bottom. Keep the two conditions the same, or
  // the content moves off centre.
  if (!isInStandby()) content.push_back(vGap(14));
  content.push_back(header);
  content.push_back(vGap(4));
  if (ended) {
    content.push_back(TimeToWakeUpView{context}.body().tagged("transition: opacity"));
    content.push_back(ActionButtonsView{context, false}.body().clipShape(pill()).tagged(
        "transition: move(bottom), opacity"));
  } else {
    // The preset's colour is worked out once and shared with the header's stop button, so the
    // progress and the button match.
    content.push_back(SessionProgressView{context, false, kind}.body().accessibilityElement(Child::contain).tagged(
        "transition: opacity"));
    content.push_back(vGap(4));
    // Paused comes before the sleep-aid cases: the action buttons take the sleep aid's place, so
    // the fixed height holds one row in either state.
    if (s.isSleepTrackingPaused) {
      content.push_back(ActionButtonsView{context, false}.body().clipShape(pill()));
    } else if (!s.isSleepAidDisabled || !liveActivityLink(a.selectSleepAidTrackUrl)) {
      content.push_back(SleepAidView{context}.body().accessibilityElement(Child::contain).clipShape(pill()).tagged(
          "transition: move(bottom), opacity"));
    } else {
      // Reached when the sleep aid is disabled and the test above has found a link, so the
      // dereference has a value. The inner view's children are ignored for accessibility, which
      // makes the whole pill read as a single button with the label given here.
      content.push_back(ui::Link(*liveActivityLink(a.selectSleepAidTrackUrl),
                                 SleepAidView{context}
                                     .body()
                                     .accessibilityElement(Child::ignore)
                                     .accessibilityLabel(localizedString("liveActivity.sleepTracking.selectSleepAid.voLabel"))
                                     .accessibilityAddTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::button)))
                            .clipShape(pill())
                            .tagged("transition: move(bottom), opacity"));
    }
  }
  if (!isInStandby()) content.push_back(vGap(14));
  // The paddings go on before the frame, so height() is the total height and the stack is placed
  // inside it.
  return ui::VStack(HorizontalAlignment::center, 0, content)
      .padding(ui::Edges(ui::Edge::leading), leadingPadding())
      .padding(ui::Edges(ui::Edge::trailing), trailingPadding())
      .accessibilityElement(Child::contain)
      .frame(std::nullopt, height());
}

// The context is captured by value, because the reader can call the closure after this function
// has returned.
View LockScreenLiveActivityView::inEnvironment(const SleepTrackingContext& context) {
  return ui::EnvironmentReader([context](const ui::EnvironmentValues& env) {
    // The braces fill the fields in their declared order: container background, rendering mode,
    // context, model name. Reordering the struct's fields means changing this line too.
    return LockScreenLiveActivityView{env.get<ui::ShowsWidgetContainerBackgroundKey>(),
                                      env.get<ui::WidgetRenderingModeKey>(), context, deviceModelName(env)}
        .body();
  });
}

// ---- Small family -------------------------------------------------------------------------------

std::string SmallLiveActivityView::titleText() const {
  // Goes from the special case to the general one. Without an alarm the title is plain sleep
  // tracking. A duration alarm uses the name of its sleep type, and falls back to the generic
  // alarm title when the duration is absent or matches no type. A time-based alarm is told apart
  // by whether it has a smart-alarm window.
  const auto& a = context.attributes;
  if (!a.hasAlarm) return localizedString("liveActivity.sleepTracking.sleepTracking");
  if (a.isDurationBased()) {
    if (context.state.alarmDuration) {
      if (auto type = convertDurationToSleepType(*context.state.alarmDuration)) return description(*type);
    }
    return localizedString("liveActivity.sleepTracking.alarm");
  }
  return localizedString(a.smartAlarmDurationInMin ? "liveActivity.sleepTracking.smartAlarm"
                                                   : "liveActivity.sleepTracking.alarm");
}

// The first case that fits wins: the upper-case "no alarm" text, the end time of a time-based
// alarm, the formatted alarm duration, and last the session total. The total steps in both when
// the duration is absent and when the formatter returns nothing.
std::string SmallLiveActivityView::durationText() const {
  const auto& a = context.attributes;
  const auto& s = context.state;
  if (!a.hasAlarm) return uppercased(localizedString("liveActivity.sleepTracking.noAlarm"));
  if (!a.isDurationBased()) return s.alarmEndTimeString();
  if (s.alarmDuration) {
    if (auto text = formattedAsDurationWithAbbreviatedHoursAndMinutes(*s.alarmDuration)) return *text;
  }
  return s.sleepSessionTotal();
}

std::string SmallLiveActivityView::statusText() const {
  return localizedString(context.state.isSleepTrackingPaused ? "liveActivity.sleepTracking.paused"
                                                             : "liveActivity.sleepTracking.active");
}

std::string SmallLiveActivityView::statusIconName() const {
  const auto& a = context.attributes;
  // Paused is tested first, so it replaces the duration and preset icons alike. The infix is
  // joined straight to "session", so any separator between them has to come from presetKindInfix.
  if (context.state.isSleepTrackingPaused) return "paused_" + presetKindInfix(a) + "session";
  if (a.isDurationBased()) return "liveActivity_duration_icon";
  return presetIconName(a);
}

std::string SmallLiveActivityView::accessibilityText() const {
  // The spoken part is chosen separately from durationText: a duration-based session speaks its
  // session total, any other the label of the alarm's end time.
  const std::string spoken =
      context.attributes.isDurationBased() ? context.state.sleepSessionTotalVOLabel() : alarmEndTimeVoLabel(context);
  return localizedString("liveActivity.sleepTracking.defaultTitle") + ". " + titleText() + ". " + spoken + ". " +
         statusText();
}

View SmallLiveActivityView::body() const {
  const auto& a = context.attributes;
  // Converts 0-255 components to the 0-1 range: rgb(0, 46, 77) becomes about 0, 0.18 and 0.30.
  // Dividing by 255.0 rather than 255 avoids integer division, which would turn every value below
  // 255 into 0.
  auto rgb = [](int r, int g, int b) { return ui::Color::rgb(r / 255.0, g / 255.0, b / 255.0); };
  // The blue pair and its title colour are the case without an alarm; the branches below replace
  // both together.
  std::vector<ui::Color> stops = {rgb(0, 46, 77), rgb(0, 12, 20)};
  Kit::Color titleColor = Kit::Color::skyBlue;
  // hasAlarm is part of this test so that a duration-based session without an alarm keeps the blue
  // defaults.
  if (a.hasAlarm && a.isDurationBased()) {
    stops = {rgb(1, 34, 24), rgb(1, 17, 12)};
    titleColor = Kit::Color::greenMoss;
  } else if (a.hasAlarm) {
    stops = {rgb(38, 18, 64), rgb(23, 11, 39)};
    titleColor = Kit::Color::purpleOne;
  }
  const ui::LinearGradient gradient{ui::Gradient::evenly(stops), ui::UnitPoint::top(), ui::UnitPoint::bottom()};
  // The closure gets its own copy, since a captured this could dangle once a temporary view is
  // gone and the geometry is resolved later.
  const SmallLiveActivityView self = *this;
  return ui::GeometryReader([self, gradient, titleColor](const ui::GeometryProxy& proxy) {
    // The stack is framed to the proxy's size so that the gradient covers the whole tile. The text
    // column has the higher layout priority and gets its width before the spacer. The two
    // horizontal paddings add up to 16 - 4 = 12 points a side, and the negative top padding moves
    // the row up by 3.
    return ui::ZStack(Alignment::center(),
                      {
                          View(gradient),
                          ui::HStack({
                                         ui::VStack(HorizontalAlignment::leading, 1,
                                                    {
                                                        Text(self.titleText())
                                                            .font(ui::Font::system(16, ui::FontWeight::medium,
                                                                                   ui::FontDesign::rounded))
                                                            .foregroundColor(color(titleColor))
                                                            .minimumScaleFactor(0.7)
                                                            .lineLimit(1),
                                                        Text(self.durationText())
                                                            .font(font(Kit::Font::smMediumRound))
                                                            .foregroundColor(color(Kit::Color::white80))
                                                            .minimumScaleFactor(0.7)
                                                            .lineLimit(1),
                                                        Text(uppercased(self.statusText()))
                                                            .font(font(Kit::Font::smMediumRound))
                                                            .foregroundColor(color(Kit::Color::white50))
                                                            .minimumScaleFactor(0.7)
                                                            .lineLimit(1),
                                                    })
                                             .layoutPriority(1),
                                         ui::Spacer(0),
                                         ui::Image(self.statusIconName()).resizable().frame(24, 24),
                                     })
                              .padding(ui::Edges::horizontal(), 16)
                              .padding(ui::Edges::horizontal(), -4)
                              .padding(ui::Edges(ui::Edge::top), -3),
                      })
        .frame(proxy.size.width, proxy.size.height)
        .accessibilityElement(Child::combine)
        .accessibilityLabel(self.accessibilityText());
  });
}

}  // namespace glanceboard

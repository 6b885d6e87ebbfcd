/*
 * Builds the pieces the sleep-tracking activity is assembled from: the progress gauge, the current
 * time, the sleep-aid row, the session progress and the action buttons. Each body() derives its
 * view from the context and the render environment and stores nothing. Small helpers map the
 * preset kind to colours and image names, and liveActivityLink() filters the URLs that buttons may
 * open. SessionProgressView feeds its state into CustomGauge, which first computes plain geometry
 * and then draws it. Running times are handed to the text and progress views as intervals, not as
 * preformatted strings.
 */
#include "Glanceboard/Live Activity/Subviews/LiveActivityViews.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Glanceboard/Live Activity/Utils/IntentButton.h"
#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Foundation Types/DeviceModel.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Shared/LiveActivitySleepAidAppIntent.h"
#include "platform/strings/Strings.h"
#include "platform/ui/Host.h"

namespace glanceboard {

namespace ui = platform::ui;
using tovrel::Kit;
using ui::Alignment;
using ui::Edge;
using ui::HorizontalAlignment;
using ui::Text;
using ui::VerticalAlignment;
using Child = ui::AccessibilityChildBehavior;

namespace style {
ui::Color color(Kit::Color token) { return Kit::color(token); }
ui::Font font(Kit::Font token) { return Kit::suFont(token); }
// Only the height is fixed; the width stays open, so the gap does not set the width of the stack
// it sits in. horizontalGap() does the same for the other axis.
View verticalGap(double height) { return ui::Spacer(0).frame(std::nullopt, height); }
View horizontalGap(double width) { return ui::Spacer(0).frame(width, std::nullopt); }
}  // namespace style

namespace {

using style::color;
using style::font;
View vGap(double h) { return style::verticalGap(h); }
View hGap(double w) { return style::horizontalGap(w); }

// Returns Text rather than View, so callers can still add text modifiers such as
// multilineTextAlignment.
Text label(const std::string& key, Kit::Color c, Kit::Font f) {
  return Text(localizedString(key)).foregroundColor(color(c)).font(font(f));
}
View image(const std::string& name, double w, double h) { return ui::Image(name).resizable().frame(w, h); }

std::string lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, and plain char may be signed,
  // hence the cast to unsigned char. The conversion works byte by byte, which is enough for
  // comparing ASCII URLs.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string deviceModelName(const ui::EnvironmentValues& env) {
  // A model name supplied through the environment wins over the one of the device running this
  // code. value_or evaluates its argument either way, so UIDevice::modelName() is called even when
  // the environment has a name.
  return env.get<platform::activities::DeviceModelNameKey>().value_or(UIDevice::modelName());
}

Kit::Color presetKindColor(const SleepTrackingAttributes& a) {
  // The alarm flag is tested before the duration test, here and in the two helpers below, so a
  // session without an alarm gets its own look whatever its preset type says. Keep the three in
  // step, or the colour and the icon will disagree.
  if (!a.hasAlarm) return Kit::Color::skyBlue;
  return a.isDurationBased() ? Kit::Color::greenMoss : Kit::Color::purpleOne;
}

std::string presetKindInfix(const SleepTrackingAttributes& a) {
  if (!a.hasAlarm) return "";
  return a.isDurationBased() ? "duration_" : "time_";
}

std::string presetIconName(const SleepTrackingAttributes& a) {
  if (!a.hasAlarm) return "live_activity_no_alarm_icon";
  return a.isDurationBased() ? "duration_icon" : "purple_alarm_icon";
}

// Returns the URL only if, ignoring case, it is the scheme followed by exactly one of the listed
// names. A trailing slash, a query or an unknown name gives nullopt, as does a missing URL. A new
// kind of link must be added to the list, or its button disappears.
std::optional<std::string> liveActivityLink(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  const std::string text = lower(*url);
  const std::string scheme = lower(LiveActivityConstants::urlType);
  if (text.rfind(scheme, 0) != 0) return std::nullopt;
  const std::string host = text.substr(scheme.size());
  for (const char* known : {LiveActivityConstants::stopSessionButton, LiveActivityConstants::resumeTrackingButton,
                            LiveActivityConstants::snoozeButton, LiveActivityConstants::sleepAidButton,
                            LiveActivityConstants::selectSleepAidTrackButton,
                            LiveActivityConstants::openScheduledAlarmButton}) {
    // The comparison uses the lowered copy, but the caller gets the URL back in its original case.
    if (host == lower(known)) return url;
  }
  return std::nullopt;
}

View linkOrLabel(const std::optional<std::string>& url, View label) {
  // Without an accepted URL the label is still shown, just not tappable, so the layout does not
  // depend on the link.
  if (auto link = liveActivityLink(url)) return ui::Link(*link, std::move(label));
  return label;
}

double textWidth(const std::string& text, const ui::Font& f) {
  // The unspecified proposal sets no width limit, so the result is the text's ideal width rather
  // than that of a wrapped or truncated line.
  return ui::measureText(Text(text).font(f), ui::ProposedSize::unspecified()).width;
}

Text liveShortTimeText() {
  ui::TextRun run;
  // The run is a function of the environment, evaluated when the text is rendered. It formats
  // env.now, so the text follows the render's moment instead of freezing the time at which this
  // function was called.
  run.dynamic = [](const ui::EnvironmentValues& env) {
    DateFormatter formatter = DateFormatter::current();
    formatter.timeStyle = platform::format::DateStyle::short_;
    return localizedString(formatter.string(env.now));
  };
  return Text(std::vector<ui::TextRun>{run});
}

// ---- Gauge --------------------------------------------------------------------------------------

double CustomGauge::clampedProgress() const {
  // Positive infinity counts as complete and gives 1. The negated test below also catches NaN,
  // since every ordered comparison with NaN is false. The result therefore lies in 0 to 1, and the
  // dot cannot leave the track: 1.3 becomes 1, -0.2 becomes 0.
  if (!std::isfinite(progress) && progress > 0) return 1;
  if (!(progress > 0)) return 0;  // NaN and negatives
  return std::min(progress, 1.0);
}

// Share of the sleep that the smart alarm window covers, or nullopt when no mark should be drawn:
// no window, a total that is not positive, or a window as long as the sleep or longer. A window of
// 1800 seconds in a sleep of 28800 gives 0.0625.
std::optional<double> CustomGauge::smartAlarmShare() const {
  if (!totalSmartAlarmDurationInSec) return std::nullopt;
  const double smart = *totalSmartAlarmDurationInSec;
  // Written as negations so that NaN in either value also ends here.
  if (!(totalSleepDurationInSec > 0) || !(smart < totalSleepDurationInSec)) return std::nullopt;
  const double f = smart / totalSleepDurationInSec;
  if (!std::isfinite(f)) return std::nullopt;
  return std::clamp(f, 0.0, 1.0);
}

CustomGauge::Geometry CustomGauge::geometry(double width) const {
  // An infinite or NaN width falls back to the minimum, and a narrower one is raised to it, so the
  // paddings are computed from a finite width.
  const double W = std::isfinite(width) ? std::max(width, kMinimumWidth) : kMinimumWidth;
  const double travel = W - kDot;
  const double p = clampedProgress();
  // The two dot paddings add up to the travel, so padding plus dot fills the width exactly. At
  // progress 0.25 a quarter of the travel lies before the dot and three quarters after it.
  Geometry g{p * travel, travel - p * travel, std::nullopt, std::nullopt};
  if (auto f = smartAlarmShare()) {
    // The mark is measured back from the end of the track, where the alarm is. With W = 332, w is
    // 320; a share of 0.0625 gives a trailing padding of 20 and a leading one of 300.
    const double w = W - 12;
    g.markLeading = w - w * *f;
    g.markTrailing = w * *f;
  }
  return g;
}

View CustomGauge::body() const {
  // The reader's closure runs at layout time, when this object may be gone, so it captures a copy
  // instead of `this`.
  const CustomGauge gauge = *this;
  return ui::GeometryReader([gauge](const ui::GeometryProxy& proxy) {
           const double W = std::max(proxy.size.width, kMinimumWidth);
           const Geometry g = gauge.geometry(W);
           ui::Views layers;
           // The native progress view takes the interval itself rather than a fixed progress
           // value; the drawn variant below uses the dot paddings computed from `progress`. The
           // smart alarm mark is added on top of either one.
           if (gauge.shouldFallbackToNativeUI) {
             layers.push_back(ui::ProgressView(gauge.timerInterval.start, gauge.timerInterval.end(), false)
                                  .tint(color(gauge.progressDotColor))
                                  .background(View(color(Kit::Color::white10)))
                                  .scaleEffect(1, 2.5)
                                  .clipShape(ui::RoundedRectangle(10, ui::CornerStyle::continuous))
                                  .tagged("ProgressViewCustomStyle"));
           } else {
             layers.push_back(ui::ZStack({
                 ui::RoundedRectangle(8, ui::CornerStyle::continuous)
                     .fill(color(Kit::Color::white10))
                     .frame(W, 8)
                     .padding(ui::Edges::vertical(), 1),
                 ui::Circle()
                     .fill(color(gauge.progressDotColor))
                     .frame(kDot, kDot)
                     .padding(ui::EdgeInsets{0, g.dotLeading, 0, g.dotTrailing}),
             }));
           }
           if (g.markLeading) {
             layers.push_back(ui::Rectangle()
                                  .fill(color(gauge.progressDotColor))
                                  .frame(1, kHeight)
                                  .padding(ui::EdgeInsets{0, *g.markLeading, 0, *g.markTrailing}));
           }
           return ui::ZStack(Alignment::center(), layers).frame(W, kHeight).accessibilityHidden();
         })
      .frame(std::nullopt, kHeight);
}

// ---- Wake-up time -------------------------------------------------------------------------------

View TimeToWakeUpView::body() const {
  // The spoken time is the one shown: the render's moment, not the process clock.
  return ui::EnvironmentReader([](const ui::EnvironmentValues& env) {
    DateFormatter formatter = DateFormatter::current();
    formatter.timeStyle = platform::format::DateStyle::short_;
    const std::string now = formatter.string(env.now);
    // The children are ignored for accessibility and replaced by one label, so the time and its
    // caption are spoken as a single sentence.
    return ui::VStack(HorizontalAlignment::center, 0,
                      {
                          ui::HStack({liveShortTimeText()
                                          .foregroundColor(color(Kit::Color::lightGray))
                                          .font(font(Kit::Font::xxlLight))
                                          .frame(std::nullopt, 40)}),
                          ui::HStack({label("liveActivity.sleepTracking.timeToWakeup", Kit::Color::lightOrange,
                                            Kit::Font::smRegular)
                                          .fixedSize(false, true)}),
                          vGap(4),
                      })
        .accessibilityElement(Child::ignore)
        .accessibilityLabel(
            platform::strings::format(localizedString("liveActivity.sleepTracking.timeToWakeup.voLabel"), {now}));
  });
}

// ---- Sleep-aid row ------------------------------------------------------------------------------

double SleepAidView::maxWidth() { return textWidth("59:59:59", Kit::font(Kit::Font::xsBold)); }

View SleepAidView::body() const {
  const auto& a = context.attributes;
  const auto& s = context.state;
  Kit::Color background = Kit::Color::skyBlue30;
  // Evaluated only with an alarm; without one the sky blue set above stays.
  if (a.hasAlarm) background = a.isDurationBased() ? Kit::Color::brightGreen20 : Kit::Color::purpleOne20;
  ui::Views row = {
      image("standby_sleepAid", 20, 20).accessibilityHidden(),
      hGap(8),
      Text(s.sleepAidTitle).foregroundColor(color(Kit::Color::white)).font(font(Kit::Font::xsBold)).lineLimit(1),
  };
  if (s.sleepAidHasPlayback) {
    if (auto range = s.sleepAidTimerInterval()) {
      // The text counts down by itself over the interval. The state's pause time is passed along
      // so that the display can stand still while the track is paused.
      row.push_back(Text::timerInterval(range->start, range->end(), true, s.pauseTime(), true)
                        .foregroundColor(color(Kit::Color::white80))
                        .font(font(Kit::Font::xsBold))
                        .multilineTextAlignment(ui::TextAlignment::trailing)
                        .frame(maxWidth(), 12, Alignment::trailing()));
      row.push_back(hGap(8));
    }
  }
  // When disabled, the row ends in a prompt and an icon instead of the play button, so it runs no
  // intent. The prompt is hidden from accessibility.
  if (s.isSleepAidDisabled) {
    row.push_back(label("liveActivity.sleepTracking.selectSleepAid", Kit::Color::white80, Kit::Font::xsBold)
                      .multilineTextAlignment(ui::TextAlignment::trailing)
                      .maxWidth(ui::kInfinity, Alignment::trailing())
                      .accessibilityHidden());
    row.push_back(hGap(8));
    row.push_back(image("select_sleep_aid", 18, 18));
  } else {
    // The sleep-aid intent, run through the intents service.
    row.push_back(ui::Button(std::make_shared<IntentButton>(LiveActivitySleepAidAppIntent::identifier,
                                                            platform::json::Value::object()),
                             ui::Image(s.isSleepAidPlaying ? "stop_sleep_aid" : "start_sleep_aid"))
                      .tint(ui::Color::clear())
                      .frame(20, 20));
  }
  // The height of 36 is the 20 point content plus 8 of padding above and below; change them
  // together.
  return ui::ZStack(Alignment::center(),
                    {
                        View(color(background)),
                        ui::HStack(VerticalAlignment::center, 0, row).padding(ui::Edges::horizontal(), 8).padding(
                            ui::Edges::vertical(), 8),
                    })
      .frame(std::nullopt, 36);
}

// ---- Session progress ---------------------------------------------------------------------------

CustomGauge SessionProgressView::gauge() const {
  const auto& s = context.state;
  // The leading `true` selects the native progress view, so the bar is driven by the interval in
  // the last argument. Progress is still passed for the geometry, and the smart alarm duration may
  // be empty, in which case no mark appears.
  return CustomGauge{true,
                     s.alarmProgress(),
                     s.sleepSessionDurationInSec(),
                     context.attributes.smartAlarmDurationInSec(),
                     presetTypeColor,
                     s.timerInterval()};
}

View SessionProgressView::body() const {
  const auto& a = context.attributes;
  const auto& s = context.state;
  const bool paused = s.isSleepTrackingPaused;
  ui::Views status;
  // Outside the expanded view the icon appears only while paused.
  if (isExpandedView || paused) {
    // Both sizes fill the same 29 points: 24 + 2 x 2.5 when paused, 20 + 2 x 4.5 otherwise. The
    // status line thus keeps its height when the session is paused or resumed.
    const double gap = paused ? 2.5 : 4.5;
    View icon = paused ? image("paused_" + presetKindInfix(a) + "session", 24, 24) : image(presetIconName(a), 20, 20);
    status.push_back(ui::VStack({vGap(gap), icon, vGap(gap)}).frame(std::nullopt, 29).accessibilityHidden());
  }
  // Pause comes first and shows fixed text, so no timer runs on screen. Otherwise a session with
  // an alarm counts down to it, and one without shows the time elapsed since its start.
  if (paused) {
    status.push_back(label("liveActivity.sleepTracking.paused", Kit::Color::white, Kit::Font::lgLight));
  } else if (a.hasAlarm) {
    const DateInterval range = s.timerInterval();
    // Each part is given its colour and font before the two are joined, because the number and its
    // caption are styled differently.
    status.push_back(Text::timerInterval(range.start, range.end(), true, std::nullopt, true)
                         .foregroundColor(color(Kit::Color::white))
                         .font(font(Kit::Font::lgLight)) +
                     Text(" " + localizedString("liveActivity.sleepTracking.untilAlarm"))
                         .foregroundColor(color(Kit::Color::white50))
                         .font(font(Kit::Font::lgLight)));
    // The raised priority gives this text its width ahead of its neighbours in the row, so the
    // timer is less likely to be cut short.
    status.back() = status.back().layoutPriority(1);
  } else {
    status.push_back(Text(s.alarmStartTime, ui::DateStyle::relative)
                         .foregroundColor(color(Kit::Color::white))
                         .font(font(Kit::Font::lgLight)) +
                     Text(" " + localizedString("liveActivity.sleepTracking.inBed"))
                         .foregroundColor(color(Kit::Color::white50))
                         .font(font(Kit::Font::lgLight)));
    status.back() = status.back().layoutPriority(1);
  }
  status.push_back(ui::Spacer(0));

  ui::Views times = {
      Text(s.alarmStartTimeString())
          .foregroundColor(color(Kit::Color::white50))
          .font(font(Kit::Font::xsBold))
          .accessibilityLabel(platform::strings::format(
              localizedString("liveActivity.sleepTracking.alarmStart.voLabel"), {s.alarmStartTimeString()}))
          .padding(ui::Edges(Edge::top), 2),
      ui::Spacer(0),
      Text(s.alarmEndTimeString())
          .foregroundColor(color(Kit::Color::white50))
          .font(font(Kit::Font::xsBold))
          .accessibilityLabel(alarmEndTimeVoLabel(context))
          .padding(ui::Edges(Edge::top), 2),
  };
  // The bell follows the end time, so it marks the alarm's side of the row. It is decorative and
  // hidden from accessibility.
  if (a.hasSmartAlarm()) {
    times.push_back(hGap(6));
    times.push_back(image(a.type == AlarmPresetEntry::Kind::duration ? "duration_bell" : "alarm_bell", 16, 16)
                        .accessibilityHidden());
  }
  return ui::VStack(HorizontalAlignment::center, 0,
                    {
                        ui::VStack(HorizontalAlignment::center, 0,
                                   {
                                       ui::HStack(VerticalAlignment::bottom, 4, status)
                                           .frame(std::nullopt, 29)
                                           .accessibilityElement(Child::combine),
                                       vGap(2),
                                       gauge().body().frame(std::nullopt, 10).maxWidth(),
                                   })
                            .accessibilityElement(Child::combine),
                        vGap(4),
                        ui::HStack(VerticalAlignment::center, 0, times),
                        vGap(0),
                    });
}

// ---- Action buttons -----------------------------------------------------------------------------

std::vector<std::pair<ActionButtonsView::Button, std::string>> ActionButtonsView::buttons() const {
  const auto& a = context.attributes;
  std::vector<std::pair<Button, std::string>> list;
  const auto resume = liveActivityLink(a.resumeTrackingUrl);
  // Resume stands alone, and only if the session is paused, has not ended and the resume link is
  // accepted. If any of these fails, the code falls through to snooze and stop, so a paused
  // session without a usable resume link can still be stopped.
  if (context.state.isSleepTrackingPaused && !sessionDidEnd(context) && resume) {
    list.push_back({Button::resume, *resume});
    return list;
  }
  // Each button needs an accepted link. A rejected or missing one drops its button, and the list
  // can end up empty.
  if (auto snooze = liveActivityLink(a.snoozeSessionUrl())) list.push_back({Button::snooze, *snooze});
  if (auto stop = liveActivityLink(a.stopSessionUrl)) list.push_back({Button::stop, *stop});
  return list;
}

View ActionButtonsView::body() const {
  const double height = isExpandedView ? 38 : 35;
  const auto& a = context.attributes;
  Kit::Color presetFill = Kit::Color::skyBlue, presetText = Kit::Color::skyBlueDeep;
  if (a.hasAlarm && a.isDurationBased()) {
    presetFill = Kit::Color::greenMoss;
    presetText = Kit::Color::greenMossDark;
  } else if (a.hasAlarm) {
    presetFill = Kit::Color::purpleOne;
    presetText = Kit::Color::purpleLevelOne;
  }
  // Captures by reference, which is valid because the lambda is called only within this function.
  // The paddings and text height add up to the button height: 9 + 19 + 10 = 38 when expanded, 9 +
  // 17 + 9 = 35 otherwise.
  auto buttonLabel = [&](const char* key, Kit::Color fill, Kit::Color text, Kit::Font f) {
    return ui::ZStack(Alignment::center(),
                      {
                          ui::Rectangle().fill(color(fill)).frame(std::nullopt, height),
                          label(key, text, f)
                              .frame(std::nullopt, isExpandedView ? 19 : 17)
                              .maxWidth()
                              .padding(ui::Edges(Edge::bottom), isExpandedView ? 10 : 9)
                              .padding(ui::Edges(Edge::top), 9),
                      });
  };
  ui::Views strip;
  const Kit::Font big = isExpandedView ? Kit::Font::baseBold : Kit::Font::smBold;
  // The order of buttons() is the order on screen, snooze before stop. Only resume takes the
  // preset's colours; the other two stay orange for each kind of preset.
  for (const auto& [button, url] : buttons()) {
    switch (button) {
      case Button::resume:
        strip.push_back(ui::Link(url, buttonLabel("liveActivity.sleepTracking.resumeTrackingButton", presetFill,
                                                  presetText, Kit::Font::smBold)));
        break;
      case Button::snooze:
        strip.push_back(ui::Link(url, buttonLabel("liveActivity.sleepTracking.snoozeButton", Kit::Color::lightOrange30,
                                                  Kit::Color::lightOrange, big)));
        strip.push_back(hGap(0));
        break;
      case Button::stop:
        strip.push_back(ui::Link(url, buttonLabel("liveActivity.sleepTracking.stop", Kit::Color::lightOrange,
                                                  Kit::Color::lightOrangeDark, big)));
        break;
    }
  }
  return ui::HStack(VerticalAlignment::center, std::nullopt, strip).frame(std::nullopt, height);
}

}  // namespace glanceboard

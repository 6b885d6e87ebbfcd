/*
 * Presents a scheduled alarm on the lock screen and in the Dynamic Island. The alarm's mode drives
 * everything: it picks the icon, the status line and the buttons, and a paused alarm has neither
 * status nor buttons. present() assembles these pieces for a context. It is reached in two ways:
 * through the typed configuration, and through the attachment, which first decodes attributes and
 * state from JSON. Buttons carry the alarm's identifier and an action to the intent that
 * registerServices registers.
 */
#include "Glanceboard/Live Activity/ScheduledAlarmLiveActivity.h"

#include <memory>

#include "Glanceboard/Live Activity/Utils/IntentButton.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "platform/ui/WidgetEnvironment.h"

namespace glanceboard {

namespace ui = platform::ui;
namespace activities = platform::activities;
using platform::alarms::AlarmPresentationState;
using tovrel::Kit;
using ui::Alignment;
using ui::Text;

namespace {

ui::Color color(Kit::Color token) { return Kit::color(token); }
ui::Font font(Kit::Font token) { return Kit::suFont(token); }

// Builds one control from its description. The identifier is the part of the title key after the
// last dot: "liveActivity.scheduledAlarm.stop" gives "stop". A key without a dot is used whole,
// because npos + 1 wraps to 0. It follows the title, not the action, so the "cancel" button
// carries the stop action.
View button(const ScheduledAlarmContext& context, const ScheduledAlarmButton& b) {
  const std::string title = localizedString(b.titleKey);
  // The label is stretched and padded before the background is added, so the capsule fills the
  // button's full width and not just the text.
  const View label = ui::Label(title, b.systemImage)
                         .font(font(Kit::Font::smSemibold))
                         .lineLimit(1)
                         .maxWidth()
                         .padding(ui::Edges::vertical(), 8)
                         .foregroundColor(color(Kit::Color::white))
                         .background(ui::Capsule().fill(color(b.primary ? Kit::Color::purpleOne : Kit::Color::white20)));
  // The identifier names the action's button for drivers that tap it ("stop", "snooze", "cancel").
  const std::string identifier = b.titleKey.substr(b.titleKey.rfind('.') + 1);
  // The alarm action intent, performed by the intents service.
  const std::string& alarmID = context.state.alarmID;
  // The alarm and action appear twice, as JSON parameters and in the printed form of the intent.
  // Change both together so that they keep naming the same call.
  auto intent = std::make_shared<IntentButton>(
      RecurringAlarmActionIntent::identifier, platform::json::Value{{"alarmID", alarmID}, {"action", rawValue(b.action)}},
      std::string(RecurringAlarmActionIntent::identifier) + "(alarmID:" + alarmID + ",action:" + rawValue(b.action) + ")",
      true);
  return ui::Button(intent, label)
      .buttonStyle(ui::plainButtonStyle())
      .accessibilityLabel(title)
      .accessibilityIdentifier(identifier);
}

}  // namespace

// The metadata is wrapped in the platform's alarm attributes; decode unwraps the two layers in the
// reverse order.
platform::json::Value ScheduledAlarmAttributes::encode() const {
  return platform::alarms::AlarmAttributes{metadata.encode()}.encode();
}

platform::Result<ScheduledAlarmAttributes> ScheduledAlarmAttributes::decode(const platform::json::Value& value) {
  auto attributes = platform::alarms::AlarmAttributes::decode(value);
  if (!attributes) return attributes.error();
  auto metadata = RecurringAlarmMetadata::decode(attributes.value().metadata);
  // An error inside the metadata is rewrapped under "metadata" to show which layer failed; an
  // error of the outer layer is passed on as it is.
  if (!metadata) return platform::Error{metadata.error().describe(), "metadata"};
  return ScheduledAlarmAttributes{metadata.value()};
}

View ScheduledAlarmTovrelMark::body() const {
  return ui::Image("tovrelLogoMark").resizable().scaledToFit().frame(size, size).accessibilityHidden();
}

View ScheduledAlarmBrandHeader::body() const {
  // The brand's name is shown as it is, in every language.
  return ui::HStack(ui::VerticalAlignment::center, 4,
                    {ScheduledAlarmTovrelMark{16}.body(),
                     Text("Tovrel").font(font(Kit::Font::mdRegular)).foregroundColor(color(Kit::Color::white)).lineLimit(1)})
      .accessibilityElement(ui::AccessibilityChildBehavior::combine)
      .accessibilityLabel("Tovrel");
}

// Every mode other than alert gets the snooze image, paused included.
std::string ScheduledAlarmStateIcon::imageName() const {
  return mode == AlarmMode::alert ? "iconAlarmBell" : "iconAlarmSnooze";
}

View ScheduledAlarmStateIcon::body() const {
  // Template rendering makes the image take the foreground colour instead of its own colours.
  return ui::Image(imageName())
      .renderingMode(ui::ImageRenderingMode::templated)
      .resizable()
      .scaledToFit()
      .foregroundColor(color(Kit::Color::warmYellow))
      .frame(size, size)
      .accessibilityHidden();
}

// Needs both the countdown mode and a fire date, since the timer has nothing to run to without
// one.
std::optional<Text> ScheduledAlarmStatusView::countdownLine() const {
  if (state.mode != AlarmMode::countdown || !state.fireDate) return std::nullopt;
  const Text prefix = Text(localizedString("liveActivity.scheduledAlarm.snoozing") + " ")
                          .font(font(Kit::Font::xlLight))
                          .foregroundColor(color(Kit::Color::white).opacity(0.8));
  // The prominent form on the lock screen uses the light weight, the island the regular one; the
  // prefix is light in both.
  const Text timer = Text(*state.fireDate, ui::DateStyle::timer)
                         .font(font(prominent ? Kit::Font::xlLight : Kit::Font::xlRegular))
                         .foregroundColor(color(Kit::Color::white));
  // Joining the two texts gives one line that is limited and centred as a whole, while each part
  // keeps its own font and colour.
  return prefix + timer;
}

View ScheduledAlarmStatusView::body() const {
  switch (state.mode) {
    case AlarmMode::alert:
      return Text(localizedString("liveActivity.scheduledAlarm.ringing"))
          .font(font(Kit::Font::xlLight))
          .foregroundColor(color(Kit::Color::white))
          .lineLimit(1)
          .maxWidth()
          // Pulls the line up into the header row, between the brand and the bell.
          .padding(ui::Edge::top, -28);
    case AlarmMode::countdown: {
      auto line = countdownLine();
      // The mode is already known to be countdown here, so this covers the missing fire date.
      if (!line) return View();
      // Digits of equal width keep the centred line from shifting sideways as the seconds change.
      return line->monospacedDigit()
          .lineLimit(1)
          .multilineTextAlignment(ui::TextAlignment::center)
          .maxWidth()
          .accessibilityElement(ui::AccessibilityChildBehavior::combine)
          .padding(ui::Edge::top, -8);
    }
    // Leaves the switch for the empty view below. With no default label, a compiler can warn when
    // a new mode is not handled.
    case AlarmMode::paused: break;
  }
  return View();
}

View ScheduledAlarmCompactTrailing::body() const {
  switch (state.mode) {
    case AlarmMode::alert: return ScheduledAlarmStateIcon{AlarmMode::alert, 18}.body();
    case AlarmMode::countdown:
      // Without a fire date the region stays empty rather than showing a timer with no target.
      if (!state.fireDate) return View();
      return Text(*state.fireDate, ui::DateStyle::timer)
          .font(font(Kit::Font::smSemibold))
          .monospacedDigit()
          .multilineTextAlignment(ui::TextAlignment::trailing)
          .foregroundColor(color(Kit::Color::white))
          // An hours-long count-down is wider than the region leaves: it shrinks rather than breaking a digit
          // onto a second line.
          .lineLimit(1)
          .minimumScaleFactor(0.7)
          .maxWidth(64);
    case AlarmMode::paused: break;
  }
  return View();
}

// The order of the list is the order on screen, and the last field marks the button drawn in the
// primary colour. While the alarm rings, stop comes first as primary and snooze second.
std::vector<ScheduledAlarmButton> ScheduledAlarmControls::buttons(AlarmMode mode) {
  switch (mode) {
    case AlarmMode::alert:
      return {{"liveActivity.scheduledAlarm.stop", "xmark", RecurringAlarmAction::stop, true},
              {"liveActivity.scheduledAlarm.snooze", "pause.fill", RecurringAlarmAction::snooze, false}};
    case AlarmMode::countdown:
      // Cancelling a snoozed alarm stops it.
      return {{"liveActivity.scheduledAlarm.cancel", "xmark", RecurringAlarmAction::stop, true}};
    case AlarmMode::paused: break;
  }
  return {};
}

View ScheduledAlarmControls::body() const {
  ui::Views row;
  for (const auto& b : buttons(context.state.mode)) row.push_back(button(context, b));
  // A mode without buttons, such as paused, gives an empty view instead of a stack with no
  // children.
  if (row.empty()) return View();
  return ui::HStack(ui::VerticalAlignment::center, 6, row);
}

View ScheduledAlarmLockScreenView::body() const {
  const AlarmMode mode = context.state.mode;
  const View header = ui::HStack(ui::VerticalAlignment::center, 8,
                                 {ScheduledAlarmBrandHeader{}.body(), ui::Spacer(8), ScheduledAlarmStateIcon{mode, 20}.body()})
                          .maxWidth();
  // The status must follow the header directly: when the alarm rings, its negative top padding
  // lifts the line into the header's row. An item placed between them would be overlapped.
  return ui::VStack(ui::HorizontalAlignment::center, 6,
                    {header, ScheduledAlarmStatusView{context.state, true}.body(), ScheduledAlarmControls{context}.body()})
      .padding(14)
      .accessibilityElement(ui::AccessibilityChildBehavior::contain);
}

// Works from the context alone, so equal contexts give equal presentations. The opening link is
// set on the lock-screen view and again on the island, as each surface has its own.
activities::ActivityPresentation ScheduledAlarmLiveActivity::present(const ScheduledAlarmContext& context) {
  activities::ActivityPresentation p;
  p.lockScreen = ScheduledAlarmLockScreenView{context}.body().widgetURL(openAppURL);
  p.activityBackgroundTint = color(Kit::Color::black50);
  p.systemActionForegroundColor = color(Kit::Color::purpleOne);
  // Has to be a reference: with a copy, the assignments below would not reach the returned
  // presentation.
  auto& island = p.dynamicIsland;
  const AlarmMode mode = context.state.mode;
  // The lock screen's header is split here: the brand goes to the leading region and the icon to
  // the trailing one, with status and controls at the bottom.
  island.expanded = {
      {activities::IslandRegionPosition::leading, 0, ScheduledAlarmBrandHeader{}.body().padding(ui::Edge::leading, 6)},
      {activities::IslandRegionPosition::trailing, 0,
       ScheduledAlarmStateIcon{mode, 20}.body().padding(ui::Edge::trailing, 8)},
      {activities::IslandRegionPosition::bottom, 0,
       ui::VStack(ui::HorizontalAlignment::center, 4,
                  {ScheduledAlarmStatusView{context.state, false}.body(), ScheduledAlarmControls{context}.body()})
           .padding(ui::Edge::bottom, 2)},
  };
  island.compactLeading = ScheduledAlarmTovrelMark{18}.body().padding(ui::Edge::leading, 4);
  island.compactTrailing = ScheduledAlarmCompactTrailing{context.state}.body().padding(ui::Edge::trailing, 1);
  // Shows the mark alone, whatever the mode; the compact trailing view is where the bell or timer
  // appears.
  island.minimal = ScheduledAlarmTovrelMark{18}.body();
  island.keylineTint = color(Kit::Color::purpleOne);
  island.widgetURL = openAppURL;
  return p;
}

activities::ActivityConfiguration<ScheduledAlarmContext> ScheduledAlarmLiveActivity::body() {
  activities::ActivityConfiguration<ScheduledAlarmContext> configuration;
  // Points at the same function the attachment calls, so both routes draw the same presentation.
  configuration.present = &ScheduledAlarmLiveActivity::present;
  return configuration;
}

activities::ActivityAttachment::Value ScheduledAlarmLiveActivity::attachment() {
  activities::ActivityAttachment::Value value;
  value.activityType = ScheduledAlarmAttributes::typeName;
  // The families are read from body() on each call, so the attachment cannot drift from the
  // configuration. The release argument is not used.
  value.supplementalActivityFamilies = [](ui::PlatformRelease) { return body().supplementalActivityFamilies; };
  value.present = [](const platform::json::Value& attributes, const platform::json::Value& state,
                     ui::PlatformRelease) -> platform::Result<activities::ActivityPresentation> {
    // Attributes are decoded before the state, and a failure in either returns an error naming the
    // part that failed, before anything is presented. If both are malformed, the attributes error
    // is the one reported.
    auto a = ScheduledAlarmAttributes::decode(attributes);
    if (!a) return platform::Error{a.error().describe(), "attributes"};
    auto s = AlarmPresentationState::decode(state);
    if (!s) return platform::Error{s.error().describe(), "state"};
    return present(ScheduledAlarmContext{a.value(), s.value(), "", false});
  };
  return value;
}

// The buttons refer to the action intent by its identifier; this is where that intent is
// registered.
void ScheduledAlarmLiveActivity::registerServices() { registerRecurringAlarmActionIntent(); }

}  // namespace glanceboard

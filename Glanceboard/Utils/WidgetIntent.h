// The kind strings of every widget and control of the extension, and two lists of kinds that the
// host application reloads by (the lock-screen widgets and the watch complications). The widget
// bodies spell the same literals; nothing in the extension reads the lists.
#pragma once

#include <array>
#include <string_view>

namespace glanceboard {

struct WidgetIntent {
  static constexpr std::string_view reportWidgetIdentifier = "Glanceboard";
  static constexpr std::string_view sleepRingsWidgetIdentifier = "Sleep_Rings_Widget";
  static constexpr std::string_view qualityWidgetIdentifier = "Sleep_Quality_Widget";
  static constexpr std::string_view durationWidgetIdentifier = "Sleep_Duration_Widget";
  static constexpr std::string_view startSleepWidgetIdentifier = "Start_Sleep_Widget";
  static constexpr std::string_view weekRingsWidgetIdentifier = "Week_Rings_Widget";
  static constexpr std::string_view summaryWidgetIdentifier = "Sleep_Summary_Widget";
  static constexpr std::string_view openTovrelControlWidgetIdentifier = "Open_Tovrel_Control_Widget";
  // No control of the extension has this kind; the host application still reloads it.
  static constexpr std::string_view openAlarmsRootControlWidgetIdentifier = "Open_Alarms_Root_Control_Widget";
  static constexpr std::string_view startSleepControlWidgetIdentifier = "Start_Sleep_Control_Widget";

  static constexpr std::array<std::string_view, 7> lockscreenWidgetIdentifiers = {
      "Sleep_Rings_Widget",         "Sleep_Quality_Widget",           "Sleep_Duration_Widget",     "Start_Sleep_Widget",
      "Open_Tovrel_Control_Widget", "Open_Alarms_Root_Control_Widget", "Start_Sleep_Control_Widget"};
  static constexpr std::array<std::string_view, 5> watchComplicationIdentifiers = {
      "Glanceboard", "Sleep_Rings_Widget", "Sleep_Quality_Widget", "Sleep_Duration_Widget", "Sleep_Summary_Widget"};
};

}  // namespace glanceboard

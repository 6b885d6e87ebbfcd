/*
 * Each function returns a closure that copies the configuration it is given, blanks the
 * current-value label in the copy and lets the default progress view draw the rest, the second one
 * also switching the copy to the circular style.
 */
#include "Glanceboard/Widgets/StartSleep/ProgressViewStyles.h"

namespace glanceboard {

namespace ui = platform::ui;

ui::ProgressViewStyle ProgressViewCustomStyle() {
  return [](const ui::ProgressConfiguration& configuration) {
    ui::ProgressConfiguration trimmed = configuration;
    trimmed.currentValueLabel = ui::View();
    return ui::defaultProgressView(trimmed);
  };
}

ui::ProgressViewStyle ProgressViewCirculatCustomStyle() {
  return [](const ui::ProgressConfiguration& configuration) {
    ui::ProgressConfiguration trimmed = configuration;
    trimmed.currentValueLabel = ui::View();
    trimmed.style = ui::ProgressStyle::circular;
    return ui::defaultProgressView(trimmed);
  };
}

}  // namespace glanceboard

/*
 * Maps a theme to the kit colours of a chart's dividers, tracks and fills. Each function tests for
 * purple and gives the white set to everything else, so a further theme would compile and come out
 * white.
 */
#include "Glanceboard/Widgets/WeekRings/ProgressViewsTheme.h"

#include "TovrelKit/Kit.h"

namespace glanceboard {

using tovrel::Kit;

platform::ui::Color dividerColor(ProgressViewsTheme theme) {
  return theme == ProgressViewsTheme::purple ? Kit::color(Kit::Color::purpleOne).opacity(0.3)
                                             : Kit::color(Kit::Color::white20);
}

platform::ui::Color backColor(ProgressViewsTheme theme) {
  return theme == ProgressViewsTheme::purple ? Kit::color(Kit::Color::purpleOne10) : Kit::color(Kit::Color::white30);
}

platform::ui::Color progressColor(ProgressViewsTheme theme) {
  return theme == ProgressViewsTheme::purple ? Kit::color(Kit::Color::purpleOne) : platform::ui::Color::white();
}

}  // namespace glanceboard

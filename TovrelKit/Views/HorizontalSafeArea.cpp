#include "TovrelKit/Views/HorizontalSafeArea.h"

#include "TovrelKit/Availability.h"
#include "TovrelKit/Views/GeometryMeasurement.h"

namespace tovrel {

namespace ui = platform::ui;
using ui::EdgeInsets;

namespace {

EdgeInsets coverage(const EdgeInsets& leftRight, ui::LayoutDirection direction) {
  if (direction == ui::LayoutDirection::rightToLeft) {
    return {leftRight.top, leftRight.trailing, leftRight.bottom, leftRight.leading};
  }
  return leftRight;
}

}  // namespace

ui::View onSafeAreaCoverageChange(const ui::View& content, std::function<void(const EdgeInsets&)> action) {
  return ui::WithState<EdgeInsets>(EdgeInsets{}, [content, action](ui::Binding<EdgeInsets> insets) {
    return ui::EnvironmentReader([content, action, insets](const ui::EnvironmentValues& env) {
      const EdgeInsets covered = coverage(insets.get(), env.layoutDirection);
      // The reader's leading and trailing are the display's left and right edges.
      auto reader = geometryMeasurement<EdgeInsets>([](const ui::GeometryProxy& proxy) { return proxy.safeAreaInsets; },
                                                    storesChanges(insets));
      return content.background(reader)
          .onAppear([action, covered] {
            if (action) action(covered);
          })
          .onChange<EdgeInsets>(covered, [action](const EdgeInsets&, const EdgeInsets& now) {
            if (action) action(now);
          });
    });
  });
}

ui::View keepsInsideHorizontalSafeArea(const ui::View& content, double margin) {
  return ui::WithState<EdgeInsets>(EdgeInsets{}, [content, margin](ui::Binding<EdgeInsets> covered) {
    const EdgeInsets c = covered.get();
    const double leading = c.leading > 0 ? c.leading + margin : 0;
    const double trailing = c.trailing > 0 ? c.trailing + margin : 0;
    // Measured on the padded view's outer frame, which the padding does not change.
    return onSafeAreaCoverageChange(content.padding(EdgeInsets{0, leading, 0, trailing}), storesChanges(covered));
  });
}

ui::View extendsUnderSideSafeArea(const ui::View& content) {
  return ui::EnvironmentReader([content](const ui::EnvironmentValues& env) {
    if (!isRunning(env, release::glass)) return content;
    // The view layer records the effect for the host; it draws the view itself.
    return content.tagged("background extension effect");
  });
}

}  // namespace tovrel

// An outside host of the kit and the widget data: it stores a night in a shared suite, reads it back
// through the widget data's store and draws its ring colour from the kit's tokens.
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "TovrelKit/Kit.h"
#include "platform/defaults/Defaults.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main() {
  const char* tmp = std::getenv("NOCTERRA_HOST_TMP");
  if (!tmp) {
    std::cerr << "host: NOCTERRA_HOST_TMP is not set\n";
    return 1;
  }
  platform::UserDefaults::setStorageDirectory(std::string(tmp) + "/defaults");
  glanceboard::WidgetSharedStoreManager store(platform::UserDefaults::suite("group.host"));

  glanceboard::WidgetSleepSession night;
  night.identifier = "host-night";
  night.startDate = platform::Date(800'000'000);
  night.endDate = night.startDate + 8 * 3600;
  night.timeInBed = 8 * 3600;
  night.timeAsleep = 7 * 3600;
  night.quality = 0.75f;
  night.timezone = {"Europe/Berlin"};
  store.setWidgetSleepSessions(std::vector{night});
  const auto stored = store.widgetSleepSessions();
  if (!stored || stored->size() != 1 || stored->front() != night) {
    std::cerr << "host: the night did not come back\n";
    return 1;
  }
  const auto green = tovrel::Kit::Color::activeGreen;
  const platform::ui::Color ring = tovrel::Kit::color(green);
  (void)ring;
  std::cout << "host: " << stored->size() << " night of " << stored->front().interval().duration << " s, ring "
            << tovrel::Kit::rawValue(green) << '\n';
  return 0;
}

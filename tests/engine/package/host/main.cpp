// A host as small as one can be: it links the installed engine, runs a short manual night without
// sensors (a watch night with an alarm) in virtual time and prints what it got back.
#include "engine/NocterraiOS.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

int main() {
  if (const char* tmp = std::getenv("NOCTERRA_HOST_TMP")) platform::files::setTemporaryDirectoryBase(tmp);
  platform::console::setSink(std::make_shared<platform::console::SilentSink>());
  platform::dispatch::SimulatedDispatch sim(platform::Date(800'000'000));

  auto configuration = std::make_shared<nocterra::NTConfiguration>(0.0, 1);
  nocterra::Nocterra engine(configuration);
  const platform::Date start = sim.now();
  if (!engine.startSession(true, false, false, true, 1800, start + 8 * 3600, "", 540, false, false)) {
    std::cerr << "host: the night did not start\n";
    return 1;
  }
  sim.fastForwardBy(8 * 3600);
  std::optional<nocterra::NocterraSleepSession> night;
  engine.requestSessionData(true, [&](std::optional<nocterra::NocterraSleepSession> result) { night = result; });
  if (!night) {
    std::cerr << "host: no night came back\n";
    return 1;
  }
  std::cout << "host: night of " << (night->endTime - night->startTime) << " s\n";
  return 0;
}

// A host as small as one can be: it includes the installed engine's one header, links the installed
// library and prints what the engine says about a missing-data failure.
#include "engine/NocterraiOS.h"

#include <iostream>

int main() {
  const nocterra::NocterraInternalError error(nocterra::NocterraInternalError::Kind::insufficientData);
  std::cout << "host: night of " << error.errorDescription() << "\n";
  return error.errorDescription() == "Insufficient data" ? 0 : 1;
}

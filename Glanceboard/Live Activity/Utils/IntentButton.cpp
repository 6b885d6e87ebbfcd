/*
 * Hands a tapped button's intent to the shared intent registry, with a completion callback only
 * where failures are to be reported.
 */
#include "Glanceboard/Live Activity/Utils/IntentButton.h"

#include "platform/console/Console.h"
#include "platform/intents/Intents.h"

namespace glanceboard {

// The fallback reads the member identifier_, already filled because it is declared before
// description_; the parameter has been moved from by then.
IntentButton::IntentButton(std::string identifier, platform::json::Value parameters, std::string description,
                           bool reportsFailure)
    : identifier_(std::move(identifier)),
      parameters_(std::move(parameters)),
      description_(description.empty() ? identifier_ : std::move(description)),
      reportsFailure_(reportsFailure) {}

void IntentButton::perform() const {
  if (!reportsFailure_) {
    platform::intents::IntentRegistry::shared().perform(identifier_, parameters_, nullptr);
    return;
  }
  // The callback owns a copy of the description, so it does not depend on this button's lifetime.
  platform::intents::IntentRegistry::shared().perform(
      identifier_, parameters_, [what = description_](platform::Result<platform::intents::IntentResult> outcome) {
        if (!outcome) platform::console::printLine(what + " failed: " + outcome.error().describe());
      });
}

}  // namespace glanceboard

// What a live activity's intent button runs: an intent of the intents service, performed there
// when the button is tapped.
#pragma once

#include <string>

#include "platform/json/Json.h"
#include "platform/ui/WidgetEnvironment.h"

namespace glanceboard {

class IntentButton final : public platform::ui::Intent {
 public:
  // Performs `identifier` with `parameters`; reads as `description` in the dump (the identifier
  // when empty). A failed perform is written to the console when `reportsFailure`.
  IntentButton(std::string identifier, platform::json::Value parameters, std::string description = {},
               bool reportsFailure = false);
  std::string description() const override { return description_; }
  void perform() const override;

 private:
  std::string identifier_;
  platform::json::Value parameters_;
  std::string description_;
  bool reportsFailure_;
};

}  // namespace glanceboard

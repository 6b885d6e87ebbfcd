// Pressed styles: a button whose look is a function of its label and of whether it is pressed.
//
// `StyledButton(action, label, style)` behaves as `Button` (a tap runs the action; disabled, it does
// not react) and draws `style(label, isPressed)`. A button is pressed while a touch holds it down;
// the layer has no touch-down of its own, so a picture or a test holds buttons down with
// `shownPressed(view)`, which presses every enabled button below it.
#pragma once

#include <functional>

#include "platform/ui/View.h"

namespace platform::ui {

using PressedStyle = std::function<View(const View& label, bool isPressed)>;

struct ButtonPressedKey {
  using Value = bool;
  static Value defaultValue() { return false; }
};

View StyledButton(std::function<void()> action, View label, PressedStyle style);
// Holds the buttons below down.
View shownPressed(const View& view, bool pressed = true);

}  // namespace platform::ui

/*
 * The label is built inside an environment reader, so the style receives the pressed state that
 * `shownPressed` sets above it.
 */
#include "platform/ui/PressedStyle.h"

namespace platform::ui {

View StyledButton(std::function<void()> action, View label, PressedStyle style) {
  return Button(std::move(action), EnvironmentReader([label, style](const EnvironmentValues& env) {
                  const bool pressed = env.isEnabled && env.get<ButtonPressedKey>();
                  // Without a style the label is shown as is.
                  return style ? style(label, pressed) : label;
                }));
}

View shownPressed(const View& view, bool pressed) { return view.environment<ButtonPressedKey>(pressed); }

}  // namespace platform::ui

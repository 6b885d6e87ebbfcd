// A screen's visibility flag for the views inside it, and the modifiers that react to visibility.
//
// `Visibility` is an observable object with one published flag, `didBecomeVisible`, that the host's
// screen sets when it has become visible; the kit never sets it. `visibilityChange` runs an action
// when the flag changes to true (not for its first value, not for a change to false, not when it is
// set to true again while already true). `iconVisibility` shows or hides content with a spring,
// keeping its layout size. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "TovrelKit/Observation.h"
#include "platform/ui/View.h"

namespace tovrel {

class Visibility : public platform::ui::ObservableObject {
 public:
  explicit Visibility(bool didBecomeVisible) : didBecomeVisible_(didBecomeVisible) {}
  ~Visibility() override = default;

  virtual bool didBecomeVisible() const { return didBecomeVisible_; }
  // Announces the change to observers, hands the new value to the publisher's subscribers, then
  // stores it; also when the value is unchanged.
  virtual void setDidBecomeVisible(bool value);
  // The flag's publisher: the current value at once, then every value set.
  [[nodiscard]] virtual Cancellable subscribeDidBecomeVisible(std::function<void(const bool&)> handler);

 private:
  bool didBecomeVisible_;
  Signal<bool> published_;
};

// Runs `onVisibilityChange` after each change of `visibility`'s flag to true.
struct VisibilityChangeModifier {
  std::shared_ptr<Visibility> visibility;
  std::function<void()> onVisibilityChange;

  platform::ui::View body(const platform::ui::View& content) const;
};

// Content at opacity 1 and scale 1 when visible, else opacity 0 and scale 0.5, animated with a spring
// (response 0.3 s, damping 0.7) whenever `isVisible` changes.
struct IconVisibilityModifier {
  bool isVisible = true;

  platform::ui::View body(const platform::ui::View& content) const;
};

inline platform::ui::View visibilityChange(const platform::ui::View& content, std::shared_ptr<Visibility> visibility,
                                           std::function<void()> action) {
  return VisibilityChangeModifier{std::move(visibility), std::move(action)}.body(content);
}

inline platform::ui::View iconVisibility(const platform::ui::View& content, bool isVisible) {
  return IconVisibilityModifier{isVisible}.body(content);
}

}  // namespace tovrel

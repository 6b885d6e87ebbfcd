// The kit's header over a screen's scrolling content: an optional grabber, then a row with the
// title in the middle and a leading and a trailing slot for buttons, over a variable blur.
//
// Screens that carry it keep the system navigation bar hidden (it shows only while header items are
// in the system's vertical bar, VerticalBarHeaderItems.h). The content is inset to start below the
// header and scrolls underneath it; the title either stays visible or fades in over the first 40
// points of scrolling (from release 18.0, which tracks scrolling; before it the title shows fully).
// `trHeader` also hands its cancellation and prominent items to the vertical bar, and hides the
// slots whose items moved there. Main thread only; item actions run on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/ui/Environment.h"
#include "platform/ui/View.h"

namespace tovrel {

enum class TRHeaderTitleDisplayMode : std::uint8_t { onScroll, alwaysVisible };
// Title fonts: system 17 regular, or system 24 bold.
enum class TRHeaderTitleStyle : std::uint8_t { standard, prominent };
// No grabber; an empty space of its size (48 by 6); the visible pill.
enum class TRHeaderGrabberMode : std::uint8_t { hidden, spaceOnly, pill };

// One header button; the same description serves the system bar's items.
class TRHeaderBarItem {
 public:
  TRHeaderBarItem(std::string title, std::string systemImage, std::optional<std::string> accessibilityIdentifier,
                  bool isEnabled, bool isDestructive, std::optional<platform::ui::Color> tint,
                  std::function<void()> action)
      : title_(std::move(title)), systemImage_(std::move(systemImage)),
        accessibilityIdentifier_(std::move(accessibilityIdentifier)), isEnabled_(isEnabled),
        isDestructive_(isDestructive), tint_(std::move(tint)), action_(std::move(action)) {}

  const std::string& title() const { return title_; }
  const std::string& systemImage() const { return systemImage_; }
  const std::optional<std::string>& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  bool isEnabled() const { return isEnabled_; }
  bool isDestructive() const { return isDestructive_; }
  const std::optional<platform::ui::Color>& tint() const { return tint_; }
  const std::function<void()>& action() const { return action_; }

 private:
  std::string title_;
  std::string systemImage_;
  std::optional<std::string> accessibilityIdentifier_;
  bool isEnabled_;
  bool isDestructive_;
  std::optional<platform::ui::Color> tint_;
  std::function<void()> action_;
};

// The header items by role, as a set of flags.
class TRHeaderBarItemRoles {
 public:
  constexpr TRHeaderBarItemRoles() = default;
  constexpr explicit TRHeaderBarItemRoles(int rawValue) : rawValue_(rawValue) {}
  // A list of roles unites them.
  constexpr TRHeaderBarItemRoles(std::initializer_list<TRHeaderBarItemRoles> roles) {
    for (TRHeaderBarItemRoles r : roles) rawValue_ |= r.rawValue_;
  }
  static constexpr TRHeaderBarItemRoles cancellation() { return TRHeaderBarItemRoles(1); }  // the leading slot's item
  static constexpr TRHeaderBarItemRoles prominent() { return TRHeaderBarItemRoles(2); }     // the trailing slot's item
  static constexpr TRHeaderBarItemRoles secondary() { return TRHeaderBarItemRoles(4); }
  static constexpr TRHeaderBarItemRoles bottom() { return TRHeaderBarItemRoles(8); }

  constexpr int rawValue() const { return rawValue_; }
  constexpr bool isEmpty() const { return rawValue_ == 0; }
  // True when every flag of `other` is here (so also for an empty `other`).
  constexpr bool contains(TRHeaderBarItemRoles other) const { return (rawValue_ & other.rawValue_) == other.rawValue_; }
  constexpr TRHeaderBarItemRoles united(TRHeaderBarItemRoles other) const { return TRHeaderBarItemRoles(rawValue_ | other.rawValue_); }
  constexpr TRHeaderBarItemRoles intersection(TRHeaderBarItemRoles other) const {
    return TRHeaderBarItemRoles(rawValue_ & other.rawValue_);
  }
  constexpr TRHeaderBarItemRoles subtracting(TRHeaderBarItemRoles other) const {
    return TRHeaderBarItemRoles(rawValue_ & ~other.rawValue_);
  }
  constexpr void insert(TRHeaderBarItemRoles other) { rawValue_ |= other.rawValue_; }
  constexpr void remove(TRHeaderBarItemRoles other) { rawValue_ &= ~other.rawValue_; }
  friend constexpr bool operator==(TRHeaderBarItemRoles, TRHeaderBarItemRoles) = default;

 private:
  int rawValue_ = 0;
};

// The roles whose items the system's vertical bar shows at present (written by the vertical-bar
// modifier); empty by default.
struct HeaderItemsInVerticalBarKey {
  using Value = TRHeaderBarItemRoles;
  static Value defaultValue() { return {}; }
};
inline TRHeaderBarItemRoles headerItemsInVerticalBar(const platform::ui::EnvironmentValues& environment) {
  return environment.get<HeaderItemsInVerticalBarKey>();
}

using ViewBuilder = std::function<platform::ui::View()>;

// Puts the header on `content`. The host puts its own buttons for the two items into the leading
// and trailing views and passes the same items here, so that the vertical bar can show them
// instead. The builders are called once.
platform::ui::View trHeader(const platform::ui::View& content, std::string title, TRHeaderTitleDisplayMode titleDisplayMode,
                            TRHeaderTitleStyle titleStyle, TRHeaderGrabberMode grabberMode,
                            std::optional<TRHeaderBarItem> cancellationItem, std::optional<TRHeaderBarItem> prominentItem,
                            const ViewBuilder& leading, const ViewBuilder& trailing);
// The same without a prominent item and with an empty trailing slot.
platform::ui::View trHeader(const platform::ui::View& content, std::string title, TRHeaderTitleDisplayMode titleDisplayMode,
                            TRHeaderTitleStyle titleStyle, TRHeaderGrabberMode grabberMode,
                            std::optional<TRHeaderBarItem> cancellationItem, const ViewBuilder& leading);

// `content`, hidden (keeping its place) while every one of `roles` is in the vertical bar.
platform::ui::View hiddenWhileInVerticalBar(const platform::ui::View& content, TRHeaderBarItemRoles roles);

// ---- Kit-internal ------------------------------------------------------------------------------

// The header bar itself: the grabber and, when `showsRow`, the title row with its slots.
struct TovrelHeaderBar {
  std::string title;
  TRHeaderTitleDisplayMode titleDisplayMode;
  TRHeaderTitleStyle titleStyle;
  TRHeaderGrabberMode grabberMode;
  double scrollProgress;
  bool showsLeading;
  bool showsTrailing;
  bool showsRow;
  ViewBuilder leading;
  ViewBuilder trailing;

  platform::ui::View body() const;
};

// How far the content has scrolled towards a fully shown title: offset / 40, kept within 0...1.
double headerScrollProgress(double contentOffsetY);
// Whether the bar keeps its row: unless the title is empty and every slot given moved to the bar.
bool headerShowsRow(TRHeaderBarItemRoles inVerticalBar, const std::string& title, bool hasLeading, bool hasTrailing);
// The title's opacity for the mode and progress.
double headerTitleOpacity(TRHeaderTitleDisplayMode mode, double scrollProgress);

}  // namespace tovrel

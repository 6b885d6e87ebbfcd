// The wide-layout trait: one Boolean, true when a window scene is horizontally regular.
//
// The kit writes it onto the window scene as a trait override so that every view below can ask
// `isWideLayout` instead of inspecting size classes itself; popovers are prepared from it. The few
// window pieces this needs (trait collections with a horizontal size class, a window scene with trait
// overrides and change registrations, a window, a view controller's presentation style) are small
// stand-ins kept here. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "TovrelKit/KitColor.h"

namespace tovrel {

enum class UserInterfaceSizeClass { unspecified, compact, regular };

// The trait's definition.
struct WideLayoutTrait {
  static constexpr std::string_view name = "WideLayout";
  static constexpr bool defaultValue = false;
  static constexpr bool affectsColorAppearance = true;
};

struct TraitCollection {
  UserInterfaceSizeClass horizontalSizeClass = UserInterfaceSizeClass::unspecified;
  UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::unspecified;
  bool isWideLayout = WideLayoutTrait::defaultValue;

  // What a colour resolves for under these traits.
  ColorTraits colorTraits() const { return {userInterfaceStyle, isWideLayout}; }
  bool operator==(const TraitCollection&) const = default;
};

// Trait overrides of a scene (the mutable traits): unset means the inherited value.
struct TraitOverrides {
  std::optional<bool> isWideLayout;
  int writes = 0;  // how often the wide-layout override was written

  void setWideLayout(bool value) {
    isWideLayout = value;
    ++writes;
  }
};

// Something with traits whose horizontal size class the system changes; registered handlers run
// after each change of it.
class TraitEnvironment {
 public:
  virtual ~TraitEnvironment() = default;
  virtual TraitCollection traitCollection() const = 0;
  // The system changes the horizontal size class.
  void setHorizontalSizeClass(UserInterfaceSizeClass sizeClass);
  // Runs `handler` after every change of the horizontal size class, for as long as the object lives.
  void registerForHorizontalSizeClassChanges(std::function<void()> handler);

 protected:
  UserInterfaceSizeClass horizontalSizeClass_ = UserInterfaceSizeClass::unspecified;
  std::vector<std::shared_ptr<std::function<void()>>> sizeClassHandlers_;
};

class WindowScene final : public TraitEnvironment {
 public:
  explicit WindowScene(UserInterfaceStyle style = UserInterfaceStyle::unspecified) : style_(style) {}
  TraitCollection traitCollection() const override;
  TraitOverrides& traitOverrides() { return overrides_; }
  const TraitOverrides& traitOverrides() const { return overrides_; }

  // Updates the wide-layout trait now and on every change of the horizontal size class.
  void observeWideLayoutTrait();
  // Sets the override to "horizontally regular" when it differs from the current trait.
  void updateWideLayoutTrait();

 private:
  UserInterfaceStyle style_;
  TraitOverrides overrides_;
};

class Window final : public TraitEnvironment {
 public:
  explicit Window(WindowScene* scene) : scene_(scene) {}
  TraitCollection traitCollection() const override;
  WindowScene* windowScene() const { return scene_; }
  // Updates the window's scene on every change of the window's horizontal size class; not now.
  void observeSceneWideLayoutTrait();

 private:
  WindowScene* scene_;
};

// A view a popover can be presented from; it reads the traits of its scene.
struct SourceView {
  const TraitEnvironment* environment = nullptr;
  TraitCollection traitCollection() const { return environment ? environment->traitCollection() : TraitCollection{}; }
};

enum class ModalPresentationStyle { automatic, pageSheet, formSheet, fullScreen, popover };

class ViewController {
 public:
  ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::automatic;

  struct PopoverPresentationController {
    const SourceView* sourceView = nullptr;
  };
  // Present exactly while the presentation style is popover.
  PopoverPresentationController* popoverPresentationController();

  // A popover from `source` when its trait says wide; the popover's source view is set whenever the
  // controller has a popover presentation controller.
  void preparePopoverPresentation(const SourceView& source);

 private:
  PopoverPresentationController popover_;
};

}  // namespace tovrel

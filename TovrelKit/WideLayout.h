// The wide-layout trait: one Boolean, true when a window scene is horizontally regular.
//
// The kit writes it onto the window scene as a trait override so that every view below can ask
// `isWideLayout` instead of inspecting size classes itself; popovers are prepared from it. Scenes,
// windows, trait collections and view controllers are those of the imperative view layer; the trait
// is also bridged into the declarative views' environment (WideLayoutEnvironment.h). Main thread only.
#pragma once

#include <string_view>

#include "TovrelKit/KitColor.h"
#include "platform/imperative/Traits.h"
#include "platform/imperative/ViewController.h"

namespace tovrel {

using platform::imperative::ModalPresentationStyle;
using platform::imperative::MutableTraits;
using platform::imperative::TraitCollection;
using platform::imperative::UserInterfaceSizeClass;
using platform::imperative::ViewController;
using platform::imperative::Window;
using platform::imperative::WindowScene;

// The trait's definition.
struct WideLayoutTrait {
  using Value = bool;
  static constexpr std::string_view name = "WideLayout";
  static constexpr Value defaultValue = false;
  static constexpr bool affectsColorAppearance = true;
};

bool isWideLayout(const TraitCollection& traits);
bool isWideLayout(const MutableTraits& overrides);
void setWideLayout(MutableTraits& overrides, bool wide);
// What a colour resolves for under these traits.
ColorTraits colorTraits(const TraitCollection& traits);

// Updates the scene's wide-layout trait now and on every change of its horizontal size class.
void observeWideLayoutTrait(WindowScene& scene);
// Sets the scene's override to "horizontally regular" when it differs from its current trait.
void updateWideLayoutTrait(WindowScene& scene);
// Updates the window's scene from the window's horizontal size class now and on every change.
void observeSceneWideLayoutTrait(Window& window);

// A popover from `source` when its trait says wide; the popover's source view is set whenever the
// controller has a popover presentation controller.
void preparePopoverPresentation(ViewController& controller, const platform::imperative::View& source);

}  // namespace tovrel

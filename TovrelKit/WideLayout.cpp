#include "TovrelKit/WideLayout.h"

#include "TovrelKit/Views/WideLayoutEnvironment.h"

namespace tovrel {

namespace {
// The trait reaches declarative views hosted under it as their environment value.
const bool kBridged = [] {
  platform::imperative::addTraitBridge([](const TraitCollection& traits, platform::ui::EnvironmentValues& env) {
    env.set<WideLayoutKey>(isWideLayout(traits));
  });
  return true;
}();
}  // namespace

bool isWideLayout(const TraitCollection& traits) { return traits.get<WideLayoutTrait>(); }
bool isWideLayout(const MutableTraits& overrides) { return overrides.get<WideLayoutTrait>(); }
void setWideLayout(MutableTraits& overrides, bool wide) { overrides.set<WideLayoutTrait>(wide); }

ColorTraits colorTraits(const TraitCollection& traits) { return {traits.userInterfaceStyle(), isWideLayout(traits)}; }

void updateWideLayoutTrait(WindowScene& scene) {
  const TraitCollection traits = scene.traitCollection();
  const bool wide = traits.horizontalSizeClass() == UserInterfaceSizeClass::regular;
  if (wide != isWideLayout(traits)) setWideLayout(scene.traitOverrides(), wide);
}

void observeWideLayoutTrait(WindowScene& scene) {
  (void)kBridged;
  updateWideLayoutTrait(scene);
  scene.registerForTraitChanges<platform::imperative::HorizontalSizeClassTrait>(
      [&scene](platform::imperative::TraitEnvironment&, const TraitCollection&) { updateWideLayoutTrait(scene); });
}

namespace {
// The window's own size class decides, as the scene follows its window.
void updateSceneOf(Window& window) {
  WindowScene* scene = window.windowScene();
  if (scene == nullptr) return;
  const bool wide = window.traitCollection().horizontalSizeClass() == UserInterfaceSizeClass::regular;
  if (wide != isWideLayout(scene->traitCollection())) setWideLayout(scene->traitOverrides(), wide);
}
}  // namespace

void observeSceneWideLayoutTrait(Window& window) {
  (void)kBridged;
  // Read the size class the window has now: a window that is wide from the start and never
  // changes would otherwise report narrow for good.
  updateSceneOf(window);
  window.registerForTraitChanges<platform::imperative::HorizontalSizeClassTrait>(
      [&window](platform::imperative::TraitEnvironment&, const TraitCollection&) { updateSceneOf(window); });
}

void preparePopoverPresentation(ViewController& controller, const platform::imperative::View& source) {
  if (isWideLayout(source.traitCollection())) controller.modalPresentationStyle = ModalPresentationStyle::popover;
  if (auto* popover = controller.popoverPresentationController()) popover->sourceView = &source;
}

}  // namespace tovrel

#include "TovrelKit/WideLayout.h"

namespace tovrel {

void TraitEnvironment::setHorizontalSizeClass(UserInterfaceSizeClass sizeClass) {
  if (sizeClass == horizontalSizeClass_) return;
  horizontalSizeClass_ = sizeClass;
  std::vector<std::shared_ptr<std::function<void()>>> handlers = sizeClassHandlers_;
  for (const auto& handler : handlers) (*handler)();
}

void TraitEnvironment::registerForHorizontalSizeClassChanges(std::function<void()> handler) {
  sizeClassHandlers_.push_back(std::make_shared<std::function<void()>>(std::move(handler)));
}

TraitCollection WindowScene::traitCollection() const {
  TraitCollection traits;
  traits.horizontalSizeClass = horizontalSizeClass_;
  traits.userInterfaceStyle = style_;
  traits.isWideLayout = overrides_.isWideLayout.value_or(WideLayoutTrait::defaultValue);
  return traits;
}

void WindowScene::updateWideLayoutTrait() {
  const bool wide = traitCollection().horizontalSizeClass == UserInterfaceSizeClass::regular;
  if (wide != traitCollection().isWideLayout) overrides_.setWideLayout(wide);
}

void WindowScene::observeWideLayoutTrait() {
  updateWideLayoutTrait();
  registerForHorizontalSizeClassChanges([this] { updateWideLayoutTrait(); });
}

TraitCollection Window::traitCollection() const {
  TraitCollection traits = scene_ ? scene_->traitCollection() : TraitCollection{};
  traits.horizontalSizeClass = horizontalSizeClass_;
  return traits;
}

void Window::observeSceneWideLayoutTrait() {
  registerForHorizontalSizeClassChanges([this] {
    if (scene_ == nullptr) return;
    // The window's own size class decides, as the scene follows its window.
    const bool wide = horizontalSizeClass_ == UserInterfaceSizeClass::regular;
    if (wide != scene_->traitCollection().isWideLayout) scene_->traitOverrides().setWideLayout(wide);
  });
}

ViewController::PopoverPresentationController* ViewController::popoverPresentationController() {
  return modalPresentationStyle == ModalPresentationStyle::popover ? &popover_ : nullptr;
}

void ViewController::preparePopoverPresentation(const SourceView& source) {
  if (source.traitCollection().isWideLayout) modalPresentationStyle = ModalPresentationStyle::popover;
  if (PopoverPresentationController* popover = popoverPresentationController()) popover->sourceView = &source;
}

}  // namespace tovrel

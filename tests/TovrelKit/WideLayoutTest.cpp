// The wide-layout trait on a window scene, and popovers prepared from it.
#include <gtest/gtest.h>

#include "TovrelKit/WideLayout.h"

namespace tovrel {
namespace {

TEST(WideLayoutTrait, Definition) {
  EXPECT_EQ(WideLayoutTrait::name, "WideLayout");
  EXPECT_FALSE(WideLayoutTrait::defaultValue);
  EXPECT_TRUE(WideLayoutTrait::affectsColorAppearance);
  // A scene without an override reads the trait's default.
  EXPECT_FALSE(isWideLayout(WindowScene().traitCollection()));
}

TEST(WideLayoutTrait, SceneFollowsItsHorizontalSizeClass) {
  WindowScene scene;
  scene.setHorizontalSizeClass(UserInterfaceSizeClass::compact);
  observeWideLayoutTrait(scene);
  EXPECT_FALSE(isWideLayout(scene.traitCollection()));
  EXPECT_EQ(scene.traitOverrides().writes(), 0);  // already false: nothing written

  // No explicit update follows: the observer registered above reacts to the size class setter
  // itself.
  scene.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  EXPECT_TRUE(isWideLayout(scene.traitCollection()));
  // The write count shows what the trait's value can't: whether an unchanged value was written
  // again.
  EXPECT_EQ(scene.traitOverrides().writes(), 1);
  updateWideLayoutTrait(scene);  // stays regular: not written again
  EXPECT_EQ(scene.traitOverrides().writes(), 1);

  scene.setHorizontalSizeClass(UserInterfaceSizeClass::compact);
  EXPECT_FALSE(isWideLayout(scene.traitCollection()));
  EXPECT_EQ(scene.traitOverrides().writes(), 2);

  WindowScene regularAtOnce;
  // The size class is set before observing and doesn't change afterwards, so only an update made
  // while registering can turn the trait on.
  regularAtOnce.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  observeWideLayoutTrait(regularAtOnce);  // updates at once
  EXPECT_TRUE(isWideLayout(regularAtOnce.traitCollection()));
}

// The scene's own size class stays regular throughout, yet its trait goes to false with the
// compact window. The window's size class decides here, not the scene's.
TEST(WideLayoutTrait, WindowUpdatesItsSceneAtOnceAndOnChange) {
  WindowScene scene;
  scene.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  Window window(&scene);
  window.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  observeSceneWideLayoutTrait(window);
  EXPECT_TRUE(isWideLayout(scene.traitCollection()));  // a wide window reports wide from the start
  EXPECT_EQ(scene.traitOverrides().writes(), 1);
  window.setHorizontalSizeClass(UserInterfaceSizeClass::compact);
  EXPECT_FALSE(isWideLayout(scene.traitCollection()));
  window.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  EXPECT_TRUE(isWideLayout(scene.traitCollection()));
  // The window reads back the trait that was written to its scene.
  EXPECT_TRUE(isWideLayout(window.traitCollection()));

  Window detached(nullptr);
  // There is no expectation here; the test passes if neither observing nor the later change needs
  // a scene.
  observeSceneWideLayoutTrait(detached);
  detached.setHorizontalSizeClass(UserInterfaceSizeClass::regular);  // no scene: nothing to update
}

TEST(WideLayoutTrait, PopoverPreparation) {
  WindowScene wide;
  // Writes the override directly, with no size class or observer involved. The narrow scene gets
  // none and stays at the default.
  setWideLayout(wide.traitOverrides(), true);
  WindowScene narrow;
  Window wideWindow(&wide), narrowWindow(&narrow);
  auto wideSource = std::make_shared<platform::imperative::View>();
  auto narrowSource = std::make_shared<platform::imperative::View>();
  // Each source has to sit in a window, because the wide or narrow answer reaches it from that
  // window's scene.
  wideWindow.addSubview(wideSource);
  narrowWindow.addSubview(narrowSource);

  ViewController fromWide;
  // Starts from a style other than popover so that the switch can be seen.
  fromWide.modalPresentationStyle = ModalPresentationStyle::pageSheet;
  preparePopoverPresentation(fromWide, *wideSource);
  EXPECT_EQ(fromWide.modalPresentationStyle, ModalPresentationStyle::popover);
  ASSERT_NE(fromWide.popoverPresentationController(), nullptr);
  EXPECT_EQ(fromWide.popoverPresentationController()->sourceView, wideSource.get());

  ViewController fromNarrow;
  fromNarrow.modalPresentationStyle = ModalPresentationStyle::formSheet;
  preparePopoverPresentation(fromNarrow, *narrowSource);
  // A narrow source leaves the style alone, and without the popover style there is no popover
  // controller to configure.
  EXPECT_EQ(fromNarrow.modalPresentationStyle, ModalPresentationStyle::formSheet);
  EXPECT_EQ(fromNarrow.popoverPresentationController(), nullptr);

  // Already a popover: a narrow source still becomes its source view.
  ViewController alreadyPopover;
  alreadyPopover.modalPresentationStyle = ModalPresentationStyle::popover;
  preparePopoverPresentation(alreadyPopover, *narrowSource);
  EXPECT_EQ(alreadyPopover.popoverPresentationController()->sourceView, narrowSource.get());
}

TEST(WideLayoutTrait, TraitCollectionGivesItsColourTraits) {
  WindowScene scene(UserInterfaceStyle::dark);
  setWideLayout(scene.traitOverrides(), true);
  // Both parts differ from what a plain light scene would give, so neither can pass by default.
  EXPECT_EQ(colorTraits(scene.traitCollection()), (ColorTraits{UserInterfaceStyle::dark, true}));
}

}  // namespace
}  // namespace tovrel

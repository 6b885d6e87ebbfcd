// The wide-layout trait on a window scene, and popovers prepared from it.
#include <gtest/gtest.h>

#include "TovrelKit/WideLayout.h"

namespace tovrel {
namespace {

TEST(WideLayoutTrait, Definition) {
  EXPECT_EQ(WideLayoutTrait::name, "WideLayout");
  EXPECT_FALSE(WideLayoutTrait::defaultValue);
  EXPECT_TRUE(WideLayoutTrait::affectsColorAppearance);
  EXPECT_FALSE(WindowScene().traitCollection().isWideLayout);
}

TEST(WideLayoutTrait, SceneFollowsItsHorizontalSizeClass) {
  WindowScene scene;
  scene.setHorizontalSizeClass(UserInterfaceSizeClass::compact);
  scene.observeWideLayoutTrait();
  EXPECT_FALSE(scene.traitCollection().isWideLayout);
  EXPECT_EQ(scene.traitOverrides().writes, 0);  // already false: nothing written

  scene.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  EXPECT_TRUE(scene.traitCollection().isWideLayout);
  EXPECT_EQ(scene.traitOverrides().writes, 1);
  scene.updateWideLayoutTrait();  // stays regular: not written again
  EXPECT_EQ(scene.traitOverrides().writes, 1);

  scene.setHorizontalSizeClass(UserInterfaceSizeClass::compact);
  EXPECT_FALSE(scene.traitCollection().isWideLayout);
  EXPECT_EQ(scene.traitOverrides().writes, 2);

  WindowScene regularAtOnce;
  regularAtOnce.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  regularAtOnce.observeWideLayoutTrait();  // updates at once
  EXPECT_TRUE(regularAtOnce.traitCollection().isWideLayout);
}

TEST(WideLayoutTrait, WindowUpdatesItsSceneOnlyOnChange) {
  WindowScene scene;
  scene.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  Window window(&scene);
  window.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  window.observeSceneWideLayoutTrait();
  EXPECT_FALSE(scene.traitCollection().isWideLayout);  // no update at once
  window.setHorizontalSizeClass(UserInterfaceSizeClass::compact);
  EXPECT_FALSE(scene.traitCollection().isWideLayout);
  window.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  EXPECT_TRUE(scene.traitCollection().isWideLayout);
  EXPECT_TRUE(window.traitCollection().isWideLayout);

  Window detached(nullptr);
  detached.observeSceneWideLayoutTrait();
  detached.setHorizontalSizeClass(UserInterfaceSizeClass::regular);  // no scene: nothing to update
}

TEST(WideLayoutTrait, PopoverPreparation) {
  WindowScene wide;
  wide.traitOverrides().setWideLayout(true);
  WindowScene narrow;
  SourceView wideSource{&wide};
  SourceView narrowSource{&narrow};

  ViewController fromWide;
  fromWide.modalPresentationStyle = ModalPresentationStyle::pageSheet;
  fromWide.preparePopoverPresentation(wideSource);
  EXPECT_EQ(fromWide.modalPresentationStyle, ModalPresentationStyle::popover);
  ASSERT_NE(fromWide.popoverPresentationController(), nullptr);
  EXPECT_EQ(fromWide.popoverPresentationController()->sourceView, &wideSource);

  ViewController fromNarrow;
  fromNarrow.modalPresentationStyle = ModalPresentationStyle::formSheet;
  fromNarrow.preparePopoverPresentation(narrowSource);
  EXPECT_EQ(fromNarrow.modalPresentationStyle, ModalPresentationStyle::formSheet);
  EXPECT_EQ(fromNarrow.popoverPresentationController(), nullptr);

  // Already a popover: a narrow source still becomes its source view.
  ViewController alreadyPopover;
  alreadyPopover.modalPresentationStyle = ModalPresentationStyle::popover;
  alreadyPopover.preparePopoverPresentation(narrowSource);
  EXPECT_EQ(alreadyPopover.popoverPresentationController()->sourceView, &narrowSource);
}

TEST(WideLayoutTrait, TraitCollectionGivesItsColourTraits) {
  WindowScene scene(UserInterfaceStyle::dark);
  scene.traitOverrides().setWideLayout(true);
  EXPECT_EQ(scene.traitCollection().colorTraits(), (ColorTraits{UserInterfaceStyle::dark, true}));
}

}  // namespace
}  // namespace tovrel

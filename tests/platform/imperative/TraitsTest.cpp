// Trait collections: inheritance down the tree, overrides and change callbacks.
#include <gtest/gtest.h>

#include "platform/imperative/ViewController.h"

namespace platform::imperative {
namespace {

// The smallest form of a custom trait: the type itself is the key, Value is what a collection
// stores for it, and the members are static because no instance is ever made here.
struct FlagTrait {
  using Value = bool;
  static constexpr std::string_view name = "Flag";
  // This is what a read returns while nothing up the tree has set the trait, as the first
  // FlagTrait check below relies on.
  static inline const Value defaultValue = false;
};

TEST(Traits, FlowFromTheSceneDownAndOverridesWin) {
  WindowScene scene(UserInterfaceStyle::dark);
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 320, 480));
  auto root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  auto child = std::make_shared<ViewController>();
  // The controller is added before its view, and told of the move last, once both trees are
  // joined.
  root->addChild(child);
  root->view()->addSubview(child->view());
  child->didMove(root.get());
  auto leaf = std::make_shared<View>();
  child->view()->addSubview(leaf);

  EXPECT_EQ(leaf->traitCollection().userInterfaceStyle(), UserInterfaceStyle::dark);
  EXPECT_FALSE(leaf->traitCollection().get<FlagTrait>());

  scene.traitOverrides().set<FlagTrait>(true);
  EXPECT_TRUE(leaf->traitCollection().get<FlagTrait>());
  // An override applies from its owner downwards: the leaf under this controller turns light,
  // while the parent's view keeps the scene's dark style.
  child->traitOverrides().setUserInterfaceStyle(UserInterfaceStyle::light);
  EXPECT_EQ(leaf->traitCollection().userInterfaceStyle(), UserInterfaceStyle::light);
  EXPECT_EQ(root->view()->traitCollection().userInterfaceStyle(), UserInterfaceStyle::dark);
  // Counts writes made through this scene's overrides: the flag is the one write. Neither the
  // style given to the constructor nor the child's own override adds to it.
  EXPECT_EQ(scene.traitOverrides().writes(), 1);

  // A controller not placed yet still inherits through its parent.
  auto unplaced = std::make_shared<ViewController>();
  // Its view has no superview, so the flag set on the scene can reach it only by way of the parent
  // controller.
  root->addChild(unplaced);
  EXPECT_TRUE(unplaced->traitCollection().get<FlagTrait>());
}

TEST(Traits, RegistrationsRunOnlyForTheirTraitsAndOnlyOnChange) {
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene);
  auto controller = std::make_shared<ViewController>();
  window->setRootViewController(controller);

  int flagChanges = 0, styleChanges = 0;
  // Starts at true so that the later false can only have been written by the handler, from the
  // collection that held before the change.
  bool previousFlag = true;
  controller->registerForTraitChanges<FlagTrait>([&](TraitEnvironment& env, const TraitCollection& previous) {
    ++flagChanges;
    previousFlag = previous.get<FlagTrait>();
    EXPECT_EQ(&env, controller.get());
  });
  controller->registerForTraitChanges<UserInterfaceStyleTrait>([&](TraitEnvironment&, const TraitCollection&) {
    ++styleChanges;
  });

  // The handler has run by the time this statement returns; the counters are checked with no
  // layout or update in between.
  scene.traitOverrides().set<FlagTrait>(true);
  EXPECT_EQ(flagChanges, 1);
  EXPECT_FALSE(previousFlag);
  EXPECT_EQ(styleChanges, 0);
  scene.traitOverrides().set<FlagTrait>(true);  // same value: no change
  EXPECT_EQ(flagChanges, 1);
  scene.setUserInterfaceStyle(UserInterfaceStyle::dark);
  EXPECT_EQ(styleChanges, 1);
  EXPECT_EQ(flagChanges, 1);

  // Moving into a window with other traits counts as a change.
  WindowScene other;
  // Sets the flag to false explicitly and leaves the style alone. Against the old scene's true and
  // dark, both values differ for the window, so each handler runs once more. This scene is
  // declared after the window and so is destroyed before it.
  other.traitOverrides().set<FlagTrait>(false);
  window->setWindowScene(&other);
  EXPECT_EQ(flagChanges, 2);
  EXPECT_EQ(styleChanges, 2);
}

TEST(Traits, UnregisteredHandlersStopAndASceneMayGoFirst) {
  auto scene = std::make_unique<WindowScene>();
  Window window(scene.get());
  int calls = 0;
  auto token = window.registerForTraitChanges<HorizontalSizeClassTrait>(
      [&](TraitEnvironment&, const TraitCollection&) { ++calls; });
  window.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  // The token names the one registration to drop; the next size class change still takes effect
  // but is no longer counted.
  window.unregisterForTraitChanges(token);
  window.setHorizontalSizeClass(UserInterfaceSizeClass::compact);
  EXPECT_EQ(calls, 1);
  // The window does not own its scene. After the scene is gone the window must answer with null,
  // and keep the size class that was set on the window itself.
  scene.reset();
  EXPECT_EQ(window.windowScene(), nullptr);
  EXPECT_EQ(window.traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::compact);
}

}  // namespace
}  // namespace platform::imperative

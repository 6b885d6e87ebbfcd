// View controllers of the imperative view layer: a controller owns a root view, made lazily, and
// may hold child controllers whose views it places in its own; a hosting controller shows a
// declarative view.
//
// Stands in for the platform's view controllers. `view()` loads the root view the first time
// (`loadView`, then `viewDidLoad`); the root view's layout calls `viewWillLayoutSubviews` and
// `viewDidLayoutSubviews`. A controller's traits come from its view's superview, else from its
// parent controller. Main thread only.
//
//   auto host = std::make_shared<HostingController>(MyView(model));
//   parent->addChild(host);  parent->view()->addSubview(host->view());  host->didMove(parent.get());
//   Size fitted = host->view()->systemLayoutSizeFitting({width, 0}, kLayoutPriorityRequired,
//                                                       kLayoutPriorityFittingSizeLevel);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/imperative/View.h"

namespace platform::imperative {

class HostingController;
class NavigationController;
class NavigationItem;

enum class StatusBarStyle : std::uint8_t { defaultStyle, lightContent, darkContent };
enum class ModalPresentationStyle : std::uint8_t { automatic, pageSheet, formSheet, fullScreen, popover };

class ViewController : public TraitEnvironment, public std::enable_shared_from_this<ViewController> {
 public:
  ViewController() = default;
  ~ViewController() override;

  // The root view, loaded on first use.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // The root view only when loaded.
  const std::shared_ptr<View>& viewIfLoaded() const { return view_; }

  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::defaultStyle; }

  // Insets laid over the safe area the view inherits (negative ones take from it); a change lays
  // the view out again, which reports the new safe area.
  const EdgeInsets& additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
  void setAdditionalSafeAreaInsets(EdgeInsets insets);
  // Runs when a layout pass finds the safe area of the view changed.
  virtual void viewSafeAreaInsetsDidChange() {}
  // The safe area of a child's view as this controller shapes it (a navigation bar adds to it).
  virtual EdgeInsets safeAreaInsetsForChild(const ViewController& child, EdgeInsets inherited) const;

  // Navigation (Navigation.h): what a navigation bar shows for this controller, made on first use,
  // and the nearest navigation controller among the controller's parents.
  virtual NavigationItem& navigationItem();
  NavigationController* navigationController() const;

  // Children. `addChild` calls `willMove(toParent:)` on the child; the caller places the child's view
  // and then calls `didMove(toParent:)`. `removeFromParent` calls `didMove(nullptr)`.
  void addChild(std::shared_ptr<ViewController> child);
  void removeFromParent();
  // Removes every child controller and every subview of the view, leaving the view empty.
  void removeAllChildrenAndSubviews();
  // Adds `hosting` as a child whose view takes this view's width at the height it fits there, placed
  // at the view's origin; returns that size (what a content extension reports as its preferred size).
  Size embedFittingWidth(std::shared_ptr<HostingController> hosting);
  const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
  ViewController* parent() const { return parent_; }
  virtual void willMove(ViewController* /*parent*/) {}
  virtual void didMove(ViewController* /*parent*/) {}

  // The size the controller would like its content shown at (a notification body, a popover).
  Size preferredContentSize;

  ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::automatic;
  struct PopoverPresentationController {
    const View* sourceView = nullptr;
  };
  // Present exactly while the presentation style is popover.
  PopoverPresentationController* popoverPresentationController();
  // How a sheet is presented: its preferred placement (the platform's raw value, 0 by default)
  // and the changes made inside `animateChanges`, counted.
  struct SheetPresentationController {
    std::int64_t preferredPlacement = 0;
    int animatedChanges = 0;
    void animateChanges(const std::function<void()>& changes) {
      ++animatedChanges;
      if (changes) changes();
    }
  };
  // Present while the presentation style is a sheet (automatic, page or form sheet).
  SheetPresentationController* sheetPresentationController();

 protected:
  // Sets the root view (for `loadView` overrides).
  void setView(std::shared_ptr<View> view);
  const TraitEnvironment* traitParent() const override;
  std::vector<TraitEnvironment*> traitChildren() const override;

 private:
  std::shared_ptr<View> view_;
  SheetPresentationController sheet_;
  std::vector<std::shared_ptr<ViewController>> children_;
  ViewController* parent_ = nullptr;
  PopoverPresentationController popover_;
  EdgeInsets additionalSafeAreaInsets_;
  std::shared_ptr<NavigationItem> navigationItem_;
};

// The view of a hosting controller: draws its declarative root view in its bounds, in the
// environment of its traits and inside its safe area (views ignoring the safe area reach the
// bounds); its fitting size is that of the root view.
class HostingView final : public View {
 public:
  explicit HostingView(ui::View root) : root_(std::move(root)) {}
  const ui::View& rootView() const { return root_; }
  void setRootView(ui::View root) {
    root_ = std::move(root);
    invalidateIntrinsicContentSize();
  }
  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  Size systemLayoutSizeFitting(Size target, LayoutPriority horizontal, LayoutPriority vertical) const override;

 protected:
  ui::View content() const override;

 private:
  ui::View root_;
};

class HostingController : public ViewController {
 public:
  explicit HostingController(ui::View rootView) : rootView_(std::move(rootView)) {}
  const ui::View& rootView() const { return rootView_; }
  void setRootView(ui::View rootView);
  // The size the root view picks in `size` (an axis of infinity: as large as it likes).
  Size sizeThatFits(Size size);
  void loadView() override;

 private:
  ui::View rootView_;
};

}  // namespace platform::imperative

// Navigation of the imperative view layer: navigation items with their bar button items and item
// groups, the navigation bar, and the navigation controller that shows a stack of controllers
// under its bar.
//
// Stands in for the platform's navigation item, bar button item (with its primary action), bar
// button item group, navigation bar and navigation controller. Nothing here lays a bar out with
// items: the model is what a screen sets and a test reads back (what the bar would show, which item
// runs what). The navigation controller's view holds the top controller's view, pinned to its
// edges, under the bar; the bar sits below the top safe-area inset, 44 points tall, and while shown
// it raises the top controller's safe area to its bottom edge. Main thread only.
//
//   auto nav = std::make_shared<NavigationController>(screen);
//   window->setRootViewController(nav);
//   screen->navigationItem().leadingItemGroups = {BarButtonItemGroup{{cancel}, nullptr}};
//   nav->setNavigationBarHidden(false, true);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/imperative/Controls.h"
#include "platform/imperative/ViewController.h"

namespace platform::imperative {

// An action of a menu or a bar item: a title and what it runs.
struct Action {
  std::string title;
  std::function<void()> handler;
};

// Bar button item styles, by the platform's raw values.
enum class BarButtonItemStyle : int { plain = 0, bordered = 1, done = 2 };

class BarButtonItem {
 public:
  BarButtonItem(std::optional<std::string> itemTitle, std::optional<Image> itemImage, std::optional<Action> action,
                std::optional<std::vector<Action>> itemMenu = std::nullopt)
      : title(std::move(itemTitle)), image(std::move(itemImage)), primaryAction(std::move(action)), menu(std::move(itemMenu)) {}

  std::optional<std::string> title;
  std::optional<Image> image;
  std::optional<Action> primaryAction;
  std::optional<std::vector<Action>> menu;
  bool isEnabled = true;
  BarButtonItemStyle style = BarButtonItemStyle::plain;
  std::optional<Color> tintColor;
  std::string accessibilityIdentifier;

  // The driver: a tap on the item in the bar runs its primary action when it is enabled; false
  // when nothing ran.
  bool simulateTap() const;
};

// Items shown together in a bar, with the item that stands for them when space is short.
struct BarButtonItemGroup {
  std::vector<std::shared_ptr<BarButtonItem>> barButtonItems;
  std::shared_ptr<BarButtonItem> representativeItem;
};

class NavigationItem {
 public:
  virtual ~NavigationItem() = default;
  std::string title;
  std::vector<BarButtonItemGroup> leadingItemGroups;
  // The group kept at the trailing end whatever else the bar drops; absent when there is none.
  std::optional<BarButtonItemGroup> pinnedTrailingGroup;
  bool hidesBackButton = false;
  // Whether leading items are shown beside the back button rather than in its place.
  virtual bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
  virtual void setLeftItemsSupplementBackButton(bool supplements) { leftItemsSupplementBackButton_ = supplements; }

 private:
  bool leftItemsSupplementBackButton_ = false;
};

// The bar at the top of a navigation controller's view; it draws a plain translucent pane.
class NavigationBar final : public View {
 protected:
  ui::View content() const override;
};

class NavigationController : public ViewController {
 public:
  explicit NavigationController(std::shared_ptr<ViewController> root);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children(); }
  ViewController* topViewController() const;
  // Shows `controller` on top; the one below leaves the view (it stays on the stack).
  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);

  const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const { return bar_->isHidden(); }
  void setNavigationBarHidden(bool hidden, bool animated);
  // How the bar was last shown or hidden: whether that change was animated (absent before any).
  const std::optional<bool>& lastBarChangeAnimated() const { return lastAnimated_; }

  void loadView() override;
  void viewDidLayoutSubviews() override;
  EdgeInsets safeAreaInsetsForChild(const ViewController& child, EdgeInsets inherited) const override;

 private:
  std::shared_ptr<NavigationBar> bar_;
  std::optional<bool> lastAnimated_;
};

}  // namespace platform::imperative

/*
 * Mirrors a screen's in-content header buttons into the navigation bar while the traits name a
 * vertical bar edge, and works out the spacing a header needs there. `publish` is the centre:
 * appearance and trait changes lead to it, and it resolves the two buttons, fills the navigation
 * item, hides or restores the in-content buttons, shows or hides the bar and ends with the safe
 * area. `hiddenButtons_` carries state between passes, so a button hidden here can still be found
 * and later given back its look.
 */
#include "TovrelKit/Controls/HeaderHosting.h"

#include <cmath>
#include <vector>

#include "TovrelKit/Availability.h"

namespace tovrel {

namespace imp = platform::imperative;

namespace {

class TRHeaderNavigationItem final : public imp::NavigationItem {
 public:
  // Leading items never supplement the back button: whatever is assigned, false is stored.
  void setLeftItemsSupplementBackButton(bool) override { NavigationItem::setLeftItemsSupplementBackButton(false); }
};

}  // namespace

TRHeaderHostingController::TRHeaderHostingController(platform::ui::View rootView)
    : HostingController(std::move(rootView)), headerNavigationItem_(std::make_shared<TRHeaderNavigationItem>()) {}

imp::NavigationItem& TRHeaderHostingController::navigationItem() { return *headerNavigationItem_; }

VerticalBarHeaderItems::Item::Item(std::string title, std::string systemImage, bool keepsSpace,
                                   const std::shared_ptr<Button>& button)
    : Item(std::move(title), std::move(systemImage), keepsSpace,
           [weak = std::weak_ptr<Button>(button)] { return weak.lock(); }) {}

VerticalBarHeaderItems::VerticalBarHeaderItems(const std::shared_ptr<imp::ViewController>& viewController,
                                               std::optional<Item> cancellation, std::optional<Item> prominent,
                                               std::optional<platform::ui::Color> prominentTintColor)
    : viewController_(viewController), cancellation_(std::move(cancellation)), prominent_(std::move(prominent)),
      prominentTintColor_(std::move(prominentTintColor)) {
  if (!viewController || !isRunning(release::displayFold)) return;
  // The callback holds a raw `this`, so it also holds a weak flag that the destructor drops; a
  // change reported after that is ignored.
  std::weak_ptr<bool> alive = alive_;
  registration_ = viewController->registerForTraitChanges(
      imp::systemTraitsAffectingVerticalBarEdge(), [this, alive](imp::TraitEnvironment&, const imp::TraitCollection&) {
        if (alive.lock()) publish(true);
      });
}

VerticalBarHeaderItems::~VerticalBarHeaderItems() {
  // Dropped before unregistering, so a callback arriving meanwhile already finds the flag gone.
  alive_.reset();
  if (auto vc = viewController_.lock(); vc && registration_) vc->unregisterForTraitChanges(*registration_);
}

std::shared_ptr<VerticalBarHeaderItems::Button> VerticalBarHeaderItems::resolve(const std::optional<Item>& item) const {
  if (!item) return nullptr;
  std::shared_ptr<Button> button = item->button();
  // A button made transparent by `keepsSpace` is not hidden and passes here; one hidden with
  // `setHidden` is recognised through `hiddenButtons_`. Without that, a second pass would withdraw
  // the item published by the first.
  if (!button || !button->isHidden()) return button;
  // A hidden button counts only when this object hid it; one the screen hid itself is not published.
  return hiddenButtons_.count(button.get()) != 0 ? button : nullptr;
}

std::shared_ptr<imp::BarButtonItem> VerticalBarHeaderItems::makeBarItem(const Item& item) const {
  // The copy asks for the button at tap time, so a button the screen has put in since gets the
  // tap, and its own touch-up handlers do the work.
  Item source = item;
  auto barItem = std::make_shared<imp::BarButtonItem>(
      item.title(), imp::Image::systemName(item.systemImage()), imp::Action{"", [source] {
        if (std::shared_ptr<Button> button = source.button()) button->sendActions(imp::ControlEvent::touchUpInside);
      }});
  if (std::shared_ptr<Button> button = item.button()) barItem->accessibilityIdentifier = button->accessibilityIdentifier;
  return barItem;
}

void VerticalBarHeaderItems::publish(bool animated) {
  std::shared_ptr<imp::ViewController> vc = viewController_.lock();
  if (!vc) return;
  // The map is keyed by address, so entries of dead buttons go first; a new button at the same
  // address must not count as already hidden.
  std::erase_if(hiddenButtons_, [](const auto& entry) { return entry.second.button.expired(); });

  std::shared_ptr<Button> cancelButton, prominentButton;
  if (hasVerticalBar(vc->traitCollection())) {
    cancelButton = resolve(cancellation_);
    prominentButton = resolve(prominent_);
  }
  const bool vertical = cancelButton || prominentButton;

  imp::NavigationItem& navigationItem = vc->navigationItem();
  // The bar item is made once and reused; its enabled state is copied from the button on each
  // pass. Leading groups the screen set itself are overwritten or cleared.
  if (cancellation_ && cancelButton) {
    if (!cancellationBarItem_) cancellationBarItem_ = makeBarItem(*cancellation_);
    cancellationBarItem_->isEnabled = cancelButton->isEnabled();
    navigationItem.leadingItemGroups = {imp::BarButtonItemGroup{{cancellationBarItem_}, nullptr}};
  } else {
    navigationItem.leadingItemGroups.clear();
  }
  if (prominent_ && prominentButton) {
    if (!prominentBarItem_) {
      prominentBarItem_ = makeBarItem(*prominent_);
      if (isRunning(release::glass)) prominentBarItem_->style = imp::BarButtonItemStyle::done;
      prominentBarItem_->tintColor = prominentTintColor_;
    }
    prominentBarItem_->isEnabled = prominentButton->isEnabled();
    navigationItem.pinnedTrailingGroup = imp::BarButtonItemGroup{{prominentBarItem_}, nullptr};
  } else {
    navigationItem.pinnedTrailingGroup.reset();
  }
  navigationItem.setLeftItemsSupplementBackButton(false);
  navigationItem.hidesBackButton = vertical;

  updateInContentButton(cancellation_, Role::cancellation, cancelButton);
  updateInContentButton(prominent_, Role::prominent, prominentButton);

  imp::NavigationController* nav = vc->navigationController();
  // The last test is true when the bar is in the wrong state: hidden while items are published, or
  // shown while none are. A screen that is not on top leaves the bar alone.
  if (nav && nav->topViewController() == vc.get() && nav->isNavigationBarHidden() == vertical) {
    nav->setNavigationBarHidden(!vertical, animated);
  }

  // `adjustSafeArea` reads both `isPublished_` and the bar's state, so it runs after they are set;
  // the callback comes last and sees the finished state.
  const bool changed = isPublished_ != vertical;
  isPublished_ = vertical;
  adjustSafeArea();
  if (changed && onPublishedChange) onPublishedChange(vertical);
}

void VerticalBarHeaderItems::updateInContentButton(const std::optional<Item>& item, Role role,
                                                   const std::shared_ptr<Button>& published) {
  if (!item) return;
  if (published) {
    // On a repeat pass the saved alpha must stay: reading it again would record the 0 set below.
    if (hiddenButtons_.count(published.get()) != 0) return;
    hiddenButtons_[published.get()] = HiddenButton{published, published->alpha(), role};
    if (item->keepsSpace()) {
      published->setAlpha(0);
      published->isUserInteractionEnabled = false;
      published->accessibilityElementsHidden = true;
    } else {
      published->setHidden(true);
    }
    return;
  }
  // Every button this item hid comes back, not only the one its closure gives now: the screen may
  // have replaced its button while the items were published.
  for (auto it = hiddenButtons_.begin(); it != hiddenButtons_.end();) {
    if (it->second.role != role) {
      ++it;
      continue;
    }
    if (std::shared_ptr<Button> button = it->second.button.lock()) {
      if (item->keepsSpace()) {
        button->setAlpha(it->second.alpha);
        button->isUserInteractionEnabled = true;
        button->accessibilityElementsHidden = false;
      } else {
        button->setHidden(false);
      }
    }
    it = hiddenButtons_.erase(it);
  }
}

void VerticalBarHeaderItems::adjustSafeArea() {
  std::shared_ptr<imp::ViewController> vc = viewController_.lock();
  if (!vc) return;
  double amount = 0;
  if (imp::NavigationController* nav = isPublished_ ? vc->navigationController() : nullptr;
      nav && !nav->isNavigationBarHidden()) {
    // With the bar's bottom edge at 103 and a safe area top of 59, the reach is 44 and the top
    // inset becomes -44.
    const double reach = nav->navigationBar()->frame().maxY() - nav->view()->safeAreaInsets().top;
    amount = std::isfinite(reach) && reach > 0 ? reach : 0;
  }
  imp::EdgeInsets insets = vc->additionalSafeAreaInsets();
  // Setting insets can raise another safe-area event that ends up here, and this test stops the
  // loop. With nothing published, the top inset goes back to 0.
  if (insets.top != -amount) {
    insets.top = -amount;
    vc->setAdditionalSafeAreaInsets(insets);
  }
}

double VerticalBarHeaderSpacing::topInset(double inset, bool hasVerticalBar) {
  return hasVerticalBar && inset <= minimumTopInset ? minimumTopInset : inset;
}

// With a bar, 5 below gives 14 - 5 = 9 extra, and 20 gives 0.
double VerticalBarHeaderSpacing::extraTopSpacing(double below, bool hasVerticalBar) {
  return topInset(below, hasVerticalBar) - below;
}

bool hasVerticalBar(const imp::TraitCollection& traits) {
  return isRunning(release::displayFold) && imp::verticalBarEdge(traits) != imp::RectEdge::none;
}

double verticalBarHeaderTopSpacing(const imp::View& view) {
  if (!view.window() || !hasVerticalBar(view.traitCollection())) return 0;
  const double y = view.convert(view.bounds().origin, nullptr).y;
  return VerticalBarHeaderSpacing::extraTopSpacing(y, true);
}

}  // namespace tovrel

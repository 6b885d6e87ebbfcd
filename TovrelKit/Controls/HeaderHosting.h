// The imperative side of the kit's header: a hosting controller for declarative screens that carry
// the header, the object that moves an imperative screen's header buttons into the system's
// vertical bar (from release 27.1), and the extra top spacing a header needs below that bar.
//
// `VerticalBarHeaderItems` is not a controller: the screen that owns it forwards its will-appear
// and safe-area events. While the platform shows a vertical bar and one of the two buttons can be
// shown, it publishes them as bar button items of the screen's navigation item (the cancellation
// button leading, the prominent button pinned trailing), hides the in-content buttons, shows the
// navigation bar and moves the content up under it, so that the screen's own header stays put; when
// the bar goes away it undoes all of it. It holds the screen and the buttons weakly. Navigation
// items and controllers are the imperative layer's (platform/imperative/Navigation.h). Main thread
// only.
//
//   items = std::make_shared<VerticalBarHeaderItems>(screen, Item("Cancel", "xmark", false, cancelButton),
//                                                     Item("Save", "checkmark", true, saveButton), purple);
//   // in the screen: viewWillAppear → items->viewWillAppear(animated);
//   //                viewSafeAreaInsetsDidChange → items->viewSafeAreaInsetsDidChange();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/imperative/Controls.h"
#include "platform/imperative/Navigation.h"
#include "platform/imperative/VerticalBar.h"

namespace tovrel {

// Marks controllers that host a screen with the kit's header.
class TRHeaderHosting {
 public:
  virtual ~TRHeaderHosting() = default;
};

// A hosting controller whose navigation item never lets leading items supplement the back button.
// (The layer has no archives, so there are no coder initialisers.)
class TRHeaderHostingController : public platform::imperative::HostingController, public TRHeaderHosting {
 public:
  explicit TRHeaderHostingController(platform::ui::View rootView);
  platform::imperative::NavigationItem& navigationItem() override;

 private:
  std::shared_ptr<platform::imperative::NavigationItem> headerNavigationItem_;
};

class VerticalBarHeaderItems {
 public:
  using Button = platform::imperative::Button;

  class Item {
   public:
    // `button` gives the in-content button, or nothing when there is none now.
    Item(std::string title, std::string systemImage, bool keepsSpace, std::function<std::shared_ptr<Button>()> button)
        : title_(std::move(title)), systemImage_(std::move(systemImage)), keepsSpace_(keepsSpace), button_(std::move(button)) {}
    // The button itself, held weakly: the item gives it while it exists.
    Item(std::string title, std::string systemImage, bool keepsSpace, const std::shared_ptr<Button>& button);

    const std::string& title() const { return title_; }
    const std::string& systemImage() const { return systemImage_; }
    // While published, the in-content button turns invisible but keeps its place, instead of hiding.
    bool keepsSpace() const { return keepsSpace_; }
    std::shared_ptr<Button> button() const { return button_ ? button_() : nullptr; }

   private:
    std::string title_;
    std::string systemImage_;
    bool keepsSpace_;
    std::function<std::shared_ptr<Button>()> button_;
  };

  // Registers, from release 27.1, for the traits that may move the vertical bar (each change
  // publishes, animated); does not publish itself.
  VerticalBarHeaderItems(const std::shared_ptr<platform::imperative::ViewController>& viewController,
                         std::optional<Item> cancellation, std::optional<Item> prominent,
                         std::optional<platform::ui::Color> prominentTintColor);
  ~VerticalBarHeaderItems();
  VerticalBarHeaderItems(const VerticalBarHeaderItems&) = delete;
  VerticalBarHeaderItems& operator=(const VerticalBarHeaderItems&) = delete;

  bool isPublished() const { return isPublished_; }
  // Called with the new value whenever `isPublished` changes.
  std::function<void(bool)> onPublishedChange;

  // The screen's own events, forwarded.
  void viewWillAppear(bool animated) { publish(animated); }
  void viewSafeAreaInsetsDidChange() { adjustSafeArea(); }

 private:
  enum class Role : std::uint8_t { cancellation, prominent };
  struct HiddenButton {
    std::weak_ptr<Button> button;
    double alpha = 1;
    Role role = Role::cancellation;
  };

  void publish(bool animated);
  std::shared_ptr<Button> resolve(const std::optional<Item>& item) const;
  std::shared_ptr<platform::imperative::BarButtonItem> makeBarItem(const Item& item) const;
  void updateInContentButton(const std::optional<Item>& item, Role role, const std::shared_ptr<Button>& published);
  void adjustSafeArea();

  bool isPublished_ = false;
  std::weak_ptr<platform::imperative::ViewController> viewController_;
  std::optional<Item> cancellation_;
  std::optional<Item> prominent_;
  std::optional<platform::ui::Color> prominentTintColor_;
  std::map<const Button*, HiddenButton> hiddenButtons_;
  std::shared_ptr<platform::imperative::BarButtonItem> cancellationBarItem_;
  std::shared_ptr<platform::imperative::BarButtonItem> prominentBarItem_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // what the trait registration checks
  std::optional<platform::imperative::TraitChangeRegistration> registration_;
};

// The extra top spacing a header needs below a vertical bar.
struct VerticalBarHeaderSpacing {
  VerticalBarHeaderSpacing() = delete;
  static constexpr double minimumTopInset = 14;
  // With a vertical bar at least `minimumTopInset`; without one the inset as it is.
  static double topInset(double inset, bool hasVerticalBar);
  static double extraTopSpacing(double below, bool hasVerticalBar);
};

// From release 27.1, when the traits name a vertical bar edge.
bool hasVerticalBar(const platform::imperative::TraitCollection& traits);
// The spacing a header at the top of `view` needs below a vertical bar: 0 out of a window, before
// release 27.1 or without a bar, else the extra spacing below the view's top in the window.
double verticalBarHeaderTopSpacing(const platform::imperative::View& view);

}  // namespace tovrel

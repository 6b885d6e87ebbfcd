/*
 * Shows a container for child content above an area with two stacked buttons, and passes their
 * taps to the view model. `loadView` builds the tree and keeps weak handles to its parts,
 * `viewDidLoad` puts in titles, style, taps and the bottom margin, and layout passes adjust the
 * title insets once a width is known. The view tree owns the views, so methods lock a handle first
 * and skip the work when it is gone. Tap selectors are strings that `configureButtonActions` and
 * `performAction` must agree on.
 */
#include "TovrelKit/Controls/TRActionsViewController.h"

#include <algorithm>

#include "TovrelKit/Kit.h"
#include "TovrelKit/WideLayout.h"
#include "platform/imperative/Device.h"
#include "platform/strings/Case.h"
#include "platform/strings/Strings.h"

namespace tovrel {

namespace {

platform::ui::Color token(Kit::Color color) { return toUi(Kit::uiColor(color)); }

// The screen's interface: the container over the actions area, which holds the buttons' stack
// inset by the leading, trailing and bottom constants.
class ActionsRootView final : public imp::View {
 public:
  std::shared_ptr<imp::View> container = std::make_shared<imp::View>();
  std::shared_ptr<imp::View> actions = std::make_shared<imp::View>();
  std::shared_ptr<imp::StackView> stack = std::make_shared<imp::StackView>();
  // The constraints serve as holders of numbers: `layoutSubviews` reads their constants and does
  // the arithmetic itself.
  std::shared_ptr<imp::LayoutConstraint> leading, trailing, bottom;
  static constexpr double kTop = 16;

  ActionsRootView() {
    leading = std::make_shared<imp::LayoutConstraint>(16, this);
    trailing = std::make_shared<imp::LayoutConstraint>(16, this);
    bottom = std::make_shared<imp::LayoutConstraint>(20, this);
    addSubview(container);
    addSubview(actions);
    actions->addSubview(stack);
    stack->axis = imp::StackAxis::vertical;
    stack->spacing = 12;
  }

  // Works upwards from the bottom. At 375 by 667 the stack gets 375 - 16 - 16 = 343; if it asks
  // for 108 (two buttons of 48 and a gap of 12), the actions area is 16 + 108 + 20 = 144 tall and
  // starts at 523, and the container takes the 523 above.
  void layoutSubviews() override {
    const double w = bounds().width(), h = bounds().height();
    const double inner = std::max(0.0, w - leading->constant() - trailing->constant());
    const double stackHeight = stack->sizeThatFits({inner, platform::ui::kInfinity}).height;
    const double actionsHeight = kTop + stackHeight + bottom->constant();
    actions->setFrame(platform::ui::Rect(0, std::max(0.0, h - actionsHeight), w, actionsHeight));
    container->setFrame(platform::ui::Rect(0, 0, w, std::max(0.0, h - actionsHeight)));
    stack->setFrame(platform::ui::Rect(leading->constant(), kTop, inner, stackHeight));
    stack->setNeedsLayout();
  }
};

}  // namespace

TRActionsViewModel::TRActionsViewModel(std::string mainKey, std::string secondaryKey, bool adjust)
    : mainActionTitle(platform::strings::localizedString(mainKey, "Localizable")),
      secondaryActionTitle(platform::strings::localizedString(secondaryKey, "Localizable")),
      adjustButtonsInset(adjust) {}

// Returns false and runs nothing for an unknown name, so a new button action needs a branch here
// as well as a registration.
bool TRActionsViewModel::performAction(std::string_view selector, imp::Control&) {
  if (selector == "mainButtonTapped") {
    mainButtonTapped();
    return true;
  }
  if (selector == "secondaryButtonTapped") {
    secondaryButtonTapped();
    return true;
  }
  return false;
}

TRActionsViewController::TRActionsViewController(std::shared_ptr<TRActionsViewModel> viewModel)
    : viewModel_(std::move(viewModel)) {}

void TRActionsViewController::loadView() {
  auto root = std::make_shared<ActionsRootView>();
  root->setFrame(platform::ui::Rect(0, 0, 375, 667));
  root->backgroundColor = token(Kit::Color::blackLevelOne);
  root->actions->accessibilityIdentifier = "actions";

  // The main button as the interface draws it: white on the kit's purple, with rounded corners.
  // Plain configurations: the background is the view's own, the titles keep their colours.
  imp::ButtonConfiguration plain = imp::ButtonConfiguration::plain();
  plain.contentInsets = {0, 16, 0, 16};
  auto main = std::make_shared<imp::Button>(imp::Button::Type::custom);
  main->setConfiguration(plain);
  main->backgroundColor = token(Kit::Color::mainPurple);
  main->tintColor = token(Kit::Color::purpleOne);
  main->layer.cornerRadius = 24;
  main->setTitleColor(platform::ui::Color::white());
  main->titleLabel().font = platform::ui::Font::system(17, platform::ui::FontWeight::semibold);
  main->setFixedSize(std::nullopt, 48);
  main->accessibilityIdentifier = "main-action";
  auto secondary = std::make_shared<imp::Button>(imp::Button::Type::custom);
  secondary->setConfiguration(plain);
  secondary->titleLabel().font = platform::ui::Font::system(17, platform::ui::FontWeight::regular);
  secondary->tintColor = token(Kit::Color::purpleOne);
  secondary->setFixedSize(std::nullopt, 48);
  secondary->accessibilityIdentifier = "secondary-action";
  root->stack->addArrangedSubview(main);
  root->stack->addArrangedSubview(secondary);

  // These handles own nothing: the root must reach `setView` before this function returns, or the
  // parts would die with it.
  containerView = root->container;
  mainButton = main;
  secondaryButton = secondary;
  actionsView = root->actions;
  buttonsContainer = root->stack;
  buttonsContainerLeading = root->leading;
  buttonsContainerTrailing = root->trailing;
  buttonsBottomConstraint_ = root->bottom;
  setView(root);
}

void TRActionsViewController::viewDidLoad() {
  auto main = mainButton.lock();
  auto secondary = secondaryButton.lock();
  if (main) {
    main->setTitle(viewModel_->mainActionTitle);
    main->titleLabel().adjustsFontSizeToFitWidth = true;
  }
  // Needs the main button still directly in the stack, as `loadView` left it. The main title gets
  // no colour after this, so the one set by the glass style stays.
  if (imp::isAvailable({26, 0})) applyGlassMainButtonStyle();
  if (secondary) {
    secondary->setTitle(viewModel_->secondaryActionTitle);
    secondary->setTitleColor(platform::ui::Color::white());
    secondary->titleLabel().adjustsFontSizeToFitWidth = true;
  }
  configureButtonActions();
  // Set once by hand, because the registration below reports later changes.
  updateBottomConstant();
  registerForTraitChanges<WideLayoutTrait>([this](imp::TraitEnvironment&, const TraitCollection&) { updateBottomConstant(); });
}

void TRActionsViewController::updateBottomConstant() {
  // The constant feeds the height of the actions area, so a wide layout lifts the buttons by 35
  // and takes the same 35 from the container while there is room.
  if (auto bottom = buttonsBottomConstraint_.lock()) bottom->setConstant(isWideLayout(traitCollection()) ? 55 : 20);
}

// Gives 0 until the view is loaded.
double TRActionsViewController::buttonsBottomConstant() const {
  auto bottom = buttonsBottomConstraint_.lock();
  return bottom ? bottom->constant() : 0;
}

void TRActionsViewController::viewDidLayoutSubviews() { updateButtonsInsetIfNeeded(); }

void TRActionsViewController::updateButtonsInsetIfNeeded() {
  if (!viewModel_->adjustButtonsInset) return;
  auto actions = actionsView.lock();
  const double w = actions ? actions->bounds().width() : 0;
  // Before the first real layout there is no width, and the negated test also turns NaN away.
  // Nothing is recorded in that case, so a later pass tries again.
  if (!(w > 0)) return;
  // A width of exactly 375 gives 10; 376 gives 30.
  const double inset = w > 375 ? 30 : 10;
  // Layout runs often and a new configuration can cause another pass, so an unchanged inset ends
  // here.
  if (appliedButtonsInset_ && *appliedButtonsInset_ == inset) return;
  appliedButtonsInset_ = inset;
  // Titles count user-perceived characters: "8 characters" is what a reader sees.
  auto apply = [inset](const std::shared_ptr<imp::Button>& button, const std::string& title) {
    // A shorter title keeps the insets it has, 16 at the sides from `loadView`.
    if (!button || platform::strings::characterCount(title) < 8) return;
    imp::ButtonConfiguration config = button->configuration().value_or(imp::ButtonConfiguration::filled());
    config.contentInsets = {0, inset, 0, inset};
    button->setConfiguration(config);
  };
  apply(mainButton.lock(), viewModel_->mainActionTitle);
  apply(secondaryButton.lock(), viewModel_->secondaryActionTitle);
  configureButtonActions();
}

void TRActionsViewController::configureButtonActions() {
  if (auto main = mainButton.lock()) {
    // Removed before added, so repeated calls leave one registration and a tap runs once.
    main->removeTarget(viewModel_.get(), "mainButtonTapped", imp::ControlEvent::touchUpInside);
    main->addTarget(viewModel_, "mainButtonTapped", imp::ControlEvent::touchUpInside);
  }
  if (auto secondary = secondaryButton.lock()) {
    secondary->removeTarget(viewModel_.get(), "secondaryButtonTapped", imp::ControlEvent::touchUpInside);
    secondary->addTarget(viewModel_, "secondaryButtonTapped", imp::ControlEvent::touchUpInside);
  }
}

void TRActionsViewController::applyGlassMainButtonStyle() {
  auto main = mainButton.lock();
  if (!main) return;
  // After a first run the button sits inside the pane, so its superview is no longer the stack and
  // a repeat call stops here.
  auto* stack = dynamic_cast<imp::StackView*>(main->superview());
  if (stack == nullptr) return;
  const auto& arranged = stack->arrangedSubviews();
  auto it = std::find(arranged.begin(), arranged.end(), main);
  if (it == arranged.end()) return;
  // Taken before the tree changes, so that the pane goes in at the button's own place, above the
  // secondary one.
  const size_t position = static_cast<size_t>(it - arranged.begin());

  // The dark title and clear background belong to the glass pane: without it the button keeps the
  // look of its interface.
  main->setTitleColor(token(Kit::Color::blackLevelThree));
  main->titleLabel().font = platform::ui::Font::system(17, platform::ui::FontWeight::bold);
  main->backgroundColor = platform::ui::Color::clear();

  imp::VisualEffect glass = imp::VisualEffect::glass();
  glass.tintColor = platform::ui::Color::white();
  glass.isInteractive = true;
  auto effectView = std::make_shared<imp::VisualEffectView>(glass);
  effectView->translatesAutoresizingMaskIntoConstraints = false;
  effectView->layer.cornerRadius = 24;
  effectView->setClipsToBounds(true);
  effectView->accessibilityIdentifier = "main-action-glass";
  stack->insertArrangedSubview(effectView, position);
  effectView->contentView()->addSubview(main);
  main->translatesAutoresizingMaskIntoConstraints = false;
  main->pinEdgesToSuperview();
}

void TRActionsViewController::setAccessibilityElementsHidden(bool hidden) {
  // Marks both halves but not the root. Before the view is loaded there is nothing to mark, and
  // the value is not kept for later.
  if (auto container = containerView.lock()) container->accessibilityElementsHidden = hidden;
  if (auto actions = actionsView.lock()) actions->accessibilityElementsHidden = hidden;
}

void TRActionsViewController::addChildView(const std::shared_ptr<imp::View>& view) {
  auto container = containerView.lock();
  if (!view || !container) return;
  view->translatesAutoresizingMaskIntoConstraints = false;
  container->addSubview(view);
  // Pinning needs a superview, so it follows `addSubview`. Views added earlier stay in the
  // container.
  view->pinEdgesToSuperview();
}

}  // namespace tovrel

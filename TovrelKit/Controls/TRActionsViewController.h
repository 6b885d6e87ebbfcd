// A small screen with one main and one secondary action, driven by a model that receives the taps.
//
// `TRActionsViewController` lays out a container for the host's content over an actions area with
// the two buttons in a stack. The model's titles are localised keys of the main bundle's default
// table. From release 26.0 the main button sits in a glass pane; the bottom constant follows the
// wide-layout trait (55 wide, 20 narrow); when the model asks for it, the buttons' side insets
// follow the width of the actions area (30 above 375 points, else 10) for titles of 8 characters or
// more. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/imperative/Controls.h"
#include "platform/imperative/Effects.h"
#include "platform/imperative/ViewController.h"

namespace tovrel {

namespace imp = platform::imperative;

class TRActionsViewModel : public imp::ActionTarget {
 public:
  // The two titles are looked up as keys of the main bundle's default table.
  TRActionsViewModel(std::string mainActionTitle, std::string secondaryActionTitle, bool adjustButtonsInset);
  const std::string mainActionTitle;
  const std::string secondaryActionTitle;
  const bool adjustButtonsInset;

  // The host's subclass supplies both; the base does nothing.
  virtual void mainButtonTapped() {}
  virtual void secondaryButtonTapped() {}
  // "mainButtonTapped" and "secondaryButtonTapped".
  bool performAction(std::string_view selector, imp::Control& sender) override;
};

class TRActionsViewController : public imp::ViewController {
 public:
  explicit TRActionsViewController(std::shared_ptr<TRActionsViewModel> viewModel);
  const std::shared_ptr<TRActionsViewModel>& viewModel() const { return viewModel_; }

  // Outlets, connected by the interface (`loadView`).
  std::weak_ptr<imp::View> containerView;
  std::weak_ptr<imp::Button> mainButton;
  std::weak_ptr<imp::Button> secondaryButton;
  std::weak_ptr<imp::View> actionsView;
  std::weak_ptr<imp::StackView> buttonsContainer;
  std::weak_ptr<imp::LayoutConstraint> buttonsContainerLeading;
  std::weak_ptr<imp::LayoutConstraint> buttonsContainerTrailing;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  imp::StatusBarStyle preferredStatusBarStyle() const override { return imp::StatusBarStyle::lightContent; }

  void setAccessibilityElementsHidden(bool hidden);
  // Adds `view` to the container, pinned to its four edges.
  void addChildView(const std::shared_ptr<imp::View>& view);

  std::optional<double> appliedButtonsInset() const { return appliedButtonsInset_; }
  double buttonsBottomConstant() const;

 protected:
  // The interface: the outlets' views, the constraints and the stack. Subclasses may connect their own.
  void connectBottomConstraint(std::shared_ptr<imp::LayoutConstraint> constraint) { buttonsBottomConstraint_ = constraint; }

 private:
  void applyGlassMainButtonStyle();
  void updateButtonsInsetIfNeeded();
  void configureButtonActions();
  void updateBottomConstant();

  std::shared_ptr<TRActionsViewModel> viewModel_;
  std::optional<double> appliedButtonsInset_;
  std::weak_ptr<imp::LayoutConstraint> buttonsBottomConstraint_;
};

}  // namespace tovrel

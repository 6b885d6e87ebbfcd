// The kit's pull-to-refresh control: an icon and a text that fade in with the pull, start a refresh
// once the pull is almost complete (with a haptic tap and a half turn of the icon), and show a
// waiting text while the refresh runs.
//
// The pull's progress is min(round(h), 75) / 75 for a control h points tall; beyond 0.95 a refresh
// starts once per pull (the next needs `endRefreshing`). 0.3 s after `endRefreshing`, on the main
// queue, the icon's turn is removed and the normal text returns; a refresh started from code gives
// neither the haptic nor the turn. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/imperative/Controls.h"
#include "platform/imperative/Haptics.h"

namespace tovrel {

namespace imp = platform::imperative;

class TRRefreshControl : public imp::RefreshControl {
 public:
  static constexpr double kAlphaActivationPoint = 0.95;
  static constexpr double kFullPull = 75;

  static std::shared_ptr<TRRefreshControl> make(std::string text, std::optional<imp::Image> image,
                                                std::optional<std::string> waitingText);

  void beginRefreshing() override;
  void endRefreshing() override;
  void layoutSubviews() override;

  double alphaActivationPoint() const { return kAlphaActivationPoint; }
  bool isAnimating() const { return isAnimating_; }
  const std::shared_ptr<imp::StackView>& stackView() const { return stackView_; }
  const std::shared_ptr<imp::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<imp::Label>& titleLabel() const { return titleLabel_; }
  const std::string& normalText() const { return normalText_; }
  const std::optional<std::string>& waitingText() const { return waitingText_; }

  // The progress of a pull `height` points long.
  static double progress(double height);

 private:
  TRRefreshControl(std::string text, std::optional<imp::Image> image, std::optional<std::string> waitingText);
  void setUp();
  void pullChanged();
  void animateImageView();

  std::shared_ptr<imp::StackView> stackView_;
  std::shared_ptr<imp::ImageView> imageView_;
  std::shared_ptr<imp::Label> titleLabel_;
  imp::ImpactFeedbackGenerator feedbackGenerator_{imp::ImpactStyle::medium};
  imp::View::Observation token_;
  std::string normalText_;
  std::optional<std::string> waitingText_;
  bool isAnimating_ = false;
};

}  // namespace tovrel

/*
 * Drives a refresh from the control's own height: a bounds observer turns each change into a
 * progress value, which sets the stack's opacity and, past the activation point, starts the
 * refresh, swaps the text, notifies the targets and turns the icon. Ending a refresh undoes the
 * text and the turn after a short delay. Construction goes through the factory, because the
 * observer needs a shared owner.
 */
#include "TovrelKit/Controls/TRRefreshControl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/dispatch/Dispatch.h"

namespace tovrel {

std::shared_ptr<TRRefreshControl> TRRefreshControl::make(std::string text, std::optional<imp::Image> image,
                                                         std::optional<std::string> waitingText) {
  // The private constructor is out of reach of `make_shared`, hence the plain `new`. `setUp` must
  // wait until this pointer exists, since it calls `shared_from_this`.
  std::shared_ptr<TRRefreshControl> control(new TRRefreshControl(std::move(text), std::move(image), std::move(waitingText)));
  control->setUp();
  return control;
}

TRRefreshControl::TRRefreshControl(std::string text, std::optional<imp::Image> image, std::optional<std::string> waitingText)
    : imageView_(std::make_shared<imp::ImageView>(std::move(image))),
      titleLabel_(std::make_shared<imp::Label>()),
      normalText_(std::move(text)),
      waitingText_(std::move(waitingText)) {
  // Uses the member, as the `text` parameter has already been moved from.
  titleLabel_->setText(normalText_);
}

double TRRefreshControl::progress(double height) {
  if (!std::isfinite(height) || height < 0) return 0;
  // Rounding comes before the division, so the threshold falls between whole points: 71 gives
  // 0.947 and starts nothing, 72 gives 0.96 and does. Heights over 75 stay at 1; negative or
  // non-finite ones give 0.
  return std::min(std::round(height), kFullPull) / kFullPull;
}

void TRRefreshControl::setUp() {
  titleLabel_->font = platform::ui::Font::system(14, platform::ui::FontWeight::medium);
  titleLabel_->textColor = platform::ui::Color::white();
  titleLabel_->textAlignment = imp::TextAlignment::center;
  imageView_->setFixedSize(16, 16);
  imageView_->contentMode = imp::ContentMode::scaleAspectFit;
  imageView_->tintColor = platform::ui::Color::white();

  stackView_ = std::make_shared<imp::StackView>(std::vector<std::shared_ptr<imp::View>>{imageView_, titleLabel_});
  stackView_->translatesAutoresizingMaskIntoConstraints = false;
  stackView_->spacing = 8;
  stackView_->alignment = imp::StackAlignment::center;
  stackView_->setAlpha(0);
  addSubview(stackView_);

  // A weak reference keeps the control from owning itself through the observation it stores.
  std::weak_ptr<TRRefreshControl> weak = std::static_pointer_cast<TRRefreshControl>(shared_from_this());
  token_ = observeBounds([weak] {
    if (auto self = weak.lock()) self->pullChanged();
  });

  tintColor = platform::ui::Color::clear();
  backgroundColor = platform::ui::Color::clear();
  feedbackGenerator_.prepare();
}

void TRRefreshControl::layoutSubviews() {
  imp::RefreshControl::layoutSubviews();
  // The stack sits on the control's bottom edge, centred across.
  platform::ui::Size s = stackView_->intrinsicContentSize();
  stackView_->setFrame(platform::ui::Rect(bounds().midX() - s.width / 2, bounds().maxY() - s.height, s.width, s.height));
}

void TRRefreshControl::pullChanged() {
  const double p = progress(bounds().height());
  stackView_->setAlpha(p);
  isAnimating_ = p > kAlphaActivationPoint;
  setNeedsLayout();
  // The observer keeps reporting heights while the control stays pulled down; the `isRefreshing`
  // test stops those from sending `valueChanged` again.
  if (p > kAlphaActivationPoint && !isRefreshing()) {
    imp::RefreshControl::beginRefreshing();
    if (waitingText_) titleLabel_->setText(*waitingText_);
    sendActions(imp::ControlEvent::valueChanged);
    animateImageView();
  }
}

void TRRefreshControl::beginRefreshing() {
  imp::RefreshControl::beginRefreshing();
  if (waitingText_) titleLabel_->setText(*waitingText_);
}

void TRRefreshControl::endRefreshing() {
  imp::RefreshControl::endRefreshing();
  // The control may be gone by then: the reset holds it weakly and skips.
  std::weak_ptr<TRRefreshControl> weak = std::static_pointer_cast<TRRefreshControl>(shared_from_this());
  platform::dispatch::DispatchQueue::main()->asyncAfter(0.3, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->imageView_->layer.removeAllAnimations();
    self->titleLabel_->setText(self->normalText_);
  });
}

void TRRefreshControl::animateImageView() {
  feedbackGenerator_.impactOccurred();
  imp::LayerAnimation turn;
  turn.keyPath = "transform";
  // Starting from the rotation now on screen avoids a jump if an earlier turn is still showing.
  turn.fromValue = imageView_->layer.presentedRotation();
  turn.toValue = std::numbers::pi;
  turn.duration = 0.2;
  turn.timing = imp::LayerAnimation::Timing::easeOut;
  // Together with `removedOnCompletion` off, this holds the icon at the half turn until the
  // delayed reset in `endRefreshing` removes the animation.
  turn.fillsForwards = true;
  turn.removedOnCompletion = false;
  imageView_->layer.addAnimation(turn, "");
}

}  // namespace tovrel

/*
 * Draws sleep progress rings and drives their fill animation. A single ring is drawn either as an
 * open arc over a track or, from the full-ring threshold on, as a closed ring with a shadowed end
 * cap. The group view sizes and nests one such ring per entry, scaling progress by a factor taken
 * from an animated fill counter. A shared state object decides when a fill runs, prompted by
 * appearance, parent visibility or new ring data. The measured size travels up as a preference to
 * that state, which returns the inner width for the caller's binding.
 */
#include "TovrelKit/Views/SleepRings.h"

#include <algorithm>
#include <cmath>


namespace tovrel {

namespace ui = platform::ui;

namespace {

// The size of the rings' geometry reader, reported up to the view.
struct SleepRingsSizePreferenceKey {
  using Value = ui::Size;
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, const Value& next) { value = next; }  // the latest report wins
};

// A stroke is centred on its path, so callers inset the path by half the width to keep the ring
// inside its frame: at size 100 and width 10, the path has radius 45 and the band covers 40 to 50.
ui::StrokeStyle ringStroke(double width, ui::LineCap cap) {
  ui::StrokeStyle style;
  style.lineWidth = width;
  style.lineCap = cap;
  style.lineJoin = ui::LineJoin::miter;
  style.miterLimit = 10;
  return style;
}

// x and y are the top left corner of the bounding box, not the centre; the shadow and cap
// positions from the plan are used in that sense.
ui::Path ellipse(double x, double y, double width, double height) {
  ui::Path path;
  path.addEllipse(ui::Rect{x, y, width, height});
  return path;
}

// Layers are listed from back to front: the track, the gradient arc, then the start cap, which has
// to come last to cover the beginning of the arc.
ui::View arcRing(const SleepRingView& ring, double d) {
  const double s = ring.ringStrokeWidth;
  const RingDrawingPlan plan = planRing(d, d, s, ring.progress, ring.showStartCap);
  ui::Views layers;
  layers.push_back(ui::Circle().stroke(backgroundColor(ring.ringType), ringStroke(s, ui::LineCap::butt)).padding(s / 2));
  // The gradient turns with the arc: it starts at the top in the first colour and ends in the last.
  layers.push_back(ui::GradientRing(plan.trimEnd, arcGradient(ring.ringType), s));
  if (plan.startCap) {
    // The cap is a disc as wide as the stroke. It starts at the centre of the stack, and the
    // negative offset lifts it up to the top of the ring.
    layers.push_back(ui::Circle().fill(capColors(ring.ringType).front()).frame(s, s).offset(0, -plan.startCapLift));
  }
  return ui::ZStack(ui::Alignment::center(), std::move(layers));
}

// This draws no track, as the gradient stroke covers the full circle, and it asks for no start
// cap. Geometry comes from the canvas size, so the result is round only in a square frame, which
// the group view provides.
ui::View closedRing(const SleepRingView& ring) {
  const SleepRingType type = ring.ringType;
  const double s = ring.ringStrokeWidth;
  const double progress = ring.progress;
  return ui::Canvas([type, s, progress](ui::GraphicsContext& context, ui::Size size) {
    const double width = size.width;
    const double height = size.height;
    const RingDrawingPlan plan = planRing(width, height, s, progress, false);
    const ui::Point center{width / 2, height / 2};
    const ui::Path path = ellipse(s / 2, s / 2, width - s, height - s);

    // The gradient starts and ends at the arc's end point.
    ui::GraphicsContext rotated = context;
    // Moving the centre to the origin, rotating and moving back turns the drawing about the ring's
    // centre. Only the copied context is turned; the shadows and the cap below use the original
    // one, because their positions already allow for the end angle.
    rotated.translateBy(center.x, center.y);
    rotated.rotate(ui::Angle::degrees(plan.endAngleDegrees));
    rotated.translateBy(-center.x, -center.y);
    rotated.stroke(path, ui::GraphicsContext::conicGradient(fullRingGradient(type), center, ui::Angle::degrees(0)),
                   ringStroke(s, ui::LineCap::round));

    for (const RingDrawingPlan::Circle& shadow : plan.shadows) {
      context.fill(ellipse(shadow.x, shadow.y, shadow.diameter, shadow.diameter),
                   ui::Color::rgb(0, 0, 0, shadow.blackOpacity));
    }
    // The end cap is drawn after the shadows, so they show only where they reach beyond it.
    context.fill(ellipse(plan.capX, plan.capY, s, s), capColors(type).back());
  });
}

}  // namespace

ui::View SleepRingView::body() const {
  const SleepRingView ring = *this;
  return ui::GeometryReader([ring](const ui::GeometryProxy& proxy) {
           const double d = std::min(proxy.size.width, proxy.size.height);
           ui::View content = ring.progress >= kFullRingThreshold ? closedRing(ring) : arcRing(ring, d);
           // The layers are flattened before the outer opacity is applied. Otherwise a faded ring
           // would show its track through the arc and the arc through the caps.
           return ui::ZStack(ui::Alignment::center(), {content}).compositingGroup().drawingGroup();
         })
      .opacity(opacity);
}

// A null opacity provider is replaced by the default one and a null visibility by a private one
// that starts as false, so body() can use both without checking.
TRSleepRings::TRSleepRings(std::vector<SleepRing> rings, double ringWidth, double ringStrokeWidth,
                           double interRingSpace, std::string accessibilityLabel, bool showIcons, bool shouldAnimate,
                           double initialAnimationDelay, std::shared_ptr<const RingOpacityProvider> opacityProvider,
                           ui::Binding<double> innerCircleTextWidth, std::optional<double> parentViewHeight,
                           std::shared_ptr<Visibility> parentVisibility)
    : rings_(std::move(rings)),
      ringWidth_(ringWidth),
      baseRingStrokeWidth_(ringStrokeWidth),
      interRingSpace_(interRingSpace),
      accessibilityLabel_(std::move(accessibilityLabel)),
      showIcons_(showIcons),
      shouldAnimate_(shouldAnimate),
      initialAnimationDelay_(initialAnimationDelay),
      opacityProvider_(opacityProvider ? std::move(opacityProvider) : std::make_shared<DefaultRingOpacityProvider>()),
      innerCircleTextWidth_(std::move(innerCircleTextWidth)),
      parentViewHeight_(parentViewHeight),
      parentVisibility_(parentVisibility ? std::move(parentVisibility) : std::make_shared<Visibility>(false)) {}

TRSleepRings TRSleepRings::qualityAndDuration(double qualityProgress, double durationProgress, double ringWidth,
                                              double ringStrokeWidth, double interRingSpace,
                                              std::string accessibilityLabel, bool showIcons, bool shouldAnimate,
                                              double initialAnimationDelay,
                                              std::shared_ptr<const RingOpacityProvider> opacityProvider,
                                              ui::Binding<double> innerCircleTextWidth,
                                              std::optional<double> parentViewHeight,
                                              std::shared_ptr<Visibility> parentVisibility) {
  // List order sets the nesting, because stroke width and diameter are worked out from the index,
  // with 0 as the outermost ring.
  return TRSleepRings({{SleepRingType::quality, qualityProgress}, {SleepRingType::duration, durationProgress}},
                      ringWidth, ringStrokeWidth, interRingSpace, std::move(accessibilityLabel), showIcons,
                      shouldAnimate, initialAnimationDelay, std::move(opacityProvider),
                      std::move(innerCircleTextWidth), parentViewHeight, std::move(parentVisibility));
}

TRSleepRings TRSleepRings::single(SleepRingType ringType, double progress, double ringWidth, double ringStrokeWidth,
                                  std::string accessibilityLabel, bool showIcons, bool shouldAnimate,
                                  double initialAnimationDelay,
                                  std::shared_ptr<const RingOpacityProvider> opacityProvider,
                                  ui::Binding<double> innerCircleTextWidth, std::optional<double> parentViewHeight,
                                  std::shared_ptr<Visibility> parentVisibility) {
  return TRSleepRings({{ringType, progress}}, ringWidth, ringStrokeWidth, 0, std::move(accessibilityLabel), showIcons,
                      shouldAnimate, initialAnimationDelay, std::move(opacityProvider),
                      std::move(innerCircleTextWidth), parentViewHeight, std::move(parentVisibility));
}

ui::View TRSleepRings::body() const {
  // The closures below work on a copy, since this object may be a temporary. The copy still points
  // to the same opacity provider and parent visibility.
  const TRSleepRings self = *this;
  auto initial = std::make_shared<SleepRingsState>(rings_, ringWidth_, baseRingStrokeWidth_, interRingSpace_,
                                                   shouldAnimate_, initialAnimationDelay_);
  using StatePtr = std::shared_ptr<SleepRingsState>;
  return ui::WithState<StatePtr>(initial, [self](ui::Binding<StatePtr> stateBinding) {
    // The number of fills run so far; each fill animates it up by one, and the fraction of that step
    // is the factor applied to every ring's progress.
    return ui::WithState<double>(0.0, [self, stateBinding](ui::Binding<double> fills) {
      StatePtr state = stateBinding.get();
      auto run = [fills](std::optional<FillStep> step) {
        // Without an animated step the counter stays put, and the rings keep the factor they
        // already have.
        if (!step || !step->animated) return;
        const double next = fills.get() + 1;
        ui::withAnimation(ui::Animation::easeInOut(step->duration).delayed(step->delay), [&] { fills.set(next); });
      };
      auto fill = [state, run] { run(state->fill()); };

      const double target = fills.get();
      ui::View stack = ui::GeometryReader([self, target](const ui::GeometryProxy& proxy) {
        const double side = std::min(proxy.size.width, proxy.size.height);
        // The stroke scales with the space available: a base stroke of 20 for a ring width of 200
        // becomes 10 when the side is 100. A ring width of zero or less would make the division
        // meaningless, so the base stroke is used as it is.
        const double outer = self.ringWidth_ > 0 ? side / self.ringWidth_ * self.baseRingStrokeWidth_
                                                 : self.baseRingStrokeWidth_;
        ui::View rings = ui::Animatable(target, [self, side, outer, target](double shownFills) {
          // A growing counter lets every fill start again from empty without a reset. In the third
          // fill the target is 3, so a shown value of 2.4 gives a factor of 0.4, and a ring at 0.8
          // is drawn at 0.32. Before the first fill the factor is 0. The clamp covers a shown
          // value that still lags more than one step behind.
          const double factor = !self.shouldAnimate_ ? 1.0
                                : target <= 0     ? 0.0
                                                  : std::clamp(shownFills - (target - 1), 0.0, 1.0);
          std::vector<int> indices(self.rings_.size());
          for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
          // Identity comes from the type's icon name rather than the position, so two rings of one
          // type would share an identity. The lambdas capture locals by reference and rely on
          // being run before this function returns.
          ui::View layers = ui::ForEach(
              indices, [&](int i) { return iconName(self.rings_[static_cast<size_t>(i)].type); },
              [&](int i) {
                const SleepRing& ring = self.rings_[static_cast<size_t>(i)];
                const double stroke = ringStrokeWidth(i, outer);
                const double diameter = ringDiameter(i, side, outer, self.interRingSpace_);
                const double opacity = self.opacityProvider_->opacityForRing(ring.type);
                // The start cap depends on the ring's real progress, not the animated one, so it
                // is already there when the fill begins. With icons on, even an empty ring asks
                // for a cap to sit behind its icon.
                SleepRingView view{ring.type, self.shouldAnimate_ ? ring.progress * factor : ring.progress, stroke,
                                   opacity, self.showIcons_ || ring.progress > 0};
                ui::Views parts{view.body()};
                if (self.showIcons_) {
                  // The icon is as large as the stroke and centred in the band at the top: with
                  // diameter 100 and stroke 10 its centre is at (50, 5). It needs its own opacity,
                  // as it lies outside the ring view.
                  parts.push_back(ui::Image(iconName(ring.type))
                                      .resizable()
                                      .frame(stroke, stroke)
                                      .opacity(opacity)
                                      .position(diameter / 2, stroke / 2)
                                      .accessibilityHidden());
                }
                return ui::ZStack(ui::Alignment::top(), std::move(parts)).frame(diameter, diameter);
              });
          return ui::ZStack(ui::Alignment::center(), {layers});
        });
        // The clear overlay draws nothing and only carries the reader's size up to the preference
        // handler below.
        return rings.overlay(ui::View(ui::Color::clear()).preference<SleepRingsSizePreferenceKey>(proxy.size));
      });
      stack = stack.drawingGroup();
      // With a label, the rings are read as one static text and their children are ignored; an
      // empty label leaves accessibility untouched.
      if (!self.accessibilityLabel_.empty()) {
        stack = stack.accessibilityElement(ui::AccessibilityChildBehavior::ignore)
                    .accessibilityAddTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::staticText))
                    .accessibilityLabel(self.accessibilityLabel_);
      }

      ui::Binding<double> innerWidth = self.innerCircleTextWidth_;
      ui::View view = stack.onPreferenceChange<SleepRingsSizePreferenceKey>(
          [state, stateBinding, innerWidth](const ui::Size& size) {
            // sizeChanged() updates the object behind the pointer, which the binding cannot notice
            // by itself, so the same pointer is written back through it.
            innerWidth.set(state->sizeChanged({size.width, size.height}));
            stateBinding.set(state);
          });
      // Only the presence of a parent height matters here, not its value: it makes filling wait
      // for the parent's visibility instead of starting on every appearance.
      if (self.parentViewHeight_) {
        std::shared_ptr<Visibility> visibility = self.parentVisibility_;
        view = visibilityChange(view, visibility, fill).onAppear([visibility, fill] {
          // Appearing inside a parent that is already visible fills too.
          if (visibility->didBecomeVisible()) fill();
        });
      } else {
        view = view.onAppear(fill);
      }
      // Rings first shown without data fill once their progress arrives.
      return view.onChange<std::vector<SleepRing>>(
          self.rings_, [state, run](const std::vector<SleepRing>&, const std::vector<SleepRing>& now) {
            // The state compares against what it holds, so the old value is ignored. If no
            // animated step results after a finished fill, the factor stays at 1 and the new
            // progress shows at once.
            run(state->ringsChanged(now));
          });
    });
  });
}

}  // namespace tovrel

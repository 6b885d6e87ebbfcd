#include "TovrelKit/Views/HeaderBar.h"

#include <algorithm>
#include <cmath>

#include "TovrelKit/Availability.h"
#include "TovrelKit/Kit.h"
#include "TovrelKit/Views/VariableBlur.h"
#include "TovrelKit/Views/VerticalBarHeaderItems.h"
#include "platform/ui/ScrollGeometry.h"

namespace tovrel {

namespace ui = platform::ui;

namespace {

constexpr double kInitialHeaderHeight = 76;  // 16 + 44 + 16: the bar without a grabber
constexpr double kBlurAndInsetExtra = 16;    // how far the blur and the inset reach below the bar
constexpr double kFullTitleOffset = 40;      // the scroll distance over which the title fades in

ui::View grabber(TRHeaderGrabberMode mode) {
  switch (mode) {
    case TRHeaderGrabberMode::hidden: return ui::View();
    case TRHeaderGrabberMode::spaceOnly: return ui::View(ui::Color::clear()).frame(48, 6);
    case TRHeaderGrabberMode::pill:
      return ui::View(Kit::color(Kit::Color::white10))
          .frame(48, 6)
          .clipShape(ui::Capsule(ui::CornerStyle::continuous))
          .accessibilityHidden();
  }
  return ui::View();
}

ui::Font titleFont(TRHeaderTitleStyle style) {
  return style == TRHeaderTitleStyle::prominent ? ui::Font::system(24, ui::FontWeight::bold) : ui::Font::system(17);
}

// Writes the scroll progress of the content into `progress` as it scrolls (from release 18.0).
ui::View scrollTracking(const ui::View& content, bool isEnabled, const ui::Binding<double>& progress) {
  return ui::EnvironmentReader([content, isEnabled, progress](const ui::EnvironmentValues& env) {
    if (!isRunning(env, release::scrollGeometry)) return content;
    return ui::onScrollGeometryChange(content, [isEnabled, progress](const ui::ScrollGeometry& g) {
      const double value = isEnabled ? headerScrollProgress(g.contentOffset.y) : 0;
      if (value != progress.get()) progress.set(value);
    });
  });
}

struct HeaderContainer {
  ui::View content;
  std::string title;
  TRHeaderTitleDisplayMode titleDisplayMode;
  TRHeaderTitleStyle titleStyle;
  TRHeaderGrabberMode grabberMode;
  ui::View leading, trailing;

  ui::View body() const {
    HeaderContainer self = *this;
    return ui::WithState<double>(0, [self](ui::Binding<double> scrollProgress) {
      return ui::WithState<double>(kInitialHeaderHeight, [self, scrollProgress](ui::Binding<double> headerHeight) {
        return ui::EnvironmentReader([self, scrollProgress, headerHeight](const ui::EnvironmentValues& env) {
          return self.layers(env, scrollProgress, headerHeight);
        });
      });
    });
  }

  ui::View layers(const ui::EnvironmentValues& env, const ui::Binding<double>& scrollProgress,
                  const ui::Binding<double>& headerHeight) const {
    const TRHeaderBarItemRoles inBar = headerItemsInVerticalBar(env);
    const bool tracks = titleDisplayMode == TRHeaderTitleDisplayMode::onScroll && !title.empty();
    const double reach = headerHeight.get() + kBlurAndInsetExtra;
    // Without scroll tracking an `onScroll` title could never fade in, so it shows fully.
    const double progress = isRunning(env, release::scrollGeometry) ? scrollProgress.get() : 1;

    ui::View inset = scrollTracking(content, tracks, scrollProgress)
                         .safeAreaInset(ui::Edge::top, ui::View(ui::Color::clear()).frame(std::nullopt, reach), 0);
    // The blur's band grows up under the status bar from the top of its frame.
    ui::View blur = ui::View(VariableBlurView(5, VariableBlurDirection::blurredTopClearBottom, 0))
                        .ignoresSafeArea(ui::Edge::top)
                        .frame(std::nullopt, reach);
    const ui::View leadingView = leading, trailingView = trailing;
    TovrelHeaderBar bar{title,
                        titleDisplayMode,
                        titleStyle,
                        grabberMode,
                        progress,
                        !inBar.contains(TRHeaderBarItemRoles::cancellation()),
                        !inBar.contains(TRHeaderBarItemRoles::prominent()),
                        headerShowsRow(inBar, title, !leading.isEmpty(), !trailing.isEmpty()),
                        [leadingView] { return leadingView; },
                        [trailingView] { return trailingView; }};
    ui::View measured = bar.body().onGeometryChange([headerHeight](const ui::Rect& frame) {
      if (frame.height() != headerHeight.get()) headerHeight.set(frame.height());
    });
    return ui::ZStack(ui::Alignment::top(), {inset, blur, measured});
  }
};

}  // namespace

double headerScrollProgress(double contentOffsetY) {
  if (!std::isfinite(contentOffsetY)) return 0;
  return std::min(std::max(contentOffsetY / kFullTitleOffset, 0.0), 1.0);
}

bool headerShowsRow(TRHeaderBarItemRoles inVerticalBar, const std::string& title, bool hasLeading, bool hasTrailing) {
  return inVerticalBar.isEmpty() || !title.empty() ||
         (!inVerticalBar.contains(TRHeaderBarItemRoles::cancellation()) && hasLeading) ||
         (!inVerticalBar.contains(TRHeaderBarItemRoles::prominent()) && hasTrailing);
}

double headerTitleOpacity(TRHeaderTitleDisplayMode mode, double scrollProgress) {
  return mode == TRHeaderTitleDisplayMode::alwaysVisible ? 1 : scrollProgress;
}

ui::View TovrelHeaderBar::body() const {
  ui::Views rows{grabber(grabberMode)};
  if (showsRow) {
    const double opacity = headerTitleOpacity(titleDisplayMode, scrollProgress);
    ui::View text = ui::Text(title)
                        .font(titleFont(titleStyle))
                        .foregroundColor(ui::Color::white())
                        .opacity(opacity)
                        .animation(ui::Animation::easeInOut(0.2), opacity);
    ui::Views slots;
    if (showsLeading && leading) slots.push_back(leading());
    slots.push_back(ui::Spacer(0));
    if (showsTrailing && trailing) slots.push_back(trailing());
    rows.push_back(ui::ZStack(ui::Alignment::center(), {text, ui::HStack(ui::VerticalAlignment::center, 0, slots)})
                       .frame(std::nullopt, 44));
  }
  return ui::VStack(ui::HorizontalAlignment::center, 8, rows).maxWidth().padding(16);
}

ui::View trHeader(const ui::View& content, std::string title, TRHeaderTitleDisplayMode titleDisplayMode,
                  TRHeaderTitleStyle titleStyle, TRHeaderGrabberMode grabberMode,
                  std::optional<TRHeaderBarItem> cancellationItem, std::optional<TRHeaderBarItem> prominentItem,
                  const ViewBuilder& leading, const ViewBuilder& trailing) {
  HeaderContainer container{content,     title,
                            titleDisplayMode, titleStyle,
                            grabberMode, leading ? leading() : ui::View(),
                            trailing ? trailing() : ui::View()};
  return verticalBarHeaderItems(container.body(), std::move(title), std::move(cancellationItem),
                                std::move(prominentItem), {}, {});
}

ui::View trHeader(const ui::View& content, std::string title, TRHeaderTitleDisplayMode titleDisplayMode,
                  TRHeaderTitleStyle titleStyle, TRHeaderGrabberMode grabberMode,
                  std::optional<TRHeaderBarItem> cancellationItem, const ViewBuilder& leading) {
  return trHeader(content, std::move(title), titleDisplayMode, titleStyle, grabberMode, std::move(cancellationItem),
                  std::nullopt, leading, ViewBuilder());
}

ui::View hiddenWhileInVerticalBar(const ui::View& content, TRHeaderBarItemRoles roles) {
  return ui::EnvironmentReader([content, roles](const ui::EnvironmentValues& env) {
    return headerItemsInVerticalBar(env).contains(roles) ? content.hidden() : content;
  });
}

}  // namespace tovrel

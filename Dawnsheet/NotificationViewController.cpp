/*
 * Builds the notification's views in code, places them by hand and refills them on each delivery.
 * loadView creates the labels and image views, pairs the heart-rate ones up in hrViews and hands
 * the root over with setView. viewDidLayoutSubviews computes the frames from the root's current
 * width. didReceive turns the notification into a SleepReportContent and passes it to apply, which
 * writes texts, diagram, visibility and height. The outlets and hrViews are shared by these steps
 * and are null or empty until loadView has run, so it has to come first.
 */
#include "Dawnsheet/NotificationViewController.h"

#include "Dawnsheet/StringTables.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "platform/ui/AssetCatalogue.h"

namespace dawnsheet {

namespace imperative = platform::imperative;
namespace ui = platform::ui;

namespace {

// Inset on the left and the right; the layout takes it off the width twice.
constexpr double kMargin = 16;
// Width of the right-hand column that holds the quality caption and its value.
constexpr double kQualityWidth = 96;

// Gives each label the same base look; a caller that wants a dimmer text sets textColor again
// afterwards.
std::shared_ptr<imperative::Label> label(double size, ui::FontWeight weight, imperative::TextAlignment alignment,
                                         std::string identifier) {
  auto view = std::make_shared<imperative::Label>();
  view->font = ui::Font::system(size, weight);
  view->textAlignment = alignment;
  view->accessibilityIdentifier = std::move(identifier);
  // The background picture is dark in both styles.
  view->textColor = ui::Color::white();
  // On a narrow phone a long locale's line would be cut: it shrinks a little first.
  view->adjustsFontSizeToFitWidth = true;
  // The 17-point bounds line may go down to 12.75 points and the 11-point caption to 8.25.
  view->minimumScaleFactor = 0.75;
  return view;
}

}  // namespace

// The tables are registered before any text is looked up, both for the caption in viewDidLoad and
// for the texts of a delivery.
NotificationViewController::NotificationViewController() { registerDawnsheetStringTables(); }

void NotificationViewController::loadView() {
  // The width of 359 is only a starting value: viewDidLayoutSubviews works from the bounds it
  // finds.
  auto root = std::make_shared<imperative::View>(ui::Rect(0, 0, 359, Constants::contentHeight));
  root->accessibilityIdentifier = "sleep-report";
  auto background = std::make_shared<imperative::ImageView>(imperative::Image::named("NotificationContentBackgroundImage"));
  background->contentMode = imperative::ContentMode::scaleAspectFill;
  background->accessibilityElementsHidden = true;
  background->accessibilityIdentifier = "background";
  // Has to be the first subview: it then lies behind the others, and viewDidLayoutSubviews finds
  // it through subviews().front().
  root->addSubview(background);

  sessionBoundsLabel = label(17, ui::FontWeight::semibold, imperative::TextAlignment::natural, "session-bounds");
  timeAsleepLabel = label(14, ui::FontWeight::regular, imperative::TextAlignment::natural, "time-asleep");
  timeAsleepLabel->textColor = ui::Color::white().opacity(0.6);
  sleepQualityLabel = label(11, ui::FontWeight::semibold, imperative::TextAlignment::right, "sleep-quality-caption");
  sleepQualityLabel->textColor = ui::Color::white().opacity(0.6);
  sleepQualityValueLabel = label(24, ui::FontWeight::bold, imperative::TextAlignment::right, "sleep-quality");
  sleepDiagramImageView = std::make_shared<imperative::ImageView>();
  sleepDiagramImageView->contentMode = imperative::ContentMode::scaleToFill;
  sleepDiagramImageView->accessibilityIdentifier = "sleep-diagram";
  for (const auto& view : std::vector<std::shared_ptr<imperative::View>>{
           sessionBoundsLabel, timeAsleepLabel, sleepQualityLabel, sleepQualityValueLabel, sleepDiagramImageView}) {
    root->addSubview(view);
  }

  // Each row points at the outlet to fill, so one loop can create the icon and assign the label.
  // The order of the rows is the order on screen, from left to right.
  const struct {
    const char* icon;
    std::shared_ptr<imperative::Label>* value;
    const char* identifier;
  } figures[] = {{"HeartRateMinIcon", &minHeartRateValueLabel, "heart-rate-min"},
                 {"HeartRateMaxIcon", &maxHeartRateValueLabel, "heart-rate-max"},
                 {"HeartRateAverageIcon", &averageHeartRateValueLabel, "heart-rate-average"}};
  for (const auto& figure : figures) {
    auto icon = std::make_shared<imperative::ImageView>(imperative::Image::named(figure.icon));
    icon->contentMode = imperative::ContentMode::scaleAspectFit;
    icon->accessibilityElementsHidden = true;
    *figure.value = label(15, ui::FontWeight::semibold, imperative::TextAlignment::natural, figure.identifier);
    root->addSubview(icon);
    root->addSubview(*figure.value);
    // Icon first, then its value: the layout takes even indices as icons and odd ones as labels,
    // and apply hides both through this list.
    hrViews.push_back(icon);
    hrViews.push_back(*figure.value);
  }
  setView(root);
}

void NotificationViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setupForInterfaceStyle();
  // The caption is the same for each report, so it is set once here and apply leaves it alone.
  sleepQualityLabel->setText(glanceboard::localizedString("sleepreport.sleep.quality.literal", "NotificationLocalizable"));
}

// Read once, at load: a later change of style does not recolour the view.
void NotificationViewController::setupForInterfaceStyle() {
  // In any other style the root's background colour stays as it was.
  if (traitCollection().userInterfaceStyle() == imperative::UserInterfaceStyle::dark) {
    view()->backgroundColor = ui::namedColor("blackLevelOne");
  }
}

void NotificationViewController::viewDidLayoutSubviews() {
  const ui::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  // What the quality column, the margins and a gap of 8 leave over: at a width of 359 that is 359
  // - 32 - 96 - 8 = 223. Below 136 it would turn negative, so it stops at 0.
  const double textWidth = std::max(0.0, width - 2 * kMargin - kQualityWidth - 8);
  // The picture keeps the full 145 points even when the content asks for only 128.5.
  view()->subviews().front()->setFrame(ui::Rect(0, 0, width, Constants::contentHeight));
  sessionBoundsLabel->setFrame(ui::Rect(kMargin, 12, textWidth, 22));
  timeAsleepLabel->setFrame(ui::Rect(kMargin, 36, textWidth, 18));
  sleepQualityLabel->setFrame(ui::Rect(width - kMargin - kQualityWidth, 12, kQualityWidth, 14));
  sleepQualityValueLabel->setFrame(ui::Rect(width - kMargin - kQualityWidth, 26, kQualityWidth, 30));
  sleepDiagramImageView->setFrame(ui::Rect(kMargin, 62, std::max(0.0, width - 2 * kMargin), 54));
  // Three figures, each an icon and its value, across the bottom row.
  const double column = std::max(0.0, width - 2 * kMargin) / 3;
  // Steps pair by pair. Writing i + 1 < size() rather than subtracting from the unsigned size
  // keeps an empty list from wrapping round.
  for (std::size_t i = 0; i + 1 < hrViews.size(); i += 2) {
    // At a width of 359 a column is 327 / 3 = 109 wide, so the icons start at 16, 125 and 234 and
    // each value gets 109 - 26 = 83.
    const double x = kMargin + column * static_cast<double>(i / 2);
    hrViews[i]->setFrame(ui::Rect(x, 121, 16, 16));
    hrViews[i + 1]->setFrame(ui::Rect(x + 22, 119, std::max(0.0, column - 26), 20));
  }
}

// Asks for the full height first; apply then sets the height that fits this report.
void NotificationViewController::didReceive(const platform::notifications::Notification& notification) {
  const double width = view()->bounds().size.width;
  preferredContentSize = {width, Constants::contentHeight};
  view()->setNeedsLayout();
  apply(sleepReportContent(notification));
}

// Writes each varying view on every call, blank or not, so that nothing of an earlier report stays
// behind.
void NotificationViewController::apply(const SleepReportContent& content) {
  maxHeartRateValueLabel->setText(content.maxHeartRate);
  minHeartRateValueLabel->setText(content.minHeartRate);
  averageHeartRateValueLabel->setText(content.averageHeartRate);
  sleepQualityValueLabel->setText(content.sleepQualityValue);
  sessionBoundsLabel->setText(content.sessionBounds);
  if (content.diagram) {
    auto png = platform::imaging::encodePNG(*content.diagram);
    // A picture that cannot be encoded clears the view, just as a missing diagram does.
    sleepDiagramImageView->setImage(png ? std::optional(imperative::Image::fromData(png.value())) : std::nullopt);
  } else {
    sleepDiagramImageView->setImage(std::nullopt);
  }
  timeAsleepLabel->setText(content.timeAsleep);
  for (const auto& view : hrViews) view->setHidden(content.heartRateHidden);
  preferredContentSize = {view()->bounds().size.width, content.height};
}

}  // namespace dawnsheet

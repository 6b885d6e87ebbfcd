// The imperative view layer's page of the gallery: a screen laid out in code (labels, an image
// view, stack views, buttons with configurations, a child hosting controller sized for its width),
// in the light and the dark appearance side by side.
#include <memory>
#include <vector>

#include "platform/imperative/Controls.h"
#include "platform/imperative/ViewController.h"
#include "platform/time/Date.h"

namespace imp = platform::imperative;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::FontWeight;
using platform::ui::Rect;

namespace {

// viewDidLoad builds the view tree, when no width is known yet; viewDidLayoutSubviews then fits
// the hosted view's height to the width that layout produced.
class DemoController final : public imp::ViewController {
 public:
  void viewDidLoad() override {
    auto root = view();
    // Holds a light and a dark value, which is what lets one controller class serve both
    // appearances.
    root->backgroundColor = Color::dynamic(Color::hex(0xF3F1FA), Color::hex(0x14142B));

    auto column = std::make_shared<imp::StackView>();
    column->axis = imp::StackAxis::vertical;
    column->spacing = 10;
    column->isLayoutMarginsRelativeArrangement = true;
    // The left and right margins of 20 are the 40 points that viewDidLayoutSubviews subtracts;
    // change them together.
    column->layoutMargins = {20, 20, 20, 20};
    root->addSubview(column);
    // Needs a superview, so it follows addSubview.
    column->pinEdgesToSuperview();

    auto header = std::make_shared<imp::StackView>();
    header->spacing = 8;
    header->alignment = imp::StackAlignment::center;
    auto icon = std::make_shared<imp::ImageView>(imp::Image::systemName("moon.fill"));
    icon->setFixedSize(22, 22);
    icon->contentMode = imp::ContentMode::scaleAspectFit;
    icon->tintColor = Color::hex(0x7B5CFF);
    auto title = std::make_shared<imp::Label>("Good morning");
    title->font = Font::system(22, FontWeight::bold);
    title->textColor = Color::primary();
    header->addArrangedSubview(icon);
    header->addArrangedSubview(title);
    column->addArrangedSubview(header);

    auto body = std::make_shared<imp::Label>(
        "A label of several lines wraps at the width its stack view gives it, and the stack grows with it.");
    // Zero means no limit on lines, so the label wraps as often as its width requires.
    body->numberOfLines = 0;
    body->font = Font::system(15);
    body->textColor = Color::secondary();
    column->addArrangedSubview(body);

    auto buttons = std::make_shared<imp::StackView>();
    buttons->spacing = 12;
    // Both buttons get the same width: (360 - 40 - 12) / 2 = 154 points each.
    buttons->distribution = imp::StackDistribution::fillEqually;
    auto filled = std::make_shared<imp::Button>();
    imp::ButtonConfiguration config = imp::ButtonConfiguration::filled();
    config.baseBackgroundColor = Color::hex(0x7B5CFF);
    config.cornerStyle = imp::ButtonConfiguration::CornerStyle::capsule;
    config.contentInsets = {15, 30, 15, 30};
    // Changes only the font of the title and leaves its other attributes to the configuration.
    config.titleTextAttributesTransformer = [](imp::TextAttributes& a) { a.font = Font::system(17, FontWeight::bold); };
    filled->setConfiguration(config);
    filled->setTitle("Filled");
    auto tinted = std::make_shared<imp::Button>();
    imp::ButtonConfiguration tint = imp::ButtonConfiguration::tinted();
    tint.cornerStyle = imp::ButtonConfiguration::CornerStyle::large;
    tint.contentInsets = {15, 20, 15, 20};
    tinted->setConfiguration(tint);
    tinted->setTitle("Tinted, disabled");
    // The side insets of 20 leave 154 - 40 = 114 points for this longer title, so it may shrink
    // instead of being cut.
    tinted->titleLabel().adjustsFontSizeToFitWidth = true;
    tinted->setEnabled(false);
    buttons->addArrangedSubview(filled);
    buttons->addArrangedSubview(tinted);
    column->addArrangedSubview(buttons);

    // A declarative view hosted as a child, as tall as it needs at the page's width.
    hosted_ = std::make_shared<imp::HostingController>(
        platform::ui::VStack(platform::ui::HorizontalAlignment::leading, 4,
                             {platform::ui::Text("Hosted declarative view").font(Font::system(13, FontWeight::semibold)),
                              platform::ui::Text("Its height is fitted for the width the screen gives it.")
                                  .font(Font::system(13))
                                  .fixedSize(false, true)})
            .padding(12)
            .maxWidth(platform::ui::kInfinity, platform::ui::Alignment::leading())
            .background(platform::ui::RoundedRectangle(12).fill(Color::dynamic(Color::white(), Color::hex(0x24243E)))));
    // Containment follows the usual order: the child is added to the controller, its view enters
    // the hierarchy, and then the child is told that the move is complete.
    addChild(hosted_);
    column->addArrangedSubview(hosted_->view());
    hosted_->didMove(this);
  }

  void viewDidLayoutSubviews() override {
    // The page's 360 points minus the column's two margins leave 320 for the hosted view.
    const double width = view()->bounds().width() - 40;
    // The width is required while the height of 0 has only the weak fitting priority, so the
    // result is as tall as the text needs at that width.
    platform::ui::Size fitted = hosted_->view()->systemLayoutSizeFitting(
        {width, 0}, imp::kLayoutPriorityRequired, imp::kLayoutPriorityFittingSizeLevel);
    // Only the height is fixed; the width stays with the stack view. The change comes after the
    // stack has been laid out, so it takes another layout pass to show.
    hosted_->view()->setFixedSize(std::nullopt, fitted.height);
  }

 private:
  // Kept as a member because every layout pass measures its view again.
  std::shared_ptr<imp::HostingController> hosted_;
};

}  // namespace

// Both appearances of the demo screen, each 360 points wide.
platform::ui::View imperativePage(platform::Date) {
  // Keeps scenes and windows alive for the rest of the process. The window is given only a raw
  // pointer to its scene, so the scene must not be released first. Each call adds four entries;
  // void pointers let one list own both types.
  static std::vector<std::shared_ptr<void>> keep;
  platform::ui::Views columns;
  // Each appearance gets its own scene, window and controller, so no view is shared between the
  // two columns.
  for (imp::UserInterfaceStyle style : {imp::UserInterfaceStyle::light, imp::UserInterfaceStyle::dark}) {
    auto scene = std::make_shared<imp::WindowScene>(style);
    auto window = std::make_shared<imp::Window>(scene.get(), Rect(0, 0, 360, 280));
    window->setRootViewController(std::make_shared<DemoController>());
    // The first pass gives the views their widths and lets the controller set the hosted view's
    // height; one pass alone would leave the column arranged for the old height.
    window->layoutIfNeeded();
    window->layoutIfNeeded();  // the hosted view's fitted height, then the stack again
    // The rendered view is placed in the gallery's own tree, so the window's colour scheme is
    // carried along; otherwise the dark column could take on the page's scheme. The environment is
    // captured by value.
    columns.push_back(window->render()
                          .transformEnvironment([env = window->environment()](platform::ui::EnvironmentValues& e) {
                            e.colorScheme = env.colorScheme;
                          })
                          .clipShape(platform::ui::RoundedRectangle(18, platform::ui::CornerStyle::continuous)));
    keep.push_back(scene);
    keep.push_back(window);
  }
  return platform::ui::VStack(platform::ui::HorizontalAlignment::leading, 14,
                              {platform::ui::Text("Imperative views").font(Font::system(28, FontWeight::bold)),
                               platform::ui::Text("Labels, an image view, stack views, configured buttons and a hosted "
                                                  "child controller, laid out in code")
                                   .font(Font::system(13))
                                   .foregroundColor(Color::gray()),
                               platform::ui::HStack(platform::ui::VerticalAlignment::top, 20, columns)});
}

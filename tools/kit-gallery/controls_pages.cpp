// The kit's controls for the gallery: buttons and the actions panel, the refresh control mid-pull,
// the variable blur over stripes, lists (classic and dark, editing with a row dragged) and cards.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TovrelKit/Controls/TRActionsViewController.h"
#include "TovrelKit/Controls/TRButton.h"
#include "TovrelKit/Controls/TRRefreshControl.h"
#include "TovrelKit/Kit.h"
#include "TovrelKit/ThemeProvider.h"
#include "TovrelKit/Views/ListGroup.h"
#include "TovrelKit/Views/SelectableCard.h"
#include "TovrelKit/Views/VariableBlur.h"
#include "platform/imperative/Device.h"
#include "platform/ui/Host.h"
#include "platform/ui/Node.h"

namespace ui = platform::ui;
namespace imp = platform::imperative;
using tovrel::Kit;

using RenderFunction = bool (*)(const ui::View&, ui::ColorScheme, const std::string&, double);

namespace {

// Imperative screens stay alive for as long as their drawings may be laid out.
std::vector<std::shared_ptr<void>>& keep() {
  // Nothing is ever removed, so entries live until the process ends. A shared_ptr<void> still
  // destroys its object as the original type, which lets windows, scenes, models and controls
  // share one list.
  static std::vector<std::shared_ptr<void>> all;
  return all;
}

ui::View caption(const std::string& text) {
  return ui::Text(text).font(ui::Font::system(12, ui::FontWeight::medium)).foregroundColor(ui::Color::white().opacity(0.7));
}

ui::View heading(const std::string& text) {
  return ui::Text(text).font(ui::Font::system(20, ui::FontWeight::bold)).foregroundColor(ui::Color::white());
}

ui::View sheet(const std::string& title, ui::Views content) {
  // The content was passed by value, so putting the heading first leaves the caller's list as it
  // was.
  content.insert(content.begin(), heading(title));
  return ui::VStack(ui::HorizontalAlignment::leading, 16, content)
      .padding(24)
      .background(ui::View(Kit::color(Kit::Color::darkPurple1)));
}

// An imperative window, laid out, as a drawing.
ui::View windowDrawing(const std::shared_ptr<imp::Window>& window, const std::shared_ptr<imp::WindowScene>& scene) {
  window->layoutIfNeeded();
  window->layoutIfNeeded();
  // The window was built from a raw pointer to the scene, so keeping the window alone would not be
  // enough: both are stored before the drawing is handed out.
  keep().push_back(window);
  keep().push_back(scene);
  return window->render();
}

// Puts a button in a dark window of its own, 12 points from each side and centred in the 80-point
// height. A width of 180 gives a 204-point window, and a button 48 points high would sit at y =
// 16.
ui::View buttonCell(const std::string& text, const std::shared_ptr<imp::Button>& button, double width) {
  auto scene = std::make_shared<imp::WindowScene>(imp::UserInterfaceStyle::dark);
  auto window = std::make_shared<imp::Window>(scene.get(), ui::Rect(0, 0, width + 24, 80));
  window->addSubview(button);
  ui::Size s = button->intrinsicContentSize();
  button->setFrame(ui::Rect(12, (80 - s.height) / 2, width, s.height));
  return ui::VStack(ui::HorizontalAlignment::leading, 6, {windowDrawing(window, scene), caption(text)});
}

// Adds nothing beyond the inherited constructors, which actionsPanel calls with two titles and a
// flag.
class GalleryModel final : public tovrel::TRActionsViewModel {
 public:
  using TRActionsViewModel::TRActionsViewModel;
};

// Builds, lays out and renders a whole panel within the call, so the system release in force at
// the call is the one it is made under. The inset in the caption is worked out here from the
// width, not read from the controller: 375 gives "10" and 376 gives "30". If the controller's
// threshold moves, the caption has to move with it.
ui::View actionsPanel(double width) {
  auto scene = std::make_shared<imp::WindowScene>(imp::UserInterfaceStyle::dark);
  auto window = std::make_shared<imp::Window>(scene.get(), ui::Rect(0, 0, width, 300));
  auto model = std::make_shared<GalleryModel>("Start tracking tonight's sleep with the smart alarm", "Maybe tomorrow", true);
  auto controller = std::make_shared<tovrel::TRActionsViewController>(model);
  keep().push_back(model);
  window->setRootViewController(controller);
  auto note = std::make_shared<imp::Label>("Content of the screen");
  note->textColor = ui::Color::white().opacity(0.6);
  note->textAlignment = imp::TextAlignment::center;
  controller->addChildView(note);
  return ui::VStack(ui::HorizontalAlignment::leading, 6,
                    {windowDrawing(window, scene).clipShape(ui::RoundedRectangle(16)),
                     caption("actions panel at " + std::to_string(static_cast<int>(width)) + " points (side insets " +
                             (width > 375 ? "30" : "10") + ")")});
}

ui::View buttonsSheet() {
  auto normal = std::make_shared<tovrel::TRButton>();
  normal->setTitle("Continue");
  auto selected = std::make_shared<tovrel::TRButton>();
  selected->setTitle("Selected");
  selected->setSelected(true);
  auto rounded = std::make_shared<tovrel::RoundedTRButton>();
  rounded->setTitle("Rounded");
  rounded->setBaseBackgroundColor(Kit::Color::activeGreen);
  rounded->setFont(Kit::Font::smBold);
  // The release is process-wide, so it is raised for this one panel and set to 17.0 before the
  // rest of the sheet is put together. Building the glass panel inside the return expression would
  // lose that separation. Release 17.0 also stays in force for the pages drawn afterwards.
  imp::setSystemRelease({26, 0});
  ui::View glass = actionsPanel(376);
  imp::setSystemRelease({17, 0});
  return sheet("Buttons and the actions panel",
               {ui::HStack(ui::VerticalAlignment::top, 16,
                           {buttonCell("TRButton", normal, 180), buttonCell("selected (view background shows)", selected, 180),
                            buttonCell("RoundedTRButton, smBold", rounded, 180)}),
                ui::HStack(ui::VerticalAlignment::top, 16,
                           {actionsPanel(375), actionsPanel(376),
                            ui::VStack(ui::HorizontalAlignment::leading, 6, {glass, caption("from release 26.0: glass")})})});
}

// Draws the control as it looks after a pull of the given distance, with a label standing in for
// scrolled content. For a pull of 50 the control covers y = 0 to 50 and the label 58 to 114; for
// 90 the label ends at 154, still inside the 170-point window. A pull above 106 would push it past
// the bottom edge.
ui::View refreshCell(double pull) {
  auto scene = std::make_shared<imp::WindowScene>(imp::UserInterfaceStyle::dark);
  auto window = std::make_shared<imp::Window>(scene.get(), ui::Rect(0, 0, 300, 170));
  window->backgroundColor = toUi(Kit::uiColor(Kit::Color::blackLevelOne));
  auto control = tovrel::TRRefreshControl::make("Pull to refresh", imp::Image::systemName("chevron.down"), "Refreshing…");
  keep().push_back(control);
  window->addSubview(control);
  // The control starts with no height, as before a pull; the frame set after the simulated pull
  // replaces whatever the pull left.
  control->setFrame(ui::Rect(0, 0, 300, 0));
  control->simulatePull(pull);
  // The control grows about its centre; in the picture it hangs from the top edge.
  control->setFrame(ui::Rect(0, 0, 300, pull));
  // The scrolled content, pulled down below the control.
  auto content = std::make_shared<imp::Label>("Last night · 7 h 42 min");
  content->textColor = ui::Color::white();
  content->backgroundColor = toUi(Kit::uiColor(Kit::Color::blackLevelThree));
  content->textAlignment = imp::TextAlignment::center;
  content->layer.cornerRadius = 12;
  window->addSubview(content);
  content->setFrame(ui::Rect(12, pull + 8, 276, 56));
  // Adding 0.5 before the cast rounds to the nearest percent: a progress of 0.278 becomes 28.3 and
  // prints as 28. The refreshing suffix is read from the control itself, so it reflects what the
  // simulated pull actually triggered.
  std::string text = "pull " + std::to_string(static_cast<int>(pull)) + " pt, progress " +
                     std::to_string(static_cast<int>(tovrel::TRRefreshControl::progress(pull) * 100 + 0.5)) + "%" +
                     (control->isRefreshing() ? ", refreshing" : "");
  return ui::VStack(ui::HorizontalAlignment::leading, 6, {windowDrawing(window, scene), caption(text)});
}

ui::View refreshSheet() {
  return sheet("Refresh control", {ui::HStack(ui::VerticalAlignment::top, 16,
                                               {refreshCell(25), refreshCell(50), refreshCell(90)})});
}

// Forty bars of 5 points fill the 200-point frame exactly, so changing the count or the bar width
// means changing the frame too. The blur comes last in the stack and therefore lies over both the
// bars and the word.
ui::View stripes(const ui::View& blur) {
  ui::Views bars;
  for (int i = 0; i < 40; ++i) {
    bars.push_back(ui::View(i % 2 ? ui::Color::white() : Kit::color(Kit::Color::purpleOne)).frame(5, 220));
  }
  return ui::ZStack({ui::HStack(ui::VerticalAlignment::center, 0, bars),
                     ui::Text("Sleep").font(ui::Font::system(44, ui::FontWeight::heavy)).foregroundColor(ui::Color::black()),
                     blur})
      .frame(200, 220)
      .clipped();
}

ui::View blurSheet() {
  using tovrel::VariableBlurDirection;
  // The first blur argument is 12 in every cell, so the pictures differ only by direction and
  // offset.
  auto cell = [](const std::string& text, VariableBlurDirection d, double offset) {
    return ui::VStack(ui::HorizontalAlignment::leading, 6, {stripes(tovrel::VariableBlurView(12, d, offset)), caption(text)});
  };
  return sheet("Variable blur over stripes",
               {ui::HStack(ui::VerticalAlignment::top, 16,
                           {cell("top blurred, offset 0", VariableBlurDirection::blurredTopClearBottom, 0),
                            cell("top blurred, offset 0.5", VariableBlurDirection::blurredTopClearBottom, 0.5),
                            cell("bottom blurred, offset 0.25", VariableBlurDirection::blurredBottomClearTop, 0.25),
                            cell("offset 1.5 (clamped)", VariableBlurDirection::blurredTopClearBottom, 1.5)})});
}

// The rows cover a toggle, a chevron and no accessory, with and without subtitle, icon and tint.
// The id "sound" matters beyond this list: the pressed and dragged pictures look for "row-sound",
// so renaming it means changing those lookups as well.
std::vector<tovrel::TRListRow> settingsRows(const ui::Binding<bool>& toggle) {
  return {tovrel::TRListRow("alarm", "Smart alarm", "Wakes you in light sleep", ui::Image::systemName("alarm.fill"), std::nullopt,
                            tovrel::TRListRowAccessory::toggle(toggle), std::nullopt, nullptr),
          tovrel::TRListRow("sound", "Sounds", std::nullopt, ui::Image::systemName("music.note"), std::nullopt,
                            tovrel::TRListRowAccessory::chevron(), "Opens the sounds", [] {}),
          tovrel::TRListRow("goal", "Sleep goal", "8 hours", ui::Image::systemName("moon.fill"),
                            Kit::color(Kit::Color::purpleOne), tovrel::TRListRowAccessory::chevron(), std::nullopt, [] {}),
          tovrel::TRListRow("about", "About", std::nullopt, std::nullopt, std::nullopt, tovrel::TRListRowAccessory::none(),
                            std::nullopt, nullptr)};
}

ui::View listColumn(const std::string& text, ui::View content) {
  return ui::VStack(ui::HorizontalAlignment::leading, 10, {caption(text), content});
}

// The view drawn now, under the theme current now, as a picture to place in a sheet drawn later.
ui::View snapshot(const ui::View& view, double scale, const std::string& pressed = "") {
  // The fixed size makes the view take its natural extent, and the identifier lets the measuring
  // host report that extent.
  const ui::View fixed = view.fixedSize().accessibilityIdentifier("snapshot");
  ui::ViewHost measure(fixed);
  // The 2000-point square is only room to measure in; a view that needs more would be measured
  // against too small a space.
  measure.update({2000, 2000});
  std::optional<ui::Rect> frame = measure.frameOf("snapshot");
  if (!frame) return ui::View();
  ui::ViewHost host(fixed);
  // A second host gets exactly the measured size, so the picture has no empty margin. Rounding up
  // keeps a fractional edge from being cut: 375.4 becomes 376.
  host.update({std::ceil(frame->width()), std::ceil(frame->height())});
  // The press comes after the update, when there is a laid-out row to hit, and is not released
  // before the picture is taken.
  if (!pressed.empty()) (void)host.pressDown(pressed);
  std::vector<std::uint8_t> png;
  // A failed encoding yields an empty view, so the sheet is still drawn but with a gap in that
  // place.
  if (!host.pngData(png, scale).ok()) return ui::View();
  // Passing the same scale back returns the picture to its size in points: at scale 2, 750 pixels
  // show as 375 points.
  return ui::Image::fromData(png, scale);
}

}  // namespace

// Renders the control pages into `out`; false when one failed.
bool renderControlPages(const std::string& out, double scale, RenderFunction render) {
  tovrel::ThemeProvider& provider = tovrel::ThemeProvider::shared();
  bool ok = true;
  provider.setCurrentTheme(tovrel::TovrelTheme::classic());
  // The &= does not short-circuit, so a page that fails is remembered while the remaining pages
  // are still rendered.
  ok &= render(buttonsSheet(), ui::ColorScheme::dark, out + "/buttons.png", scale);
  ok &= render(refreshSheet(), ui::ColorScheme::dark, out + "/refresh.png", scale);
  ok &= render(blurSheet(), ui::ColorScheme::dark, out + "/blur.png", scale);

  // Lists: each theme, then editing with the third row dragged 70 points down.
  auto on = ui::Binding<bool>::constant(true);
  // A lambda rather than a stored view, so that each call builds the section under the theme
  // current at that moment.
  auto section = [&] {
    return tovrel::TRListSection("General", Kit::Color::purpleOne, settingsRows(on)).body();
  };
  // The content is 343 points wide, and 16 points of padding on each side make the picture 375.
  // Going through snapshot fixes the look before the theme changes again.
  auto themed = [&](const ui::View& v, Kit::Color backdrop, const std::string& pressed = "") {
    return snapshot(
        v.frame(343, std::nullopt).padding(16).background(ui::View(Kit::color(backdrop))).colorScheme(ui::ColorScheme::dark),
        scale, pressed);
  };
  ui::View classic = listColumn("classic", themed(section(), Kit::Color::darkPurple1));
  ui::View pressed = listColumn("classic, \"Sounds\" held down",
                                themed(tovrel::TRListGroup(settingsRows(on)).body(), Kit::Color::darkPurple1, "row-sound"));
  // The order matters here: both classic pictures are finished before the switch, the dark one is
  // taken right after it, and the classic theme returns before the sheet and the later pages are
  // drawn.
  provider.setCurrentTheme(tovrel::TovrelTheme::dark());
  ui::View dark = listColumn("dark", themed(section(), Kit::Color::blackLevelOne));
  provider.setCurrentTheme(tovrel::TovrelTheme::classic());
  ok &= render(sheet("Lists", {ui::HStack(ui::VerticalAlignment::top, 24, {classic, pressed, dark})}), ui::ColorScheme::dark,
               out + "/lists.png", scale);

  {
    // Editing: the drag is driven in a host of its own and drawn mid-gesture.
    auto mode = ui::Binding<tovrel::EditMode>::constant(tovrel::EditMode::active);
    // The move handler does nothing and the mode binding is constant, so the drag can neither
    // reorder the rows nor leave editing.
    ui::View group = tovrel::TRListGroup(settingsRows(on), mode, [](const std::set<int>&, int) {}).body();
    ui::View page = sheet("Lists, editing with a row dragged", {listColumn("\"Sounds\" dragged 70 points down", group)});
    const ui::View fixedPage = page.fixedSize().accessibilityIdentifier("sheet");
    ui::ViewHost measure(fixedPage);
    measure.update({2000, 2000});
    // If the page cannot be found by its identifier, a 440 by 520 frame stands in and a picture is
    // still written.
    const ui::Rect frame = measure.frameOf("sheet").value_or(ui::Rect(0, 0, 440, 520));
    const ui::Size size{std::ceil(frame.width()), std::ceil(frame.height())};
    ui::ViewHost host(fixedPage);
    host.update(size);
    // Searches depth first and returns the first match. The identifier alone is not enough: the
    // node must also carry a drag handler, since that is what gets called next. It is a
    // std::function because the lambda has to call itself.
    std::function<const ui::Node*(const ui::Node*)> find = [&](const ui::Node* n) -> const ui::Node* {
      if (!n) return nullptr;
      if (n->accessibility.identifier == "row-sound" && n->gestures.dragChanged) return n;
      for (const auto& c : n->children) {
        if (const ui::Node* f = find(c.get())) return f;
      }
      return nullptr;
    };
    if (const ui::Node* n = find(host.rootNode())) {
      // The handler is copied out of the node because the update that follows may rebuild the
      // tree, after which the node pointer must not be used.
      auto changed = n->gestures.dragChanged;
      // Reports a movement of 0 across and 70 down, with no end of the gesture, so the row is
      // still held when the picture is written. The update and settle afterwards bring the layout
      // up to date with the drag.
      changed({{}, {}, {0, 70}});
      host.update(size);
      host.settle();
    }
    // Written straight from this host, because the drag lives in its state and the render function
    // takes only a view. That is why the path and the error are printed here.
    ui::Status s = host.writePNG(out + "/lists-editing.png", scale);
    if (s.ok()) {
      std::printf("%s\n", (out + "/lists-editing.png").c_str());
    } else {
      std::fprintf(stderr, "kit-gallery: %s\n", s.error().message.c_str());
      ok = false;
    }
  }

  // Cards: one choice, and several.
  using Option = tovrel::TRSelectableCardOption<std::string>;
  // Both groups share these options, so they differ only in how selection works. The last member
  // is false for "off", the card whose text says it is not available.
  std::vector<Option> options{{"night", "Night", "Tracks the whole night", std::nullopt, std::nullopt, std::nullopt, true},
                              {"nap", "Power nap", "20 minutes", std::nullopt, std::nullopt, std::nullopt, true},
                              {"off", "Off", "Not available today", std::nullopt, std::nullopt, std::nullopt, false}};
  // Constant bindings fix the choice: "nap" alone in the first group, "night" and "nap" together
  // in the second.
  auto single = ui::Binding<std::optional<std::string>>::constant(std::string("nap"));
  auto several = ui::Binding<std::set<std::string>>::constant({"night", "nap"});
  ok &= render(sheet("Selectable cards",
                     {ui::HStack(ui::VerticalAlignment::top, 24,
                                 {listColumn("single selection", tovrel::TRSelectableCardGroup<std::string>(single, options)),
                                  listColumn("multiple selection", tovrel::TRSelectableCardMultiGroup<std::string>(several, options))})}),
               ui::ColorScheme::dark, out + "/cards.png", scale);
  return ok;
}

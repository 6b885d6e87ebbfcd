// The kit's declarative controls: the variable blur, list rows, the reorderable list group and the
// selectable cards.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TovrelKit/Views/ListGroup.h"
#include "TovrelKit/Views/SelectableCard.h"
#include "TovrelKit/Views/VariableBlur.h"
#include "platform/imperative/Haptics.h"
#include "platform/imperative/Host.h"
#include "platform/ui/Host.h"
#include "platform/ui/Node.h"

namespace tovrel {
namespace {

namespace ui = platform::ui;
using platform::imperative::HapticEvent;
using platform::imperative::HapticSink;

// The elements carry their traits as a combined set, so each single trait is converted to that
// type once and then tested with a bitwise and.
constexpr auto kButton = static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::button);
constexpr auto kSelected = static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::selected);

// Flattens the tree depth first, a parent before its children. Containers are left out but still
// searched, so an index into the result follows the order of the tree; the tests below count on
// rows and cards coming out in the order they were given.
std::vector<ui::AccessibilityElement> elements(const ui::AccessibilityElement& root) {
  std::vector<ui::AccessibilityElement> out;
  // A named std::function, because the lambda has to call itself for the children.
  std::function<void(const ui::AccessibilityElement&)> walk = [&](const ui::AccessibilityElement& e) {
    if (!e.isContainer) out.push_back(e);
    for (const auto& c : e.children) walk(c);
  };
  walk(root);
  return out;
}

// ---- Variable blur ------------------------------------------------------------------------------

TEST(VariableBlur, MaskByDirectionWithTheStartOffsetClamped) {
  // The mask starts opaque at `blurred`, where the blur is full, and ends transparent at `clear`,
  // where nothing is blurred any more.
  struct Case {
    VariableBlurDirection direction;
    double offset;
    ui::UnitPoint blurred, clear;
  };
  // The clear end lies at y = 1 - offset when the top is blurred and at y = offset when the bottom
  // is. An offset of 0.25 from the bottom therefore ends at 0.25, and 0 from the top fades over
  // the full height to 1. Unclamped, -0.5 would end at 1.5, outside the view, and NAN would give a
  // point that equals nothing.
  const Case cases[] = {
      {VariableBlurDirection::blurredTopClearBottom, 0.5, {0.5, 0}, {0.5, 0.5}},
      {VariableBlurDirection::blurredBottomClearTop, 0.5, {0.5, 1}, {0.5, 0.5}},
      {VariableBlurDirection::blurredBottomClearTop, 0.25, {0.5, 1}, {0.5, 0.25}},
      {VariableBlurDirection::blurredTopClearBottom, 0, {0.5, 0}, {0.5, 1}},
      {VariableBlurDirection::blurredTopClearBottom, -0.5, {0.5, 0}, {0.5, 1}},   // below 0: 0
      {VariableBlurDirection::blurredTopClearBottom, NAN, {0.5, 0}, {0.5, 1}},    // no number: 0
  };
  for (const Case& c : cases) {
    ui::LinearGradient m = variableBlurMask(c.direction, c.offset);
    EXPECT_EQ(m.startPoint, c.blurred);
    EXPECT_EQ(m.endPoint, c.clear);
    EXPECT_EQ(m.gradient.stops.front().color.a(), 1);
    EXPECT_EQ(m.gradient.stops.back().color.a(), 0);
  }
  // At 1 or more the fade would have no length: it keeps a sliver.
  for (double offset : {1.0, 2.0}) {
    // An offset of exactly 1 would put the clear end at y = 0, on top of the start, so the clamp
    // has to stay strictly below 1.
    ui::LinearGradient m = variableBlurMask(VariableBlurDirection::blurredTopClearBottom, offset);
    EXPECT_GT(m.endPoint.y, m.startPoint.y);
    EXPECT_LT(clampedStartOffset(offset), 1);
  }
}

// Black and white stripes, two points each, under a blur of the top half.
ui::View stripes(const ui::View& blur) {
  // Fifty bars of two points with no spacing fill the 100 points of the frame. The blur comes last
  // in the ZStack and so lies over the bars, which are the backdrop it works on.
  ui::Views bars;
  for (int i = 0; i < 50; ++i) bars.push_back(ui::View(i % 2 ? ui::Color::white() : ui::Color::black()).frame(2, 100));
  return ui::ZStack({ui::HStack(ui::VerticalAlignment::center, 0, bars), blur}).frame(100, 100);
}

// Returns the range of red along twenty neighbouring pixels of row y: close to 1 while black and
// white stay apart, close to 0 once they run into one grey. `lo` and `hi` start at the opposite
// ends, so the first pixel sets both.
double contrast(ui::ViewHost& host, int y) {
  double lo = 1, hi = 0;
  for (int x = 40; x < 60; ++x) {
    ui::Color c;
    EXPECT_TRUE(host.pixel(1, x, y, c));
    lo = std::min(lo, c.r());
    hi = std::max(hi, c.r());
  }
  return hi - lo;
}

TEST(VariableBlur, BlursUnderItsMaskAndLeavesTheRestSharp) {
  // The mask falls from 1 at y = 0 to 0 at y = 50. Row 10 still has 0.8 of it, while row 75 lies
  // beyond the clear end.
  ui::ViewHost host(stripes(VariableBlurView(8, VariableBlurDirection::blurredTopClearBottom, 0.5)));
  host.update({100, 100});
  EXPECT_LT(contrast(host, 10), 0.3);   // near the blurred edge: grey
  EXPECT_GT(contrast(host, 75), 0.95);  // the lower half: sharp stripes
  EXPECT_NE(host.dump().find("Backdrop (0, 0, 100, 100) blur=8 masked"), std::string::npos);

  // Values given later do not reach a blur already shown.
  host.setRoot(stripes(VariableBlurView(8, VariableBlurDirection::blurredBottomClearTop, 0.5)));
  host.update({100, 100});
  // Had the new direction been taken up, these two rows would have swapped their results.
  EXPECT_LT(contrast(host, 10), 0.3);
  EXPECT_GT(contrast(host, 90), 0.95);

  // A new host creates its blur afresh, so here the direction counts: row 25 is above the clear
  // end at y = 50 and row 90 has 0.8 of the mask.
  ui::ViewHost bottom(stripes(VariableBlurView(8, VariableBlurDirection::blurredBottomClearTop, 0.5)));
  bottom.update({100, 100});
  EXPECT_GT(contrast(bottom, 25), 0.95);
  EXPECT_LT(contrast(bottom, 90), 0.3);
}

TEST(VariableBlurUIView, CopiesTheWindowScaleAndShowsOnlyTheBackdrop) {
  // The window is given the address of the scene, so the scene is declared first and destroyed
  // last.
  platform::imperative::WindowScene scene;
  scene.setDisplayScale(2);
  auto window = std::make_shared<platform::imperative::Window>(&scene, ui::Rect(0, 0, 100, 100));
  auto blur = std::make_shared<VariableBlurUIView>(5, VariableBlurDirection::blurredTopClearBottom, 0);
  EXPECT_EQ(blur->contentView()->alpha(), 0);
  // There is no scale to copy until the view joins a window, so the layer has no value for the key
  // yet.
  EXPECT_FALSE(blur->subviews().front()->layer.value("scale"));
  window->addSubview(blur);
  EXPECT_EQ(blur->subviews().front()->layer.value("scale"), 2);
  blur->removeFromSuperview();  // leaving the window changes nothing
  EXPECT_EQ(blur->subviews().front()->layer.value("scale"), 2);
}

// ---- List rows ----------------------------------------------------------------------------------

TRListRow row(std::string id, std::function<void()> action = nullptr, std::optional<std::string> hint = std::nullopt) {
  // The id also goes into the title, which lets a test recognise a row by its label. A null action
  // makes a static row.
  return TRListRow(id, "Title " + id, "Subtitle", ui::Image::systemName("bell.fill"), std::nullopt, TRListRowAccessory::chevron(),
                   std::move(hint), std::move(action));
}

// The button trait and the reaction to a tap have to agree: a row that is announced as a button
// runs its action, and one that is not ignores the tap.
TEST(TRListRow, ButtonOnlyWithAnActionAndHintsOnlyWhenSaid) {
  struct Case {
    bool action, dragging;
    std::optional<std::string> hint;
    bool button;
    std::string spokenHint;
  };
  // A row being dragged loses its button although it has an action. A missing hint and an empty
  // one both end up as no spoken hint.
  const Case cases[] = {{true, false, "Opens the alarm", true, "Opens the alarm"},
                        {false, false, std::nullopt, false, ""},
                        {true, true, "", false, ""},
                        {true, false, "", true, ""}};
  for (const Case& c : cases) {
    int taps = 0;
    // The lambda is wrapped explicitly because a conditional expression finds no common type for a
    // bare lambda and nullptr.
    TRListRow r = row("1", c.action ? std::function<void()>([&] { ++taps; }) : nullptr, c.hint);
    r.isDragging = c.dragging;
    ui::ViewHost host(r.body().accessibilityIdentifier("row"));
    host.update({375, 100});
    std::vector<ui::AccessibilityElement> e = elements(host.accessibilityTree());
    // Title and subtitle are read as one element, so both have to be found in the same label.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].label.find("Title 1"), std::string::npos);
    EXPECT_NE(e[0].label.find("Subtitle"), std::string::npos);
    EXPECT_EQ((e[0].traits & kButton) != 0, c.button);
    EXPECT_EQ(e[0].hint, c.spokenHint);
    (void)host.tap("row");
    // The counter decides, not the result of the tap, since some of these rows are meant not to
    // react.
    EXPECT_EQ(taps, c.button ? 1 : 0);
  }
}

// Samples one pixel of the view in a host of its own, so a press in one sample cannot carry over
// into the next. With `pressed`, the view needs the identifier "row", which is how the press finds
// it.
ui::Color pixelAt(const ui::View& v, int x, int y, bool pressed = false) {
  ui::ViewHost host(v);
  host.update({375, 80});
  if (pressed) (void)host.pressDown("row");
  ui::Color c;
  EXPECT_TRUE(host.pixel(1, x, y, c));
  return c;
}

TEST(TRListRow, PressedDraggingAndDisabledStates) {
  const ui::Color touchdown = Kit::color(Kit::Color::inCellBgTouchdown);
  const ui::Color drag = Kit::color(Kit::Color::inCellBgDrag);
  // Over black, a colour with alpha a and red r shows as a * r; alpha 0.5 with red 0.4 would read
  // 0.2. That product is what the pixels are compared with, and a row without any background reads
  // 0.
  ui::View base = ui::View(ui::Color::black()).frame(375, 80);
  auto over = [&](const ui::View& v) { return ui::ZStack({base, v.frame(375, 80)}); };
  TRListRow tappable = row("1", [] {});
  TRListRow dragging = row("2", [] {});
  dragging.isDragging = true;
  // A pixel in the row's empty middle shows its background over black.
  EXPECT_NEAR(pixelAt(over(tappable.body().accessibilityIdentifier("row")), 300, 40, true).r(), touchdown.a() * touchdown.r(),
              0.02);
  EXPECT_NEAR(pixelAt(over(tappable.body()), 300, 40).r(), 0, 0.01);
  EXPECT_NEAR(pixelAt(over(dragging.body()), 300, 40).r(), drag.a() * drag.r(), 0.02);
  // A static row has no pressed state.
  EXPECT_NEAR(pixelAt(over(row("3").body().accessibilityIdentifier("row")), 300, 40, true).r(), 0, 0.01);

  // Disabled: drawn at half opacity and the button does not react.
  int taps = 0;
  // Disabling is applied outside the body, so the row has to pick it up from its surroundings
  // rather than from a field of its own.
  ui::ViewHost host(row("4", [&] { ++taps; }).body().disabled().accessibilityIdentifier("row"));
  host.update({375, 80});
  EXPECT_FALSE(host.tap("row"));
  EXPECT_EQ(taps, 0);
  EXPECT_NE(host.dump().find("opacity"), std::string::npos);
}

// ---- List group ---------------------------------------------------------------------------------

TEST(ListDrag, TargetsAndDisplacements) {
  const std::vector<std::string> ids{"a", "b", "c", "d", "e"};
  struct Case {
    std::string dragging;
    double offset;
    std::optional<int> target;
    std::vector<double> displacements;
  };
  // A slot is 62 points. An offset of 70 is 1.13 slots, so "c" goes from index 2 to 3 and row 3
  // moves up by one slot to fill the gap. -93 is -1.5 slots, rounded to -2, so the target is 0 and
  // rows 0 and 1 move down. 30 is 0.48 slots and changes nothing. Targets are kept within the
  // list: "e" at 500 would be index 12 and stays at 4. The entry of the dragged row itself stays
  // 0.
  const Case cases[] = {
      {"c", 70, 3, {0, 0, 0, -62, 0}},
      {"c", -93, 0, {62, 62, 0, 0, 0}},   // 1.5 slots round away from zero
      {"c", 31, 3, {0, 0, 0, -62, 0}},    // half a slot counts
      {"c", 30, 2, {0, 0, 0, 0, 0}},
      {"a", -500, 0, {0, 0, 0, 0, 0}},    // past the top: its own place
      {"e", 500, 4, {0, 0, 0, 0, 0}},
      {"zz", 70, std::nullopt, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragging + " " + std::to_string(c.offset));
    // An id that is not in the list has neither source nor target, and displacement() then has to
    // give 0 for every row.
    std::optional<int> s = ListDrag::source(ids, c.dragging);
    std::optional<int> t = ListDrag::target(ids, c.dragging, c.offset);
    EXPECT_EQ(t, c.target);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(ListDrag::displacement(k, s, t), c.displacements[static_cast<size_t>(k)]);
  }
  EXPECT_EQ(ListDrag::target(ids, std::nullopt, 70), std::nullopt);
}

// Holds the state a list group writes to. The binding and the handler capture `this`, so a fixture
// has to be declared before the host that shows its view and must stay where it is.
struct GroupFixture {
  std::vector<std::pair<std::set<int>, int>> moves;
  EditMode mode = EditMode::active;
  bool withHandler = true;
  ui::View view() {
    std::vector<TRListRow> rows;
    for (const char* id : {"a", "b", "c", "d", "e"}) rows.push_back(row(id, [] {}));
    ui::Binding<EditMode> binding([this] { return mode; }, [this](EditMode m) { mode = m; });
    MoveHandler handler;
    // Without this assignment the handler stays an empty function, which the group takes as having
    // no reordering.
    if (withHandler) handler = [this](const std::set<int>& s, int d) { moves.emplace_back(s, d); };
    return TRListGroup(rows, binding, handler).body();
  }
};

TEST(TRListGroup, DragsReportMovesAsThePlatformsListsDo) {
  struct Case {
    double dy;
    std::vector<std::pair<std::set<int>, int>> moves;
  };
  // The destination is an insertion index counted before the row is taken out. Moving row 2 down
  // to place 3 is therefore reported as 4, while upward moves report the place itself: -31 rounds
  // to one slot up and gives 1, -93 gives 0. A drag of 20 ends in the row's own place and reports
  // nothing.
  const Case cases[] = {{70, {{{2}, 4}}}, {-93, {{{2}, 0}}}, {31, {{{2}, 4}}}, {-31, {{{2}, 1}}}, {20, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    GroupFixture f;
    ui::ViewHost host(f.view());
    host.update({375, 400});
    ASSERT_TRUE(host.drag("row-c", {0, c.dy}));
    EXPECT_EQ(f.moves, c.moves);
    host.settle();
  }
  GroupFixture first;
  ui::ViewHost host(first.view());
  host.update({375, 400});
  // -300 is about five slots above the first row, so the target is held at 0, where the row
  // already is, and no move is reported.
  ASSERT_TRUE(host.drag("row-a", {0, -300}));
  EXPECT_TRUE(first.moves.empty());
}

TEST(TRListGroup, EditingGatesTheDragAndShowsHandles) {
  GroupFixture inactive;
  inactive.mode = EditMode::inactive;
  ui::ViewHost a(inactive.view());
  a.update({375, 400});
  EXPECT_FALSE(a.drag("row-b", {0, 70}));
  EXPECT_EQ(elements(a.accessibilityTree()).size(), 5u);
  // Outside editing the rows keep their actions and are still buttons.
  EXPECT_TRUE(elements(a.accessibilityTree())[0].traits & kButton);

  // Dragging needs both the active mode and a handler. With the mode alone the rows turn static
  // and show their handles, but no drag starts.
  GroupFixture noHandler;
  noHandler.withHandler = false;
  ui::ViewHost b(noHandler.view());
  b.update({375, 400});
  EXPECT_FALSE(b.drag("row-b", {0, 70}));
  // Editing rows are static: no button, no hint.
  EXPECT_FALSE(elements(b.accessibilityTree())[0].traits & kButton);
  EXPECT_NE(b.dump().find("icon-reorder-handle"), std::string::npos);

  // Only the last row goes without a divider: four dividers (inset on the leading side) for five rows.
  size_t dividers = 0;
  const std::string d = b.dump();
  // The insets text marks one divider in the dump. Each search resumes one character past the last
  // hit, so no divider is counted twice and the loop ends.
  for (size_t at = d.find("insets=(0, 16, 0, 0)"); at != std::string::npos; at = d.find("insets=(0, 16, 0, 0)", at + 1)) {
    ++dividers;
  }
  EXPECT_EQ(dividers, 4u);
}

// Finds the drag handlers of the row carrying `identifier`.
ui::Gestures gesturesOf(const ui::Node* n, const std::string& identifier) {
  if (!n) return {};
  // The identifier alone is not enough: a node may carry it without having the drag handlers, and
  // the search then goes on into its children. The gestures are returned by value, so the test can
  // keep calling them after the host has updated.
  if (n->accessibility.identifier == identifier && (n->gestures.dragChanged || n->gestures.dragEnded)) return n->gestures;
  for (const auto& c : n->children) {
    ui::Gestures g = gesturesOf(c.get(), identifier);
    if (g.dragChanged) return g;
  }
  return {};
}

TEST(TRListGroup, ASecondRowDraggedAtOnceIsIgnored) {
  GroupFixture f;
  ui::ViewHost host(f.view());
  host.update({375, 400});
  ui::Gestures b = gesturesOf(host.rootNode(), "row-b");
  ui::Gestures d = gesturesOf(host.rootNode(), "row-d");
  ASSERT_TRUE(b.dragChanged && d.dragChanged);
  // The handlers are called by hand because two drags have to overlap, which one host.drag() after
  // another would not do. 70 points take row 1 to place 2, reported below as 3.
  b.dragChanged({{}, {}, {0, 70}});
  host.update({375, 400});
  d.dragChanged({{}, {}, {0, -140}});  // another finger on another row
  host.update({375, 400});
  // On its own this drag would have moved row 3 up two slots to 1. Its end must neither report
  // that nor finish the drag of row-b, which is still under way.
  d.dragEnded({{}, {}, {0, -140}});
  host.update({375, 400});
  EXPECT_TRUE(f.moves.empty());
  b.dragEnded({{}, {}, {0, 70}});
  host.update({375, 400});
  EXPECT_EQ(f.moves, (std::vector<std::pair<std::set<int>, int>>{{{1}, 3}}));
}

// ---- Selectable cards ---------------------------------------------------------------------------

std::vector<TRSelectableCardOption<std::string>> options() {
  // The last field says whether the option can be chosen, so "off" is shown but does not react.
  return {{"night", "Night", "7–9 hours", std::nullopt, std::nullopt, "Selects the night", true},
          {"nap", "Nap", std::nullopt, "Short nap", std::nullopt, std::nullopt, true},
          {"off", "Off", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false}};
}

TEST(TRSelectableCardGroup, SingleSelectionWithHapticsOnlyForNewChoices) {
  // The sink is shared by the whole process. It is cleared before and after, so that the counts
  // start at 0 and do not reach other tests.
  HapticSink::shared().clear();
  std::optional<std::string> selection = "night";
  ui::Binding<std::optional<std::string>> binding([&] { return selection; }, [&](std::optional<std::string> s) { selection = s; });
  auto build = [&] {
    return ui::VStack(ui::HorizontalAlignment::center, 0,
                      {TRSelectableCardGroup<std::string>(binding, options())}).accessibilityIdentifier("group");
  };
  ui::ViewHost host(build());
  host.update({375, 400});
  std::vector<ui::AccessibilityElement> e = elements(host.accessibilityTree());
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(e[0].traits & kSelected);
  EXPECT_TRUE(e[0].traits & kButton);
  EXPECT_EQ(e[0].hint, "Selects the night");
  EXPECT_FALSE(e[1].traits & kSelected);
  EXPECT_NE(e[1].label.find("Short nap"), std::string::npos);  // the override is spoken

  // The selection is a plain local that the host does not watch, so the root is built again before
  // each tap to show the current choice. The card's frame is then read from the fresh tree, whose
  // order is that of the options.
  auto tapCard = [&](int index) {
    host.setRoot(build());
    host.update({375, 400});
    std::vector<ui::AccessibilityElement> now = elements(host.accessibilityTree());
    ui::Point p = now[static_cast<size_t>(index)].frame.center();
    (void)host.tap(p);
  };
  tapCard(0);  // already selected: unchanged, no haptic
  EXPECT_EQ(selection, "night");
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::impact), 0u);
  tapCard(1);
  EXPECT_EQ(selection, "nap");
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::impact), 1u);
  tapCard(2);  // disabled
  EXPECT_EQ(selection, "nap");
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::impact), 1u);
  HapticSink::shared().clear();
}

TEST(TRSelectableCardMultiGroup, TogglesMembersWithHapticsOnlyWhenSelecting) {
  HapticSink::shared().clear();
  std::set<std::string> selection{"night"};
  ui::Binding<std::set<std::string>> binding([&] { return selection; }, [&](std::set<std::string> s) { selection = s; });
  // Each tap gets a new host, so the group starts from the selection the previous tap left.
  auto tapCard = [&](int index) {
    ui::ViewHost host(TRSelectableCardMultiGroup<std::string>(binding, options()));
    host.update({375, 400});
    (void)host.tap(elements(host.accessibilityTree())[static_cast<size_t>(index)].frame.center());
  };
  // The set goes from {night} to empty without a haptic; the next two taps each add a member and
  // give one haptic apiece.
  tapCard(0);
  EXPECT_TRUE(selection.empty());
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::impact), 0u);
  tapCard(1);
  tapCard(0);
  EXPECT_EQ(selection, (std::set<std::string>{"nap", "night"}));
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::impact), 2u);
  HapticSink::shared().clear();
}

TEST(TRSelectableCard, ANonCombiningCardKeepsItsTrailingContentApart) {
  TRSelectableCard card;
  card.id = "c";
  card.title = "Alarm";
  card.accessibilityTitleOverride = "";
  card.combinesAccessibilityChildren = false;
  card.trailing = [] { return ui::View(ui::Text("i").accessibilityLabel("Info")); };
  ui::ViewHost host(card.body());
  host.update({375, 200});
  std::vector<ui::AccessibilityElement> e = elements(host.accessibilityTree());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].label, "Info");   // read after the card
  EXPECT_EQ(e[0].label, "");       // an empty override still replaces the title
  // The trailing content is drawn once (in the overlay); the button keeps a clear gap for it.
  std::string dump = host.dump();
  // When the first and the last hit are at the same position, the text does not occur twice.
  EXPECT_EQ(dump.find("\"i\""), dump.rfind("\"i\""));

  // Without trailing content nothing is left to keep apart, and the card is a single element.
  TRSelectableCard plain;
  plain.title = "Plain";
  ui::ViewHost bare(plain.body());
  bare.update({375, 200});
  EXPECT_EQ(elements(bare.accessibilityTree()).size(), 1u);
}

}  // namespace
}  // namespace tovrel

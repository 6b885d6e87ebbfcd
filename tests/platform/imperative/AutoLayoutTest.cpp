// Anchor constraints solved: equalities with constants, containment, priorities, activation, and
// a layout that runs again when a constant changes.
#include <gtest/gtest.h>

#include "platform/imperative/AutoLayout.h"
#include "platform/imperative/Hinge.h"

namespace platform::ui {
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.minX() << ", " << r.minY() << ", " << r.width() << ", " << r.height() << ")";
}
}  // namespace platform::ui

namespace platform::imperative {
namespace {

struct Fixture {
  std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 1000, 800));
  std::shared_ptr<LayoutGuide> guide = std::make_shared<LayoutGuide>();
  std::shared_ptr<View> child = std::make_shared<View>(Rect(10, 10, 50, 50));
  Constraints insets;
  Fixture() {
    root->addLayoutGuide(guide);
    root->addSubview(child);
    Anchors g = anchors(*guide), v = anchors(*root);
    insets = {g.top == v.top, g.left == v.left, v.bottom == g.bottom, v.right == g.right};
    activate(insets);
  }
};

TEST(AutoLayout, GuideFollowsItsInsets) {
  Fixture f;
  f.root->layoutIfNeeded();
  EXPECT_EQ(f.guide->layoutFrame(), Rect(0, 0, 1000, 800));
  EXPECT_EQ(f.child->frame(), Rect(10, 10, 50, 50));  // no constraint on it: stays

  f.insets[1]->setConstant(520);  // the left edge moves inwards
  f.insets[2]->setConstant(30);   // so does the bottom one
  EXPECT_TRUE(f.root->needsLayout());
  f.root->layoutIfNeeded();
  EXPECT_EQ(f.guide->layoutFrame(), Rect(520, 0, 480, 770));
}

TEST(AutoLayout, ContainmentAndPriorities) {
  Fixture f;
  f.insets[1]->setConstant(520);
  Anchors c = anchors(*f.child), g = anchors(*f.guide), v = anchors(*f.root);
  auto left = c.left == v.left + 100;  // wanted, but weaker than the containment
  left->priority = 250;
  auto width = c.width == 600;
  width->priority = 750;
  auto height = c.height == 40;
  auto top = c.top == v.top + 20;
  activate({left, width, height, top, c.left >= g.left, c.right <= g.right, c.top >= g.top, c.bottom <= g.bottom});
  f.root->layoutIfNeeded();
  // 600 does not fit the 480 of the guide: as wide as it allows, at its left edge.
  EXPECT_EQ(f.child->frame(), Rect(520, 20, 480, 40));

  // A larger view: the width holds, the left edge goes as near 100 as the guide lets it.
  f.root->setFrame(Rect(0, 0, 1400, 800));
  f.root->layoutIfNeeded();
  EXPECT_EQ(f.child->frame(), Rect(520, 20, 600, 40));

  // Without the guide's left inset the wanted left edge holds.
  f.insets[1]->setConstant(0);
  f.root->layoutIfNeeded();
  EXPECT_EQ(f.child->frame(), Rect(100, 20, 600, 40));

  // Deactivated, the width no longer applies: the child keeps the width it had.
  width->setActive(false);
  f.insets[1]->setConstant(900);
  f.root->layoutIfNeeded();
  EXPECT_EQ(f.child->frame(), Rect(900, 20, 500, 40));
}

TEST(AutoLayout, UnsupportedFormsAreLeftOut) {
  Fixture f;
  Anchors c = anchors(*f.child), v = anchors(*f.root);
  auto mixed = c.left == v.top;
  auto widths = c.width == v.width;
  EXPECT_FALSE(mixed->isSupported());
  EXPECT_FALSE(widths->isSupported());
  EXPECT_TRUE((c.left <= v.right)->isSupported());
  activate({mixed, widths});
  f.root->layoutIfNeeded();
  EXPECT_EQ(f.child->frame(), Rect(10, 10, 50, 50));
}

// A subview that reports each new size of its own, as a size observer does.
class Observer final : public View {
 public:
  std::function<void(Rect)> onResize;
  std::optional<Size> lastSize;
  void layoutSubviews() override {
    View::layoutSubviews();
    if (lastSize && *lastSize == bounds().size) return;
    lastSize = bounds().size;
    if (onResize) onResize(bounds());
  }
};

TEST(AutoLayout, ALayoutThatChangesAConstantRunsAgain) {
  Fixture f;
  auto observer = std::make_shared<Observer>();
  f.root->insertSubview(observer, 0);
  Anchors o = anchors(*observer), v = anchors(*f.root);
  activate({o.top == v.top, o.left == v.left, v.bottom == o.bottom, v.right == o.right});
  int resizes = 0;
  observer->onResize = [&](Rect bounds) {
    ++resizes;
    f.insets[1]->setConstant(bounds.width() / 2);  // the guide covers the right half
  };
  f.root->layoutIfNeeded();
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(observer->frame(), Rect(0, 0, 1000, 800));
  EXPECT_EQ(f.guide->layoutFrame(), Rect(500, 0, 500, 800));

  f.root->setFrame(Rect(0, 0, 600, 800));
  f.root->layoutIfNeeded();
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(f.guide->layoutFrame(), Rect(300, 0, 300, 800));
  f.root->setNeedsLayout();
  f.root->layoutIfNeeded();
  EXPECT_EQ(resizes, 2);  // the same size is not reported again
}

TEST(AutoLayout, ViewsNoSharedPointerOwns) {
  View container(Rect(0, 0, 300, 100));  // on the stack: it still lays out its shared subviews
  auto child = std::make_shared<View>(Rect(0, 0, 10, 10));
  container.addSubview(child);
  Anchors c = anchors(*child);
  activate({c.width == 120, c.left == anchors(container).left + 30});  // the second names no item
  container.layoutIfNeeded();
  EXPECT_EQ(child->frame(), Rect(0, 0, 120, 10));
}

TEST(Hinge, InteractionsOnViewsHearTheDevice) {
  auto window = std::make_shared<View>(Rect(0, 0, 100, 100));
  std::vector<std::optional<Hinge>> heard;
  auto interaction = std::make_shared<HingeInteraction>([&](HingeInteraction& i) { heard.push_back(i.hinge()); });
  setDeviceHinge(Hinge{1});
  EXPECT_TRUE(heard.empty());  // not on a view yet
  window->addInteraction(interaction);
  EXPECT_EQ(interaction->view(), window.get());
  EXPECT_TRUE(heard.empty());  // adding it does not report
  setDeviceHinge(Hinge{kHingeStatusPartiallyOpen});
  setDeviceHinge(std::nullopt);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], Hinge{2});
  EXPECT_EQ(heard[1], std::nullopt);
}

}  // namespace
}  // namespace platform::imperative

#include "TovrelKit/Views/ListGroup.h"

#include <algorithm>
#include <cmath>

#include "TovrelKit/Views/ThemeObserving.h"

namespace tovrel {

namespace ui = platform::ui;

std::optional<int> ListDrag::source(const std::vector<std::string>& ids, const std::optional<std::string>& dragging) {
  if (!dragging) return std::nullopt;
  auto it = std::find(ids.begin(), ids.end(), *dragging);
  if (it == ids.end()) return std::nullopt;
  return static_cast<int>(it - ids.begin());
}

std::optional<int> ListDrag::target(const std::vector<std::string>& ids, const std::optional<std::string>& dragging,
                                    double offset) {
  std::optional<int> d = source(ids, dragging);
  if (!d) return std::nullopt;
  const double slots = std::isfinite(offset) ? std::round(offset / kRowSlotHeight) : 0;
  const double t = std::clamp(*d + slots, 0.0, static_cast<double>(ids.size()) - 1);
  return static_cast<int>(t);
}

double ListDrag::displacement(int k, std::optional<int> source, std::optional<int> target) {
  if (!source || !target || k == *source) return 0;
  if (*source < *target) return k > *source && k <= *target ? -kRowSlotHeight : 0;
  if (*source > *target) return k >= *target && k < *source ? kRowSlotHeight : 0;
  return 0;
}

namespace {

struct DragState {
  std::optional<std::string> draggingRowID;
  double dragYOffset = 0;
};

ui::Animation dragSpring() {
  return ui::Animation::spring(ListDragSpring::response, ListDragSpring::dampingFraction, ListDragSpring::blendDuration);
}

}  // namespace

ui::View TRListGroup::body() const {
  TRListGroup group = *this;
  return ui::WithState<DragState>(DragState{}, [group](ui::Binding<DragState> state) {
    const bool editing = group.isEditing();
    const bool draggable = editing && group.onMove != nullptr;
    std::vector<std::string> ids;
    for (const TRListRow& r : group.rows) ids.push_back(r.id);
    const DragState now = state.get();
    const std::optional<int> d = ListDrag::source(ids, now.draggingRowID);
    const std::optional<int> t = ListDrag::target(ids, now.draggingRowID, now.dragYOffset);

    ui::Views children;
    for (size_t k = 0; k < group.rows.size(); ++k) {
      const TRListRow& given = group.rows[k];
      TRListRow row = editing ? TRListRow(given.id, given.title, given.subtitle, given.leadingIcon, std::nullopt,
                                          TRListRowAccessory::reorderHandle(), std::nullopt, nullptr)
                              : given;
      const bool dragged = now.draggingRowID == given.id;
      row.isDragging = dragged;
      // Built by push_back: from a one-element initializer list, GCC 12 at -O3 reports a read past
      // that list when the vector grows (a false -Warray-bounds).
      ui::Views cell;
      cell.push_back(row.body());
      if (k + 1 < group.rows.size()) cell.push_back(TRListRowDivider());
      ui::View stacked = ui::VStack(ui::HorizontalAlignment::center, 0, cell);
      const double offset = dragged ? now.dragYOffset : ListDrag::displacement(static_cast<int>(k), d, t);
      // Every change of the target springs the displacements; the dragged row follows the finger.
      ui::View moved = ui::Animatable(offset, [stacked](double y) { return stacked.offset(0, y); })
                           .zIndex(dragged ? 1 : 0)
                           .animation(dragSpring(), t.value_or(-1));
      if (draggable) {
        const std::string id = given.id;
        const MoveHandler move = group.onMove;
        const std::vector<std::string> order = ids;
        moved = moved.onDrag(
            [state, id](const ui::DragValue& v) {
              DragState s = state.get();
              if (!s.draggingRowID) s.draggingRowID = id;
              // The row that started the drag owns it; the others' gestures are ignored.
              if (*s.draggingRowID != id) return;
              s.dragYOffset = v.translation.height;
              state.set(s);
            },
            [state, id, move, order](const ui::DragValue&) {
              DragState s = state.get();
              if (s.draggingRowID && *s.draggingRowID != id) return;
              auto it = std::find(order.begin(), order.end(), id);
              std::optional<int> target = ListDrag::target(order, s.draggingRowID, s.dragYOffset);
              if (it != order.end() && target) {
                const int i = static_cast<int>(it - order.begin());
                if (*target != i && move) move({i}, i < *target ? *target + 1 : *target);
              }
              ui::withAnimation(dragSpring(), [state] { state.set(DragState{}); });
            },
            10);
      }
      children.push_back(moved.id(given.id).accessibilityIdentifier("row-" + given.id));
    }
    return observingTheme(ui::VStack(ui::HorizontalAlignment::center, 0, children)
                              .background(ui::View(Kit::color(Kit::Color::inCellBgDefault)))
                              .clipShape(ui::RoundedRectangle(24, ui::CornerStyle::continuous)));
  });
}

ui::View TRListSection::body() const {
  ui::View group = editMode && onMove ? TRListGroup(rows, editMode, onMove).body() : TRListGroup(rows).body();
  return ui::VStack(ui::HorizontalAlignment::leading, 8, {TRListRowSectionHeader(header, headerTintColor), group});
}

}  // namespace tovrel

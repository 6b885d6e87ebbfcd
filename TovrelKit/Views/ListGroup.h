// List rows stacked into one rounded card with dividers, reorderable by dragging while editing, and
// a section that puts a header over such a group.
//
// While the edit mode is active and a move handler is given, every row shows a reorder handle and
// can be dragged: the dragged row follows the finger above the others, the rows it passes slide one
// 62-point slot out of its way, and on release the group reports the move as the platform's lists do
// (the moved index and the index it goes before, in the list as it was) and springs back. The group
// never reorders its rows itself. Only the row that started a drag moves it: gestures of other rows
// are ignored until it ends.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TovrelKit/Views/ListRow.h"

namespace tovrel {

enum class EditMode { inactive, transient, active };

using MoveHandler = std::function<void(const std::set<int>& source, int destination)>;

// The drag arithmetic, recomputed whenever asked.
struct ListDrag {
  static constexpr double kRowSlotHeight = 62;
  // The dragged row's index, if it is in `ids`.
  static std::optional<int> source(const std::vector<std::string>& ids, const std::optional<std::string>& dragging);
  // Where it would land: the source moved by the offset in whole slots (halves away from zero), kept
  // inside the list.
  static std::optional<int> target(const std::vector<std::string>& ids, const std::optional<std::string>& dragging,
                                   double offset);
  // How far row `k` slides out of the dragged row's way.
  static double displacement(int k, std::optional<int> source, std::optional<int> target);
};

// The spring of the drag: response, damping fraction and blend duration.
struct ListDragSpring {
  static constexpr double response = 0.15;
  static constexpr double dampingFraction = 0.85;
  static constexpr double blendDuration = 0.25;
};

struct TRListGroup {
  std::vector<TRListRow> rows;
  std::optional<platform::ui::Binding<EditMode>> editMode;
  MoveHandler onMove;

  explicit TRListGroup(std::vector<TRListRow> groupRows) : rows(std::move(groupRows)) {}
  TRListGroup(std::vector<TRListRow> groupRows, std::optional<platform::ui::Binding<EditMode>> mode, MoveHandler move)
      : rows(std::move(groupRows)), editMode(std::move(mode)), onMove(std::move(move)) {}

  bool isEditing() const { return editMode && editMode->get() == EditMode::active; }
  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct TRListSection {
  std::string header;
  Kit::Color headerTintColor;
  std::vector<TRListRow> rows;
  std::optional<platform::ui::Binding<EditMode>> editMode;
  MoveHandler onMove;

  TRListSection(std::string title, Kit::Color tint, std::vector<TRListRow> sectionRows,
                std::optional<platform::ui::Binding<EditMode>> mode = std::nullopt, MoveHandler move = nullptr)
      : header(std::move(title)),
        headerTintColor(tint),
        rows(std::move(sectionRows)),
        editMode(std::move(mode)),
        onMove(std::move(move)) {}

  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

}  // namespace tovrel

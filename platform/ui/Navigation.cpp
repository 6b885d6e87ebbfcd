/*
 * Carries what views ask of a navigation container from the modifiers to the holder of the host.
 * Each modifier fills one field of a fresh NavigationState and attaches it to its content as a
 * preference, so a chain of modifiers leaves several small states in the tree. navigationState()
 * later walks the built nodes and merges these states into one, in an order that lets inner
 * requests override outer ones. The rest builds role buttons and the glass button style out of
 * ordinary views.
 */
#include "platform/ui/Navigation.h"

#include <typeindex>

#include "platform/ui/Node.h"

namespace platform::ui {

const char* toString(ToolbarItemPlacement placement) {
  switch (placement) {
    case ToolbarItemPlacement::automatic: return "automatic";
    case ToolbarItemPlacement::cancellationAction: return "cancellationAction";
    case ToolbarItemPlacement::confirmationAction: return "confirmationAction";
    case ToolbarItemPlacement::topBarLeading: return "topBarLeading";
    case ToolbarItemPlacement::topBarTrailing: return "topBarTrailing";
    case ToolbarItemPlacement::topBarPinnedTrailing: return "topBarPinnedTrailing";
    case ToolbarItemPlacement::bottomBar: return "bottomBar";
  }
  return "?";
}

ToolbarVisibility NavigationState::visibilityOf(ToolbarBar bar) const {
  auto it = visibility.find(bar);
  return it == visibility.end() ? ToolbarVisibility::automatic : it->second;
}

std::vector<ToolbarItem> NavigationState::items(ToolbarItemPlacement placement) const {
  std::vector<ToolbarItem> out;
  for (const ToolbarItem& item : toolbarItems) {
    if (item.placement == placement) out.push_back(item);
  }
  return out;
}

// An unset optional leaves the outer value alone, whereas a set one wins even when it holds false:
// outer backButtonHidden true with inner false gives false. Items are appended without comparing
// ids, so two items with equal ids both stay.
void NavigationState::merge(const NavigationState& deeper) {
  if (deeper.title) title = deeper.title;
  if (deeper.backButtonHidden) backButtonHidden = deeper.backButtonHidden;
  for (const auto& [bar, v] : deeper.visibility) visibility[bar] = v;
  toolbarItems.insert(toolbarItems.end(), deeper.toolbarItems.begin(), deeper.toolbarItems.end());
}

namespace {
View withState(const View& content, NavigationState state) {
  return content.preference<NavigationPreferenceKey>(std::move(state));
}

void gather(const Node* n, NavigationState& out) {
  if (!n) return;
  const std::type_index key(typeid(NavigationPreferenceKey));
  // A node records its modifiers innermost first; the innermost (the deepest) must win.
  for (auto p = n->preferences.rbegin(); p != n->preferences.rend(); ++p) {
    // The key test has to come first, because any_cast throws when the stored type differs.
    if (p->key == key) out.merge(std::any_cast<const NavigationState&>(p->value));
  }
  // A node's own states go in before its children's, so that the later merges override. Of two
  // siblings that both set a title, the second wins.
  for (const Node* c : n->shownChildren()) gather(c, out);
}
}  // namespace

View navigationTitle(const View& content, std::string title) {
  NavigationState s;
  s.title = std::move(title);
  return withState(content, std::move(s));
}

View navigationBarBackButtonHidden(const View& content, bool hidden) {
  NavigationState s;
  s.backButtonHidden = hidden;
  return withState(content, std::move(s));
}

View toolbarVisibility(const View& content, ToolbarVisibility visibility, ToolbarBar bar) {
  NavigationState s;
  s.visibility[bar] = visibility;
  return withState(content, std::move(s));
}

View toolbar(const View& content, std::vector<ToolbarItem> items) {
  NavigationState s;
  s.toolbarItems = std::move(items);
  return withState(content, std::move(s));
}

NavigationState navigationState(const ViewHost& host) {
  NavigationState s;
  gather(host.rootNode(), s);
  return s;
}

View Button(std::optional<ButtonRole> role, std::function<void()> action, View label) {
  if (!role) return Button(std::move(action), std::move(label));
  if (*role == ButtonRole::destructive) label = label.foregroundColor(Color::red());
  return Button(std::move(action), std::move(label))
      .tagged(*role == ButtonRole::destructive ? "role=destructive" : "role=cancel");
}

ButtonStyle glassProminentButtonStyle() {
  return [](const ButtonStyleConfiguration& c) {
    // The tint is known only once there is an environment, hence the reader. The configuration is
    // captured by value because this closure can run after the style function has returned.
    return EnvironmentReader([c](const EnvironmentValues& env) {
      Color tint = c.isEnabled ? env.resolvedTint() : Color::gray();
      LinearGradient sheen;
      sheen.gradient = Gradient::withStops({{Color::white().opacity(0.35), 0}, {Color::white().opacity(0), 0.6}});
      sheen.startPoint = {0.5, 0};
      sheen.endPoint = {0.5, 1};
      View styled = c.label.padding(EdgeInsets{7, 14, 7, 14})
                        .foregroundColor(Color::white())
                        .background(ZStack(Alignment::center(), {Capsule().fill(tint.opacity(0.85)), Capsule().fill(sheen)}))
                        .overlay(Capsule().strokeBorder(Color::white().opacity(0.4), 0.5))
                        .tagged("glassProminent");
      return c.isPressed ? styled.opacity(0.6) : styled;
    });
  };
}

}  // namespace platform::ui

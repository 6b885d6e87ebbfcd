// What a host keeps between updates: view state by identity, running animations, observed
// objects and the transactions that changed them. Internal to the layer.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

// One batch of state changes, as a test sees it.
struct Transaction {
  Date time;
  std::optional<Animation> animation;
  int changes = 0;
};

class HostState : public std::enable_shared_from_this<HostState> {
 public:
  std::shared_ptr<detail::StateSlot> slot(const std::string& path, const std::function<std::any()>& initial);
  // Marks the host for an update, inside the current transaction.
  void invalidate();
  // The value an animatable view shows now for `target`.
  double animatedValue(const std::string& path, double target, const std::optional<Animation>& implicit);
  void observe(const std::shared_ptr<ObservableObject>& object);

  // Called by the host around each build.
  void beginBuild(Date now);
  void endBuild();
  bool animating() const;
  void settle();
  ~HostState();

  bool dirty = true;
  Date now;
  Size size;               // the host's size and unsafe margins, for safe-area layout
  EdgeInsets safeInsets;
  std::optional<std::string> pressedPath;  // the button the driver holds down
  std::map<std::string, double> scrollOffsets;  // set by the driver, by scroll view path
  std::map<std::string, std::any> animationValues;  // `animation(_:value:)` by path
  std::vector<Transaction> transactions;

 private:
  struct Running {
    double from = 0, to = 0;
    Date start;
    Animation animation;
    bool active = false;
  };
  std::map<std::string, std::shared_ptr<detail::StateSlot>> slots_;
  std::set<std::string> usedSlots_;
  std::map<std::string, Running> animations_;
  std::set<std::string> usedAnimations_;
  std::optional<Animation> pending_;  // the animation of the changes since the last update
  bool openTransaction_ = false;
  struct Observed {
    std::weak_ptr<ObservableObject> object;
    ObservableObject::Token token;
  };
  std::map<const ObservableObject*, Observed> observed_;
  std::set<const ObservableObject*> usedObserved_;
};

}  // namespace platform::ui

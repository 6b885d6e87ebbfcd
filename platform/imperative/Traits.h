// Trait collections of the imperative view layer: the values a window scene, a window, a view
// controller or a view is shown under, with overrides and change callbacks.
//
// Stands in for the platform's trait system. A trait is a type naming its value and default:
//
//   struct WideLayoutTrait { using Value = bool; static constexpr std::string_view name = "WideLayout";
//                            static inline const Value defaultValue = false; };
//   traits.get<WideLayoutTrait>();  scene.traitOverrides().set<WideLayoutTrait>(true);
//
// Every trait environment takes the traits of the one above it (a view its superview or its
// controller, a controller its view's superview or its parent, a window its scene), then the values
// the system set on it, then its own overrides. Registrations run after a change of one of their
// traits, however it came about (an override, the system, a new place in the tree). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform::imperative {

enum class UserInterfaceStyle : std::uint8_t { unspecified, light, dark };
enum class UserInterfaceSizeClass : std::uint8_t { unspecified, compact, regular };
enum class LayoutDirection : std::uint8_t { leftToRight, rightToLeft };

// The built-in traits.
struct UserInterfaceStyleTrait {
  using Value = UserInterfaceStyle;
  static constexpr std::string_view name = "UserInterfaceStyle";
  static inline const Value defaultValue = UserInterfaceStyle::unspecified;
};
struct HorizontalSizeClassTrait {
  using Value = UserInterfaceSizeClass;
  static constexpr std::string_view name = "HorizontalSizeClass";
  static inline const Value defaultValue = UserInterfaceSizeClass::unspecified;
};
struct VerticalSizeClassTrait {
  using Value = UserInterfaceSizeClass;
  static constexpr std::string_view name = "VerticalSizeClass";
  static inline const Value defaultValue = UserInterfaceSizeClass::unspecified;
};
struct DisplayScaleTrait {
  using Value = double;
  static constexpr std::string_view name = "DisplayScale";
  static inline const Value defaultValue = 3.0;
};
struct LayoutDirectionTrait {
  using Value = LayoutDirection;
  static constexpr std::string_view name = "LayoutDirection";
  static inline const Value defaultValue = LayoutDirection::leftToRight;
};

using TraitId = std::type_index;
template <class Trait>
TraitId traitId() {
  return TraitId(typeid(Trait));
}

// A set of trait values; traits never set read as their default.
class TraitCollection {
 public:
  template <class Trait>
  const typename Trait::Value& get() const {
    auto it = values_.find(traitId<Trait>());
    if (it == values_.end()) return Trait::defaultValue;
    return *static_cast<const typename Trait::Value*>(it->second.value.get());
  }
  template <class Trait>
  void set(typename Trait::Value value) {
    values_[traitId<Trait>()] = Entry::of<Trait>(std::move(value));
  }
  template <class Trait>
  bool contains() const {
    return values_.count(traitId<Trait>()) != 0;
  }

  UserInterfaceStyle userInterfaceStyle() const { return get<UserInterfaceStyleTrait>(); }
  UserInterfaceSizeClass horizontalSizeClass() const { return get<HorizontalSizeClassTrait>(); }
  UserInterfaceSizeClass verticalSizeClass() const { return get<VerticalSizeClassTrait>(); }
  double displayScale() const { return get<DisplayScaleTrait>(); }
  LayoutDirection layoutDirection() const { return get<LayoutDirectionTrait>(); }

  // These traits with every value `other` holds laid over them.
  TraitCollection merging(const TraitCollection& other) const;
  // The traits whose values differ between the two collections (defaults included).
  std::vector<TraitId> changedTraits(const TraitCollection& other) const;
  bool operator==(const TraitCollection& other) const { return changedTraits(other).empty(); }

 private:
  struct Entry {
    std::shared_ptr<const void> value;
    bool (*equal)(const void*, const void*) = nullptr;
    const void* (*fallback)() = nullptr;
    template <class Trait>
    static Entry of(typename Trait::Value v) {
      using V = typename Trait::Value;
      Entry e;
      e.value = std::make_shared<const V>(std::move(v));
      e.equal = [](const void* a, const void* b) { return *static_cast<const V*>(a) == *static_cast<const V*>(b); };
      e.fallback = []() -> const void* { return &Trait::defaultValue; };
      return e;
    }
  };
  std::map<TraitId, Entry> values_;
};

// The overrides an environment lays over what it inherits. Writing one updates the environment's
// traits (and those below it) at once.
class MutableTraits {
 public:
  template <class Trait>
  const typename Trait::Value& get() const {
    return values_.get<Trait>();
  }
  template <class Trait>
  bool contains() const {
    return values_.contains<Trait>();
  }
  template <class Trait>
  void set(typename Trait::Value value) {
    values_.set<Trait>(std::move(value));
    ++writes_;
    if (onChange_) onChange_();
  }
  void setUserInterfaceStyle(UserInterfaceStyle style) { set<UserInterfaceStyleTrait>(style); }
  void setHorizontalSizeClass(UserInterfaceSizeClass sizeClass) { set<HorizontalSizeClassTrait>(sizeClass); }
  void setLayoutDirection(LayoutDirection direction) { set<LayoutDirectionTrait>(direction); }
  // How many times an override was written.
  int writes() const { return writes_; }
  const TraitCollection& values() const { return values_; }

 private:
  friend class TraitEnvironment;
  TraitCollection values_;
  int writes_ = 0;
  std::function<void()> onChange_;
};

class TraitEnvironment;
using TraitChangeHandler = std::function<void(TraitEnvironment& environment, const TraitCollection& previous)>;

// A registration for trait changes; `unregisterForTraitChanges` ends it.
using TraitChangeRegistration = std::uint64_t;

class TraitEnvironment {
 public:
  TraitEnvironment();
  virtual ~TraitEnvironment() = default;
  TraitEnvironment(const TraitEnvironment&) = delete;
  TraitEnvironment& operator=(const TraitEnvironment&) = delete;

  // The traits this environment is shown under.
  TraitCollection traitCollection() const;
  MutableTraits& traitOverrides() { return overrides_; }
  const MutableTraits& traitOverrides() const { return overrides_; }

  // The system sets a trait of this environment (a window's size class, a scene's appearance).
  template <class Trait>
  void setSystemTrait(typename Trait::Value value) {
    system_.set<Trait>(std::move(value));
    traitsMayHaveChanged();
  }
  void setHorizontalSizeClass(UserInterfaceSizeClass sizeClass) { setSystemTrait<HorizontalSizeClassTrait>(sizeClass); }
  void setUserInterfaceStyle(UserInterfaceStyle style) { setSystemTrait<UserInterfaceStyleTrait>(style); }
  void setDisplayScale(double scale) { setSystemTrait<DisplayScaleTrait>(scale); }

  // Runs `handler` after every change of one of `traits`, for as long as this object lives.
  TraitChangeRegistration registerForTraitChanges(std::vector<TraitId> traits, TraitChangeHandler handler);
  template <class... Traits>
  TraitChangeRegistration registerForTraitChanges(TraitChangeHandler handler) {
    return registerForTraitChanges(std::vector<TraitId>{traitId<Traits>()...}, std::move(handler));
  }
  void unregisterForTraitChanges(TraitChangeRegistration registration);

  // Called after the traits changed; `previous` are the traits before. Overrides call the base.
  virtual void traitCollectionDidChange(const TraitCollection& previous);
  // A window hears that its scene goes away.
  virtual void sceneDidDisconnect() {}

 protected:
  // The environment traits are inherited from; none at the top.
  virtual const TraitEnvironment* traitParent() const = 0;
  // The environments that inherit from this one.
  virtual std::vector<TraitEnvironment*> traitChildren() const = 0;

 public:
  // Recomputes the traits here and below, running callbacks where they changed. Called after this
  // environment moved in the tree.
  void traitsMayHaveChanged();

 private:
  struct Registration {
    TraitChangeRegistration id;
    std::vector<TraitId> traits;
    std::shared_ptr<TraitChangeHandler> handler;
  };
  TraitCollection system_;
  MutableTraits overrides_;
  std::vector<Registration> registrations_;
  mutable std::optional<TraitCollection> seen_;  // the traits last reported
};

// A window scene: the top of the trait tree, whose windows inherit its traits.
class WindowScene final : public TraitEnvironment {
 public:
  explicit WindowScene(UserInterfaceStyle style = UserInterfaceStyle::unspecified);
  ~WindowScene() override;

  // Windows showing this scene add and remove themselves.
  void addWindow(TraitEnvironment* window);
  void removeWindow(TraitEnvironment* window);

 protected:
  const TraitEnvironment* traitParent() const override { return nullptr; }
  std::vector<TraitEnvironment*> traitChildren() const override { return windows_; }

 private:
  std::vector<TraitEnvironment*> windows_;
};

}  // namespace platform::imperative

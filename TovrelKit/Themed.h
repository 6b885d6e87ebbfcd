// Objects that follow the current theme, and small generic observation helpers.
//
// A `Themed` object applies a theme to itself; `setupTheming()` applies the provider's current theme
// and keeps it applied on every later change until `teardownTheming()` or a later `setupTheming()` of
// the same object. The provider keeps the subscription under a key formed from the object's identity
// and holds the object weakly: after the object is gone its handler does nothing.
//
// `SubscribableValue<T>` is a value that calls weakly held subscribers when it changes; it does no
// locking and belongs to one thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TovrelKit/Theme.h"
#include "TovrelKit/ThemeProvider.h"

namespace tovrel {

class Themed {
 public:
  virtual ~Themed() = default;

  // Applies `theme` to this object.
  virtual void applyTheme(const TovrelTheme& theme) = 0;
  // The provider this object reads; the shared one unless a conformer says otherwise.
  virtual const ThemeProviderType& themeProvider() const { return ThemeProvider::shared(); }

  // Applies the current theme, then subscribes to changes (the subscription delivers the current
  // theme once more at once, so `applyTheme` runs twice during setup).
  void setupTheming() { setupTheming(ThemeProvider::shared()); }
  void teardownTheming() { teardownTheming(ThemeProvider::shared()); }
  // The same against a given provider (tests).
  void setupTheming(ThemeProvider& provider);
  void teardownTheming(ThemeProvider& provider);

  // The key of this object's subscription: the decimal text of its identity's hash.
  std::string themingKey() const;

 protected:
  Themed() : self_(std::make_shared<Themed*>(this)) {}
  Themed(const Themed&) : Themed() {}
  Themed& operator=(const Themed&) { return *this; }

 private:
  std::shared_ptr<Themed*> self_;  // held weakly by the subscription
};

// A weak reference; `value` starts absent.
template <typename T>
struct Weak {
  std::weak_ptr<T> value;
};

template <typename T>
class SubscribableValue {
 public:
  using Handler = std::function<void(const T&)>;

  explicit SubscribableValue(T value) : value_(std::move(value)) {}

  const T& value() const { return value_; }
  // Stores, then notifies.
  void setValue(T value) {
    value_ = std::move(value);
    notify();
  }
  // Changes the value in place and notifies when the change completes; a change that throws is
  // abandoned and notifies nobody.
  template <typename Change>
  void modify(Change&& change) {
    change(value_);
    notify();
  }

  // Adds a subscriber held weakly (not called now), then drops subscribers that are gone.
  template <typename Object>
  void subscribe(const std::shared_ptr<Object>& object, Handler handler) {
    subscriptions_.push_back({Weak<const void>{std::weak_ptr<const void>(object)}, std::move(handler)});
    prune();
  }

  // Removes every subscription of `object`.
  template <typename Object>
  void unsubscribe(const std::shared_ptr<Object>& object) {
    const void* target = object.get();
    std::erase_if(subscriptions_, [target](const Subscription& s) {
      auto alive = s.object.value.lock();
      return alive && alive.get() == target;
    });
  }

  size_t subscriptionCount() const { return subscriptions_.size(); }

 private:
  struct Subscription {
    Weak<const void> object;
    Handler handler;
  };

  // Calls live subscribers in order with the current value; gone ones are skipped, not removed.
  void notify() {
    std::vector<Subscription> current = subscriptions_;
    for (const Subscription& s : current) {
      if (!s.object.value.expired()) s.handler(value_);
    }
  }
  void prune() {
    std::erase_if(subscriptions_, [](const Subscription& s) { return s.object.value.expired(); });
  }

  std::vector<Subscription> subscriptions_;
  T value_;
};

}  // namespace tovrel

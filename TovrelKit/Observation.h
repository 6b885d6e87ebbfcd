// Subscriptions for the kit's observable values: a cancellable token and a signal of handlers.
//
// Stands in for the platform's observation pieces the kit needs (cancellables, publishers, an
// object's will-change notification). A `Signal` calls its handlers in subscription order; a handler
// connected or cancelled while a send is running takes effect from the next send. A `Cancellable`
// ends its subscription when cancelled or destroyed, also after the signal itself is gone. Both are
// safe to use from several threads; handlers run on the thread that sends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tovrel {

class Cancellable {
 public:
  Cancellable() = default;
  explicit Cancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Cancellable(const Cancellable&) = delete;
  Cancellable& operator=(const Cancellable&) = delete;
  Cancellable(Cancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Cancellable& operator=(Cancellable&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  ~Cancellable() { cancel(); }

  // Ends the subscription; later calls do nothing.
  void cancel() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }
  bool isActive() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(const Args&...)>;

  Signal() : state_(std::make_shared<State>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Cancellable connect(Handler handler) {
    std::lock_guard lock(state_->mutex);
    std::uint64_t id = state_->nextId++;
    state_->handlers.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
    std::weak_ptr<State> weakState = state_;
    return Cancellable([weakState, id] {
      if (auto state = weakState.lock()) {
        std::lock_guard guard(state->mutex);
        std::erase_if(state->handlers, [id](const auto& entry) { return entry.first == id; });
      }
    });
  }

  void send(const Args&... args) const {
    std::vector<std::shared_ptr<Handler>> handlers;
    {
      std::lock_guard lock(state_->mutex);
      handlers.reserve(state_->handlers.size());
      for (const auto& entry : state_->handlers) handlers.push_back(entry.second);
    }
    for (const auto& handler : handlers) (*handler)(args...);
  }

  size_t subscriberCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->handlers.size();
  }

 private:
  struct State {
    std::mutex mutex;
    std::uint64_t nextId = 0;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> handlers;
  };
  std::shared_ptr<State> state_;
};

}  // namespace tovrel

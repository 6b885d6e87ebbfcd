// The outcome of an engine operation that completes later: a value, or the `NocterraInternalError`
// (or other `LocalizedError`) that kept it from one.
#pragma once

#include "engine/core/Errors.h"

#include <cassert>
#include <utility>
#include <variant>

namespace nocterra {

template <typename T>
class [[nodiscard]] NocterraResult {
 public:
  NocterraResult(T value) : state_(std::move(value)) {}                       // NOLINT: implicit by design
  NocterraResult(NocterraInternalError error) : state_(std::move(error)) {}   // NOLINT
  NocterraResult(NocterraInternalError::Kind kind) : state_(NocterraInternalError(kind)) {}  // NOLINT

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok() && "value() of a failed result");
    return std::get<T>(state_);
  }
  const T& value() const& {
    assert(ok() && "value() of a failed result");
    return std::get<T>(state_);
  }
  T&& value() && {
    assert(ok() && "value() of a failed result");
    return std::get<T>(std::move(state_));
  }
  const NocterraInternalError& error() const {
    assert(!ok() && "error() of a successful result");
    return std::get<NocterraInternalError>(state_);
  }

 private:
  std::variant<T, NocterraInternalError> state_;
};

}  // namespace nocterra

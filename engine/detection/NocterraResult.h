// The result a detection completion receives: a value, or the engine's error.
#pragma once

#include "engine/core/Errors.h"

#include <cassert>
#include <utility>
#include <variant>

namespace nocterra {

// Holds either the value or the error in one variant and finds out which by type, so `T` must
// differ from `NocterraInternalError`. Test `isSuccess()` before reading either side.
template <typename T>
class NocterraResult {
 public:
  static NocterraResult success(T value) { return NocterraResult(std::move(value)); }
  static NocterraResult failure(NocterraInternalError error) { return NocterraResult(std::move(error)); }

  bool isSuccess() const { return std::holds_alternative<T>(state_); }
  const T& value() const {
    // The assert vanishes when `NDEBUG` is defined; `std::get` then still throws
    // `std::bad_variant_access` on the wrong side.
    assert(isSuccess() && "value() of a failure");
    return std::get<T>(state_);
  }
  T& value() {
    assert(isSuccess() && "value() of a failure");
    return std::get<T>(state_);
  }
  const NocterraInternalError& error() const {
    assert(!isSuccess() && "error() of a success");
    return std::get<NocterraInternalError>(state_);
  }

 private:
  // Takes the value by copy or move and moves it into the variant, so move-only types work too.
  explicit NocterraResult(T value) : state_(std::move(value)) {}
  explicit NocterraResult(NocterraInternalError error) : state_(std::move(error)) {}
  std::variant<T, NocterraInternalError> state_;
};

}  // namespace nocterra

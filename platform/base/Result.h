// The one error value of the tree: what the platform services, the view layer, the kit, the
// extensions' data and the engine's tools return for bad data and failed I/O.
//
// A `Result<T>` holds either a value or an `Error` (a message and where it arose), so callers must
// look before they use the value. Bugs are asserted instead; a `Result` is for what the outside world
// can get wrong: a missing file, a malformed document, a refused link.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why an operation failed: a human-readable message and the place (a path, a key, a function).
struct Error {
  std::string message;
  std::string where = {};

  // "where: message", or the message alone when `where` is empty.
  std::string describe() const;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok() && "value() of a failed Result");
    return std::get<T>(state_);
  }
  const T& value() const& {
    assert(ok() && "value() of a failed Result");
    return std::get<T>(state_);
  }
  T&& value() && {
    assert(ok() && "value() of a failed Result");
    return std::get<T>(std::move(state_));
  }
  T valueOr(T fallback) const { return ok() ? std::get<T>(state_) : std::move(fallback); }
  const Error& error() const {
    assert(!ok() && "error() of a successful Result");
    return std::get<Error>(state_);
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}  // NOLINT

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    assert(!ok() && "error() of a successful Result");
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace platform

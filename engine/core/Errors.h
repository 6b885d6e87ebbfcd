// The engine's public errors: the error kinds its completions return, each with a fixed English text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nocterra {

// An error that can describe itself to a person; what `Loggable::logError` accepts.
class LocalizedError {
 public:
  virtual ~LocalizedError() = default;
  virtual std::string errorDescription() const = 0;
};

// The engine's error kinds. A value: copy freely. Only `unknown` carries a text, which may be absent.
class NocterraInternalError final : public LocalizedError {
 public:
  enum class Kind {
    unknown,
    automaticScanInInProgress,
    accelerometerUpdatesFailed,
    gyroscopeUpdatesFailed,
    permissionsUndetermined,
    unknownQuantityType,
    insufficientData,
    invalidDatesProvided,
    tooSmallInterval,
    noSleepStageDataDetected,
  };

  explicit NocterraInternalError(Kind kind) : kind_(kind) {}
  static NocterraInternalError unknown(std::optional<std::string> message = std::nullopt) {
    NocterraInternalError error(Kind::unknown);
    error.message_ = std::move(message);
    return error;
  }

  Kind kind() const { return kind_; }
  // The message of `unknown`; absent for every other kind.
  const std::optional<std::string>& message() const { return message_; }
  // The fixed text of the kind; for `unknown` its message, or "No Error message provided".
  std::string errorDescription() const override;
  // The kind's case name as logs write it ("insufficientData").
  friend std::string_view caseName(Kind kind);

  // Same kind and, for `unknown`, both messages absent or both present and equal.
  bool operator==(const NocterraInternalError& other) const {
    return kind_ == other.kind_ && message_ == other.message_;
  }

 private:
  Kind kind_;
  std::optional<std::string> message_;
};

}  // namespace nocterra

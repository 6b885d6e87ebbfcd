// Points in time and the clocks that tell them.
//
// Stands in for the platform's date value: a `Date` is a count of seconds (64-bit float) since the
// platform's reference date, 2001-01-01 00:00:00 UTC, and a `TimeInterval` is a span in seconds.
// Every component that needs "now" takes a `Clock`, so tests and replays can run on a
// `VirtualClock` that only moves when told to.
#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

using TimeInterval = double;

// Seconds between the Unix epoch (1970-01-01) and the platform's reference date (2001-01-01).
inline constexpr TimeInterval kTimeIntervalBetween1970AndReferenceDate = 978307200.0;

class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(TimeInterval sinceReferenceDate) : seconds_(sinceReferenceDate) {}

  static constexpr Date fromUnix(TimeInterval sinceEpoch) {
    return Date(sinceEpoch - kTimeIntervalBetween1970AndReferenceDate);
  }
  static constexpr Date distantPast() { return Date(-63114076800.0); }
  static constexpr Date distantFuture() { return Date(63113904000.0); }

  constexpr TimeInterval timeIntervalSinceReferenceDate() const { return seconds_; }
  constexpr TimeInterval timeIntervalSince1970() const {
    return seconds_ + kTimeIntervalBetween1970AndReferenceDate;
  }
  constexpr TimeInterval timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
  constexpr Date addingTimeInterval(TimeInterval interval) const { return Date(seconds_ + interval); }

  constexpr Date operator+(TimeInterval interval) const { return Date(seconds_ + interval); }
  constexpr Date operator-(TimeInterval interval) const { return Date(seconds_ - interval); }
  constexpr TimeInterval operator-(Date other) const { return seconds_ - other.seconds_; }
  constexpr Date& operator+=(TimeInterval interval) {
    seconds_ += interval;
    return *this;
  }

  constexpr auto operator<=>(const Date&) const = default;
  constexpr bool operator==(const Date&) const = default;

  // The platform's default text of a date, in UTC to the whole second: "2026-03-08 08:00:00 +0000"
  // ("nan" for a date that is not a finite time).
  std::string description() const;

 private:
  TimeInterval seconds_ = 0.0;
};

// A source of the current time. Implementations are safe to read from any thread.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date now() const = 0;
};

// The machine's wall clock.
class SystemClock final : public Clock {
 public:
  Date now() const override;
};

// A clock that stands still until moved; reads and moves are safe across threads.
// Time never runs backwards: `setNow` to an earlier date is ignored.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(Date start = Date()) : now_(start.timeIntervalSinceReferenceDate()) {}
  Date now() const override { return Date(now_.load()); }
  void advance(TimeInterval interval);
  void setNow(Date date);

 private:
  std::atomic<double> now_;
};

// The process-wide clock, the system clock unless a host or test installs another.
// The installed clock must outlive every reader; `installClock(nullptr)` restores the system clock.
// Returns the clock installed before (null for the system clock), so a scope can put it back.
Clock& currentClock();
std::shared_ptr<Clock> installClock(std::shared_ptr<Clock> clock);

}  // namespace platform

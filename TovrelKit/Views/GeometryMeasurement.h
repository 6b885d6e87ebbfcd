// What the kit's geometry-reading modifiers share: a clear background that measures the view it
// is placed on and hands the measurement up, and a state that takes only a changed measurement
// (so that an unchanged one costs no further update). Main thread only.
#pragma once

#include <functional>

#include "platform/ui/View.h"

namespace tovrel {

namespace detail {
// One background reader's measurement, travelling up to the modifier that placed the reader.
template <class T>
struct MeasurementKey {
  using Value = T;
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, const Value& next) { value = next; }
};
}  // namespace detail

// A clear background: `action` hears what `measure` reads off the geometry of the view it is
// placed on, initially and on every change.
template <class T>
platform::ui::View geometryMeasurement(std::function<T(const platform::ui::GeometryProxy&)> measure,
                                       std::function<void(const T&)> action) {
  return platform::ui::GeometryReader([measure](const platform::ui::GeometryProxy& proxy) {
           return platform::ui::View(platform::ui::Color::clear()).preference<detail::MeasurementKey<T>>(measure(proxy));
         })
      .template onPreferenceChange<detail::MeasurementKey<T>>(std::move(action));
}

// An action writing a measurement into `state` when it differs from what the state holds.
template <class T>
std::function<void(const T&)> storesChanges(platform::ui::Binding<T> state) {
  return [state](const T& measured) {
    if (state.get() != measured) state.set(measured);
  };
}

}  // namespace tovrel

// Colour and font values as the interface kit hands them out.
//
// A `KitColor` is what a colour token resolves to: a named colour of the kit's catalogue (a value for
// any appearance and, for some, one for the dark appearance), a fixed sRGB value, or a dynamic colour
// whose value a provider picks for the traits it is drawn under. It resolves to plain `Rgba` only where
// it is drawn, so a catalogue colour adapts to the appearance of the place that uses it; `toUi` gives
// it in the view layer's colour type. Fonts are the view layer's `Font` values (system fonts by size,
// weight and design).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/imperative/Traits.h"
#include "platform/ui/Style.h"

namespace tovrel {

// An sRGB colour with straight (not premultiplied) alpha, every channel 0 to 1.
struct Rgba {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 0.0;

  static constexpr Rgba clear() { return {}; }
  static constexpr Rgba black(double alpha = 1.0) { return {0.0, 0.0, 0.0, alpha}; }
  static constexpr Rgba white(double alpha = 1.0) { return {1.0, 1.0, 1.0, alpha}; }

  bool operator==(const Rgba&) const = default;
};

// The appearance of the system and of the place where a colour is drawn.
using UserInterfaceStyle = platform::imperative::UserInterfaceStyle;

// What a colour is resolved for: the appearance and the kit's wide-layout trait.
struct ColorTraits {
  UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::unspecified;
  bool isWideLayout = false;

  bool operator==(const ColorTraits&) const = default;
};

// A colour value; cheap to copy (a dynamic colour shares its provider between copies).
//
// Equality follows object equality of the platform's colours: named colours are equal when name and
// values are equal, fixed colours when their values are, dynamic colours only when they are copies of
// one another (the same provider).
class KitColor {
 public:
  using Provider = std::function<Rgba(const ColorTraits&)>;

  // Transparent black, as an unknown name resolves.
  KitColor() = default;

  static KitColor fixed(Rgba value);
  // A catalogue colour; `dark` is its value under the dark appearance when it has one.
  static KitColor named(std::string name, Rgba any, std::optional<Rgba> dark = std::nullopt);
  // A name the catalogue does not hold: keeps the name, draws as clear.
  static KitColor missing(std::string name);
  static KitColor dynamic(Provider provider);

  // The value under `traits`.
  Rgba resolved(const ColorTraits& traits = {}) const;

  // The catalogue name, empty for fixed and dynamic colours.
  const std::string& name() const { return name_; }
  bool isNamed() const { return kind_ == Kind::named; }
  bool isMissing() const { return kind_ == Kind::missing; }
  bool isDynamic() const { return kind_ == Kind::dynamic; }
  // The value for any appearance (for a dynamic colour, under default traits).
  Rgba any() const { return resolved({}); }
  const std::optional<Rgba>& dark() const { return dark_; }

  bool operator==(const KitColor& other) const;

 private:
  enum class Kind { fixed, named, missing, dynamic };
  Kind kind_ = Kind::missing;
  std::string name_;
  Rgba any_ = Rgba::clear();
  std::optional<Rgba> dark_;
  std::shared_ptr<const Provider> provider_;
};

// The view layer's colour for a kit colour: a catalogue colour keeps its dark variant; a dynamic
// colour takes its values under the light and the dark appearance (not wide).
platform::ui::Color toUi(const KitColor& color);
platform::ui::Color toUi(const Rgba& color);

using FontWeight = platform::ui::FontWeight;
// `standard` is the default design (no design asked for).
using FontDesign = platform::ui::FontDesign;
// A system font by size (points), weight and design.
using FontSpec = platform::ui::Font;

}  // namespace tovrel

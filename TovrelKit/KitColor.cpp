/*
 * Builds the four kinds of colour value, resolves them for given traits, compares them and
 * converts them for the view layer. The factories set the kind and the fields that kind needs;
 * resolution and equality then switch on the kind and read those fields. Conversion resolves a
 * colour once for light and once for dark, so it works without asking for the kind.
 */
#include "TovrelKit/KitColor.h"

#include <cassert>
#include <utility>

namespace tovrel {

KitColor KitColor::fixed(Rgba value) {
  KitColor color;
  color.kind_ = Kind::fixed;
  color.any_ = value;
  return color;
}

KitColor KitColor::named(std::string name, Rgba any, std::optional<Rgba> dark) {
  KitColor color;
  color.kind_ = Kind::named;
  color.name_ = std::move(name);
  color.any_ = any;
  color.dark_ = dark;
  return color;
}

KitColor KitColor::missing(std::string name) {
  KitColor color;
  // kind_ and any_ keep their defaults, missing and clear.
  color.name_ = std::move(name);
  return color;
}

KitColor KitColor::dynamic(Provider provider) {
  assert(provider && "a dynamic colour needs a provider");
  KitColor color;
  color.kind_ = Kind::dynamic;
  // Copies share this allocation and operator== compares its address, so two calls with the same
  // function give unequal colours.
  color.provider_ = std::make_shared<const Provider>(std::move(provider));
  return color;
}

Rgba KitColor::resolved(const ColorTraits& traits) const {
  switch (kind_) {
    case Kind::fixed:
    case Kind::missing:
      return any_;
    case Kind::named:
      // An unspecified style takes any_, and so does dark when no dark value was given.
      return traits.userInterfaceStyle == UserInterfaceStyle::dark && dark_ ? *dark_ : any_;
    case Kind::dynamic:
      return (*provider_)(traits);
  }
  return any_;
}

bool KitColor::operator==(const KitColor& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::fixed:
      return any_ == other.any_;
    case Kind::named:
      return name_ == other.name_ && any_ == other.any_ && dark_ == other.dark_;
    case Kind::missing:
      return name_ == other.name_;
    case Kind::dynamic:
      return provider_ == other.provider_;
  }
  return false;
}

platform::ui::Color toUi(const Rgba& color) {
  return platform::ui::Color::rgb(color.red, color.green, color.blue, color.alpha);
}

platform::ui::Color toUi(const KitColor& color) {
  const Rgba light = color.resolved({UserInterfaceStyle::light, false});
  const Rgba dark = color.resolved({UserInterfaceStyle::dark, false});
  if (light == dark) return toUi(light);
  return platform::ui::Color::dynamic(toUi(light), toUi(dark));
}

}  // namespace tovrel

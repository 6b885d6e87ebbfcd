// Environment values: what every view can read from the views around it.
//
// The environment flows from a parent to its children; a modifier such as `.font(...)` or
// `.environment<Key>(value)` changes it for the subtree below. Built-in values cover the colour
// scheme, locale and time zone (plain identifiers such as "en_US" and "Europe/Berlin"), the date
// that counts as "now", layout direction, display scale and the text defaults. Later layers add
// their own values through typed keys:
//
//   struct WidgetFamilyKey { using Value = WidgetFamily; static Value defaultValue() { return {}; } };
//   env.set<WidgetFamilyKey>(WidgetFamily::systemSmall);  env.get<WidgetFamilyKey>();
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "platform/time/Date.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Style.h"

namespace platform::ui {

enum class TextAlignment : std::uint8_t { leading, center, trailing };
enum class TruncationMode : std::uint8_t { head, middle, tail };
enum class TextCase : std::uint8_t { uppercase, lowercase };
// Symbol sizes relative to the font: small 0.8, medium 1, large 1.3 times.
enum class ImageScale : std::uint8_t { small, medium, large };

struct EnvironmentValues {
  ColorScheme colorScheme = ColorScheme::light;
  std::string locale = "en_US";
  std::string timeZone = "UTC";
  Date now;
  LayoutDirection layoutDirection = LayoutDirection::leftToRight;
  double displayScale = 1;  // for layout; images draw the variant of the scale they are drawn at

  Font font = Font::body();
  std::optional<Paint> foreground;  // none: the scheme's primary colour
  std::optional<Color> tint;        // none: the accent colour
  std::optional<Gradient> tintGradient;  // gauges and progress views prefer it to `tint`
  std::optional<int> lineLimit;     // none: as many lines as needed
  double minimumScaleFactor = 1;
  TextAlignment multilineTextAlignment = TextAlignment::leading;
  TruncationMode truncationMode = TruncationMode::tail;
  double lineSpacing = 0;                   // points added between lines
  std::optional<double> lineHeightMultiple; // none: the font's own line height
  bool allowsTightening = false;            // squeeze letters before truncating
  std::optional<TextCase> textCase;         // cased by the locale's rules
  bool isEnabled = true;
  ImageScale imageScale = ImageScale::medium;
  // The animation changes take below a view whose tied value changed in this update.
  std::shared_ptr<const struct Animation> implicitAnimation;
  // Folder that named images are read from: "<folder>/<name>.png" (or "@2x"/"@3x" variants).
  std::string assetFolder;

  // The colour text and shapes are drawn with when nothing else is said.
  Paint resolvedForeground() const;
  Color resolvedTint() const;

  template <class Key>
  const typename Key::Value& get() const {
    auto it = extras_.find(std::type_index(typeid(Key)));
    if (it == extras_.end()) {
      static const typename Key::Value fallback = Key::defaultValue();
      return fallback;
    }
    return *static_cast<const typename Key::Value*>(it->second.get());
  }
  template <class Key>
  void set(typename Key::Value value) {
    extras_[std::type_index(typeid(Key))] =
        std::make_shared<const typename Key::Value>(std::move(value));
  }

 private:
  std::map<std::type_index, std::shared_ptr<const void>> extras_;
};

}  // namespace platform::ui

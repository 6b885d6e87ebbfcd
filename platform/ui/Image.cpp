// Images: PNG files from the asset folder, PNG bytes, and system symbols drawn with paths.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>

#include "platform/ui/Internal.h"

namespace platform::ui {

struct Image::Source {
  enum class Kind : std::uint8_t { asset, symbol, data };
  Kind kind = Kind::asset;
  std::string name;
  std::shared_ptr<cairo_surface_t> surface;  // decoded bytes
  double scale = 1;
};

namespace {

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// PNG header check before decoding: signature, IHDR, and the size limits.
bool pngHeaderAcceptable(const std::uint8_t* data, size_t size) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size < 33 || size > Image::kMaxImageBytes || std::memcmp(data, sig, 8) != 0) return false;
  if (std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](size_t at) {
    return (static_cast<std::uint32_t>(data[at]) << 24) | (static_cast<std::uint32_t>(data[at + 1]) << 16) |
           (static_cast<std::uint32_t>(data[at + 2]) << 8) | static_cast<std::uint32_t>(data[at + 3]);
  };
  std::uint32_t w = be32(16), h = be32(20);
  return w > 0 && h > 0 && w <= static_cast<std::uint32_t>(Image::kMaxImagePixels) &&
         h <= static_cast<std::uint32_t>(Image::kMaxImagePixels);
}

struct Reader {
  const std::uint8_t* data;
  size_t size;
  size_t at = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->size - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

SurfacePtr decodePNG(const std::vector<std::uint8_t>& bytes) {
  if (!pngHeaderAcceptable(bytes.data(), bytes.size())) return nullptr;
  Reader r{bytes.data(), bytes.size()};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &r);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return SurfacePtr(s, cairo_surface_destroy);
}

// Asset names are plain names: no folders, no parent steps, nothing hidden.
bool safeAssetName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name[0] == '.') return false;
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

struct Loaded {
  SurfacePtr surface;
  double scale = 1;
};

Loaded loadAsset(const std::string& folder, const std::string& name, double displayScale) {
  static std::map<std::string, Loaded> cache;
  if (folder.empty() || !safeAssetName(name)) return {};
  std::string key = folder + "\x1f" + name + "\x1f" + formatNumber(displayScale);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<std::pair<std::string, double>> candidates;
  if (displayScale >= 2.5) candidates.emplace_back(name + "@3x.png", 3);
  if (displayScale >= 1.5) candidates.emplace_back(name + "@2x.png", 2);
  candidates.emplace_back(name + ".png", 1);
  candidates.emplace_back(name + "@2x.png", 2);
  candidates.emplace_back(name + "@3x.png", 3);
  Loaded out;
  for (const auto& [file, scale] : candidates) {
    std::filesystem::path p = std::filesystem::path(folder) / file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    auto size = std::filesystem::file_size(p, ec);
    if (ec || size > Image::kMaxImageBytes) continue;
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) continue;
    if (SurfacePtr s = decodePNG(bytes)) {
      out = {s, scale};
      break;
    }
  }
  if (cache.size() > 256) cache.clear();
  cache.emplace(key, out);
  return out;
}

// ---- System symbols, drawn in a unit square in opaque black ---------------------------------

using SymbolDraw = void (*)(cairo_t*);

void strokeStyle(cairo_t* cr, double w = 0.1) {
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}
void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}
void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
}
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
  cairo_close_path(cr);
}
void clearing(cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR); }
void plusPolygon(cairo_t* cr, double c, double half, double t) {
  double pts[][2] = {{c - t, c - half}, {c + t, c - half}, {c + t, c - t}, {c + half, c - t}, {c + half, c + t},
                     {c + t, c + t},    {c + t, c + half}, {c - t, c + half}, {c - t, c + t}, {c - half, c + t},
                     {c - half, c - t}, {c - t, c - t}};
  cairo_move_to(cr, pts[0][0], pts[0][1]);
  for (auto& p : pts) cairo_line_to(cr, p[0], p[1]);
  cairo_close_path(cr);
}
void star(cairo_t* cr, double cx, double cy, double ro, double ri, int points) {
  for (int i = 0; i < points * 2; ++i) {
    double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
    double r = i % 2 == 0 ? ro : ri;
    if (i == 0) {
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    } else {
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
  }
  cairo_close_path(cr);
}
void crescent(cairo_t* cr) {
  circle(cr, 0.48, 0.52, 0.38);
  cairo_fill(cr);
  clearing(cr);
  circle(cr, 0.7, 0.34, 0.3);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}
void clockFace(cairo_t* cr, double cx, double cy, double r) {
  strokeStyle(cr, 0.085);
  circle(cr, cx, cy, r);
  cairo_stroke(cr);
  line(cr, cx, cy, cx, cy - r * 0.6);
  line(cr, cx, cy, cx + r * 0.45, cy + r * 0.2);
  cairo_stroke(cr);
}

const std::map<std::string, SymbolDraw>& symbols() {
  static const std::map<std::string, SymbolDraw> table = {
      {"xmark", [](cairo_t* cr) { strokeStyle(cr, 0.11); line(cr, 0.22, 0.22, 0.78, 0.78); line(cr, 0.78, 0.22, 0.22, 0.78); cairo_stroke(cr); }},
      {"checkmark", [](cairo_t* cr) { strokeStyle(cr, 0.11); cairo_move_to(cr, 0.16, 0.54); cairo_line_to(cr, 0.4, 0.78); cairo_line_to(cr, 0.86, 0.24); cairo_stroke(cr); }},
      {"plus", [](cairo_t* cr) { strokeStyle(cr, 0.11); line(cr, 0.5, 0.14, 0.5, 0.86); line(cr, 0.14, 0.5, 0.86, 0.5); cairo_stroke(cr); }},
      {"minus", [](cairo_t* cr) { strokeStyle(cr, 0.11); line(cr, 0.14, 0.5, 0.86, 0.5); cairo_stroke(cr); }},
      {"chevron.right", [](cairo_t* cr) { strokeStyle(cr, 0.12); cairo_move_to(cr, 0.34, 0.14); cairo_line_to(cr, 0.7, 0.5); cairo_line_to(cr, 0.34, 0.86); cairo_stroke(cr); }},
      {"chevron.left", [](cairo_t* cr) { strokeStyle(cr, 0.12); cairo_move_to(cr, 0.66, 0.14); cairo_line_to(cr, 0.3, 0.5); cairo_line_to(cr, 0.66, 0.86); cairo_stroke(cr); }},
      {"chevron.down", [](cairo_t* cr) { strokeStyle(cr, 0.12); cairo_move_to(cr, 0.14, 0.34); cairo_line_to(cr, 0.5, 0.7); cairo_line_to(cr, 0.86, 0.34); cairo_stroke(cr); }},
      {"chevron.up", [](cairo_t* cr) { strokeStyle(cr, 0.12); cairo_move_to(cr, 0.14, 0.66); cairo_line_to(cr, 0.5, 0.3); cairo_line_to(cr, 0.86, 0.66); cairo_stroke(cr); }},
      {"play.fill", [](cairo_t* cr) { cairo_move_to(cr, 0.26, 0.12); cairo_line_to(cr, 0.86, 0.5); cairo_line_to(cr, 0.26, 0.88); cairo_close_path(cr); cairo_fill(cr); }},
      {"pause.fill", [](cairo_t* cr) { roundRect(cr, 0.2, 0.14, 0.2, 0.72, 0.05); roundRect(cr, 0.6, 0.14, 0.2, 0.72, 0.05); cairo_fill(cr); }},
      {"stop.fill", [](cairo_t* cr) { roundRect(cr, 0.17, 0.17, 0.66, 0.66, 0.09); cairo_fill(cr); }},
      {"stop", [](cairo_t* cr) { strokeStyle(cr, 0.09); roundRect(cr, 0.17, 0.17, 0.66, 0.66, 0.09); cairo_stroke(cr); }},
      {"circle", [](cairo_t* cr) { strokeStyle(cr, 0.08); circle(cr, 0.5, 0.5, 0.42); cairo_stroke(cr); }},
      {"circle.fill", [](cairo_t* cr) { circle(cr, 0.5, 0.5, 0.46); cairo_fill(cr); }},
      {"plus.circle.fill", [](cairo_t* cr) { circle(cr, 0.5, 0.5, 0.46); cairo_fill(cr); clearing(cr); plusPolygon(cr, 0.5, 0.25, 0.05); cairo_fill(cr); cairo_set_operator(cr, CAIRO_OPERATOR_OVER); }},
      {"xmark.circle.fill", [](cairo_t* cr) { circle(cr, 0.5, 0.5, 0.46); cairo_fill(cr); clearing(cr); strokeStyle(cr, 0.09); line(cr, 0.34, 0.34, 0.66, 0.66); line(cr, 0.66, 0.34, 0.34, 0.66); cairo_stroke(cr); cairo_set_operator(cr, CAIRO_OPERATOR_OVER); }},
      {"checkmark.circle.fill", [](cairo_t* cr) { circle(cr, 0.5, 0.5, 0.46); cairo_fill(cr); clearing(cr); strokeStyle(cr, 0.09); cairo_move_to(cr, 0.3, 0.52); cairo_line_to(cr, 0.45, 0.67); cairo_line_to(cr, 0.71, 0.36); cairo_stroke(cr); cairo_set_operator(cr, CAIRO_OPERATOR_OVER); }},
      {"heart.fill", [](cairo_t* cr) {
         cairo_move_to(cr, 0.5, 0.88);
         cairo_curve_to(cr, 0.15, 0.62, 0.04, 0.46, 0.06, 0.32);
         cairo_curve_to(cr, 0.08, 0.14, 0.34, 0.06, 0.5, 0.28);
         cairo_curve_to(cr, 0.66, 0.06, 0.92, 0.14, 0.94, 0.32);
         cairo_curve_to(cr, 0.96, 0.46, 0.85, 0.62, 0.5, 0.88);
         cairo_close_path(cr);
         cairo_fill(cr);
       }},
      {"moon.fill", crescent},
      {"moon.zzz.fill", [](cairo_t* cr) {
         crescent(cr);
         strokeStyle(cr, 0.05);
         cairo_move_to(cr, 0.66, 0.1); cairo_line_to(cr, 0.84, 0.1); cairo_line_to(cr, 0.66, 0.28); cairo_line_to(cr, 0.84, 0.28);
         cairo_stroke(cr);
       }},
      {"zzz", [](cairo_t* cr) {
         strokeStyle(cr, 0.07);
         double zs[][3] = {{0.08, 0.55, 0.3}, {0.42, 0.35, 0.24}, {0.7, 0.15, 0.18}};
         for (auto& z : zs) {
           cairo_move_to(cr, z[0], z[1]); cairo_line_to(cr, z[0] + z[2], z[1]);
           cairo_line_to(cr, z[0], z[1] + z[2]); cairo_line_to(cr, z[0] + z[2], z[1] + z[2]);
         }
         cairo_stroke(cr);
       }},
      {"alarm", [](cairo_t* cr) {
         clockFace(cr, 0.5, 0.55, 0.34);
         strokeStyle(cr, 0.08);
         cairo_arc(cr, 0.2, 0.2, 0.12, std::numbers::pi, 1.5 * std::numbers::pi); cairo_stroke(cr);
         cairo_arc(cr, 0.8, 0.2, 0.12, 1.5 * std::numbers::pi, 2 * std::numbers::pi); cairo_stroke(cr);
       }},
      {"alarm.fill", [](cairo_t* cr) {
         circle(cr, 0.5, 0.55, 0.38); cairo_fill(cr);
         clearing(cr); strokeStyle(cr, 0.07); line(cr, 0.5, 0.55, 0.5, 0.34); line(cr, 0.5, 0.55, 0.66, 0.62); cairo_stroke(cr);
         cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
         strokeStyle(cr, 0.08);
         cairo_arc(cr, 0.2, 0.2, 0.12, std::numbers::pi, 1.5 * std::numbers::pi); cairo_stroke(cr);
         cairo_arc(cr, 0.8, 0.2, 0.12, 1.5 * std::numbers::pi, 2 * std::numbers::pi); cairo_stroke(cr);
       }},
      {"clock", [](cairo_t* cr) { clockFace(cr, 0.5, 0.5, 0.42); }},
      {"bed.double.fill", [](cairo_t* cr) {
         roundRect(cr, 0.06, 0.52, 0.88, 0.22, 0.04);
         roundRect(cr, 0.06, 0.2, 0.08, 0.66, 0.03);
         roundRect(cr, 0.86, 0.4, 0.08, 0.46, 0.03);
         roundRect(cr, 0.2, 0.36, 0.28, 0.14, 0.05);
         roundRect(cr, 0.52, 0.36, 0.28, 0.14, 0.05);
         cairo_fill(cr);
       }},
      {"sun.max.fill", [](cairo_t* cr) {
         circle(cr, 0.5, 0.5, 0.2); cairo_fill(cr);
         strokeStyle(cr, 0.07);
         for (int i = 0; i < 8; ++i) {
           double a = i * std::numbers::pi / 4;
           line(cr, 0.5 + 0.31 * std::cos(a), 0.5 + 0.31 * std::sin(a), 0.5 + 0.44 * std::cos(a), 0.5 + 0.44 * std::sin(a));
         }
         cairo_stroke(cr);
       }},
      {"bell.fill", [](cairo_t* cr) {
         cairo_move_to(cr, 0.14, 0.74);
         cairo_curve_to(cr, 0.24, 0.62, 0.24, 0.5, 0.24, 0.42);
         cairo_curve_to(cr, 0.24, 0.24, 0.36, 0.14, 0.5, 0.14);
         cairo_curve_to(cr, 0.64, 0.14, 0.76, 0.24, 0.76, 0.42);
         cairo_curve_to(cr, 0.76, 0.5, 0.76, 0.62, 0.86, 0.74);
         cairo_close_path(cr);
         cairo_fill(cr);
         circle(cr, 0.5, 0.83, 0.08); cairo_fill(cr);
       }},
      {"star.fill", [](cairo_t* cr) { star(cr, 0.5, 0.54, 0.46, 0.2, 5); cairo_fill(cr); }},
      {"sparkles", [](cairo_t* cr) { star(cr, 0.4, 0.56, 0.36, 0.09, 4); star(cr, 0.76, 0.22, 0.18, 0.05, 4); cairo_fill(cr); }},
      {"bolt.fill", [](cairo_t* cr) {
         cairo_move_to(cr, 0.58, 0.06); cairo_line_to(cr, 0.2, 0.56); cairo_line_to(cr, 0.46, 0.56);
         cairo_line_to(cr, 0.4, 0.94); cairo_line_to(cr, 0.8, 0.42); cairo_line_to(cr, 0.54, 0.42); cairo_close_path(cr);
         cairo_fill(cr);
       }},
      {"waveform", [](cairo_t* cr) {
         strokeStyle(cr, 0.08);
         double hs[] = {0.2, 0.5, 0.8, 0.4, 0.65, 0.3};
         for (int i = 0; i < 6; ++i) { double x = 0.12 + i * 0.152; line(cr, x, 0.5 - hs[i] / 2, x, 0.5 + hs[i] / 2); }
         cairo_stroke(cr);
       }},
      {"music.note", [](cairo_t* cr) {
         cairo_save(cr); cairo_translate(cr, 0.38, 0.76); cairo_scale(cr, 1.3, 1); circle(cr, 0, 0, 0.13); cairo_restore(cr); cairo_fill(cr);
         strokeStyle(cr, 0.07); cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
         cairo_move_to(cr, 0.52, 0.76); cairo_line_to(cr, 0.52, 0.12); cairo_curve_to(cr, 0.6, 0.28, 0.8, 0.28, 0.8, 0.44);
         cairo_stroke(cr);
       }},
      {"speaker.wave.2.fill", [](cairo_t* cr) {
         cairo_move_to(cr, 0.08, 0.38); cairo_line_to(cr, 0.24, 0.38); cairo_line_to(cr, 0.46, 0.16); cairo_line_to(cr, 0.46, 0.84);
         cairo_line_to(cr, 0.24, 0.62); cairo_line_to(cr, 0.08, 0.62); cairo_close_path(cr); cairo_fill(cr);
         strokeStyle(cr, 0.07);
         cairo_arc(cr, 0.46, 0.5, 0.18, -0.9, 0.9); cairo_stroke(cr);
         cairo_arc(cr, 0.46, 0.5, 0.34, -0.9, 0.9); cairo_stroke(cr);
       }},
      {"lock.fill", [](cairo_t* cr) {
         roundRect(cr, 0.18, 0.44, 0.64, 0.48, 0.08); cairo_fill(cr);
         strokeStyle(cr, 0.09); cairo_arc(cr, 0.5, 0.38, 0.2, std::numbers::pi, 2 * std::numbers::pi);
         cairo_line_to(cr, 0.7, 0.46); cairo_move_to(cr, 0.3, 0.38); cairo_line_to(cr, 0.3, 0.46); cairo_stroke(cr);
       }},
      {"info.circle", [](cairo_t* cr) {
         strokeStyle(cr, 0.08); circle(cr, 0.5, 0.5, 0.42); cairo_stroke(cr);
         line(cr, 0.5, 0.46, 0.5, 0.72); cairo_stroke(cr); circle(cr, 0.5, 0.3, 0.055); cairo_fill(cr);
       }},
      {"exclamationmark.triangle.fill", [](cairo_t* cr) {
         cairo_move_to(cr, 0.5, 0.08); cairo_line_to(cr, 0.95, 0.88); cairo_line_to(cr, 0.05, 0.88); cairo_close_path(cr); cairo_fill(cr);
         clearing(cr); strokeStyle(cr, 0.08); line(cr, 0.5, 0.36, 0.5, 0.6); cairo_stroke(cr); circle(cr, 0.5, 0.74, 0.05); cairo_fill(cr);
         cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
       }},
      {"gearshape.fill", [](cairo_t* cr) {
         star(cr, 0.5, 0.5, 0.46, 0.36, 8); cairo_fill(cr);
         clearing(cr); circle(cr, 0.5, 0.5, 0.14); cairo_fill(cr); cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
       }},
  };
  return table;
}

class ImageNode final : public Node {
 public:
  ImageNode(const BuildContext& ctx, std::shared_ptr<const Image::Source> source, bool resizable,
            ImageRenderingMode mode, bool decorative)
      : Node(ctx), source_(std::move(source)), resizable_(resizable), mode_(mode) {
    if (source_->kind == Image::Source::Kind::asset) {
      Loaded l = loadAsset(env->assetFolder, source_->name, env->displayScale);
      surface_ = l.surface;
      pixelScale_ = l.scale;
    } else if (source_->kind == Image::Source::Kind::data) {
      surface_ = source_->surface;
      pixelScale_ = source_->scale > 0 && std::isfinite(source_->scale) ? source_->scale : 1;
    } else {
      auto it = symbols().find(source_->name);
      symbol_ = it == symbols().end() ? nullptr : it->second;
    }
    accessibility.traits = static_cast<AccessibilityTraits>(AccessibilityTrait::image);
    accessibility.elementByDefault = !decorative && (surface_ || symbol_) && !source_->name.empty();
    if (decorative) accessibility.hidden = true;
  }
  const char* kind() const override { return "Image"; }
  std::string accessibilityText() const override { return source_->name; }
  void describe(std::string& out) const override {
    if (!source_->name.empty()) out += " name=\"" + source_->name + "\"";
    if (source_->kind == Image::Source::Kind::symbol) out += " symbol";
    if (!surface_ && !symbol_) out += " missing";
    if (mode_ == ImageRenderingMode::templated) out += " template";
  }

 protected:
  Size intrinsic() const {
    if (surface_) {
      return {cairo_image_surface_get_width(surface_.get()) / pixelScale_,
              cairo_image_surface_get_height(surface_.get()) / pixelScale_};
    }
    if (symbol_) {
      double s = std::isfinite(env->font.size) && env->font.size > 0 ? env->font.size : 17;
      return {s * 1.1, s * 1.1};
    }
    return {};
  }
  Size computeSize(const ProposedSize& p) override {
    if (!surface_ && !symbol_) return {};
    Size i = intrinsic();
    return resizable_ ? p.replacingUnspecified(i) : i;
  }
  void drawContent(DrawContext& dc) override {
    cairo_t* cr = dc.cr;
    if (frame.width() <= 0 || frame.height() <= 0) return;
    if (symbol_) {
      // The group is only as large as the clip: keep it to the symbol's box.
      cairo_save(cr);
      cairo_rectangle(cr, frame.minX() - 1, frame.minY() - 1, frame.width() + 2, frame.height() + 2);
      cairo_clip(cr);
      cairo_push_group(cr);
      cairo_save(cr);
      cairo_translate(cr, frame.minX(), frame.minY());
      cairo_scale(cr, frame.width(), frame.height());
      cairo_set_source_rgba(cr, 0, 0, 0, 1);
      symbol_(cr);
      cairo_restore(cr);
      cairo_pattern_t* mask = cairo_pop_group(cr);
      setPaint(cr, env->resolvedForeground(), frame, env->colorScheme);
      cairo_mask(cr, mask);
      cairo_pattern_destroy(mask);
      cairo_restore(cr);
      return;
    }
    if (!surface_) return;
    int pw = cairo_image_surface_get_width(surface_.get()), ph = cairo_image_surface_get_height(surface_.get());
    cairo_save(cr);
    cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_clip(cr);
    cairo_translate(cr, frame.minX(), frame.minY());
    cairo_scale(cr, frame.width() / pw, frame.height() / ph);
    if (mode_ == ImageRenderingMode::templated) {
      cairo_pattern_t* mask = cairo_pattern_create_for_surface(surface_.get());
      cairo_pattern_set_filter(mask, CAIRO_FILTER_GOOD);
      cairo_restore(cr);
      cairo_save(cr);
      setPaint(cr, env->resolvedForeground(), frame, env->colorScheme);
      cairo_translate(cr, frame.minX(), frame.minY());
      cairo_scale(cr, frame.width() / pw, frame.height() / ph);
      cairo_mask(cr, mask);
      cairo_pattern_destroy(mask);
    } else {
      cairo_set_source_surface(cr, surface_.get(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
    }
    cairo_restore(cr);
  }

 private:
  std::shared_ptr<const Image::Source> source_;
  bool resizable_;
  ImageRenderingMode mode_;
  SurfacePtr surface_;
  double pixelScale_ = 1;
  SymbolDraw symbol_ = nullptr;
};

}  // namespace

Image::Image(std::string name) {
  auto s = std::make_shared<Source>();
  s->kind = Source::Kind::asset;
  s->name = std::move(name);
  source_ = s;
  rebuild();
}

Image Image::systemName(std::string symbol) {
  Image img;
  auto s = std::make_shared<Source>();
  s->kind = Source::Kind::symbol;
  s->name = std::move(symbol);
  img.source_ = s;
  img.mode_ = ImageRenderingMode::templated;
  img.rebuild();
  return img;
}

Image Image::fromData(const std::vector<std::uint8_t>& bytes, double scale) {
  Image img;
  auto s = std::make_shared<Source>();
  s->kind = Source::Kind::data;
  s->surface = decodePNG(bytes);
  s->scale = scale;
  img.source_ = s;
  img.rebuild();
  return img;
}

Image Image::decorative(std::string name) {
  Image img(std::move(name));
  img.decorative_ = true;
  img.rebuild();
  return img;
}

Image Image::resizable() const {
  Image img = *this;
  img.resizable_ = true;
  img.rebuild();
  return img;
}

Image Image::renderingMode(ImageRenderingMode mode) const {
  Image img = *this;
  img.mode_ = mode;
  img.rebuild();
  return img;
}

const std::vector<std::string>& Image::systemSymbolNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, draw] : symbols()) out.push_back(name);
    return out;
  }();
  return names;
}

void Image::rebuild() {
  auto source = source_;
  bool resizable = resizable_, decorative = decorative_;
  ImageRenderingMode mode = mode_;
  node_ = makeView([source, resizable, mode, decorative](BuildContext& ctx) -> std::unique_ptr<Node> {
            return std::make_unique<ImageNode>(ctx, source, resizable, mode, decorative);
          }).node();
}

}  // namespace platform::ui

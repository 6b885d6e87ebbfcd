// Images: PNG files from the asset folder or the catalogue, PNG bytes, and the catalogue's symbols.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <vector>

#include "platform/ui/AssetCatalogue.h"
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

// Decoded asset files by folder, name and scale: a frame drawn again finds them decoded.
std::map<std::string, Loaded>& assetCache() {
  static std::map<std::string, Loaded> cache;
  return cache;
}

Loaded loadAsset(const std::string& folder, const std::string& name, double displayScale) {
  auto& cache = assetCache();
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

// ---- Symbols of the catalogue ----------------------------------------------------------------

// Draws a symbol's layers in opaque black over `box` (the caller masks with its colour).
void drawSymbol(cairo_t* cr, const SymbolDrawing& symbol, const Rect& box, double strokeFactor) {
  cairo_save(cr);
  cairo_translate(cr, box.minX(), box.minY());
  cairo_scale(cr, box.width() / AssetCatalogue::kGrid, box.height() / AssetCatalogue::kGrid);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const SymbolLayer& layer : symbol.layers) {
    bool clear = layer.op == SymbolLayer::Op::clear || layer.op == SymbolLayer::Op::clearStroke;
    cairo_set_operator(cr, clear ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
    cairo_new_path(cr);
    appendPath(cr, layer.path);
    if (layer.op == SymbolLayer::Op::stroke || layer.op == SymbolLayer::Op::clearStroke) {
      cairo_set_line_width(cr, layer.width * strokeFactor);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

double imageScaleFactor(ImageScale scale) {
  switch (scale) {
    case ImageScale::small: return 0.8;
    case ImageScale::medium: return 1;
    case ImageScale::large: return 1.3;
  }
  return 1;
}

// A picture drawn smaller than its pixels is filtered by Cairo with a convolution over every
// source pixel, the most costly drawing a frame does; the same picture comes back frame after
// frame at the same place and size. The reduced picture is kept, aligned to the device's pixels
// (the same filter, offsets and clip as drawing it directly), and drawn again pixel for pixel.
struct ReducedPicture {
  SurfacePtr source;
  double matrix[6];  // image pixels to device pixels, less the whole pixels of the offset
  int width, height;
  SurfacePtr reduced;
};

std::vector<ReducedPicture>& reducedPictures() {
  static std::vector<ReducedPicture> kept;
  return kept;
}

// With the current transform taking `source`'s pixels to the device, paints it reduced; false
// when it is not drawn smaller on a plain scale, or that fails.
bool paintReduced(cairo_t* cr, const SurfacePtr& source, int pw, int ph) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0) || (m.xx > 0.75 && m.yy > 0.75)) return false;
  double x0 = m.x0, y0 = m.y0, x1 = m.x0 + m.xx * pw, y1 = m.y0 + m.yy * ph;
  double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  cairo_user_to_device(cr, &cx0, &cy0);
  cairo_user_to_device(cr, &cx1, &cy1);
  x0 = std::max(x0, cx0), y0 = std::max(y0, cy0), x1 = std::min(x1, cx1), y1 = std::min(y1, cy1);
  if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0 + y0 + x1 + y1)) return false;
  const double ox = std::floor(x0), oy = std::floor(y0);
  const int w = static_cast<int>(std::ceil(x1) - ox), h = static_cast<int>(std::ceil(y1) - oy);
  if (w > Image::kMaxImagePixels || h > Image::kMaxImagePixels) return false;
  const double key[6] = {m.xx, m.yx, m.xy, m.yy, m.x0 - ox, m.y0 - oy};
  auto& kept = reducedPictures();
  auto it = std::find_if(kept.begin(), kept.end(), [&](const ReducedPicture& r) {
    return r.source == source && r.width == w && r.height == h && std::equal(key, key + 6, r.matrix);
  });
  if (it == kept.end()) {
    cairo_surface_t* reduced = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* rc = cairo_create(reduced);
    cairo_matrix_t local = m;
    local.x0 -= ox;
    local.y0 -= oy;
    cairo_set_matrix(rc, &local);
    cairo_set_source_surface(rc, source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(rc), CAIRO_FILTER_GOOD);
    cairo_paint(rc);
    cairo_destroy(rc);
    if (cairo_surface_status(reduced) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(reduced);
      return false;
    }
    // A few pictures at a time: widgets show one or two.
    if (kept.size() >= 4) kept.erase(kept.begin());
    ReducedPicture r{source, {}, w, h, SurfacePtr(reduced, cairo_surface_destroy)};
    std::copy(key, key + 6, r.matrix);
    kept.push_back(std::move(r));
    it = kept.end() - 1;
  }
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, it->reduced.get(), ox, oy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, ox, oy, w, h);
  cairo_fill(cr);
  return true;
}

class ImageNode final : public Node {
 public:
  ImageNode(const BuildContext& ctx, std::shared_ptr<const Image::Source> source, bool resizable,
            ImageRenderingMode mode, bool decorative)
      : Node(ctx), source_(std::move(source)), resizable_(resizable), mode_(mode) {
    const AssetCatalogue& catalogue = AssetCatalogue::shared();
    if (source_->kind == Image::Source::Kind::asset) {
      // The host's own folder first, then the catalogue's symbols, then its images.
      Loaded l = loadAsset(env->assetFolder, source_->name, env->displayScale);
      folder_ = env->assetFolder;
      if (!l.surface && safeAssetName(source_->name)) {
        symbol_ = catalogue.symbol(source_->name);
        folder_ = catalogue.imageFolder();
        if (!symbol_) l = loadAsset(folder_, source_->name, env->displayScale);
      }
      surface_ = l.surface;
      pixelScale_ = l.scale;
      placeholder_ = !surface_ && !symbol_;
      if (placeholder_) warnMissingAsset("image", source_->name);
    } else if (source_->kind == Image::Source::Kind::data) {
      surface_ = source_->surface;
      pixelScale_ = source_->scale > 0 && std::isfinite(source_->scale) ? source_->scale : 1;
    } else {
      symbol_ = catalogue.symbol(source_->name);
      placeholder_ = !symbol_;
      if (placeholder_) warnMissingAsset("symbol", source_->name);
    }
    accessibility.traits = static_cast<AccessibilityTraits>(AccessibilityTrait::image);
    accessibility.elementByDefault = !decorative && (surface_ || symbol_) && !source_->name.empty();
    if (decorative) accessibility.hidden = true;
  }
  const char* kind() const override { return "Image"; }
  void brokenFlags(std::vector<std::string>& out) const override {
    if (!surface_ && !symbol_) out.emplace_back("missing-image");
  }
  // A symbol sits on the baseline with its lowest eighth below it, as glyphs with descenders do.
  double firstBaseline(Size size) override { return symbol_ ? size.height * 0.875 : size.height; }
  std::string accessibilityText() const override { return source_->name; }
  void describe(std::string& out) const override {
    if (!source_->name.empty()) out += " name=\"" + source_->name + "\"";
    if (source_->kind == Image::Source::Kind::symbol) out += " symbol";
    if (!surface_ && !symbol_) out += " missing";
    if (env->imageScale != ImageScale::medium) out += env->imageScale == ImageScale::small ? " scale=small" : " scale=large";
    if (mode_ == ImageRenderingMode::templated) out += " template";
  }

 protected:
  Size intrinsic() const {
    if (surface_) {
      return {cairo_image_surface_get_width(surface_.get()) / pixelScale_,
              cairo_image_surface_get_height(surface_.get()) / pixelScale_};
    }
    if (symbol_ || placeholder_) {
      double s = std::isfinite(env->font.size) && env->font.size > 0 ? env->font.size : 17;
      s *= 1.1 * imageScaleFactor(env->imageScale);
      return {s, s};
    }
    return {};
  }
  Size computeSize(const ProposedSize& p) override {
    if (!surface_ && !symbol_ && !placeholder_) return {};
    Size i = intrinsic();
    return resizable_ ? p.replacingUnspecified(i) : i;
  }
  Ink ownInk() override {
    if (frame.width() <= 0 || frame.height() <= 0 || (!symbol_ && !placeholder_ && !surface_)) return {};
    if (symbol_ || placeholder_) return Ink::within(frame.insetBy(-1, -1));  // through a clip a point wider
    if (mode_ != ImageRenderingMode::templated) return Ink::within(frame);   // through a clip to the frame
    // A template is painted unclipped: its filter reaches about a source pixel past the frame,
    // which is at most the frame's own size.
    const double reach = std::max(frame.width(), frame.height()) + 1;
    return Ink::within(frame.insetBy(-reach, -reach));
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
      drawSymbol(cr, *symbol_, frame, symbolStrokeFactor(env->font.weight));
      cairo_pattern_t* mask = cairo_pop_group(cr);
      setPaint(cr, env->resolvedForeground(), frame, env->colorScheme);
      cairo_mask(cr, mask);
      cairo_pattern_destroy(mask);
      cairo_restore(cr);
      return;
    }
    if (placeholder_) {
      drawPlaceholder(cr);
      return;
    }
    if (!surface_) return;
    // The variant drawn is the one for the scale drawn at (@2x at 2, @3x at 3), whatever the
    // environment's display scale chose for layout.
    SurfacePtr drawn = surface_;
    if (source_->kind == Image::Source::Kind::asset) {
      double sx = 1, sy = 0;
      cairo_user_to_device_distance(cr, &sx, &sy);
      double deviceScale = std::hypot(sx, sy);
      if (std::abs(deviceScale - pixelScale_) > 0.01) {
        if (Loaded l = loadAsset(folder_, source_->name, deviceScale); l.surface) drawn = l.surface;
      }
    }
    int pw = cairo_image_surface_get_width(drawn.get()), ph = cairo_image_surface_get_height(drawn.get());
    cairo_save(cr);
    cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_clip(cr);
    cairo_translate(cr, frame.minX(), frame.minY());
    cairo_scale(cr, frame.width() / pw, frame.height() / ph);
    if (mode_ == ImageRenderingMode::templated) {
      cairo_pattern_t* mask = cairo_pattern_create_for_surface(drawn.get());
      cairo_pattern_set_filter(mask, CAIRO_FILTER_GOOD);
      cairo_restore(cr);
      cairo_save(cr);
      setPaint(cr, env->resolvedForeground(), frame, env->colorScheme);
      cairo_translate(cr, frame.minX(), frame.minY());
      cairo_scale(cr, frame.width() / pw, frame.height() / ph);
      cairo_mask(cr, mask);
      cairo_pattern_destroy(mask);
    } else if (!paintReduced(cr, drawn, pw, ph)) {
      cairo_set_source_surface(cr, drawn.get(), 0, 0);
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
  std::string folder_;  // where the asset was found
  const SymbolDrawing* symbol_ = nullptr;
  bool placeholder_ = false;  // a name found nowhere: drawn as a crossed box

  void drawPlaceholder(cairo_t* cr) const {
    Rect r = frame.insetBy(0.5, 0.5);
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 0.18, 0.58, 1);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_move_to(cr, r.minX(), r.minY());
    cairo_line_to(cr, r.maxX(), r.maxY());
    cairo_move_to(cr, r.maxX(), r.minY());
    cairo_line_to(cr, r.minX(), r.maxY());
    cairo_stroke(cr);
    cairo_restore(cr);
  }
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

void Image::releaseCachedImages() {
  assetCache().clear();
  reducedPictures().clear();
}

const std::vector<std::string>& Image::systemSymbolNames() {
  static const std::vector<std::string> names = [] {
    return AssetCatalogue::shared().symbolNames();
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

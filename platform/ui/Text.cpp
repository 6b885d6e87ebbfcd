// Text through Pango, with a fontconfig configuration that holds only the fonts we ship.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
// After fontconfig and FreeType, whose types it uses.
#include <fontconfig/fcfreetype.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/format/Format.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Internal.h"

namespace platform::ui {
namespace {

// Turns styled runs of text into nodes that can be measured, placed and drawn, with fonts taken
// from a private fontconfig set-up built on first use. A Text holds runs; when its view is built
// they are resolved against the environment into a spec whose key names the text and its styling.
// Measuring tries the spec at full size, then with fewer lines, tighter letters or a smaller font,
// and remembers the answer by key and proposal. Placement stores the result for the final frame,
// and drawing, ink bounds and the dump read it from there. The caches are plain statics without
// locks, so this work has to stay on one thread.
const char* const kFontFiles[] = {
    "Inter-Thin.otf",       "Inter-ExtraLight.otf", "Inter-Light.otf",       "Inter-Regular.otf",
    "Inter-Medium.otf",     "Inter-SemiBold.otf",   "Inter-Bold.otf",        "Inter-ExtraBold.otf",
    "Inter-Black.otf",      "Inter-Italic.otf",     "Inter-SemiBoldItalic.otf", "Inter-BoldItalic.otf",
    "InterDisplay-Thin.otf", "InterDisplay-ExtraLight.otf", "InterDisplay-Light.otf", "InterDisplay-Regular.otf",
    "InterDisplay-Medium.otf", "InterDisplay-SemiBold.otf", "InterDisplay-Bold.otf", "InterDisplay-ExtraBold.otf",
    "InterDisplay-Black.otf", "InterDisplay-Italic.otf", "InterDisplay-BoldItalic.otf",
    "Quicksand-Light.ttf",  "Quicksand-Regular.ttf", "Quicksand-Medium.ttf", "Quicksand-Bold.ttf",
    "DejaVuSerif.ttf",      "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf",
    "DejaVuSansMono.ttf",   "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
    "DejaVuSans.ttf",       "DejaVuSans-Bold.ttf",  "NotoColorEmoji.ttf",
    "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc",
};

const char* const kFontDirs[] = {
    "/usr/share/fonts/opentype/inter",
    "/usr/share/fonts/truetype/quicksand",
    "/usr/share/fonts/opentype/noto",
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/noto",
};

// The process-wide font state: where each shipped file was found, plus the one Pango map and
// context that all layouts are created from. Changing the context would affect every layout made
// later, while cached measurements would keep their old values.
struct FontSystem {
  std::vector<FontFileStatus> files;
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
};

// The face of the CJK collections the fallback list names. The collections hold ten faces each
// (regional cuts, monospaced ones) of which only this one is drawn with.
constexpr const char* kCollectionFace = "Noto Sans CJK JP";

// Hands fontconfig only the face named `family` of the collection at `path`: fontconfig otherwise
// reads every face's character map at start-up, most of the layer's start-up memory. False when
// `path` is no collection, or has no such face (the caller then adds the file whole).
bool addCollectionFace(FcConfig* config, const std::string& path, const char* family) {
  // The check is on the name alone and is case-sensitive, so single-face files leave here without
  // FreeType being started.
  if (!path.ends_with(".ttc")) return false;
  // The set belongs to the configuration and is not freed here. Fontconfig creates it when the
  // first application font is added, so it can be null if no earlier file was found; the
  // collections stand last in the file list, after the files that normally bring it into being.
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  FT_Library library = nullptr;
  if (!set || FT_Init_FreeType(&library) != 0) return false;
  bool added = false;
  // The real number of faces is known only once a face is open, so the loop starts with room for
  // one and takes the count from each face it opens.
  FT_Long count = 1;
  for (FT_Long index = 0; index < count && !added; ++index) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) break;
    count = face->num_faces;
    if (face->family_name && std::strcmp(face->family_name, family) == 0) {
      FcPattern* pattern =
          FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(path.c_str()), static_cast<unsigned>(index), nullptr);
      // A successful add hands the pattern over to the set, so it is destroyed here only when the
      // add failed. Destroying it after success would leave the set with a dangling entry.
      if (pattern && FcFontSetAdd(set, pattern)) {
        added = true;
      } else if (pattern) {
        FcPatternDestroy(pattern);
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return added;
}

// Builds the font state in a fixed order: scaling rules, font files, current configuration, then
// the Pango map and context. The map has to come after the configuration is made current, and the
// context after the map is bound to it.
FontSystem* createFontSystem() {
  auto* fs = new FontSystem();  // lives for the process, like the platform's font registry
  std::vector<std::string> dirs;
  // The extra directory goes in first, and the search below stops at the first hit, so a file
  // there takes the place of the same-named system one. An unset or empty variable adds nothing.
  if (const char* extra = std::getenv("NT_UI_FONT_DIR"); extra && *extra) dirs.emplace_back(extra);
  for (const char* d : kFontDirs) dirs.emplace_back(d);
  // A newly created configuration is empty: it knows just the rules and files added below, not
  // those installed on the machine.
  FcConfig* config = FcConfigCreate();
  // Bitmap fonts (the colour emoji) come in one pixel size; scale them to the size asked for.
  static const char kScaleBitmaps[] = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
</fontconfig>)";
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kScaleBitmaps), FcTrue);
  for (const char* file : kFontFiles) {
    // A file found in no directory keeps an empty path and is still recorded, so the status list
    // has one entry for each shipped name, in the same order.
    FontFileStatus st{file, {}};
    for (const std::string& d : dirs) {
      std::error_code ec;
      std::filesystem::path p = std::filesystem::path(d) / file;
      // The error-code form is used so that a missing or unreadable directory counts as "not here"
      // and the search goes on, instead of throwing.
      if (std::filesystem::is_regular_file(p, ec)) {
        st.path = p.string();
        break;
      }
    }
    // The whole file is added when the single-face route declines it, which covers ordinary fonts
    // as well as a collection without the wanted face.
    if (!st.path.empty() && !addCollectionFace(config, st.path, kCollectionFace)) {
      FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(st.path.c_str()));
    }
    fs->files.push_back(st);
  }
  // Made the process's configuration before any font map exists: Pango's map otherwise loads the
  // machine's whole configuration (every installed font) on a thread of its own, which costs
  // megabytes and is never consulted, and Cairo would resolve fonts against it.
  FcConfigSetCurrent(config);
  // The FreeType kind is asked for explicitly because the cast below treats the map as a
  // fontconfig-based one.
  fs->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(reinterpret_cast<PangoFcFontMap*>(fs->map), config);
  // Drops just this function's reference. The current-configuration slot and the font map hold
  // their own, so the configuration lives on.
  FcConfigDestroy(config);
  fs->context = pango_font_map_create_context(fs->map);
  cairo_font_options_t* options = cairo_font_options_create();
  // With hinting and metric rounding off, glyph advances stay fractional and widths follow the
  // font size smoothly. The shrinking search in `measure` relies on small changes of scale giving
  // small changes of width.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(fs->context, options);
  cairo_font_options_destroy(options);
  // At 72 dots per inch one point equals one drawing unit, so font sizes and view coordinates
  // share a scale.
  pango_cairo_context_set_resolution(fs->context, 72);
  pango_context_set_round_glyph_positions(fs->context, FALSE);
  return fs;
}

// The static is initialised by the first caller, so the cost of finding and loading fonts is paid
// at the first text measured or the first query of the font files.
FontSystem& fontSystem() {
  static FontSystem* fs = createFontSystem();
  return *fs;
}

// The names cross at the heavy end: `heavy` becomes Pango's ultrabold (800), while Pango's own
// "heavy" (900) stands for `black`.
PangoWeight pangoWeight(FontWeight w) {
  switch (w) {
    case FontWeight::ultraLight: return PANGO_WEIGHT_ULTRALIGHT;
    case FontWeight::thin: return PANGO_WEIGHT_THIN;
    case FontWeight::light: return PANGO_WEIGHT_LIGHT;
    case FontWeight::regular: return PANGO_WEIGHT_NORMAL;
    case FontWeight::medium: return PANGO_WEIGHT_MEDIUM;
    case FontWeight::semibold: return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::bold: return PANGO_WEIGHT_BOLD;
    case FontWeight::heavy: return PANGO_WEIGHT_ULTRABOLD;
    case FontWeight::black: return PANGO_WEIGHT_HEAVY;
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer; it is
  // then set in normal weight.
  return PANGO_WEIGHT_NORMAL;
}

// Returns a description the caller must free. The family list is chosen from the unscaled size, so
// a 24 point text shrunk to 0.5 keeps the display cut although it is drawn at 12 points.
PangoFontDescription* describeFont(const Font& font, double scale) {
  PangoFontDescription* d = pango_font_description_new();
  std::string families = fontFamilies(font);
  pango_font_description_set_family(d, families.c_str());
  pango_font_description_set_weight(d, pangoWeight(font.weight));
  pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // A size that is NaN, infinite, zero or negative falls back to 17, the default of `Font`. The
  // clamp comes after scaling, so an extreme scale cannot push the size outside 0.5 to 2000
  // either.
  double size = std::isfinite(font.size) && font.size > 0 ? font.size : 17.0;
  size = std::clamp(size * scale, 0.5, 2000.0);
  // Pango counts in 1/1024 of a unit: a size of 20 at scale 0.5 is passed as 10240.
  pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
  return d;
}

// What a text needs to be laid out, resolved from its runs and the environment.
struct TextSpec {
  // The run texts joined in order. `makeLayout` finds each run by adding up byte lengths, so this
  // string and `runs` must agree byte for byte or styles land on the wrong letters.
  std::string text;
  std::vector<TextRun> runs;  // dynamic runs already resolved
  Font baseFont;
  Font displayFont;                 // the first run's font, for the dump
  std::optional<Color> displayColor;  // the first run's own colour
  std::optional<int> lineLimit;
  double minimumScale = 1;
  TextAlignment alignment = TextAlignment::leading;
  TruncationMode truncation = TruncationMode::tail;
  bool rtl = false;
  double lineSpacing = 0;
  std::optional<double> lineHeight;
  bool tightening = false;
  // Both caches trust this key completely. A new field that changes the layout has to be added to
  // it in `Text::rebuild`, or texts that differ in that field would share one result.
  std::string key;  // identifies the text and its styling for the measurement cache
};

// The outcome of fitting a text into a proposal: the size, and the settings that produced it.
// Drawing passes `lines`, `scale` and `tracking` back to `makeLayout`, so it lays the text out as
// it was measured.
struct Measured {
  Size size;
  double scale = 1;
  std::optional<int> lines;  // the line limit used
  bool truncated = false;
  bool wordBroken = false;  // a line starts inside a word
  double tracking = 0;      // letter spacing taken off to fit (points)
  int lineCount = 0;
};

// Builds a fresh layout and gives the caller its one reference, to be released with
// `g_object_unref`. Measuring and drawing both come through here, which keeps their line breaks
// the same. `scale` multiplies font sizes, kerning, tracking, baseline offsets and line spacing
// alike.
PangoLayout* makeLayout(const TextSpec& spec, std::optional<double> width, std::optional<int> lines, double scale,
                        double tracking = 0) {
  PangoLayout* layout = pango_layout_new(fontSystem().context);
  // Text from payloads may not be valid UTF-8: bad bytes are shown as replacement characters.
  bool valid = g_utf8_validate(spec.text.data(), static_cast<gssize>(spec.text.size()), nullptr) != 0;
  if (valid) {
    pango_layout_set_text(layout, spec.text.c_str(), static_cast<int>(spec.text.size()));
  } else {
    // The repaired copy has other byte offsets than the runs, since a replacement character takes
    // three bytes. The loop below therefore gets no runs for such text, and it is shown in the
    // base font without run styling.
    gchar* fixed = g_utf8_make_valid(spec.text.data(), static_cast<gssize>(spec.text.size()));
    pango_layout_set_text(layout, fixed, -1);
    g_free(fixed);
  }
  PangoFontDescription* base = describeFont(spec.baseFont, scale);
  pango_layout_set_font_description(layout, base);
  pango_font_description_free(base);
  PangoAttrList* attrs = pango_attr_list_new();
  unsigned start = 0;
  for (const TextRun& run : valid ? spec.runs : std::vector<TextRun>{}) {
    auto end = static_cast<unsigned>(start + run.text.size());
    // Limits an attribute to the bytes of the current run, end excluded. The list takes ownership
    // on insertion, so the attributes are not freed one by one.
    auto add = [&](PangoAttribute* a) {
      a->start_index = start;
      a->end_index = end;
      pango_attr_list_insert(attrs, a);
    };
    // Weight and italic are laid over the run's font, or over the base font when it has none.
    // Italic can be switched on here but not off: an italic font stays italic even if the run's
    // flag is false.
    Font f = run.font.value_or(spec.baseFont);
    if (run.weight) f.weight = *run.weight;
    if (run.italic) f.italic = true;
    if (run.font || run.weight || run.italic) {
      PangoFontDescription* d = describeFont(f, scale);
      add(pango_attr_font_desc_new(d));
      pango_font_description_free(d);
    }
    // Maps 0 to 1 onto Pango's 16-bit range, so 0.5 becomes 32768. Without the clamp a component
    // above 1 would wrap around in the narrowing cast and come out dark.
    auto c16 = [](double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
    if (run.color) {
      add(pango_attr_foreground_new(c16(run.color->r()), c16(run.color->g()), c16(run.color->b())));
      add(pango_attr_foreground_alpha_new(c16(run.color->a())));
    }
    // Kerning is in points and grows with the scale: 0.5 at scale 1 is 512 Pango units. A value
    // that is not finite is skipped, as it has no integer to round to.
    if (run.kerning && std::isfinite(*run.kerning)) {
      add(pango_attr_letter_spacing_new(static_cast<int>(std::lround(*run.kerning * scale * PANGO_SCALE))));
    }
    if (run.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (run.underline && run.underlineColor) {
      add(pango_attr_underline_color_new(c16(run.underlineColor->r()), c16(run.underlineColor->g()),
                                         c16(run.underlineColor->b())));
    }
    if (run.strikethrough) add(pango_attr_strikethrough_new(TRUE));
    if (run.strikethrough && run.strikethroughColor) {
      add(pango_attr_strikethrough_color_new(c16(run.strikethroughColor->r()), c16(run.strikethroughColor->g()),
                                             c16(run.strikethroughColor->b())));
    }
    // Asks for the font's tabular figures, digits of equal width, so a running clock does not
    // shift as its digits change.
    if (run.monospacedDigits) add(pango_attr_font_features_new("tnum"));
    if (run.baselineOffset != 0 && std::isfinite(run.baselineOffset)) {
      add(pango_attr_rise_new(static_cast<int>(std::lround(run.baselineOffset * scale * PANGO_SCALE))));
    }
    // Moves on even when the run added no attribute; the next run's offsets depend on it.
    start = end;
  }
  // A word broken across lines gets no hyphen: the platform breaks "Alarm" as "Ala" / "rm".
  pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
  // Tracking is the amount taken off, hence the minus sign. The attribute keeps its default range,
  // which is the whole text: 0.34 points at scale 1 gives -348 units between letters.
  if (tracking != 0) {
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(std::lround(-tracking * scale * PANGO_SCALE))));
  }
  if (spec.lineSpacing != 0) pango_layout_set_spacing(layout, static_cast<int>(spec.lineSpacing * scale * PANGO_SCALE));
  // This is a factor on the line height, not a distance. When it is not zero, Pango spaces the
  // baselines by it and leaves the spacing set above out of account.
  if (spec.lineHeight) pango_layout_set_line_spacing(layout, static_cast<float>(*spec.lineHeight));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  // Breaks between words where possible and inside a word when the word alone is wider than the
  // line. `breaksInsideWord` looks for the second case.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (width && std::isfinite(*width)) {
    // Rounded up by a unit: a width that went through layout arithmetic must still hold the
    // text it was measured from.
    double units = std::ceil(std::max(0.0, *width) * PANGO_SCALE) + 1;
    // A width of 100 becomes 102401 units. The cap keeps huge finite widths within an int; with no
    // width, or an infinite one, the layout does not wrap.
    pango_layout_set_width(layout, static_cast<int>(std::min(units, 1e9)));
  }
  if (lines) {
    // A negative height means a number of lines per paragraph to Pango, so text with explicit line
    // breaks can show more lines in all. A limit of zero or less is treated as one line. Pango
    // applies this only when a width is set and ellipsizing is on, which is why the mode is set
    // along with it.
    pango_layout_set_height(layout, -std::max(1, *lines));
    PangoEllipsizeMode mode = spec.truncation == TruncationMode::head     ? PANGO_ELLIPSIZE_START
                              : spec.truncation == TruncationMode::middle ? PANGO_ELLIPSIZE_MIDDLE
                                                                          : PANGO_ELLIPSIZE_END;
    pango_layout_set_ellipsize(layout, mode);
  }
  PangoAlignment a = PANGO_ALIGN_LEFT;
  bool leading = spec.alignment == TextAlignment::leading, trailing = spec.alignment == TextAlignment::trailing;
  if (spec.alignment == TextAlignment::center) a = PANGO_ALIGN_CENTER;
  // Leading becomes right in a right-to-left layout, and trailing becomes right in a left-to-right
  // one; the remaining trailing case keeps the left default.
  if ((leading && spec.rtl) || (trailing && !spec.rtl)) a = PANGO_ALIGN_RIGHT;
  pango_layout_set_alignment(layout, a);
  return layout;
}

// Uses the logical rectangle, which counts ascent, descent and advances instead of inked pixels.
// Lines therefore have the same height whether or not their letters reach up or down.
Size layoutSize(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

// True when a line after the first starts where no line break is allowed: a word was split.
bool breaksInsideWord(PangoLayout* layout) {
  int count = pango_layout_get_line_count(layout);
  if (count < 2) return false;
  // Taken from the layout and not from the spec, because the line offsets refer to the text Pango
  // holds, which may be the repaired copy.
  const char* text = pango_layout_get_text(layout);
  int attrCount = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &attrCount);
  for (int i = 1; i < count; ++i) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
    if (!line) continue;
    // Lines start at byte offsets while the break attributes are indexed by character. The two
    // differ as soon as the text holds a non-ASCII letter.
    glong offset = g_utf8_pointer_to_offset(text, text + line->start_index);
    if (offset > 0 && offset < attrCount && !attrs[offset].is_line_break) return true;
  }
  return false;
}

// One trial: lays the text out, reads what `measure` decides on and discards the layout. The
// proposed height is not applied here; it takes effect through the line count the caller passes.
Measured measureOnce(const TextSpec& spec, const ProposedSize& p, std::optional<int> lines, double scale,
                     double tracking = 0) {
  PangoLayout* layout = makeLayout(spec, p.width, lines, scale, tracking);
  Measured m;
  m.size = layoutSize(layout);
  m.scale = scale;
  m.lines = lines;
  m.tracking = tracking;
  m.lineCount = pango_layout_get_line_count(layout);
  m.truncated = pango_layout_is_ellipsized(layout) != 0;
  m.wordBroken = breaksInsideWord(layout);
  g_object_unref(layout);
  return m;
}

// Lines that fit in the proposed height (at least one), or the line limit.
std::optional<int> linesFor(const TextSpec& spec, const ProposedSize& p, const Measured& full) {
  std::optional<int> lines = spec.lineLimit;
  if (p.height && std::isfinite(*p.height) && full.size.height > *p.height + 0.01 && full.lineCount > 0) {
    double lineHeight = full.size.height / full.lineCount;
    int fit = std::max(1, static_cast<int>(std::floor((*p.height + 0.01) / lineHeight)));
    lines = lines ? std::min(*lines, fit) : fit;
  }
  return lines;
}

// Appends a presence byte and the raw bytes of the number. An absent value thus differs from 0, no
// digits are lost to formatting, and the fixed length keeps neighbouring fields from running
// together.
void appendDouble(std::string& key, const std::optional<double>& v) {
  char bytes[sizeof(double) + 1] = {};
  if (v) {
    bytes[0] = 1;
    std::memcpy(bytes + 1, &*v, sizeof(double));
  }
  key.append(bytes, sizeof bytes);
}

// Finds the best way to set a text in a proposal, giving things up in order: lines that do not fit
// the height, then letter spacing, then font size. Each step runs only if the one before left the
// text wanting and the environment allows it.
Measured measure(const TextSpec& spec, const ProposedSize& p) {
  static std::unordered_map<std::string, Measured> cache;
  std::string key = spec.key;
  appendDouble(key, p.width);
  appendDouble(key, p.height);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  Measured m = measureOnce(spec, p, spec.lineLimit, 1);
  std::optional<int> lines = linesFor(spec, p, m);
  // The first trial ran with the plain line limit, so a second is needed only if the height
  // lowered it.
  if (lines != spec.lineLimit) m = measureOnce(spec, p, lines, 1);
  bool tooTall = p.height && std::isfinite(*p.height) && m.size.height > *p.height + 0.01;
  if ((m.truncated || m.wordBroken) && spec.tightening) {
    // Letters move closer (up to 5 % of the size) before the text gives up characters.
    double size = std::isfinite(spec.baseFont.size) && spec.baseFont.size > 0 ? spec.baseFont.size : 17;
    // Tries the loosest setting first: at 17 points the steps take off 0.34, 0.595 and 0.85
    // points. If none of them helps, the untightened result stays, so letters are not squeezed for
    // nothing.
    for (double t : {0.02, 0.035, 0.05}) {
      Measured tight = measureOnce(spec, p, lines, 1, size * t);
      if (!tight.truncated && !tight.wordBroken) {
        m = tight;
        break;
      }
    }
  }
  if ((m.truncated || tooTall) && spec.minimumScale < 1) {
    // Shrinks the font (down to the minimum factor) until the text fits untruncated.
    double lo = spec.minimumScale, hi = 1;
    Measured best = measureOnce(spec, p, lines, lo);
    if (!best.truncated) {
      for (int i = 0; i < 7; ++i) {
        double mid = (lo + hi) / 2;
        Measured t = measureOnce(spec, p, lines, mid);
        if (t.truncated) {
          hi = mid;
        } else {
          lo = mid;
          // `best` belongs to the current `lo`, so the result after the last step is a setting
          // that was really measured without truncation, not an untested midpoint.
          best = t;
        }
      }
    }
    m = best;
  }
  // The layout was given slightly more than the proposed width, and a single wide glyph can stick
  // out further. The reported width is held to the proposal so that a parent is not asked for more
  // than it offered.
  if (p.width && std::isfinite(*p.width)) m.size.width = std::min(m.size.width, std::max(0.0, *p.width));
  // The cache is emptied whole when it grows past its bound; nothing tracks which entries are old.
  // Results are returned by value, so no caller is left holding a removed entry.
  if (cache.size() > 8192) cache.clear();
  cache.emplace(std::move(key), m);
  return m;
}

// Holds the cache's own reference to a layout, which is released when `drawingLayout` empties the
// cache.
struct LayoutEntry {
  PangoLayout* layout;
};

std::unordered_map<std::string, LayoutEntry>& drawingLayouts() {
  // Allocated once and not deleted, so no static destructor touches Pango objects while the
  // process exits.
  static auto* cache = new std::unordered_map<std::string, LayoutEntry>();
  return *cache;
}

// Layouts kept for drawing: the same texts are drawn frame after frame.
PangoLayout* drawingLayout(const TextSpec& spec, double width, std::optional<int> lines, double scale,
                           double tracking) {
  auto& cache = drawingLayouts();
  std::string key = spec.key;
  appendDouble(key, width);
  appendDouble(key, lines ? std::optional<double>(*lines) : std::nullopt);
  appendDouble(key, scale);
  appendDouble(key, tracking);
  if (auto it = cache.find(key); it != cache.end()) return it->second.layout;
  // This happens only after a failed lookup and before the new layout is made, so the layout being
  // returned is not among those released.
  if (cache.size() > 512) {
    for (auto& [k, e] : cache) g_object_unref(e.layout);
    cache.clear();
  }
  PangoLayout* layout = makeLayout(spec, width, lines, scale, tracking);
  cache.emplace(std::move(key), LayoutEntry{layout});
  return layout;
}

// Answers size queries through `measure`, keeps the result for its final frame at placement, and
// then draws from that. Ink bounds, drawing and the dump read `placed_`, so they depend on
// placement having run with the current frame.
class TextNode final : public Node {
 public:
  TextNode(const BuildContext& ctx, TextSpec spec) : Node(ctx), spec_(std::move(spec)) {
    accessibility.elementByDefault = true;
    accessibility.traits = static_cast<AccessibilityTraits>(AccessibilityTrait::staticText);
  }
  const char* kind() const override { return "Text"; }
  std::string accessibilityText() const override { return spec_.text; }
  void describe(std::string& out) const override {
    out += " text=\"" + spec_.text + "\" font=\"" + spec_.displayFont.description() + "\"";
    // The first run's own colour stands for the whole text in the dump; without one, the
    // environment's foreground is shown, which may be a gradient.
    Paint p = spec_.displayColor ? Paint(*spec_.displayColor) : env->resolvedForeground();
    if (const Color* c = std::get_if<Color>(&p)) {
      out += " color=" + c->hexString(env->colorScheme);
    } else {
      out += " color=gradient";
    }
    if (placed_.scale < 1) out += " scale=" + formatNumber(placed_.scale);
    if (placed_.lineCount > 1) out += " lines=" + std::to_string(placed_.lineCount);
    if (placed_.truncated) out += " truncated";
    if (placed_.tracking > 0) out += " tightened";
    if (spec_.lineSpacing != 0) out += " lineSpacing=" + formatNumber(spec_.lineSpacing);
    if (spec_.lineHeight) out += " lineHeight=" + formatNumber(*spec_.lineHeight);
  }
  // Measures for the size it is handed instead of using `placed_`, so it can answer for a size
  // other than the placed one. It centres the text as drawing does: a 20 point layout in a height
  // of 30 starts 5 down, and a baseline at 16 is reported as 21.
  double firstBaseline(Size size) override {
    Measured m = measure(spec_, ProposedSize::of(size));
    PangoLayout* layout = drawingLayout(spec_, size.width, m.lines, m.scale, m.tracking);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double dy = std::max(0.0, (size.height - static_cast<double>(logical.height) / PANGO_SCALE) / 2);
    return dy + static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  }
  void brokenFlags(std::vector<std::string>& out) const override {
    // Truncation is asked for by a line limit; anything else that loses text is a fault.
    if (placed_.truncated && !spec_.lineLimit) out.emplace_back("truncated");
    if (placed_.wordBroken) out.emplace_back("word-broken");
    // Half a point of overhang is tolerated, so rounding in the layout arithmetic is not reported
    // as clipping.
    if (placed_.size.height > frame.height() + 0.5 || placed_.size.width > frame.width() + 0.5) {
      out.emplace_back("clipped");
    }
  }

 protected:
  Size computeSize(const ProposedSize& p) override { return measure(spec_, p).size; }
  void placeChildren(const Rect& f) override {
    // The proposal that produced this size: the frame itself.
    placed_ = measure(spec_, ProposedSize::of(f.size));
  }
  // Gives the area the text may paint, joining the inked and the logical box because either can
  // reach beyond the other. The origin has to be computed as in `drawContent`; a change to one
  // must be made in both.
  Ink ownInk() override {
    if (spec_.text.empty()) return {};
    PangoLayout* layout = drawingLayout(spec_, frame.width(), placed_.lines, placed_.scale, placed_.tracking);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Where `drawContent` puts the layout's origin.
    const double x = frame.minX() - static_cast<double>(logical.x) / PANGO_SCALE;
    const double y = frame.minY() + std::max(0.0, (frame.height() - static_cast<double>(logical.height) / PANGO_SCALE) / 2);
    auto placed = [&](const PangoRectangle& r) {
      return Ink::within(Rect(x + static_cast<double>(r.x) / PANGO_SCALE, y + static_cast<double>(r.y) / PANGO_SCALE,
                              static_cast<double>(r.width) / PANGO_SCALE, static_cast<double>(r.height) / PANGO_SCALE));
    };
    Ink drawn = placed(ink);
    drawn.add(placed(logical));
    // A margin makes sense only for an actual box, so other extents are returned as they are.
    if (drawn.extent != Ink::Extent::box) return drawn;
    // Glyph outlines are unhinted, so the ink box holds them; the margin is for safety's sake.
    const double line = static_cast<double>(logical.height) / PANGO_SCALE / std::max(1, pango_layout_get_line_count(layout));
    const double margin = std::max(2.0, line / 4);
    drawn.box = drawn.box.insetBy(-margin, -margin);
    return drawn;
  }
  // Draws the cached layout, centred vertically if the frame is taller; a taller layout starts at
  // the top edge and overflows below.
  void drawContent(DrawContext& dc) override {
    if (spec_.text.empty()) return;
    cairo_t* cr = dc.cr;
    PangoLayout* layout = drawingLayout(spec_, frame.width(), placed_.lines, placed_.scale, placed_.tracking);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_save(cr);
    // Sets the paint for runs without a colour of their own; a run's colour attribute replaces it
    // for that run. Because the foreground is applied here and not in the layout, a change of
    // foreground does not call for a new layout.
    setPaint(cr, env->resolvedForeground(), frame, env->colorScheme);
    double dy = std::max(0.0, (frame.height() - static_cast<double>(logical.height) / PANGO_SCALE) / 2);
    // Alignment inside a wide layout shifts the text by `logical.x`. Subtracting it puts the left
    // edge of the text block on the frame's edge, while the lines keep their alignment to one
    // another.
    cairo_move_to(cr, frame.minX() - static_cast<double>(logical.x) / PANGO_SCALE, frame.minY() + dy);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  }

 private:
  TextSpec spec_;
  Measured placed_;
};

std::string two(long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string clockString(double seconds, bool showsHours = true) {
  if (!std::isfinite(seconds)) seconds = 0;
  auto total = static_cast<long>(std::floor(std::abs(seconds)));
  long h = total / 3600, m = (total / 60) % 60, s = total % 60;
  std::string sign = seconds < 0 && total > 0 ? "-" : "";
  if (!showsHours) return sign + std::to_string(total / 60) + ":" + two(s);
  if (h > 0) return sign + std::to_string(h) + ":" + two(m) + ":" + two(s);
  return sign + std::to_string(m) + ":" + two(s);
}

// "2 hr, 5 min" in English: the two largest units, in the locale's short measure format.
std::string relativeString(double seconds, const std::string& locale) {
  if (!std::isfinite(seconds)) seconds = 0;
  auto total = static_cast<long>(std::floor(std::abs(seconds)));
  platform::format::DurationComponents parts;
  // Pointers to the fields, in the same order as `sizes`, so one loop can fill whichever units
  // apply.
  std::optional<std::int64_t>* fields[] = {&parts.day, &parts.hour, &parts.minute, &parts.second};
  const long sizes[] = {86400, 3600, 60, 1};
  int shown = 0;
  long rest = total;
  for (int i = 0; i < 4; ++i) {
    // For 7505 seconds this takes 2 hours, leaving 305, then 5 minutes, and stops. For 7205 the
    // minutes are 0, so it stops after the hours and drops the 5 seconds.
    const long n = rest / sizes[i];
    rest %= sizes[i];
    if (n > 0) {
      *fields[i] = n;
      ++shown;
    }
    // Only neighbouring units: "2 hr, 5 min", never "2 hr, 5 sec".
    if (shown == 2 || (shown > 0 && n == 0)) break;
  }
  // Under one second no unit was set; an explicit zero gives the formatter something to print.
  if (shown == 0) parts.second = 0;
  platform::format::DurationFormatter formatter;
  formatter.locale = locale;
  formatter.unitsStyle = platform::format::UnitsStyle::short_;
  // If the formatter yields nothing, the plain count of seconds is shown instead, with an English
  // unit whatever the locale.
  return formatter.string(parts).value_or(std::to_string(total) + " sec");
}

// Follows the language's own rules: a Turkish "i" gets a dotted capital, and a German "ß" becomes
// "SS". The byte length can change, so this has to run before the run is joined to the full text.
std::string casedText(const std::string& text, TextCase textCase, const std::string& locale) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  icu::Locale loc(locale.c_str());
  if (textCase == TextCase::uppercase) {
    u.toUpper(loc);
  } else {
    u.toLower(loc);
  }
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace

// The first call builds the font system if no text has done so yet. The reference stays valid for
// the life of the process.
const std::vector<FontFileStatus>& fontFiles() { return fontSystem().files; }

// Builds the comma-separated list that Pango searches in order for each character, so a named
// family that is missing, or lacks a glyph, falls back to Inter, then to the CJK, emoji and DejaVu
// fonts.
std::string fontFamilies(const Font& font) {
  std::string primary;
  if (font.family) {
    primary = *font.family;
  } else {
    switch (font.design) {
      // The display cut from 20 points up, as the system font switches its optical size.
      case FontDesign::standard: primary = font.size >= 20 ? "Inter Display" : "Inter"; break;
      case FontDesign::rounded: primary = "Quicksand"; break;
      case FontDesign::serif: primary = "DejaVu Serif"; break;
      case FontDesign::monospaced: primary = "DejaVu Sans Mono"; break;
    }
  }
  return primary + ",Inter," + kCollectionFace + ",Noto Color Emoji,DejaVu Sans";
}

// Measures an empty layout in the font at scale 1 and keeps the height, as `rebuild` may ask for
// the same font many times.
double lineHeight(const Font& font) {
  static std::unordered_map<std::string, double> heights;  // by description: main thread only
  const std::string key = font.description();
  if (auto it = heights.find(key); it != heights.end()) return it->second;
  // An empty line is as tall as the font's ascent and descent, as every line set in it.
  PangoLayout* layout = pango_layout_new(fontSystem().context);
  PangoFontDescription* d = describeFont(font, 1);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  const double height = layoutSize(layout).height;
  g_object_unref(layout);
  if (heights.size() > 256) heights.clear();
  heights.emplace(key, height);
  return height;
}

// ---- Text -------------------------------------------------------------------------------------

Text::Text(std::string text) {
  TextRun r;
  r.text = std::move(text);
  runs_.push_back(std::move(r));
  rebuild();
}

Text::Text(std::vector<TextRun> runs) : runs_(std::move(runs)) { rebuild(); }

// Stores a function instead of a finished string. It runs when the node is built, so the text
// reflects the environment's time at that moment and changes only when the view is built again.
Text::Text(Date date, DateStyle style) {
  TextRun r;
  r.dynamic = [date, style](const EnvironmentValues& env) {
    double delta = date - env.now;  // positive: in the future
    switch (style) {
      case DateStyle::relative: return relativeString(delta, env.locale);
      // A date 90 seconds ago gives a minus sign followed by 1 minute and 30 seconds; a date
      // exactly now gets a plus sign.
      case DateStyle::offset: return (delta < 0 ? "-" : "+") + relativeString(delta, env.locale);
      case DateStyle::timer: return clockString(std::abs(delta));
    }
    return std::string();
  };
  runs_.push_back(std::move(r));
  rebuild();
}

Text Text::currentTime() {
  TextRun r;
  r.dynamic = [](const EnvironmentValues& env) {
    return platform::format::formattedDate(env.now, platform::format::DateStyle::none, platform::format::DateStyle::short_,
                                           env.locale, env.timeZone)
        .value_or(std::string());
  };
  return Text(std::vector<TextRun>{r});
}

// Shows the time left or the time passed, held within the interval. From 0 to 300 with the clock
// at 100, counting down shows "3:20" and counting up "1:40"; after the end they stay at "0:00" and
// "5:00". A pause time replaces the current time, which freezes the display.
Text Text::timerInterval(Date start, Date end, bool countsDown, std::optional<Date> pauseTime, bool showsHours) {
  TextRun r;
  r.monospacedDigits = true;
  r.dynamic = [start, end, countsDown, pauseTime, showsHours](const EnvironmentValues& env) {
    // The ends are put in order because `std::clamp` requires the lower bound not to exceed the
    // upper.
    Date lo = std::min(start, end), hi = std::max(start, end);
    Date now = std::clamp(pauseTime.value_or(env.now), lo, hi);
    return clockString(countsDown ? hi - now : now - lo, showsHours);
  };
  return Text(std::vector<TextRun>{r});
}

// Replaces `node_` with a view that resolves the runs when it is built. It must be called after
// `runs_` is set, as the closure takes a copy then; later changes to `runs_` would not show.
void Text::rebuild() {
  std::vector<TextRun> runs = runs_;
  node_ = makeView([runs](BuildContext& ctx) -> std::unique_ptr<Node> {
            const EnvironmentValues& env = *ctx.env;
            TextSpec spec;
            spec.baseFont = env.font;
            spec.lineLimit = env.lineLimit;
            spec.minimumScale = env.minimumScaleFactor;
            spec.alignment = env.multilineTextAlignment;
            spec.truncation = env.truncationMode;
            spec.rtl = env.layoutDirection == LayoutDirection::rightToLeft;
            // Negative spacing draws lines closer, at most onto one another, never crossing (the
            // font's line height is looked up only then: most texts set no spacing).
            spec.lineSpacing = !std::isfinite(env.lineSpacing) ? 0
                               : env.lineSpacing < 0 ? std::max(-platform::ui::lineHeight(env.font), env.lineSpacing)
                                                     : env.lineSpacing;
            spec.lineHeight = env.lineHeightMultiple;
            spec.tightening = env.allowsTightening;
            for (const TextRun& run : runs) {
              TextRun r = run;
              // Dynamic text is produced first, so the text case applies to it too. The function
              // is then dropped, and the spec holds finished strings alone.
              if (r.dynamic) r.text = r.dynamic(env);
              r.dynamic = nullptr;
              if (env.textCase) r.text = casedText(r.text, *env.textCase, env.locale);
              spec.text += r.text;
              spec.key += r.text;
              // Control characters mark the end of the text and of the run, so "ab" followed by
              // "c" does not produce the same key as "a" followed by "bc".
              spec.key += '\x1f';
              if (r.font) spec.key += r.font->description();
              if (r.weight) spec.key += toString(*r.weight);
              // The letter in front tells the fields apart: a kerning of 2 and a baseline offset
              // of 2 would otherwise add the same characters.
              if (r.kerning) spec.key += "k" + formatNumber(*r.kerning);
              if (r.italic) spec.key += "i";
              if (r.monospacedDigits) spec.key += "t";
              if (r.baselineOffset != 0) spec.key += "b" + formatNumber(r.baselineOffset);
              // Drawing layouts are cached by this key: everything an attribute carries is in it.
              if (r.color) spec.key += "c" + r.color->hexString();
              if (r.underline) spec.key += "u" + (r.underlineColor ? r.underlineColor->hexString() : std::string());
              if (r.strikethrough) spec.key += "s" + (r.strikethroughColor ? r.strikethroughColor->hexString() : std::string());
              spec.key += '\x1e';
              spec.runs.push_back(std::move(r));
            }
 // These values serve the dump alone; they are not what the layout is built from. Later runs with
 // other fonts or colours do not appear in them.
 if (!spec.runs.empty()) {
              const TextRun& first = spec.runs.front();
              spec.displayFont = first.font.value_or(spec.baseFont);
              if (first.weight) spec.displayFont.weight = *first.weight;
              if (first.italic) spec.displayFont.italic = true;
              spec.displayColor = first.color;
            } else {
              spec.displayFont = spec.baseFont;
            }
            // Adds the settings that apply to the whole text. The environment's foreground is left
            // out on purpose of the key, as it is applied while drawing and does not alter the
            // layout.
            spec.key += spec.baseFont.description() + "|" + (spec.lineLimit ? std::to_string(*spec.lineLimit) : "-") +
                        "|" + formatNumber(spec.minimumScale) + "|" +
                        std::to_string(static_cast<int>(spec.alignment)) +
                        std::to_string(static_cast<int>(spec.truncation)) + (spec.rtl ? "r" : "l") + "|" +
                        formatNumber(spec.lineSpacing) + "|" + (spec.lineHeight ? formatNumber(*spec.lineHeight) : "-") +
                        (spec.tightening ? "T" : "");
            return std::make_unique<TextNode>(ctx, std::move(spec));
          }).node();
}

namespace {
// Applies a change to a copy of every run and builds a new Text from them, so the modifiers leave
// the original untouched and can be chained.
Text withRuns(const Text& t, const std::function<void(TextRun&)>& change) {
  std::vector<TextRun> runs = t.runs();
  for (TextRun& r : runs) change(r);
  return Text(std::move(runs));
}
}  // namespace

// Fills in the font only where a run has none. The styling closest to the text wins: in a joined
// text, a part with its own font keeps it when a font is set on the whole.
Text Text::font(const Font& f) const {
  return withRuns(*this, [&](TextRun& r) {
    if (!r.font) r.font = f;
  });
}
// Kept apart from the font and laid over it in `makeLayout`, so the weight holds whether it is set
// before or after the font.
Text Text::fontWeight(FontWeight w) const {
  return withRuns(*this, [&](TextRun& r) {
    if (!r.weight) r.weight = w;
  });
}
Text Text::foregroundColor(const Color& c) const {
  return withRuns(*this, [&](TextRun& r) {
    if (!r.color) r.color = c;
  });
}
Text Text::kerning(double k) const {
  return withRuns(*this, [&](TextRun& r) {
    if (!r.kerning) r.kerning = k;
  });
}
Text Text::italic() const {
  return withRuns(*this, [](TextRun& r) { r.italic = true; });
}
// Overwrites what was there, unlike the font or colour modifiers: a second call without a colour
// clears the earlier underline colour.
Text Text::underline(std::optional<Color> color) const {
  return withRuns(*this, [color](TextRun& r) {
    r.underline = true;
    r.underlineColor = color;
  });
}
Text Text::strikethrough(std::optional<Color> color) const {
  return withRuns(*this, [color](TextRun& r) {
    r.strikethrough = true;
    r.strikethroughColor = color;
  });
}
Text Text::monospacedDigit() const {
  return withRuns(*this, [](TextRun& r) { r.monospacedDigits = true; });
}

// The last call wins, and a positive value raises the text above the baseline.
Text Text::baselineOffset(double points) const {
  return withRuns(*this, [points](TextRun& r) { r.baselineOffset = points; });
}

// Each run keeps its own styling, and runs with dynamic text stay dynamic. Neither operand is
// changed.
Text operator+(const Text& a, const Text& b) {
  std::vector<TextRun> runs = a.runs();
  runs.insert(runs.end(), b.runs().begin(), b.runs().end());
  return Text(std::move(runs));
}

}  // namespace platform::ui

// Fontconfig keeps the character sets of fonts added to a configuration for the life of the
// process; they are not ours to free. Leak checkers in every program using the layer skip them.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by name at run time and nothing here calls it, hence the
  // C linkage, the default visibility and the `used` mark. The pattern covers leaks whose
  // allocation stack passes through the fontconfig library, including ones caused by the calls
  // above.
  return "leak:libfontconfig.so\n";
}

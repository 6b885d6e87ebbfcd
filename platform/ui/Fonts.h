// The fonts the layer draws text with, loaded from known files only.
//
// Free fonts stand in for the system fonts: Inter for the default design (its display cut from
// 20 points up), Quicksand for the rounded one, DejaVu Serif and DejaVu Sans Mono for serif and
// monospaced, Noto Sans CJK (its Japanese face, which holds the glyphs of all three) for Chinese,
// Japanese and Korean, Noto Color Emoji for pictographs, DejaVu Sans for any other symbol. Only
// these files (of the CJK collections, that one face) are handed to fontconfig, in a configuration
// of our own made the process's current one, never the machine's: text measures and renders the
// same everywhere, and no other installed font is ever loaded.
// `NT_UI_FONT_DIR`, when set, names a folder searched first for the same file names.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Style.h"

namespace platform::ui {

struct FontFileStatus {
  std::string file;  // the file name looked for
  std::string path;  // where it was found; empty when missing
};

// Every font file the layer wants, and where each was found.
const std::vector<FontFileStatus>& fontFiles();
// The family list Pango is asked for when drawing `font`.
std::string fontFamilies(const Font& font);
// The height of one line of text set in `font` with no spacing added: the distance between the
// baselines of its lines (its ascent and descent), as the layer lays text out.
double lineHeight(const Font& font);

}  // namespace platform::ui

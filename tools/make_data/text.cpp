// TrueType glyphs through FreeType, for the font pages and the captions of the pictures.
#include "make_data.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>

namespace md {

// FreeType starts once, on the first call, and every Face shares the handle. A failed start is
// kept as null, so later calls return null without trying again.
static FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      std::fprintf(stderr, "make_data: FreeType cannot start\n");
      l = nullptr;
    }
    return l;
  }();
  return lib;
}

std::string fontPath(const char* file) { return std::string("/usr/share/fonts/truetype/dejavu/") + file; }

// On failure this returns before face_ is assigned or cache_ sized; glyph() then relies on its
// face_ test.
Face::Face(const std::string& path, int pixelSize, bool mono, float condense) : mono_(mono) {
  FT_Library lib = library();
  FT_Face f = nullptr;
  if (!lib || FT_New_Face(lib, path.c_str(), 0, &f) != 0) {
    std::fprintf(stderr, "make_data: cannot open font %s\n", path.c_str());
    return;
  }
  FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize));
  if (condense != 1.f) {
    FT_Matrix m;
    // 16.16 fixed point: 0.75 becomes 49152. The face keeps the matrix and applies it to advances
    // as well as bitmaps, so condensed text also measures narrower.
    m.xx = FT_Fixed(std::lround(condense * 65536.0));
    m.xy = 0;
    m.yx = 0;
    m.yy = 0x10000;
    FT_Set_Transform(f, &m, nullptr);
  }
  // Metrics are in 1/64 pixel and round up, so 910 (14.2 pixels) gives 15. FreeType's descender is
  // negative below the baseline, hence the sign change.
  ascender_ = int((f->size->metrics.ascender + 63) >> 6);
  descender_ = int((-f->size->metrics.descender + 63) >> 6);
  face_ = f;
  cache_.resize(256);
}

Face::~Face() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

// Renders on first use, then serves from cache_. Each glyph is its own heap object, so references
// handed out earlier survive a resize.
const Glyph& Face::glyph(uint32_t ch) {
  static const Glyph empty;
  if (!face_) return empty;
  if (ch >= cache_.size()) cache_.resize(ch + 1);
  if (cache_[ch]) return *cache_[ch];
  auto g = std::make_unique<Glyph>();
  FT_Face f = static_cast<FT_Face>(face_);
  FT_Int32 flags = FT_LOAD_RENDER | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  // A character that the font lacks or that fails to load is cached as a default Glyph, so it is
  // not tried again.
  if (FT_Get_Char_Index(f, ch) != 0 && FT_Load_Char(f, ch, flags) == 0) {
    FT_GlyphSlot s = f->glyph;
    const FT_Bitmap& bm = s->bitmap;
    g->width = int(bm.width);
    g->rows = int(bm.rows);
    g->left = s->bitmap_left;
    g->top = s->bitmap_top;
    g->advance = int((s->advance.x + 32) >> 6);
    g->coverage.assign(size_t(g->width) * g->rows, 0);
    for (int y = 0; y < g->rows; ++y) {
      // Rows are pitch bytes apart, which can differ from the width because of padding.
      const unsigned char* row = bm.buffer + y * bm.pitch;
      for (int x = 0; x < g->width; ++x) {
        uint8_t v;
        // Mono bitmaps pack eight pixels a byte, leftmost in the high bit: x = 10 reads byte 1
        // with mask 0x20.
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        else
          v = row[x];
        g->coverage[size_t(y) * g->width + x] = v;
      }
    }
  }
  cache_[ch] = std::move(g);
  return *cache_[ch];
}

int Face::textWidth(const std::string& text) {
  int w = 0;
  // Unsigned, because a negative char would convert to a huge index in glyph().
  for (unsigned char ch : text) w += glyph(ch).advance;
  return w;
}

void drawText(Canvas& c, Face& f, const std::string& text, float x, float baseline, const RGBA& col) {
  int pen = int(std::lround(x));
  int base = int(std::lround(baseline));
  for (unsigned char ch : text) {
    const Glyph& g = f.glyph(ch);
    for (int gy = 0; gy < g.rows; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        uint8_t v = g.coverage[size_t(gy) * g.width + gx];
        // top counts upwards from the baseline while y grows downwards: base 40 and top 12 put the
        // first row at 28.
        if (v) c.blend(pen + g.left + gx, base - g.top + gy, col, v / 255.f);
      }
    pen += g.advance;
  }
}

void drawTextCentred(Canvas& c, Face& f, const std::string& text, float x, float baseline,
                     const RGBA& col) {
  drawText(c, f, text, x - f.textWidth(text) * 0.5f, baseline, col);
}

}  // namespace md

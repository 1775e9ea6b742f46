// The GUI fonts, rendered from DejaVu into the engine's two bitmap-font formats.
//
// XML fonts: a description "<name>.xml" (UTF-16 with byte-order mark, so Latin-1 letters can be
// named) and one page "<name>.png" of white glyphs whose alpha is the coverage. Every character
// cell spans the whole line height with the baseline at the face's ascender; the cell covers the
// ink and the advance, and the underhang/overhang attributes give back the exact pen advance.
//
// Marker fonts (".png" or ".bmp"): one picture where each character of 32..126, in order, is a
// box whose top-left pixel has the colour of pixel (0, 0) and whose lower-right corner is marked
// just outside the box by the colour of pixel (1, 0); pixel (2, 0) gives the background colour.
#include "make_data.h"

#include <algorithm>
#include <cstdio>

namespace md {

namespace {

struct XmlFont {
  const char* name;
  const char* face;
  int px;
  bool antialiased;
};

const XmlFont xmlFonts[] = {
    {"verdana_8px", "DejaVuSans.ttf", 8, false},
    {"verdana_10px", "DejaVuSans.ttf", 10, false},
    {"verdana_12px", "DejaVuSans.ttf", 12, false},
    {"verdana_14px", "DejaVuSans.ttf", 14, false},
    {"verdana_8px_b", "DejaVuSans-Bold.ttf", 8, false},
    {"verdana_10px_b", "DejaVuSans-Bold.ttf", 10, false},
    {"verdana_12px_b", "DejaVuSans-Bold.ttf", 12, false},
    {"verdana_14px_b", "DejaVuSans-Bold.ttf", 14, false},
    {"comic_8px", "DejaVuSerif.ttf", 8, false},
    {"comic_10px", "DejaVuSerif.ttf", 10, false},
    {"comic_12px", "DejaVuSerif.ttf", 12, false},
    {"comic_14px", "DejaVuSerif.ttf", 14, false},
    {"comic_8px_b", "DejaVuSerif-Bold.ttf", 8, false},
    {"comic_10px_b", "DejaVuSerif-Bold.ttf", 10, false},
    {"comic_12px_b", "DejaVuSerif-Bold.ttf", 12, false},
    {"comic_14px_b", "DejaVuSerif-Bold.ttf", 14, false},
    {"verdana_14px_b_a", "DejaVuSans-Bold.ttf", 14, true},
    {"verdana_16px_b_a", "DejaVuSans-Bold.ttf", 16, true},
    {"verdana_18px_b_a", "DejaVuSans-Bold.ttf", 18, true},
};

struct MarkerFont {
  const char* file;
  const char* face;
  int px;
  bool antialiased;  //!< only for png (alpha); bmp has no alpha and takes one-bit glyphs
  float condense;
};

const MarkerFont markerFonts[] = {
    {"fontlucida.png", "DejaVuSans.ttf", 13, true, 1.f},
    {"fontcourier.bmp", "DejaVuSansMono.ttf", 13, false, 1.f},
    {"fonthaettenschweiler.bmp", "DejaVuSans-Bold.ttf", 20, false, 0.68f},
};

std::vector<uint32_t> xmlCharacters() {
  std::vector<uint32_t> out;
  for (uint32_t c = 32; c <= 126; ++c) out.push_back(c);
  for (uint32_t c = 160; c <= 255; ++c) out.push_back(c);
  return out;
}

//! Horizontal extent of a character's cell relative to the pen: [left, right).
void cellExtent(const Glyph& g, int& left, int& right) {
  left = std::min(0, g.left);
  right = std::max(g.advance, g.left + g.width);
  if (right <= left) right = left + 1;
}

//! Copies the glyph's ink into its cell (clipped to the cell), white with coverage as alpha.
void copyGlyph(Canvas& page, const Glyph& g, int cellX, int cellY, int cellW, int cellH, int inkX,
               int baseline, const RGBA& ink, bool skipCorner) {
  for (int y = 0; y < g.rows; ++y)
    for (int x = 0; x < g.width; ++x) {
      uint8_t v = g.coverage[size_t(y) * g.width + x];
      int px = cellX + inkX + x, py = cellY + baseline - g.top + y;
      if (!v || px < cellX || py < cellY || px >= cellX + cellW || py >= cellY + cellH) continue;
      if (skipCorner && px == cellX && py == cellY) continue;
      RGBA c = ink;
      c.a = v / 255.f;
      page.at(px, py) = c;
    }
}

void appendUtf16(std::string& out, const std::string& ascii) {
  for (unsigned char ch : ascii) {
    out.push_back(char(ch));
    out.push_back('\0');
  }
}

//! The XML entity of a character that cannot stand in an attribute, else empty.
std::string xmlEscape(uint32_t ch) {
  switch (ch) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    default: break;
  }
  return std::string();
}

bool makeXmlFont(Context& ctx, const XmlFont& spec) {
  Face face(fontPath(spec.face), spec.px, !spec.antialiased);
  if (!face.ok()) return false;
  const std::vector<uint32_t> chars = xmlCharacters();
  const int lh = face.lineHeight();

  // Choose the smallest square power-of-two page that holds every cell with a 1-pixel gap.
  int side = 64;
  std::vector<int> cellX(chars.size()), cellY(chars.size());
  for (;; side *= 2) {
    int x = 0, y = 0;
    bool fits = true;
    for (size_t i = 0; i < chars.size(); ++i) {
      int l, r;
      cellExtent(face.glyph(chars[i]), l, r);
      int w = r - l;
      if (x + w > side) {
        x = 0;
        y += lh + 1;
      }
      if (y + lh > side) {
        fits = false;
        break;
      }
      cellX[i] = x;
      cellY[i] = y;
      x += w + 1;
    }
    if (fits) break;
  }

  Canvas page(side, side, RGBA{1, 1, 1, 0});
  std::string body;
  const std::string pageName = std::string(spec.name) + ".png";
  body += "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n";
  body += "<Texture index=\"0\" filename=\"" + pageName + "\" hasAlpha=\"true\" />\n";
  std::string xml;
  xml.push_back(char(0xFF));  // UTF-16 little endian byte-order mark
  xml.push_back(char(0xFE));
  appendUtf16(xml, body);
  for (size_t i = 0; i < chars.size(); ++i) {
    const Glyph& g = face.glyph(chars[i]);
    int l, r;
    cellExtent(g, l, r);
    copyGlyph(page, g, cellX[i], cellY[i], r - l, lh, g.left - l, face.ascender(), RGBA{1, 1, 1, 1},
              false);
    char line[160];
    std::snprintf(line, sizeof line, "\" r=\"%d,%d,%d,%d\" u=\"%d\" o=\"%d\" i=\"0\" />\n", cellX[i],
                  cellY[i], cellX[i] + (r - l), cellY[i] + lh, l, g.advance - r);
    std::string esc = xmlEscape(chars[i]);
    appendUtf16(xml, "<c c=\"");
    if (esc.empty()) {
      xml.push_back(char(chars[i] & 0xFF));
      xml.push_back(char(chars[i] >> 8));
    } else {
      appendUtf16(xml, esc);
    }
    appendUtf16(xml, line);
  }
  appendUtf16(xml, "</font>\n");

  return ctx.saveImage("fonts/" + pageName, page) &&
         ctx.saveBytes("fonts/" + std::string(spec.name) + ".xml", xml);
}

bool makeMarkerFont(Context& ctx, const MarkerFont& spec) {
  const bool png = std::string(spec.file).find(".png") != std::string::npos;
  const bool aa = png && spec.antialiased;
  Face face(fontPath(spec.face), spec.px, !aa, spec.condense);
  if (!face.ok()) return false;
  const int lh = face.lineHeight();
  const int width = 256;
  const RGBA upperLeft = rgb8(255, 255, 0), lowerRight = rgb8(255, 0, 0);
  const RGBA background = png ? RGBA{0, 0, 0, 0} : rgb8(0, 0, 0);

  struct Cell {
    int x, y, w, inkX;
  };
  std::vector<Cell> cells;
  int x = 0, y = 0;
  for (uint32_t ch = 32; ch <= 126; ++ch) {
    const Glyph& g = face.glyph(ch);
    int l, r;
    cellExtent(g, l, r);
    int w = std::max(r - l, ch == 32 ? 3 : 1);  // pixels (1,0) and (2,0) sit in the first cell
    if (x + w + 1 > width) {
      x = 0;
      y += lh + 1;
    }
    cells.push_back(Cell{x, y, w, g.left - l});
    x += w + 1;
  }
  Canvas pic(width, y + lh + 1, background);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    copyGlyph(pic, face.glyph(uint32_t(32 + i)), c.x, c.y, c.w, lh, c.inkX, face.ascender(),
              RGBA{1, 1, 1, 1}, true);
    pic.at(c.x, c.y) = upperLeft;
    pic.at(c.x + c.w, c.y + lh) = lowerRight;
  }
  pic.at(1, 0) = lowerRight;
  pic.at(2, 0) = background;
  return ctx.saveImage(std::string("fonts/") + spec.file, pic);
}

}  // namespace

bool makeFonts(Context& ctx) {
  ctx.beginGroup("fonts", int(std::size(xmlFonts)) * 2 + int(std::size(markerFonts)));
  for (const MarkerFont& f : markerFonts)
    if (!makeMarkerFont(ctx, f)) return false;
  for (const XmlFont& f : xmlFonts)
    if (!makeXmlFont(ctx, f)) return false;
  return true;
}

}  // namespace md

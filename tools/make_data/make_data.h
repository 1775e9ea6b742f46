// make_data: the generator of the game's binary sample data.
//
// `make_data <data dir>` writes every generated asset (fonts, HUD and menu pictures, sky, post
// effects, car dirt, smoke, menu sounds) below the data folder. The set-up script runs it after
// the build; text data is hand-written and committed, so nothing here reads it. Each family of
// assets lives in its own source file and registers one or more groups in main.cpp; a group
// writes its files through the Context, which records them for the stamp file. Everything is
// deterministic: no clock, no system random source, only the hashed noise below.
#pragma once

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace md {

// ---- colours and the floating-point canvas ------------------------------------------------

//! Straight (not premultiplied) colour, each channel 0..1.
struct RGBA {
  float r = 0, g = 0, b = 0, a = 1;
};

//! Colour from 0..255 channels.
RGBA rgb8(int r, int g, int b, int a = 255);
//! Linear mix of two colours, t = 0 gives a.
RGBA mix(const RGBA& a, const RGBA& b, float t);
//! Scales the colour channels (not alpha).
RGBA shade(const RGBA& c, float k);

float clamp01(float v);
float smoothstep(float e0, float e1, float v);

//! An image being painted: w x h straight-alpha colours, row-major, y down.
class Canvas {
public:
  Canvas(int w, int h, RGBA fill = RGBA{0, 0, 0, 0});
  int width() const { return w_; }
  int height() const { return h_; }
  RGBA& at(int x, int y) { return px_[size_t(y) * w_ + x]; }
  const RGBA& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
  //! Paints c over the pixel with the given coverage ("over" operator); ignores pixels outside.
  void blend(int x, int y, const RGBA& c, float coverage = 1.f);
  //! Sets every pixel to f(x, y), rows split over worker threads (f must be pure).
  void fill(const std::function<RGBA(int x, int y)>& f);
  //! Paints f(x, y) over every pixel of the box; f returns colour and coverage in alpha.
  void paint(int x0, int y0, int x1, int y1, const std::function<RGBA(float x, float y)>& f);

private:
  int w_, h_;
  std::vector<RGBA> px_;
};

//! Runs body(row) for rows 0..n-1 over worker threads; results must not depend on the order.
void parallelRows(int n, const std::function<void(int)>& body);

// ---- anti-aliased shapes (pixel centres at x + 0.5) -----------------------------------------

void fillCircle(Canvas& c, float cx, float cy, float r, const RGBA& col);
void strokeCircle(Canvas& c, float cx, float cy, float r, float width, const RGBA& col);
//! Thick segment with round ends.
void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, const RGBA& col);
//! Filled polygon (non-zero rule), 4 x 4 samples per pixel.
void fillPolygon(Canvas& c, const std::vector<float>& xy, const RGBA& col);
//! Filled rectangle with rounded corners.
void fillRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, const RGBA& col);

// ---- deterministic noise -------------------------------------------------------------------

uint32_t hash3(int32_t x, int32_t y, uint32_t seed);
//! Hash to [0, 1).
float hashf(int32_t x, int32_t y, uint32_t seed);
//! The lattice cell of (x, y): its lower corner and the smoothstep weights of the point in it.
struct LatticeCell {
  int ix, iy;
  float tx, ty;
};
LatticeCell latticeCell(float x, float y);
//! Smooth value noise in [0, 1]; periodX > 0 wraps the lattice in x.
float valueNoise(float x, float y, uint32_t seed, int periodX = 0);
//! Fractal sum of value noise, normalised to [0, 1].
float fbm(float x, float y, int octaves, uint32_t seed, int periodX = 0);
//! Fractal sum of `octaves` layers noise(x, y, octave, period), normalised to the sum of the
//! amplitudes: each layer halves the amplitude (from 0.5) and doubles the frequency and the period.
template <class Noise>
float octaveSum(float x, float y, int octaves, int period, Noise noise) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * noise(x, y, o, period);
    norm += amp;
    amp *= 0.5f;
    x *= 2.f;
    y *= 2.f;
    period *= 2;
  }
  return sum / norm;
}

//! Small deterministic random generator (xorshift).
class Rng {
public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
  uint32_t next();
  float uniform();  //!< [0, 1)
  float range(float a, float b) { return a + (b - a) * uniform(); }

private:
  uint32_t s_;
};

// ---- text through FreeType -----------------------------------------------------------------

//! One rendered glyph: 8-bit coverage, pen-relative placement, advance in whole pixels.
struct Glyph {
  int width = 0, rows = 0;
  int left = 0, top = 0;  //!< bitmap offset from the pen point (top: above the baseline)
  int advance = 0;
  std::vector<uint8_t> coverage;
};

//! A TrueType face at one pixel size.
class Face {
public:
  //! mono: hinted one-bit glyphs; condense: horizontal scale (1 = none).
  Face(const std::string& path, int pixelSize, bool mono = false, float condense = 1.f);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  bool ok() const { return face_ != nullptr; }
  int ascender() const { return ascender_; }
  int descender() const { return descender_; }  //!< positive, below the baseline
  int lineHeight() const { return ascender_ + descender_; }
  //! The glyph of a character (cached); missing characters give an empty glyph.
  const Glyph& glyph(uint32_t ch);
  int textWidth(const std::string& text);

private:
  void* face_ = nullptr;
  bool mono_;
  int ascender_ = 0, descender_ = 0;
  std::vector<std::unique_ptr<Glyph>> cache_;
};

//! Folder of the DejaVu faces.
std::string fontPath(const char* file);
//! Draws text with its pen starting at (x, baseline).
void drawText(Canvas& c, Face& f, const std::string& text, float x, float baseline, const RGBA& col);
//! Draws text centred on x.
void drawTextCentred(Canvas& c, Face& f, const std::string& text, float x, float baseline,
                     const RGBA& col);

// ---- output --------------------------------------------------------------------------------

//! What a generator writes through: the data folder, the engine's image writers, the record
//! of written files and the progress line.
class Context {
public:
  Context(irr::video::IVideoDriver* driver, std::string dataDir);
  //! Writes the canvas to dataDir/rel in the format of its extension (png keeps alpha; jpg and
  //! bmp are written without). False and a console line on failure.
  bool saveImage(const std::string& rel, const Canvas& c, int jpegQuality = 90);
  //! Writes raw bytes to dataDir/rel.
  bool saveBytes(const std::string& rel, const std::string& bytes);
  //! Starts a group: the progress line counts against total files.
  void beginGroup(const std::string& name, int total);
  const std::vector<std::string>& written() const { return written_; }
  void clearWritten() { written_.clear(); }
  const std::string& dataDir() const { return dataDir_; }

private:
  bool prepare(const std::string& rel, std::string& full);
  void step(const std::string& rel);
  irr::video::IVideoDriver* driver_;
  std::string dataDir_;
  std::vector<std::string> written_;
  std::string group_;
  int total_ = 0, done_ = 0;
  bool tty_ = false;
};

// ---- the groups (one source file per family) ------------------------------------------------

bool makeFonts(Context& ctx);        // fonts.cpp
bool makeHud(Context& ctx);          // hud.cpp
bool makeBackgrounds(Context& ctx);  // backgrounds.cpp
bool makeSky(Context& ctx);          // backgrounds.cpp
bool makePostEffects(Context& ctx);  // effects.cpp
bool makeSmokeAndDirt(Context& ctx); // effects.cpp
bool makeMenuSounds(Context& ctx);   // sounds.cpp
bool makeMenuTextures(Context& ctx); // menus.cpp
bool makeGuiSkins(Context& ctx);     // menus.cpp
bool makeVehicles(Context& ctx);     // vehicles.cpp

//! Sample rate of every generated sound.
constexpr int kWavRate = 22050;
//! A canonical 44-byte-header mono 16-bit PCM WAV file of the samples (-1..1, clipped) at kWavRate.
std::string MonoWav16(const std::vector<float>& samples);

}  // namespace md

// Canvas, anti-aliased shapes and the hashed noise the generators paint with.
#include "make_data.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace md {

RGBA rgb8(int r, int g, int b, int a) { return RGBA{r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

RGBA mix(const RGBA& a, const RGBA& b, float t) {
  return RGBA{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
              a.a + (b.a - a.a) * t};
}

// Alpha is kept and nothing is clamped, so a k above 1 can push channels past 1; to8 clamps them
// when the picture is saved.
RGBA shade(const RGBA& c, float k) { return RGBA{c.r * k, c.g * k, c.b * k, c.a}; }

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// The edges may come in falling order, which turns the ramp round: smoothstep(0.035, 0.025, 0.03)
// gives t = 0.5 and returns 0.5, and larger v tends to 0. They must differ, since their difference
// is the divisor.
float smoothstep(float e0, float e1, float v) {
  float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3.f - 2.f * t);
}

Canvas::Canvas(int w, int h, RGBA fill) : w_(w), h_(h), px_(size_t(w) * h, fill) {}

// Source-over blending on colours that are not premultiplied. Both colours are weighted by their
// share of alpha and divided by outA, so white at coverage 0.5 over a fully transparent pixel
// stays white with alpha 0.5 instead of turning grey.
void Canvas::blend(int x, int y, const RGBA& c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = clamp01(c.a * coverage);
  if (a <= 0.f) return;
  RGBA& d = at(x, y);
  float outA = a + d.a * (1.f - a);
  if (outA <= 1e-6f) {
    d = RGBA{0, 0, 0, 0};
    return;
  }
  float k = d.a * (1.f - a);
  d.r = (c.r * a + d.r * k) / outA;
  d.g = (c.g * a + d.g * k) / outA;
  d.b = (c.b * a + d.b * k) / outA;
  d.a = outA;
}

// The body runs on several threads at once when n is 64 or more, so calls for different rows must
// not write the same data.
void parallelRows(int n, const std::function<void(int)>& body) {
  // hardware_concurrency may return 0 when the count is unknown; the outer max turns that into one
  // worker.
  unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  if (n < 64 || workers == 1) {
    for (int y = 0; y < n; ++y) body(y);
    return;
  }
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < workers; ++t)
    pool.emplace_back([&, t] {
      // Rows are dealt out in turn, with 8 workers thread 0 takes 0, 8, 16 and so on, which
      // spreads costly regions of a picture over all threads.
      for (int y = int(t); y < n; y += int(workers)) body(y);
    });
  // The threads hold references to body and workers, so they must end before this call returns.
  for (auto& th : pool) th.join();
}

// Overwrites pixels, alpha included, without blending. f may be called concurrently and must not
// change shared state.
void Canvas::fill(const std::function<RGBA(int, int)>& f) {
  parallelRows(h_, [&](int y) {
    for (int x = 0; x < w_; ++x) at(x, y) = f(x, y);
  });
}

// The box is inclusive at both ends and is clipped here, so shapes may lie partly or wholly
// outside the canvas. f is sampled at pixel centres, and its alpha serves as the coverage for
// blend.
void Canvas::paint(int x0, int y0, int x1, int y1, const std::function<RGBA(float, float)>& f) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w_ - 1);
  y1 = std::min(y1, h_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      RGBA c = f(x + 0.5f, y + 0.5f);
      blend(x, y, RGBA{c.r, c.g, c.b, 1.f}, c.a);
    }
}

// ---- shapes --------------------------------------------------------------------------------

void fillCircle(Canvas& c, float cx, float cy, float r, const RGBA& col) {
  c.paint(int(cx - r - 2), int(cy - r - 2), int(cx + r + 2), int(cy + r + 2), [&](float x, float y) {
    float d = std::hypot(x - cx, y - cy) - r;
    RGBA o = col;
    // d is the signed distance to the edge in pixels, negative inside. A pixel centre on the edge
    // gets half coverage, and one half a pixel inside gets all of it.
    o.a = col.a * clamp01(0.5f - d);
    return o;
  });
}

void strokeCircle(Canvas& c, float cx, float cy, float r, float width, const RGBA& col) {
  float h = width * 0.5f;
  c.paint(int(cx - r - h - 2), int(cy - r - h - 2), int(cx + r + h + 2), int(cy + r + h + 2),
          [&](float x, float y) {
            float d = std::fabs(std::hypot(x - cx, y - cy) - r) - h;
            RGBA o = col;
            o.a = col.a * clamp01(0.5f - d);
            return o;
          });
}

void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, const RGBA& col) {
  float h = width * 0.5f;
  float dx = x1 - x0, dy = y1 - y0;
  float len2 = dx * dx + dy * dy;
  c.paint(int(std::min(x0, x1) - h - 2), int(std::min(y0, y1) - h - 2),
          int(std::max(x0, x1) + h + 2), int(std::max(y0, y1) + h + 2), [&](float x, float y) {
            // Clamping the projection to the segment gives the line round ends; a line of zero
            // length becomes a dot instead of dividing by zero.
            float t = len2 > 0 ? clamp01(((x - x0) * dx + (y - y0) * dy) / len2) : 0.f;
            float d = std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - h;
            RGBA o = col;
            o.a = col.a * clamp01(0.5f - d);
            return o;
          });
}

// Non-zero winding rule, counting the edges that cross the row at larger x than the point. An edge
// includes its lower y and excludes its upper y, so a vertex shared by two edges is not counted
// twice and horizontal edges never count.
static bool insidePolygon(const std::vector<float>& p, float x, float y) {
  int winding = 0;
  size_t n = p.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    float ax = p[2 * i], ay = p[2 * i + 1];
    float bx = p[2 * ((i + 1) % n)], by = p[2 * ((i + 1) % n) + 1];
    if (ay <= y) {
      if (by > y && (bx - ax) * (y - ay) - (x - ax) * (by - ay) > 0) ++winding;
    } else if (by <= y && (bx - ax) * (y - ay) - (x - ax) * (by - ay) < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// An empty list leaves the box inverted, so paint visits no pixel.
void fillPolygon(Canvas& c, const std::vector<float>& xy, const RGBA& col) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    minX = std::min(minX, xy[i]);
    maxX = std::max(maxX, xy[i]);
    minY = std::min(minY, xy[i + 1]);
    maxY = std::max(maxY, xy[i + 1]);
  }
  c.paint(int(minX) - 1, int(minY) - 1, int(maxX) + 1, int(maxY) + 1, [&](float x, float y) {
    int hits = 0;
    // Coverage comes from 16 samples per pixel, at offsets of -0.375, -0.125, 0.125 and 0.375 on
    // each axis; 8 hits give half the colour's alpha.
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx)
        if (insidePolygon(xy, x - 0.5f + (sx + 0.5f) / 4.f, y - 0.5f + (sy + 0.5f) / 4.f)) ++hits;
    RGBA o = col;
    o.a = col.a * hits / 16.f;
    return o;
  });
}

void fillRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, const RGBA& col) {
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // Half size of the inner box left after taking the radius off each side. The distance to that
  // box, less the radius, is the distance to the rounded outline.
  float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
  c.paint(int(x0) - 1, int(y0) - 1, int(x1) + 1, int(y1) + 1, [&](float x, float y) {
    float qx = std::max(std::fabs(x - cx) - hx, 0.f), qy = std::max(std::fabs(y - cy) - hy, 0.f);
    float d = std::hypot(qx, qy) - radius;
    RGBA o = col;
    o.a = col.a * clamp01(0.5f - d);
    return o;
  });
}

// ---- noise ---------------------------------------------------------------------------------

uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= uint32_t(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= uint32_t(y) * 0xC2B2AE3Du;
  h *= 0x27D4EB2Fu;
  // Multiplication carries changes only towards higher bits, so the shifts bring them back down to
  // the low ones.
  h ^= h >> 15;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the result reaches at most 16777215 /
// 16777216 and never 1.
float hashf(int32_t x, int32_t y, uint32_t seed) { return (hash3(x, y, seed) >> 8) * (1.f / 16777216.f); }

LatticeCell latticeCell(float x, float y) {
  // floor, unlike a cast, keeps cells even below zero: x = -0.25 falls in cell -1 at fraction
  // 0.75.
  float fx = std::floor(x), fy = std::floor(y);
  float tx = x - fx, ty = y - fy;
  return {int(fx), int(fy), tx * tx * (3.f - 2.f * tx), ty * ty * (3.f - 2.f * ty)};
}

float valueNoise(float x, float y, uint32_t seed, int periodX) {
  auto [ix, iy, tx, ty] = latticeCell(x, y);
  int ix1 = ix + 1;
  if (periodX > 0) {
    // The second modulo handles negative cells: with a period of 6, cell -1 becomes 5 and its
    // right neighbour 0. Only x wraps.
    ix = ((ix % periodX) + periodX) % periodX;
    ix1 = (ix + 1) % periodX;
  }
  float a = hashf(ix, iy, seed), b = hashf(ix1, iy, seed);
  float c = hashf(ix, iy + 1, seed), d = hashf(ix1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, int octaves, uint32_t seed, int periodX) {
  return octaveSum(x, y, octaves, periodX, [seed](float px, float py, int o, int period) {
    // Each octave index shifts the seed, so the octaves do not repeat one lattice: index 2 of seed
    // 901 uses 1103.
    return valueNoise(px, py, seed + uint32_t(o) * 101u, period);
  });
}

// A state of 0 would stay 0 for ever, so the generator needs a non-zero one. Results depend on the
// order of draws; an added draw changes everything after it.
uint32_t Rng::next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return s_;
}

float Rng::uniform() { return (next() >> 8) * (1.f / 16777216.f); }

}  // namespace md

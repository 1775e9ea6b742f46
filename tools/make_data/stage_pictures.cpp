// Pictures of the stage world that every stage shares: the road-book signs of the itinerary
// types, the animated gate frames, the ocean surface with its textures, the road textures and the
// terrain's detail textures.
#include "stage.h"

#include <cmath>

namespace md {

namespace {

const float kPi = 3.14159265f;

// ---- road-book signs -----------------------------------------------------------------------

const RGBA kInk = {0.06f, 0.06f, 0.06f, 1.f};

//! Empty sign: a white rounded square with a dark frame.
Canvas signBase(int s) {
  Canvas c(s, s);
  fillRoundRect(c, 2, 2, s - 2.f, s - 2.f, s * 0.14f, rgb8(30, 30, 30));
  fillRoundRect(c, 7, 7, s - 7.f, s - 7.f, s * 0.11f, rgb8(248, 246, 238));
  return c;
}

void arrowHead(Canvas& c, float x, float y, float dx, float dy, float size) {
  float l = std::sqrt(dx * dx + dy * dy);
  dx /= l;
  dy /= l;
  float px = -dy, py = dx;
  fillPolygon(c, {x + dx * size, y + dy * size, x + px * size * 0.75f, y + py * size * 0.75f,
                  x - px * size * 0.75f, y - py * size * 0.75f},
              kInk);
}

//! Road from the bottom centre going up, then turning by `turn` degrees (positive: right) along
//! an arc of radius r, ending in an arrow head.
void turnArrow(Canvas& c, float turn, float r) {
  const float s = float(c.width()), w = s * 0.085f;
  float x = s / 2, y = s * 0.86f, dir = -kPi / 2;  // up
  float ny = s * 0.55f;
  drawLine(c, x, y, x, ny, w, kInk);
  y = ny;
  float total = turn * kPi / 180.f;
  int steps = 24;
  float step = total / steps, seg = std::fabs(step) * r;
  for (int i = 0; i < steps; ++i) {
    float nd = dir + step;
    float mx = x + std::cos(dir + step / 2) * seg, my = y + std::sin(dir + step / 2) * seg;
    drawLine(c, x, y, mx, my, w, kInk);
    x = mx;
    y = my;
    dir = nd;
  }
  float tail = s * 0.06f;
  float ex = x + std::cos(dir) * tail, ey = y + std::sin(dir) * tail;
  drawLine(c, x, y, ex, ey, w, kInk);
  arrowHead(c, ex, ey, std::cos(dir), std::sin(dir), s * 0.13f);
}

Canvas signTurn(float turn, float r) {
  Canvas c = signBase(128);
  turnArrow(c, turn, r);
  return c;
}

Canvas signStraight() {
  Canvas c = signBase(128);
  drawLine(c, 64, 110, 64, 36, 11, kInk);
  arrowHead(c, 64, 32, 0, -1, 17);
  return c;
}

Canvas signCrest() {
  Canvas c = signBase(128);
  std::vector<float> xy;
  for (int i = 0; i <= 32; ++i) {
    float t = i / 32.f, x = 18 + t * 92;
    xy.push_back(x);
    xy.push_back(96 - 46 * std::exp(-std::pow((t - 0.5f) * 3.2f, 2.f)));
  }
  xy.push_back(110);
  xy.push_back(104);
  xy.push_back(18);
  xy.push_back(104);
  fillPolygon(c, xy, kInk);
  return c;
}

Canvas signCaution() {
  Canvas c = signBase(128);
  fillPolygon(c, {64, 18, 112, 106, 16, 106}, rgb8(200, 20, 20));
  fillPolygon(c, {64, 34, 98, 98, 30, 98}, rgb8(248, 246, 238));
  drawLine(c, 64, 52, 64, 78, 9, kInk);
  fillCircle(c, 64, 89, 5.5f, kInk);
  return c;
}

Canvas signWater() {
  Canvas c = signBase(128);
  for (int k = 0; k < 3; ++k) {
    float y0 = 48 + k * 20.f;
    for (int i = 0; i < 40; ++i) {
      float x0 = 18 + i * 2.3f, x1 = x0 + 2.3f;
      drawLine(c, x0, y0 + 6 * std::sin(x0 * 0.14f), x1, y0 + 6 * std::sin(x1 * 0.14f), 6, rgb8(20, 70, 170));
    }
  }
  return c;
}

Canvas signCrossing() {
  Canvas c = signBase(128);
  drawLine(c, 64, 112, 64, 36, 11, kInk);
  arrowHead(c, 64, 32, 0, -1, 17);
  drawLine(c, 20, 66, 108, 66, 7, rgb8(110, 110, 110));
  return c;
}

Canvas signCheckpoint() {
  Canvas c = signBase(128);
  drawLine(c, 38, 112, 38, 22, 6, kInk);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      if ((i + j) % 2 == 0) fillPolygon(c, {41.f + i * 16, 24.f + j * 14, 57.f + i * 16, 24.f + j * 14,
                                           57.f + i * 16, 38.f + j * 14, 41.f + i * 16, 38.f + j * 14},
                                        kInk);
  return c;
}

// ---- gates ---------------------------------------------------------------------------------

//! One frame of the shimmering gate light: thin bright bands rising with the frame number over
//! black. The gate's volume light adds the square of the picture once per sheet, and a few dozen
//! sheets lie behind one another: black adds nothing, so the road shows through between the bands
//! and only the bands and the faint haze around them glow.
Canvas gateFrame(int frame) {
  const int s = 64;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    float v = float(y) / s;
    float band = 0.5f + 0.5f * std::sin((v * 3.f + frame / 7.f) * 2 * kPi);
    band = band * band * band * band;
    float n = tileFbm(float(x) / s * 4, v * 4 + frame * 0.57f, 4, 3, 1901u);
    float glow = (0.08f + 0.92f * band * n) * (1.f - v * 0.5f);
    return RGBA{clamp01(glow * 0.42f), clamp01(glow * 0.35f), clamp01(glow * 0.12f), 1.f};
  });
  return c;
}

// ---- ocean ---------------------------------------------------------------------------------

//! The ocean surface: a flat grid over [0, 1] x [0, 1] (each tile scales it to its square) whose
//! texture repeats 64 times, facing up.
MsoMesh oceanMesh() {
  MsoMesh m;
  const int n = 16;
  const float repeat = 64.f;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float x = float(i) / n, z = float(j) / n;
      m.add(MsoVertex{x, 0.f, z, x * repeat, z * repeat, 255, 255, 255});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      unsigned a = unsigned(j * (n + 1) + i), b = a + 1, c = a + unsigned(n + 1), d = c + 1;
      // Corners a, c, b and b, c, d: (second - first) x (third - first) points up.
      for (unsigned k : {a, c, b, b, c, d}) m.indices.push_back(k);
    }
  return m;
}

float waveHeight(float x, float y) { return tileFbm(x * 8, y * 8, 8, 5, 2001u); }

Canvas waterPicture() {
  const int s = 256;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    float h = waveHeight(float(x) / s, float(y) / s);
    float hx = waveHeight(float(x + 1) / s, float(y) / s) - h;
    float light = clamp01(0.5f + hx * 12.f);
    RGBA deep = rgb8(22, 66, 92), crest = rgb8(90, 150, 170);
    return mix(deep, crest, light * 0.7f + h * 0.3f);
  });
  return c;
}

//! Tangent-space normal map of the same waves (x right, y up the picture, z out), as 0..1.
Canvas waterNormals() {
  const int s = 256;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    float h = waveHeight(float(x) / s, float(y) / s);
    float dx = waveHeight(float(x + 1) / s, float(y) / s) - h;
    float dy = waveHeight(float(x) / s, float(y + 1) / s) - h;
    float nx = -dx * 40.f, ny = -dy * 40.f, nz = 1.f;
    float l = std::sqrt(nx * nx + ny * ny + nz * nz);
    return RGBA{0.5f + 0.5f * nx / l, 0.5f + 0.5f * ny / l, 0.5f + 0.5f * nz / l, 1.f};
  });
  return c;
}

// ---- roads ---------------------------------------------------------------------------------

//! The solid road: u runs across the road (0 and 1 at the skirts' feet, 0.07 and 0.93 at the
//! road's edges), v along it; the picture repeats along v.
Canvas gravelPicture() {
  const int s = 256;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    float u = (x + 0.5f) / s;
    float grit = tileFbm(float(x) / s * 32, float(y) / s * 32, 32, 3, 2101u);
    float coarse = tileFbm(float(x) / s * 4, float(y) / s * 4, 4, 4, 2102u);
    RGBA gravel = mix(rgb8(150, 132, 104), rgb8(118, 100, 78), coarse * 0.6f + grit * 0.4f);
    float ruts = std::exp(-std::pow((std::fabs(u - 0.5f) - 0.2f) / 0.06f, 2.f));
    gravel = shade(gravel, 1.f - 0.18f * ruts);
    float edge = std::min(u, 1.f - u);
    RGBA verge = mix(rgb8(96, 110, 60), rgb8(120, 108, 80), grit);
    return mix(verge, gravel, smoothstep(0.03f, 0.09f, edge));
  });
  return c;
}

//! The visual-only track: two worn wheel tracks on grass, fading out at its sides.
Canvas trackPicture() {
  const int s = 128;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    float u = (x + 0.5f) / s;
    float n = tileFbm(float(x) / s * 8, float(y) / s * 8, 8, 4, 2103u);
    float ruts = std::exp(-std::pow((std::fabs(u - 0.5f) - 0.22f) / 0.1f, 2.f));
    RGBA col = mix(rgb8(120, 110, 80), rgb8(150, 128, 96), n);
    float edge = std::min(u, 1.f - u);
    col.a = clamp01(0.35f + 0.65f * ruts) * smoothstep(0.f, 0.25f, edge) * (0.8f + 0.2f * n);
    return col;
  });
  return c;
}

// ---- detail textures -----------------------------------------------------------------------

//! Grey detail picture around mid grey (128), as the detail-map material adds it signed.
//! kind: 0 fine grain, 1 gravel, 2 grass strokes, 3 rock cracks, 4 sand ripples.
Canvas detailPicture(int size, int kind) {
  Canvas c(size, size);
  c.fill([&](int x, int y) {
    float fx = float(x) / size, fy = float(y) / size, v = 0.5f;
    switch (kind) {
      case 0: v = 0.5f + 0.35f * (tileFbm(fx * 16, fy * 16, 16, 4, 2201u) - 0.5f); break;
      case 1: {
        float cell = tileNoise(fx * 48, fy * 48, 48, 2202u);
        v = 0.5f + 0.4f * (cell - 0.5f) + 0.2f * (tileFbm(fx * 8, fy * 8, 8, 3, 2203u) - 0.5f);
        break;
      }
      case 2: {
        float n = tileFbm(fx * 64, fy * 8, 64, 3, 2204u);
        v = 0.5f + 0.45f * (n - 0.5f);
        break;
      }
      case 3: {
        float n = tileFbm(fx * 8, fy * 8, 8, 5, 2205u);
        float crack = std::fabs(n - 0.5f) < 0.015f ? -0.25f : 0.f;
        v = 0.5f + 0.4f * (n - 0.5f) + crack;
        break;
      }
      default: {
        float w = tileFbm(fx * 4, fy * 4, 4, 3, 2206u);
        v = 0.5f + 0.12f * std::sin((fy * 24 + w * 3) * 2 * kPi) + 0.08f * (tileNoise(fx * 64, fy * 64, 64, 2207u) - 0.5f);
        break;
      }
    }
    v = clamp01(v);
    return RGBA{v, v, v, 1.f};
  });
  return c;
}

}  // namespace

bool makeItinerSigns(Context& ctx) {
  ctx.beginGroup("itiner", 12);
  const std::string d = "itiner/";
  return ctx.saveImage(d + "iti_left.png", signTurn(-90, 26)) &&
         ctx.saveImage(d + "iti_right.png", signTurn(90, 26)) &&
         ctx.saveImage(d + "iti_easy_left.png", signTurn(-40, 40)) &&
         ctx.saveImage(d + "iti_easy_right.png", signTurn(40, 40)) &&
         ctx.saveImage(d + "iti_sharp_left.png", signTurn(-160, 17)) &&
         ctx.saveImage(d + "iti_sharp_right.png", signTurn(160, 17)) &&
         ctx.saveImage(d + "iti_straight.png", signStraight()) &&
         ctx.saveImage(d + "iti_crest.png", signCrest()) &&
         ctx.saveImage(d + "iti_caution.png", signCaution()) &&
         ctx.saveImage(d + "iti_water.png", signWater()) &&
         ctx.saveImage(d + "iti_crossing.png", signCrossing()) &&
         ctx.saveImage(d + "iti_checkpoint.png", signCheckpoint());
}

bool makeGates(Context& ctx) {
  ctx.beginGroup("gates", 7);
  for (int i = 1; i <= 7; ++i)
    if (!ctx.saveImage("objects/gate/portal" + std::to_string(i) + ".bmp", gateFrame(i))) return false;
  return true;
}

bool makeOcean(Context& ctx) {
  ctx.beginGroup("ocean", 3);
  return ctx.saveBytes("bigterrains/ocean/ocean_surface.mso", oceanMesh().text()) &&
         ctx.saveImage("bigterrains/ocean/water.jpg", waterPicture()) &&
         ctx.saveImage("bigterrains/ocean/normal2.png", waterNormals());
}

bool makeRoadTextures(Context& ctx) {
  ctx.beginGroup("road_textures", 2);
  return ctx.saveImage("roads/gravel.jpg", gravelPicture()) && ctx.saveImage("roads/track.png", trackPicture());
}

bool makeDetailTextures(Context& ctx) {
  ctx.beginGroup("detail_textures", 11);
  const std::string d = "bigterrains/textures/";
  if (!ctx.saveImage(d + "detailmap.jpg", detailPicture(256, 0))) return false;
  for (int k = 0; k < 5; ++k) {
    std::string base = d + "detail" + std::to_string(k);
    if (!ctx.saveImage(base + ".jpg", detailPicture(256, k)) || !ctx.saveImage(base + "_512.jpg", detailPicture(512, k)))
      return false;
  }
  return true;
}

}  // namespace md

// Menu and loading pictures (rally landscapes with the title band) and the sky dome pictures.
//
// A landscape is a function of the picture's normalised coordinates, so the wide pictures and
// their "_1280" companions show the same scene: sky with sun and clouds, two hazy ridges, and
// ground seen in perspective with a dirt track winding to the horizon.
#include "make_data.h"

#include <cmath>
#include <string>

namespace md {

namespace {

struct Scene {
  uint32_t seed;
  RGBA skyTop, skyHorizon, sun;
  float sunX, sunY;  //!< normalised position of the sun (x of the width, y of the height)
  RGBA farRidge, nearRidge, ground1, ground2, track;
  float horizon;     //!< y of the horizon, fraction of the height
  float curve;       //!< bend of the track
  float clouds;      //!< cloud cover 0..1
  float ripples;     //!< dune ripples on the ground 0..1
  float ridgeHeight; //!< height of the far ridge, fraction of the height
};

// pos1..pos10, kb, and the main menu picture.
const Scene scenes[] = {
    {11, rgb8(40, 95, 175), rgb8(190, 210, 225), rgb8(255, 245, 220), 0.78f, 0.16f, rgb8(150, 120, 100),
     rgb8(170, 125, 80), rgb8(205, 160, 105), rgb8(180, 130, 80), rgb8(220, 190, 150), 0.56f, 0.9f, 0.25f, 0.8f, 0.09f},
    {12, rgb8(60, 45, 110), rgb8(250, 160, 90), rgb8(255, 200, 120), 0.30f, 0.42f, rgb8(110, 70, 90),
     rgb8(120, 70, 50), rgb8(200, 120, 70), rgb8(150, 80, 50), rgb8(220, 150, 100), 0.58f, -0.7f, 0.35f, 0.6f, 0.10f},
    {13, rgb8(55, 110, 190), rgb8(200, 220, 235), rgb8(255, 250, 230), 0.20f, 0.12f, rgb8(110, 130, 140),
     rgb8(90, 120, 70), rgb8(120, 150, 70), rgb8(95, 120, 55), rgb8(170, 150, 110), 0.55f, 0.5f, 0.5f, 0.0f, 0.12f},
    {14, rgb8(70, 120, 185), rgb8(225, 215, 200), rgb8(255, 240, 210), 0.62f, 0.20f, rgb8(160, 90, 70),
     rgb8(175, 85, 50), rgb8(190, 110, 70), rgb8(150, 75, 45), rgb8(210, 150, 110), 0.60f, -1.1f, 0.15f, 0.1f, 0.16f},
    {15, rgb8(120, 150, 185), rgb8(220, 225, 230), rgb8(255, 250, 240), 0.45f, 0.25f, rgb8(150, 160, 175),
     rgb8(120, 135, 130), rgb8(150, 155, 120), rgb8(120, 125, 95), rgb8(185, 175, 150), 0.54f, 0.3f, 0.7f, 0.2f, 0.08f},
    {16, rgb8(30, 80, 165), rgb8(175, 205, 230), rgb8(255, 248, 225), 0.85f, 0.10f, rgb8(140, 125, 115),
     rgb8(185, 140, 90), rgb8(225, 180, 120), rgb8(200, 150, 95), rgb8(235, 205, 165), 0.57f, -0.4f, 0.2f, 1.0f, 0.07f},
    {17, rgb8(35, 35, 85), rgb8(220, 120, 110), rgb8(255, 170, 120), 0.70f, 0.44f, rgb8(80, 60, 90),
     rgb8(70, 55, 65), rgb8(130, 95, 80), rgb8(95, 70, 60), rgb8(170, 130, 110), 0.59f, 1.2f, 0.45f, 0.3f, 0.11f},
    {18, rgb8(60, 115, 185), rgb8(215, 225, 215), rgb8(255, 250, 225), 0.35f, 0.18f, rgb8(130, 140, 130),
     rgb8(150, 150, 90), rgb8(185, 175, 100), rgb8(150, 140, 75), rgb8(200, 180, 140), 0.55f, 0.8f, 0.4f, 0.1f, 0.06f},
    {19, rgb8(45, 100, 180), rgb8(205, 200, 195), rgb8(255, 245, 215), 0.55f, 0.14f, rgb8(125, 115, 110),
     rgb8(130, 110, 95), rgb8(160, 140, 115), rgb8(125, 105, 85), rgb8(190, 175, 150), 0.57f, -0.9f, 0.3f, 0.0f, 0.14f},
    {20, rgb8(50, 70, 140), rgb8(245, 185, 120), rgb8(255, 215, 150), 0.15f, 0.40f, rgb8(140, 95, 85),
     rgb8(200, 120, 60), rgb8(235, 150, 80), rgb8(205, 115, 55), rgb8(240, 175, 120), 0.58f, 0.6f, 0.1f, 1.0f, 0.08f},
    {21, rgb8(45, 105, 185), rgb8(200, 215, 228), rgb8(255, 250, 230), 0.50f, 0.15f, rgb8(120, 125, 135),
     rgb8(130, 115, 85), rgb8(175, 150, 105), rgb8(140, 115, 80), rgb8(205, 185, 150), 0.56f, 0.0f, 0.3f, 0.4f, 0.10f},
    {22, rgb8(35, 90, 170), rgb8(235, 205, 165), rgb8(255, 235, 190), 0.70f, 0.30f, rgb8(150, 110, 95),
     rgb8(180, 120, 70), rgb8(215, 155, 95), rgb8(185, 125, 75), rgb8(230, 185, 140), 0.57f, -0.6f, 0.3f, 0.7f, 0.10f},
};

//! One pixel of the landscape at normalised (u, v); aspect = width / height.
RGBA landscape(const Scene& s, float u, float v, float aspect, float pixel) {
  const float xs = u * aspect;  // x in units of the picture's height
  const float hv = s.horizon;
  const float sunDist = std::hypot(xs - s.sunX * aspect, v - s.sunY);

  RGBA sky = mix(s.skyHorizon, s.skyTop, std::pow(clamp01(1.f - v / hv), 0.7f));
  sky = mix(sky, s.sun, clamp01(std::exp(-sunDist * 5.f) * 0.55f));
  float cl = fbm(xs * 2.2f, v * 7.f, 5, s.seed + 3u);
  cl = smoothstep(0.62f - s.clouds * 0.25f, 0.85f - s.clouds * 0.2f, cl) * clamp01(1.3f - v / hv);
  RGBA cloud = mix(rgb8(250, 250, 252), s.sun, 0.25f);
  cloud = mix(cloud, shade(s.skyHorizon, 0.85f), clamp01(fbm(xs * 5.f, v * 14.f, 3, s.seed + 9u) - 0.3f));
  sky = mix(sky, cloud, cl * 0.85f);
  sky = mix(sky, rgb8(255, 255, 250), smoothstep(0.035f, 0.025f, sunDist));  // sun disc

  RGBA col = sky;
  // Far ridge.
  float far = hv - 0.015f - s.ridgeHeight * fbm(xs * 1.3f, 0.5f, 5, s.seed + 5u) * 1.4f;
  float farCov = clamp01((v - far) / pixel + 0.5f);
  if (farCov > 0.f) {
    float rock = fbm(xs * 9.f, v * 9.f, 4, s.seed + 6u);
    RGBA ridge = mix(s.farRidge, s.skyHorizon, 0.45f + 0.25f * (v - far) / 0.1f);
    ridge = shade(ridge, 0.9f + 0.2f * rock);
    col = mix(col, ridge, farCov);
  }
  // Near ridge.
  float nearY = hv - 0.035f * fbm(xs * 3.5f, 1.5f, 4, s.seed + 7u) - 0.005f;
  float nearCov = clamp01((v - nearY) / pixel + 0.5f);
  if (nearCov > 0.f) {
    float rock = fbm(xs * 20.f, v * 30.f, 3, s.seed + 8u);
    RGBA ridge = mix(s.nearRidge, s.skyHorizon, 0.25f);
    ridge = shade(ridge, 0.85f + 0.3f * rock);
    col = mix(col, ridge, nearCov);
  }
  // Ground in perspective.
  float dv = v - hv;
  if (dv > 0.f) {
    float z = 0.08f / dv;                      // depth
    float wx = (xs - aspect * 0.5f) * z;       // lateral world position
    float n = fbm(wx * 18.f, z * 4.f, 5, s.seed + 11u);
    float fine = valueNoise(wx * 240.f, z * 60.f, s.seed + 12u);
    RGBA ground = mix(s.ground2, s.ground1, n);
    if (s.ripples > 0.f) {
      float rip = 0.5f + 0.5f * std::sin((wx * 30.f + z * 1.5f + n * 4.f) * 6.f);
      ground = shade(ground, 1.f - s.ripples * 0.12f * rip);
    }
    ground = shade(ground, 0.92f + 0.16f * fine * clamp01(0.5f / z));
    // Scattered shrubs and stones, larger near the viewer.
    float cellX = wx * 60.f, cellZ = z * 12.f;
    float shrubR = hashf(int(std::floor(cellX)), int(std::floor(cellZ)), s.seed + 13u);
    if (shrubR > 0.93f) {
      float fx = cellX - std::floor(cellX) - 0.5f, fz = (cellZ - std::floor(cellZ) - 0.5f) * 5.f / z;
      float d = std::hypot(fx, fz * 0.2f);
      ground = shade(ground, 1.f - 0.45f * smoothstep(0.32f, 0.18f, d));
    }
    // Dirt track: centre bends with depth; ruts near both sides.
    float centre = s.curve * 0.02f * z * z - 0.01f * z;
    float half = 0.05f;
    float off = std::fabs(wx - centre);
    float edgePx = (off - half) / z / pixel;  // distance to the edge in pixels
    float cov = clamp01(0.5f - edgePx);
    if (cov > 0.f) {
      RGBA t = shade(s.track, 0.95f + 0.1f * n);
      float rut = std::fabs(off - 0.027f);
      t = shade(t, 1.f - 0.2f * clamp01(1.f - rut / 0.008f) * clamp01(0.5f / z));
      ground = mix(ground, t, cov);
    }
    float haze = std::exp(-dv * 16.f);
    col = mix(ground, s.skyHorizon, haze * 0.75f);
  }
  // Soft vignette.
  float vx = u - 0.5f, vy = v - 0.5f;
  col = shade(col, 1.f - 0.35f * (vx * vx + vy * vy));
  col.a = 1.f;
  return col;
}

//! The title band at the top: darkened strip, accent line, "Maront 2011" and the tagline.
void titleBand(Canvas& c, bool large) {
  const int w = c.width(), h = c.height();
  const float top = h * 0.05f, bottom = h * (large ? 0.21f : 0.17f);
  for (int y = int(top) - 8; y <= int(bottom) + 8; ++y)
    for (int x = 0; x < w; ++x) {
      float fy = y + 0.5f;
      float a = smoothstep(top - 8.f, top + 8.f, fy) * smoothstep(bottom + 8.f, bottom - 8.f, fy);
      a *= 0.55f + 0.25f * smoothstep(w * 0.7f, 0.f, float(x));
      c.blend(x, y, rgb8(8, 10, 14), a);
    }
  const float accent = bottom - h * 0.008f;
  for (int y = int(accent); y < int(accent + std::max(2.f, h * 0.004f)); ++y)
    for (int x = 0; x < int(w * 0.55f); ++x)
      c.blend(x, y, rgb8(230, 120, 20), smoothstep(w * 0.55f, w * 0.25f, float(x)));

  const int titlePx = int(h * (large ? 0.11f : 0.085f));
  Face title(fontPath("DejaVuSans-Bold.ttf"), titlePx);
  Face tag(fontPath("DejaVuSans.ttf"), int(h * 0.026f));
  const float x = w * 0.05f, base = top + (bottom - top) * 0.6f;
  const float sh = std::max(2.f, h * 0.004f);
  drawText(c, title, "Maront 2011", x + sh, base + sh, rgb8(0, 0, 0, 170));
  drawText(c, title, "Maront", x, base, rgb8(245, 245, 240));
  drawText(c, title, "2011", x + title.textWidth("Maront "), base, rgb8(240, 140, 30));
  drawText(c, tag, "RALLY RAID", x + 3.f, bottom - h * 0.016f, rgb8(210, 210, 205, 220));
}

Canvas renderScene(const Scene& s, int w, int h, bool large) {
  Canvas c(w, h);
  const float aspect = float(w) / float(h), pixel = 1.f / float(h);
  c.fill([&](int x, int y) { return landscape(s, (x + 0.5f) / w, (y + 0.5f) / h, aspect, pixel); });
  titleBand(c, large);
  return c;
}

}  // namespace

bool makeBackgrounds(Context& ctx) {
  ctx.beginGroup("backgrounds", 23);
  for (int i = 0; i < 11; ++i) {
    std::string stem = i < 10 ? "bg/maront_bg1_pos" + std::to_string(i + 1) : std::string("bg/maront_bg1_kb");
    if (!ctx.saveImage(stem + ".jpg", renderScene(scenes[i], 1920, 1200, false))) return false;
    if (!ctx.saveImage(stem + "_1280.jpg", renderScene(scenes[i], 1280, 960, false))) return false;
  }
  return ctx.saveImage("bg/maront_bg1.jpg", renderScene(scenes[11], 1920, 1200, true));
}

// ---- sky dome ------------------------------------------------------------------------------
//
// The dome maps the picture's width once around the horizon and its height from the zenith
// (row 0) down to 0.95 of a full half turn past it, so the horizon is the row at 0.5 / 0.95 of
// the height. Clouds are projected on a plane above the viewer, which makes the picture wrap
// without a seam.

namespace {

const float kSkyPi = 3.14159265358979f;

//! Elevation in radians of a picture row; positive above the horizon.
float rowElevation(float v) { return kSkyPi * 0.5f - v * 0.95f * kSkyPi; }

}  // namespace

bool makeSky(Context& ctx) {
  ctx.beginGroup("sky", 2);
  const int w = 2048, h = 1024;
  Canvas day(w, h);
  day.fill([&](int x, int y) {
    float az = (x + 0.5f) / w * 2.f * kSkyPi;
    float el = rowElevation((y + 0.5f) / h);
    RGBA zenith = rgb8(38, 92, 175), horizon = rgb8(196, 214, 228), below = rgb8(150, 140, 125);
    if (el <= 0.f) return mix(horizon, below, clamp01(-el * 4.f));
    RGBA col = mix(horizon, zenith, std::pow(std::sin(el), 0.55f));
    float k = 1.f / std::max(std::sin(el), 0.05f);
    float px = std::cos(az) * std::cos(el) * k, pz = std::sin(az) * std::cos(el) * k;
    float n = fbm(px * 1.4f + 7.f, pz * 1.4f + 3.f, 6, 501u);
    float cover = smoothstep(0.5f, 0.78f, n) * smoothstep(0.02f, 0.18f, el);
    float dark = fbm(px * 3.f, pz * 3.f, 3, 502u);
    RGBA cloud = mix(rgb8(252, 252, 255), rgb8(175, 182, 195), clamp01(dark * 1.2f - 0.3f));
    col = mix(col, cloud, cover * 0.9f);
    col.a = 1.f;
    return col;
  });
  if (!ctx.saveImage("skys/skydome.jpg", day, 92)) return false;

  Canvas night(w, h, rgb8(0, 0, 0));
  // Faint band of the galaxy along a tilted great circle.
  night.fill([&](int x, int y) {
    float az = (x + 0.5f) / w * 2.f * kSkyPi;
    float el = rowElevation((y + 0.5f) / h);
    float dx = std::cos(el) * std::cos(az), dy = std::sin(el), dz = std::cos(el) * std::sin(az);
    float band = std::fabs(0.35f * dx + 0.8f * dy + 0.48f * dz);
    float glow = std::exp(-band * band * 40.f) * fbm(az * 6.f, el * 6.f, 5, 601u, 0);
    float b = el > 0.f ? glow * 0.22f : 0.f;
    return RGBA{b * 0.85f, b * 0.9f, b, 1.f};
  });
  Rng rng(4242u);
  for (int i = 0; i < 6000; ++i) {
    float az = rng.uniform();
    float el = std::asin(rng.uniform());  // even over the upper half of the sphere
    float v = (kSkyPi * 0.5f - el) / (0.95f * kSkyPi);
    float bright = std::pow(rng.uniform(), 4.f);
    float tint = rng.uniform();
    float x = az * w, y = v * h;
    float r = 0.6f + bright * 1.2f;
    RGBA col = mix(rgb8(255, 220, 190), rgb8(200, 215, 255), tint);
    col.a = 0.35f + 0.65f * bright;
    fillCircle(night, x, y, r, col);
    if (x < r + 2.f) fillCircle(night, x + w, y, r, col);
    if (x > w - r - 2.f) fillCircle(night, x - w, y, r, col);
  }
  return ctx.saveImage("skys/skystars.jpg", night, 92);
}

}  // namespace md

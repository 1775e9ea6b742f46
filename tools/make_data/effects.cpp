// Pictures of the screen effects (motion directions, sun and lens flares) and of the cars' dust,
// splash and dirt.
//
// Motion-direction pictures tell the screen pass, per pixel, which way the picture streams:
// red = 0.5 + 0.5 * dx and green = 0.5 + 0.5 * dy (screen x right, y down in the picture's
// rows) of the unit direction away from the point the view moves towards, blue = the streaming
// strength (0 at that point, 1 at the farthest corner). "motiondir_center" streams out of the
// centre (driving forward); the "_gl" copy has its rows in the opposite order for drivers whose
// render targets come out upside down. The side pictures stream away from a point beyond the
// right (looking left) or the left (looking right) edge.
#include "make_data.h"

#include <cmath>
#include <string>

namespace md {

namespace {

Canvas motionDir(float fx, float fy, bool flipRows) {
  const int n = 256;
  Canvas c(n, n);
  float maxD = 0.f;
  for (float cx : {0.f, 1.f})
    for (float cy : {0.f, 1.f}) maxD = std::max(maxD, std::hypot(cx - fx, cy - fy));
  c.fill([&](int x, int y) {
    float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
    float dx = u - fx, dy = v - fy;
    float d = std::hypot(dx, dy);
    if (d > 1e-6f) dx /= d, dy /= d;
    if (flipRows) dy = -dy;
    return RGBA{0.5f + 0.5f * dx, 0.5f + 0.5f * dy, clamp01(d / maxD), 1.f};
  });
  if (!flipRows) return c;
  Canvas f(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) f.at(x, y) = c.at(x, n - 1 - y);
  return f;
}

//! Radial picture: colour(r) with r from 0 (centre) to 1 (edge), alpha included.
Canvas radial(int n, const std::function<RGBA(float r, float angle)>& f) {
  Canvas c(n, n);
  c.fill([&](int x, int y) {
    float dx = (x + 0.5f) / n * 2.f - 1.f, dy = (y + 0.5f) / n * 2.f - 1.f;
    float r = std::hypot(dx, dy);
    RGBA col = f(r, std::atan2(dy, dx));
    col.a *= clamp01((1.f - r) * n * 0.5f);  // nothing reaches the border
    return col;
  });
  return c;
}

Canvas sunFlare() {
  return radial(256, [](float r, float ang) {
    float core = smoothstep(0.2f, 0.12f, r);
    float glow = std::exp(-r * 5.f) * 0.9f;
    float rays = std::pow(std::fabs(std::cos(ang * 6.f)), 40.f) * std::exp(-r * 3.f) * 0.35f;
    float a = clamp01(core + glow + rays);
    RGBA col = mix(rgb8(255, 210, 140), rgb8(255, 255, 245), clamp01(core + glow * 0.5f));
    col.a = a;
    return col;
  });
}

Canvas ringFlare(const RGBA& tint, float radius, float width, float fillAlpha) {
  return radial(128, [=](float r, float) {
    float ring = std::exp(-std::pow((r - radius) / width, 2.f));
    float disc = smoothstep(radius + 0.05f, radius - 0.1f, r) * fillAlpha;
    RGBA col = tint;
    col.a = clamp01(ring * 0.8f + disc);
    return col;
  });
}

Canvas hexFlare(const RGBA& tint) {
  return radial(128, [=](float r, float ang) {
    const float sector = 3.14159265f / 3.f;
    float a = std::fmod(ang + 3.14159265f, sector) - sector * 0.5f;
    float hexR = r * std::cos(a) / std::cos(sector * 0.5f);
    float body = smoothstep(0.78f, 0.72f, hexR) * (0.25f + 0.35f * hexR);
    RGBA col = tint;
    col.a = clamp01(body);
    return col;
  });
}

Canvas rainbowFlare() {
  return radial(128, [](float r, float) {
    float t = clamp01((r - 0.55f) / 0.35f);
    float ring = std::exp(-std::pow((r - 0.72f) / 0.12f, 2.f));
    RGBA col = t < 0.5f ? mix(rgb8(120, 140, 255), rgb8(120, 255, 140), t * 2.f)
                        : mix(rgb8(120, 255, 140), rgb8(255, 130, 90), t * 2.f - 1.f);
    col.a = ring * 0.55f;
    return col;
  });
}

//! A soft puff: colour with alpha from a noisy round mass.
Canvas puff(const RGBA& base, const RGBA& light, uint32_t seed, float density) {
  return radial(128, [=](float r, float ang) {
    float px = r * std::cos(ang), py = r * std::sin(ang);
    float n = fbm(px * 3.f + 10.f, py * 3.f + 10.f, 5, seed);
    float mass = smoothstep(1.f, 0.15f, r + (n - 0.5f) * 0.6f);
    RGBA col = mix(base, light, clamp01(n * 1.3f - 0.2f - py * 0.3f));
    col.a = mass * density * (0.6f + 0.4f * n);
    return col;
  });
}

}  // namespace

bool makePostEffects(Context& ctx) {
  ctx.beginGroup("posteffects", 9);
  if (!ctx.saveImage("posteffects/motiondir_center.png", motionDir(0.5f, 0.5f, false))) return false;
  if (!ctx.saveImage("posteffects/motiondir_center_gl.png", motionDir(0.5f, 0.5f, true))) return false;
  if (!ctx.saveImage("posteffects/motiondir_sideLeft.png", motionDir(1.6f, 0.5f, false))) return false;
  if (!ctx.saveImage("posteffects/motiondir_sideRight.png", motionDir(-0.6f, 0.5f, false))) return false;
  if (!ctx.saveImage("posteffects/flare0.png", sunFlare())) return false;
  if (!ctx.saveImage("posteffects/flare1.png", ringFlare(rgb8(255, 190, 120), 0.6f, 0.12f, 0.15f))) return false;
  if (!ctx.saveImage("posteffects/flare2.png", hexFlare(rgb8(140, 190, 255)))) return false;
  if (!ctx.saveImage("posteffects/flare3.png", ringFlare(rgb8(170, 255, 180), 0.35f, 0.2f, 0.35f))) return false;
  return ctx.saveImage("posteffects/flare4.png", rainbowFlare());
}

bool makeSmokeAndDirt(Context& ctx) {
  ctx.beginGroup("smoke_dirt", 17);
  if (!ctx.saveImage("bigterrains/smoke/dirt.png", puff(rgb8(120, 100, 78), rgb8(200, 180, 150), 801u, 0.85f)))
    return false;
  if (!ctx.saveImage("bigterrains/smoke/dirt_water.png",
                     puff(rgb8(170, 190, 205), rgb8(250, 252, 255), 802u, 0.75f)))
    return false;

  // Dirt over the car's paint: level 0 is clean, 14 nearly covered. One noise field and a rising
  // threshold make every level contain the dirt of the levels below; the lower half of the
  // texture (sills, wheel arches) gets dirty first.
  const int n = 256;
  Canvas field(n, n);
  field.fill([&](int x, int y) {
    float u = float(x) / n, v = float(y) / n;
    float blotch = fbm(u * 6.f, v * 6.f, 5, 901u, 6);
    float splash = valueNoise(u * 48.f, v * 48.f, 902u, 48);
    float lower = v;  // 0 top .. 1 bottom
    float k = clamp01(blotch * 0.7f + splash * 0.15f + lower * 0.35f - 0.1f);
    float tone = fbm(u * 16.f, v * 16.f, 3, 903u, 16);
    return RGBA{k, tone, 0.f, 1.f};
  });
  for (int level = 0; level <= 14; ++level) {
    float t = level / 14.f;
    Canvas c(n, n);
    c.fill([&](int x, int y) {
      const RGBA& f = field.at(x, y);
      const float th = 0.8f - t * 0.75f;
      float cover = level == 0 ? 0.f : smoothstep(th, th + 0.08f, f.r);
      RGBA mud = mix(rgb8(92, 70, 48), rgb8(150, 125, 95), f.g);
      mud.a = cover * (0.55f + 0.4f * t);
      return mud;
    });
    if (!ctx.saveImage("vehicles/texture/dirt" + std::to_string(level) + ".png", c)) return false;
  }
  return true;
}

}  // namespace md

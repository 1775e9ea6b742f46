// HUD pictures: the gauge faces with the gear, the two needles, the map marker, the centre
// cross and the translucent panel behind the HUD texts.
//
// The gauge picture is 512 x 512 and is drawn at 512 * (screen width / 2600) pixels, so its own
// pixels are the units of the needle geometry: the speed needle turns about (255, 255) from a
// rest point 135 left and 135 down of it, clockwise by `hud_speed_multiplier` (2.85) degrees per
// unit of speed (1 unit = 1.6 km/h); the rev needle turns about (255, 440) from a rest point
// 74 left and 43 up, by 60 degrees per unit of engine pitch minus 30. The needle pictures are
// laid on a square whose diagonal runs from the tip (top-left corner) through the pivot to the
// tail (bottom-right corner); the pivot sits at 1 / 1.215 of the diagonal for the speed needle
// and at 1 / 1.11 for the rev needle.
#include "make_data.h"

#include <cmath>
#include <string>

namespace md {

namespace {

const float kPi = 3.14159265358979f;
const float kSpeedCx = 255.f, kSpeedCy = 255.f;
const float kRevCx = 255.f, kRevCy = 440.f;

//! Screen direction of the speed needle after turning a degrees from its rest point.
void speedDir(float a, float& dx, float& dy) {
  float t = (135.f + a) * kPi / 180.f;
  dx = std::cos(t);
  dy = std::sin(t);
}

void revDir(float b, float& dx, float& dy) {
  float t = std::atan2(-43.f, -74.f) + b * kPi / 180.f;
  dx = std::cos(t);
  dy = std::sin(t);
}

//! The common face of every gear picture.
Canvas gaugeFace() {
  Canvas c(512, 512);
  const float R = 248.f;
  // Face: dark radial gradient with a faint brushed texture.
  c.paint(0, 0, 511, 511, [&](float x, float y) {
    float d = std::hypot(x - kSpeedCx, y - kSpeedCy);
    float t = d / R;
    float grain = fbm(x * 0.05f, y * 0.8f, 3, 71u) * 0.05f;
    RGBA col = mix(rgb8(38, 42, 50), rgb8(10, 11, 14), t * t);
    col = shade(col, 1.f + grain);
    col.a = clamp01(R - 6.f + 0.5f - d);
    return col;
  });
  // Bezel.
  strokeCircle(c, kSpeedCx, kSpeedCy, R - 4.f, 9.f, rgb8(150, 154, 160));
  strokeCircle(c, kSpeedCx, kSpeedCy, R - 1.f, 3.f, rgb8(60, 62, 66));
  strokeCircle(c, kSpeedCx, kSpeedCy, R - 9.f, 2.f, rgb8(225, 228, 232, 200));

  Face labels(fontPath("DejaVuSans-Bold.ttf"), 26);
  Face small(fontPath("DejaVuSans.ttf"), 17);
  Face tiny(fontPath("DejaVuSans-Bold.ttf"), 14);
  const RGBA white = rgb8(235, 236, 238), grey = rgb8(150, 155, 160), red = rgb8(225, 40, 30);

  // Speed scale: 0 to 150 km/h, degrees per km/h = 2.85 / 1.6. The game stops the needle at the
  // last mark (SPEED_SCALE_TOP_KMH of src/shell/hud_math.h).
  const float perKmh = 2.85f / 1.6f;
  for (int kmh = 0; kmh <= 150; kmh += 5) {
    float dx, dy;
    speedDir(kmh * perKmh, dx, dy);
    bool major = kmh % 20 == 0, mid = kmh % 10 == 0;
    float r0 = major ? 196.f : (mid ? 208.f : 216.f), r1 = 228.f;
    drawLine(c, kSpeedCx + dx * r0, kSpeedCy + dy * r0, kSpeedCx + dx * r1, kSpeedCy + dy * r1,
             major ? 5.f : (mid ? 3.f : 1.6f), kmh >= 140 ? red : white);
    if (major) {
      float lr = 168.f;
      drawTextCentred(c, labels, std::to_string(kmh), kSpeedCx + dx * lr, kSpeedCy + dy * lr + 10.f, white);
    }
  }
  drawTextCentred(c, small, "km/h", kSpeedCx, kSpeedCy + 62.f, grey);

  // Rev dial: 0 to 8 thousand turns a minute over 0..120 degrees, red from 6.5.
  for (int i = 0; i <= 16; ++i) {
    float b = i * 7.5f;
    float dx, dy;
    revDir(b, dx, dy);
    bool major = i % 2 == 0;
    float r0 = major ? 88.f : 94.f, r1 = 102.f;
    drawLine(c, kRevCx + dx * r0, kRevCy + dy * r0, kRevCx + dx * r1, kRevCy + dy * r1, major ? 3.5f : 1.8f,
             i >= 13 ? red : white);
    if (major) {
      float lr = 74.f;
      drawTextCentred(c, tiny, std::to_string(i / 2), kRevCx + dx * lr, kRevCy + dy * lr + 5.f, white);
    }
  }
  drawTextCentred(c, tiny, "x1000 rpm", kRevCx, kRevCy + 32.f, grey);

  // Hub (the needles' own pictures draw theirs above it).
  fillCircle(c, kSpeedCx, kSpeedCy, 16.f, rgb8(70, 72, 78));
  fillCircle(c, kSpeedCx, kSpeedCy, 10.f, rgb8(25, 26, 30));
  fillCircle(c, kRevCx, kRevCy, 9.f, rgb8(70, 72, 78));
  return c;
}

//! Gear window above the hub.
void drawGear(Canvas& c, const std::string& gear, const RGBA& colour) {
  fillRoundRect(c, 219.f, 128.f, 291.f, 200.f, 10.f, rgb8(5, 6, 8, 235));
  fillRoundRect(c, 219.f, 128.f, 291.f, 132.f, 2.f, rgb8(90, 94, 100, 160));
  Face big(fontPath("DejaVuSans-Bold.ttf"), 58);
  drawTextCentred(c, big, gear, 255.f, 186.f, colour);
}

//! A needle on the diagonal from the tip (0, 0) to the tail (size, size).
Canvas needle(int size, float pivotFraction, float halfWidth, const RGBA& colour) {
  Canvas c(size, size);
  const float diag = size * std::sqrt(2.f);
  const float pivot = diag * pivotFraction;
  // Build in needle space (u along the diagonal, v across) and turn by 45 degrees.
  auto put = [&](float u, float v, std::vector<float>& pts) {
    const float s = std::sqrt(0.5f);
    pts.push_back((u - v) * s);
    pts.push_back((u + v) * s);
  };
  std::vector<float> body;
  put(3.f, 0.f, body);
  put(pivot, -halfWidth, body);
  put(diag - 6.f, -halfWidth * 0.75f, body);
  put(diag - 6.f, halfWidth * 0.75f, body);
  put(pivot, halfWidth, body);
  fillPolygon(c, body, shade(colour, 0.7f));
  std::vector<float> light;
  put(3.f, 0.f, light);
  put(pivot, -halfWidth * 0.45f, light);
  put(pivot, 0.f, light);
  fillPolygon(c, light, mix(colour, rgb8(255, 255, 255), 0.35f));
  float px = pivot * std::sqrt(0.5f);
  fillCircle(c, px, px, halfWidth * 1.7f, rgb8(40, 42, 46));
  strokeCircle(c, px, px, halfWidth * 1.7f, 2.f, rgb8(170, 172, 176));
  fillCircle(c, px, px, halfWidth * 0.6f, shade(colour, 0.8f));
  return c;
}

}  // namespace

bool makeHud(Context& ctx) {
  ctx.beginGroup("hud", 13);
  const Canvas face = gaugeFace();
  const char* gears[] = {"N", "1", "2", "3", "4", "5", "6"};
  for (int g = 0; g < 7; ++g) {
    Canvas c = face;
    drawGear(c, gears[g], g == 0 ? rgb8(90, 230, 110) : rgb8(255, 190, 40));
    if (!ctx.saveImage("hud/hud" + std::to_string(g) + ".png", c)) return false;
  }
  Canvas r = face;
  drawGear(r, "R", rgb8(255, 70, 50));
  if (!ctx.saveImage("hud/hudr.png", r)) return false;

  if (!ctx.saveImage("hud/palca.png", needle(256, 1.f / 1.215f, 9.f, rgb8(255, 80, 30)))) return false;
  if (!ctx.saveImage("hud/palca_e.png", needle(128, 1.f / 1.11f, 5.f, rgb8(255, 80, 30)))) return false;

  // Map marker: red disc with a white ring and a dark outline, readable on any map.
  Canvas marker(24, 24);
  fillCircle(marker, 12.f, 12.f, 10.5f, rgb8(0, 0, 0, 140));
  fillCircle(marker, 12.f, 12.f, 9.f, rgb8(255, 255, 255));
  fillCircle(marker, 12.f, 12.f, 6.5f, rgb8(230, 30, 25));
  fillCircle(marker, 10.5f, 10.5f, 2.f, rgb8(255, 150, 140));
  if (!ctx.saveImage("hud/useronmap.png", marker)) return false;

  // Centre cross: white bars with a dark rim and an open centre.
  Canvas cross(20, 20);
  const RGBA rim = rgb8(0, 0, 0, 170), bar = rgb8(255, 255, 255, 230);
  for (int pass = 0; pass < 2; ++pass) {
    float w = pass == 0 ? 3.5f : 1.6f;
    const RGBA& col = pass == 0 ? rim : bar;
    drawLine(cross, 10.f, 1.5f, 10.f, 7.f, w, col);
    drawLine(cross, 10.f, 13.f, 10.f, 18.5f, w, col);
    drawLine(cross, 1.5f, 10.f, 7.f, 10.f, w, col);
    drawLine(cross, 13.f, 10.f, 18.5f, 10.f, w, col);
  }
  fillCircle(cross, 10.f, 10.f, 1.2f, bar);
  if (!ctx.saveImage("hud/cross.png", cross)) return false;

  // Panel behind the damage, speed and time texts: dark glass with a light edge.
  Canvas panel(350, 80);
  fillRoundRect(panel, 0.5f, 0.5f, 349.5f, 79.5f, 9.f, rgb8(200, 205, 215, 110));
  fillRoundRect(panel, 2.f, 2.f, 348.f, 78.f, 8.f, rgb8(0, 0, 0, 255));
  panel.fill([&](int x, int y) {
    RGBA p = panel.at(x, y);
    if (p.a <= 0.f) return p;
    float t = y / 79.f;
    bool inner = p.r < 0.5f;
    if (inner) {
      RGBA col = mix(rgb8(40, 46, 58), rgb8(8, 10, 14), t);
      col.a = p.a * (0.62f - 0.1f * t);
      return col;
    }
    return p;
  });
  if (!ctx.saveImage("hud/info_bg.png", panel)) return false;
  return true;
}

}  // namespace md

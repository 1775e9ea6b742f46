// The cars' meshes, textures and sounds, and the collision puff.
//
// Meshes are Wavefront OBJ files (the engine's loader reads them into standard vertices). The
// loader mirrors x and flips v, so the writer stores -x and 1 - v, and lists each face's corners
// in reverse: a face built here with its corners clockwise from outside (normal (b - a) x (c - a)
// outward) arrives in the engine exactly as built. Axes are the game's: x front, y up, z right.
//
// A car is built from tapered boxes: the body, a sloped bonnet, the cabin with its windows, the
// bumpers, flared wheel arches, head and tail lights. Each body is laid out on its own design
// grid and written scaled to life size in metres (the writer's scale): the rally car 4.2 long and
// 1.75 wide, the truck 6.1 long and 2.2 wide. The car files' tyre positions, tyre scales and view
// points are in the same metres. One 256 x 256 texture per car holds the
// paint, glass, lamps and black trim in fixed cells; its "_b" copy has the tail lamps lit. The
// tyre is one 16-sided wheel of radius 1 and width 1 along z, scaled per car in the car file
// (its scale is the tyre's radius and width in metres).
// Sounds are mono 16-bit PCM: engine loops (a whole number of firing cycles, so they loop
// without a click), the rolling and skid loops, the landing thump and the puff.
#include "make_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace md {

namespace {

// ---- meshes --------------------------------------------------------------------------------

struct V3 {
  float x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) {
  float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return l > 0 ? a * (1.f / l) : a;
}

//! A texture cell: u0, v0, u1, v1 in 0..1 (v down).
struct Cell {
  float u0, v0, u1, v1;
};

class ObjWriter {
 public:
  //! Positions are multiplied by scale when written. With a patch size, every quad is cut into
  //! patches no longer than that (in design units) along either side, so that the car's dents,
  //! which move the vertices near a contact, have vertices to move wherever the car is hit.
  explicit ObjWriter(float scale = 1.f, float patch = 0.f) : scale_(scale), patch_(patch) {}
  //! A flat quad a b c d (clockwise from outside), the cell stretched over it.
  void quad(V3 a, V3 b, V3 c, V3 d, Cell t) {
    V3 n = unit(cross(b - a, c - a));
    if (n.x == 0 && n.y == 0 && n.z == 0) n = unit(cross(c - a, d - a));
    const int nu = pieces(std::max(len(b - a), len(c - d))), nv = pieces(std::max(len(d - a), len(c - b)));
    if (nu > 1 || nv > 1) {
      auto at = [&](float u, float v) { return (a * (1 - u) + b * u) * (1 - v) + (d * (1 - u) + c * u) * v; };
      for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
          const float u0 = float(i) / nu, u1 = float(i + 1) / nu, v0 = float(j) / nv, v1 = float(j + 1) / nv;
          const Cell sub{t.u0 + (t.u1 - t.u0) * u0, t.v0 + (t.v1 - t.v0) * v0, t.u0 + (t.u1 - t.u0) * u1,
                         t.v0 + (t.v1 - t.v0) * v1};
          flatQuad(at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1), sub, n);
        }
      return;
    }
    flatQuad(a, b, c, d, t, n);
  }
  void flatQuad(V3 a, V3 b, V3 c, V3 d, Cell t, V3 n) {
    int base = int(pos_.size());
    for (V3 p : {a, b, c, d}) pos_.push_back(p);
    uv_.push_back({t.u0, t.v0});
    uv_.push_back({t.u1, t.v0});
    uv_.push_back({t.u1, t.v1});
    uv_.push_back({t.u0, t.v1});
    normals_.push_back(n);
    faces_.push_back({base, int(normals_.size()) - 1, 4});
  }
  //! A triangle (clockwise from outside).
  void tri(V3 a, V3 b, V3 c, Cell t) {
    V3 n = unit(cross(b - a, c - a));
    int base = int(pos_.size());
    for (V3 p : {a, b, c}) pos_.push_back(p);
    uv_.push_back({t.u0, t.v0});
    uv_.push_back({t.u1, t.v0});
    uv_.push_back({(t.u0 + t.u1) * 0.5f, t.v1});
    normals_.push_back(n);
    faces_.push_back({base, int(normals_.size()) - 1, 3});
  }
  //! A tapered box: bottom face at y0 spanning x0..x1 and z -w0..w0, top face at y1 spanning
  //! x2..x3 and z -w1..w1 (shifted by zc). Each side takes its own cell.
  void taper(float x0, float x1, float w0, float y0, float x2, float x3, float w1, float y1,
             float zc, Cell top, Cell side, Cell front, Cell back, Cell bottom) {
    V3 b0{x0, y0, zc - w0}, b1{x1, y0, zc - w0}, b2{x1, y0, zc + w0}, b3{x0, y0, zc + w0};
    V3 t0{x2, y1, zc - w1}, t1{x3, y1, zc - w1}, t2{x3, y1, zc + w1}, t3{x2, y1, zc + w1};
    quad(t0, t3, t2, t1, top);      // up
    quad(b0, b1, b2, b3, bottom);   // down
    quad(b1, t1, t2, b2, front);    // +x
    quad(b3, t3, t0, b0, back);     // -x
    quad(b0, t0, t1, b1, side);     // -z (left)
    quad(b2, t2, t3, b3, side);     // +z (right)
  }
  void box(float x0, float x1, float y0, float y1, float z0, float z1, Cell all) {
    float zc = (z0 + z1) * 0.5f, w = (z1 - z0) * 0.5f;
    taper(x0, x1, w, y0, x0, x1, w, y1, zc, all, all, all, all, all);
  }
  std::string text(const std::string& name) const {
    std::string s = "# " + name + "\n";
    char line[128];
    for (const V3& p : pos_) {
      std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", -p.x * scale_, p.y * scale_, p.z * scale_);
      s += line;
    }
    for (const auto& t : uv_) {
      std::snprintf(line, sizeof line, "vt %.4f %.4f\n", t[0], 1.f - t[1]);
      s += line;
    }
    for (const V3& n : normals_) {
      std::snprintf(line, sizeof line, "vn %.4f %.4f %.4f\n", -n.x, n.y, n.z);
      s += line;
    }
    for (const Face& f : faces_) {
      s += "f";
      for (int k = f.count - 1; k >= 0; --k) {
        int i = f.first + k + 1;
        std::snprintf(line, sizeof line, " %d/%d/%d", i, i, f.normal + 1);
        s += line;
      }
      s += "\n";
    }
    return s;
  }

 private:
  struct Face {
    int first, normal, count;
  };
  static float len(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
  int pieces(float side) const { return patch_ > 0 ? std::max(1, int(std::ceil(side / patch_ - 1e-3f))) : 1; }
  float scale_;
  float patch_;
  std::vector<V3> pos_;
  std::vector<std::array<float, 2>> uv_;
  std::vector<V3> normals_;
  std::vector<Face> faces_;
};

// Cells of a car texture (4 x 4 grid of 64-pixel cells).
Cell cell(int cx, int cy) {
  const float k = 0.25f, e = 1.f / 512.f;
  return {cx * k + e, cy * k + e, (cx + 1) * k - e, (cy + 1) * k - e};
}
const Cell PAINT = cell(0, 0), PAINT_SIDE = cell(1, 0), STRIPE = cell(2, 0), ROOF = cell(3, 0);
const Cell GLASS = cell(0, 1), GLASS_FRONT = cell(1, 1), GRILLE = cell(2, 1), TRIM = cell(3, 1);
const Cell HEADLAMP = cell(0, 2), TAILLAMP = cell(1, 2), PLATE = cell(2, 2), UNDER = cell(3, 2);
const Cell DOOR = cell(0, 3), LOGO = cell(1, 3), CARGO = cell(2, 3), CARGO_SIDE = cell(3, 3);

//! Wheel arch: a flared shell over a wheel at x, of radius r, on the side s (+1 right, -1 left).
void arch(ObjWriter& o, float x, float r, float yAxle, float zOuter, float s, float depth) {
  const int n = 6;
  for (int i = 0; i < n; ++i) {
    float a0 = 3.14159265f * i / n, a1 = 3.14159265f * (i + 1) / n;
    float rr = r * 1.18f;
    V3 p0{x + rr * std::cos(a0), yAxle + rr * std::sin(a0), zOuter};
    V3 p1{x + rr * std::cos(a1), yAxle + rr * std::sin(a1), zOuter};
    V3 q0{p0.x, p0.y, zOuter - s * depth}, q1{p1.x, p1.y, zOuter - s * depth};
    V3 f0{x + (rr + 0.18f * r) * std::cos(a0), yAxle + (rr + 0.18f * r) * std::sin(a0), zOuter + s * 0.12f * r};
    V3 f1{x + (rr + 0.18f * r) * std::cos(a1), yAxle + (rr + 0.18f * r) * std::sin(a1), zOuter + s * 0.12f * r};
    if (s > 0) {
      o.quad(p0, f0, f1, p1, TRIM);   // flare lip
      o.quad(q0, p0, p1, q1, TRIM);   // inside of the arch, seen from below
    } else {
      o.quad(p1, f1, f0, p0, TRIM);
      o.quad(q1, p1, p0, q0, TRIM);
    }
  }
}

//! Four-wheel rally car. Design grid: 11.5 long, 4.8 wide and 4.1 high, wheel centres at
//! x = +-3.4, radius and axle height 0.95. Written at 4.2 / 11.5: 4.2 m long, 1.75 m wide
//! (2.1 m over the mirrors), 1.5 m high, wheelbase 2.48 m, wheel radius 0.347 m.
const float kRallyScale = 4.2f / 11.5f;
std::string rallyCar() {
  ObjWriter o(kRallyScale, 0.45f);  // patches of about 0.16 m
  const float w = 2.4f;  // half width of the body
  // Lower body with sills, then the bonnet and the boot sloping off.
  o.taper(-5.4f, 5.4f, w - 0.15f, 0.55f, -5.5f, 5.5f, w, 1.9f, 0, PAINT, PAINT_SIDE, GRILLE, PLATE, UNDER);
  o.taper(1.4f, 5.5f, w, 1.9f, 1.6f, 5.1f, w - 0.2f, 2.35f, 0, STRIPE, PAINT_SIDE, GRILLE, PAINT, UNDER);
  o.taper(-5.5f, -3.4f, w, 1.9f, -5.3f, -3.5f, w - 0.2f, 2.3f, 0, PAINT, PAINT_SIDE, PAINT, TAILLAMP, UNDER);
  // Cabin: raked windscreen and rear window, glass sides, a roof with a scoop.
  o.taper(-3.5f, 1.6f, w - 0.2f, 2.3f, -2.6f, 0.3f, w - 0.55f, 3.9f, 0, ROOF, GLASS, GLASS_FRONT, GLASS, UNDER);
  o.box(-1.8f, -0.4f, 3.9f, 4.1f, -0.5f, 0.5f, TRIM);
  // Bumpers, lamps, mirrors, a rear wing.
  o.box(5.35f, 5.75f, 0.5f, 1.1f, -w + 0.1f, w - 0.1f, TRIM);
  o.box(-5.75f, -5.35f, 0.5f, 1.1f, -w + 0.1f, w - 0.1f, TRIM);
  for (float s : {-1.f, 1.f}) {
    o.box(5.45f, 5.62f, 1.35f, 1.75f, s * 1.2f - 0.5f, s * 1.2f + 0.5f, HEADLAMP);
    o.box(-5.62f, -5.45f, 1.4f, 1.8f, s * 1.6f - 0.45f, s * 1.6f + 0.45f, TAILLAMP);
    o.box(1.2f, 1.6f, 2.5f, 2.8f, s * (w + 0.25f) - 0.25f, s * (w + 0.25f) + 0.25f, TRIM);
    o.box(-5.2f, -4.9f, 2.3f, 3.0f, s * 1.7f - 0.12f, s * 1.7f + 0.12f, TRIM);
  }
  o.box(-5.6f, -4.5f, 3.0f, 3.15f, -2.1f, 2.1f, PAINT);
  // Flared arches over the four wheels (axle height 0.95, wheel radius 0.95).
  for (float x : {3.4f, -3.4f})
    for (float s : {-1.f, 1.f}) arch(o, x, 0.95f, 0.95f, s * w, s, 0.9f);
  return o.text("rally car");
}

//! Six-wheel truck. Design grid: 18.4 long, 6.6 wide and 8.2 high, axles at x = 5.6, -2.6,
//! -6.2, wheel radius and axle height 1.4. Written at 0.33: 6.07 m long, 2.18 m wide, 2.7 m high,
//! axles at 1.848, -0.858 and -2.046 m, wheel radius 0.462 m.
const float kTruckScale = 0.33f;
std::string truck() {
  ObjWriter o(kTruckScale, 0.5f);  // patches of about 0.16 m
  const float w = 3.3f;
  // Chassis rails and the cab with its windscreen.
  o.box(-8.8f, 8.6f, 1.3f, 2.2f, -w + 0.4f, w - 0.4f, UNDER);
  o.taper(3.6f, 8.6f, w, 2.2f, 3.7f, 8.4f, w, 4.8f, 0, ROOF, DOOR, GRILLE, PAINT, UNDER);
  o.taper(3.7f, 8.4f, w, 4.8f, 3.8f, 7.8f, w - 0.15f, 7.2f, 0, ROOF, GLASS, GLASS_FRONT, PAINT, UNDER);
  o.taper(3.8f, 7.8f, w - 0.15f, 7.2f, 4.0f, 7.3f, w - 0.3f, 7.9f, 0, ROOF, PAINT_SIDE, PAINT, PAINT, UNDER);
  // Cargo box with its tarpaulin top, bumpers, lamps, mirrors, a roof light bar.
  o.taper(-8.9f, 3.3f, w, 2.2f, -8.9f, 3.3f, w, 6.8f, 0, CARGO, CARGO_SIDE, CARGO, CARGO, UNDER);
  o.box(8.5f, 9.0f, 1.0f, 2.3f, -w, w, TRIM);
  o.box(-9.2f, -8.8f, 1.0f, 1.9f, -w + 0.2f, w - 0.2f, TRIM);
  for (float s : {-1.f, 1.f}) {
    o.box(8.9f, 9.1f, 1.5f, 2.1f, s * 2.3f - 0.55f, s * 2.3f + 0.55f, HEADLAMP);
    o.box(-9.3f, -9.15f, 1.3f, 1.8f, s * 2.5f - 0.5f, s * 2.5f + 0.5f, TAILLAMP);
    o.box(7.0f, 7.4f, 5.4f, 6.6f, s * (w + 0.4f) - 0.15f, s * (w + 0.4f) + 0.15f, TRIM);
  }
  o.box(5.0f, 6.8f, 7.9f, 8.2f, -1.8f, 1.8f, HEADLAMP);
  for (float x : {5.6f, -2.6f, -6.2f})
    for (float s : {-1.f, 1.f}) arch(o, x, 1.4f, 1.4f, s * w, s, 1.0f);
  return o.text("truck");
}

//! The wheel: 16 sides, radius 1 and width 1 along z, tread in the left half of the texture
//! and the hub face in the right half.
std::string tyre() {
  ObjWriter o;
  const int n = 16;
  const float r = 1.f, h = 0.5f;
  for (int i = 0; i < n; ++i) {
    float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
    V3 p0{r * std::cos(a0), r * std::sin(a0), 0}, p1{r * std::cos(a1), r * std::sin(a1), 0};
    Cell tread{0.01f, float(i) / n, 0.49f, float(i + 1) / n};
    o.quad(p0 + V3{0, 0, -h}, p1 + V3{0, 0, -h}, p1 + V3{0, 0, h}, p0 + V3{0, 0, h}, tread);
    // Side faces, clockwise seen from outside, mapped onto the hub disc.
    auto hub = [&](float u, float v) { return std::array<float, 2>{0.75f + 0.24f * u, 0.5f + 0.24f * v}; };
    auto c0 = hub(std::cos(a0), std::sin(a0)), c1 = hub(std::cos(a1), std::sin(a1));
    Cell outer{c0[0], c0[1], c1[0], c1[1]};
    V3 cz{0, 0, h}, cm{0, 0, -h};
    o.tri(cz, p0 + V3{0, 0, h}, p1 + V3{0, 0, h}, outer);
    o.tri(cm, p1 + V3{0, 0, -h}, p0 + V3{0, 0, -h}, outer);
  }
  return o.text("tyre");
}

// ---- textures ------------------------------------------------------------------------------

//! One car texture in a 4 x 4 grid of cells; lit draws the tail lamps and brake lights on.
Canvas carTexture(RGBA paint, RGBA stripe, bool lit, uint32_t seed) {
  Canvas c(256, 256);
  c.fill([&](int x, int y) {
    int cx = x / 64, cy = y / 64;
    float u = (x % 64 + 0.5f) / 64.f, v = (y % 64 + 0.5f) / 64.f;
    float grain = (fbm(x * 0.15f, y * 0.15f, 3, seed) - 0.5f) * 0.06f;
    RGBA p = shade(paint, 1.f + grain);
    switch (cy * 4 + cx) {
      case 0: return shade(paint, 1.05f - 0.1f * v + grain);
      case 1: return v > 0.55f && v < 0.7f ? stripe : shade(paint, 0.95f + grain);  // side with a stripe
      case 2: return std::fabs(v - 0.5f) < 0.18f ? stripe : p;                         // bonnet stripe
      case 3: return shade(paint, 1.1f + grain);                                        // roof
      case 4: return mix(rgb8(30, 40, 60), rgb8(90, 110, 140), v * 0.7f);               // side glass
      case 5: return mix(rgb8(40, 55, 80), rgb8(120, 140, 170), 1.f - v);               // windscreen
      case 6: return (int(u * 8) + int(v * 5)) % 2 ? rgb8(20, 20, 22) : rgb8(55, 55, 60); // grille
      case 7: return shade(rgb8(28, 28, 30), 1.f + grain * 3);                           // trim
      case 8: {                                                                           // head lamp
        float d = std::hypot(u - 0.5f, v - 0.5f);
        return d < 0.4f ? mix(rgb8(255, 255, 235), rgb8(190, 190, 170), d * 2.f) : rgb8(40, 40, 40);
      }
      case 9: {                                                                           // tail lamp
        float d = std::hypot(u - 0.5f, v - 0.5f);
        RGBA off = mix(rgb8(120, 15, 15), rgb8(70, 5, 5), d * 2.f);
        RGBA on = mix(rgb8(255, 90, 70), rgb8(230, 20, 10), d * 2.f);
        return d < 0.45f ? (lit ? on : off) : rgb8(40, 40, 40);
      }
      case 10: return (u > 0.1f && u < 0.9f && v > 0.3f && v < 0.7f) ? rgb8(235, 235, 225) : p;  // plate
      case 11: return rgb8(22, 22, 22);                                                  // underside
      case 12: return (std::fabs(u - 0.5f) < 0.02f || v < 0.04f) ? shade(paint, 0.6f) : shade(paint, 0.95f + grain);
      case 13: return std::hypot(u - 0.5f, v - 0.5f) < 0.35f ? stripe : p;
      case 14: return mix(rgb8(120, 110, 80), rgb8(95, 88, 60), fbm(x * 0.3f, y * 0.05f, 3, seed + 1)); // tarpaulin
      default: return mix(rgb8(110, 100, 72), rgb8(85, 80, 55), (int(u * 6) % 2) ? 0.2f : 0.8f);
    }
  });
  return c;
}

Canvas tyreTexture() {
  Canvas c(128, 128);
  c.fill([](int x, int y) {
    float u = (x + 0.5f) / 128.f, v = (y + 0.5f) / 128.f;
    if (u < 0.5f) {  // tread blocks
      bool groove = (int(v * 64) % 4 == 0) || std::fabs(u - 0.25f) < 0.015f;
      return groove ? rgb8(12, 12, 12) : rgb8(38, 38, 40);
    }
    float d = std::hypot((u - 0.75f) / 0.25f, (v - 0.5f) / 0.5f);
    if (d < 0.55f) {  // rim with five holes
      float a = std::atan2(v - 0.5f, u - 0.75f);
      bool hole = d > 0.25f && d < 0.45f && std::cos(a * 5.f) > 0.6f;
      return hole ? rgb8(20, 20, 20) : mix(rgb8(200, 200, 205), rgb8(140, 140, 150), d);
    }
    return rgb8(30, 30, 32);  // sidewall
  });
  return c;
}

// ---- sounds --------------------------------------------------------------------------------

const int kRate = kWavRate;


//! Engine loop: firing pulses at f Hz with a few harmonics; cycles whole cycles.
std::vector<float> engine(float f, int cycles, float rough, uint32_t seed) {
  const int period = int(std::lround(kRate / f));
  const int n = period * cycles;
  std::vector<float> out(static_cast<size_t>(n));
  Rng rng(seed);
  std::vector<float> jitter(static_cast<size_t>(cycles));
  for (float& j : jitter) j = 1.f + (rng.uniform() - 0.5f) * rough;
  for (int i = 0; i < n; ++i) {
    float ph = float(i % period) / period;
    float amp = jitter[size_t(i / period)];
    float pulse = std::exp(-ph * 7.f) * std::sin(6.2831853f * ph * 3.f);
    float hum = 0.35f * std::sin(6.2831853f * ph) + 0.15f * std::sin(6.2831853f * ph * 2.f);
    out[size_t(i)] = 0.55f * (pulse * amp + hum);
  }
  return out;
}

//! Low-passed noise loop, faded at the seam over a short overlap.
std::vector<float> noiseLoop(float seconds, float cutoff, float gain, uint32_t seed) {
  const int n = int(seconds * kRate), fade = kRate / 20;
  std::vector<float> raw(static_cast<size_t>(n + fade));
  Rng rng(seed);
  float k = 1.f - std::exp(-6.2831853f * cutoff / kRate), low = 0.f, low2 = 0.f;
  for (float& v : raw) {
    low += k * ((rng.uniform() * 2.f - 1.f) - low);
    low2 += k * (low - low2);
    v = low2 * gain;
  }
  std::vector<float> out(raw.begin(), raw.begin() + n);
  for (int i = 0; i < fade; ++i) {  // the tail blends into the head, so the loop is seamless
    float t = float(i) / fade;
    out[size_t(i)] = out[size_t(i)] * t + raw[size_t(n + i)] * (1.f - t);
  }
  return out;
}

std::vector<float> skid() {
  const int n = kRate;  // one second, 660 Hz squeal with a wobble: whole cycles of both
  std::vector<float> out(static_cast<size_t>(n));
  Rng rng(77);
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float wob = 1.f + 0.02f * std::sin(6.2831853f * 5.f * t);
    out[size_t(i)] = 0.4f * std::sin(6.2831853f * 660.f * t * wob) + 0.15f * std::sin(6.2831853f * 1320.f * t) +
                     0.08f * (rng.uniform() * 2.f - 1.f);
  }
  return out;
}

std::vector<float> thump(float seconds, float f0, float noise, uint32_t seed) {
  const int n = int(seconds * kRate);
  std::vector<float> out(static_cast<size_t>(n));
  Rng rng(seed);
  float low = 0.f;
  for (int i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float env = std::exp(-t * 9.f / seconds);
    low += 0.2f * ((rng.uniform() * 2.f - 1.f) - low);
    float f = f0 * (1.f - 0.4f * t / seconds);
    out[size_t(i)] = env * (0.7f * std::sin(6.2831853f * f * t) + noise * low);
  }
  return out;
}

}  // namespace

bool makeVehicles(Context& ctx) {
  ctx.beginGroup("vehicles", 14);
  bool ok = true;
  ok = ok && ctx.saveBytes("vehicles/mesh/rally.obj", rallyCar());
  ok = ok && ctx.saveBytes("vehicles/mesh/truck.obj", truck());
  ok = ok && ctx.saveBytes("vehicles/mesh/tyre.obj", tyre());
  const RGBA rallyPaint = rgb8(20, 70, 170), rallyStripe = rgb8(240, 200, 30);
  const RGBA truckPaint = rgb8(200, 60, 30), truckStripe = rgb8(240, 240, 235);
  ok = ok && ctx.saveImage("vehicles/texture/rally.png", carTexture(rallyPaint, rallyStripe, false, 11));
  ok = ok && ctx.saveImage("vehicles/texture/rally_b.png", carTexture(rallyPaint, rallyStripe, true, 11));
  ok = ok && ctx.saveImage("vehicles/texture/truck.png", carTexture(truckPaint, truckStripe, false, 12));
  ok = ok && ctx.saveImage("vehicles/texture/truck_b.png", carTexture(truckPaint, truckStripe, true, 12));
  ok = ok && ctx.saveImage("vehicles/texture/tyre.png", tyreTexture());
  ok = ok && ctx.saveBytes("vehicles/sound/engine_rally.wav", MonoWav16(engine(98.f, 196, 0.15f, 5)));
  ok = ok && ctx.saveBytes("vehicles/sound/engine_truck.wav", MonoWav16(engine(49.f, 98, 0.3f, 6)));
  ok = ok && ctx.saveBytes("vehicles/sound/rolling.wav", MonoWav16(noiseLoop(2.f, 180.f, 2.5f, 21)));
  ok = ok && ctx.saveBytes("vehicles/sound/skid.wav", MonoWav16(skid()));
  ok = ok && ctx.saveBytes("vehicles/sound/landing.wav", MonoWav16(thump(0.35f, 70.f, 0.6f, 31)));
  ok = ok && ctx.saveBytes("materials/sound/puffvt.wav", MonoWav16(thump(0.25f, 140.f, 1.2f, 41)));
  return ok;
}

}  // namespace md

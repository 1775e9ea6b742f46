// Meshes and pictures of the object, grass, tree and my-tree types named by
// data/objects/object_types.txt, grass_types.txt, tree_types.txt and my_tree_types.txt.
//
// Units: one unit is a little under half a metre (a car is about ten units long). Every mesh
// stands on y = 0 at its origin, since a shown map object is put at the ground height of its
// place. Faces get their own vertices, so the normals the game computes per triangle stay flat.
#include "stage.h"

#include <cmath>
#include <cstdio>

namespace md {

namespace {

const float kPi = 3.14159265f;

// Shorthand for a vertex whose colour keeps the 255, 255, 255 defaults of MsoVertex, so the meshes
// built here carry no tint of their own.
MsoVertex V(float x, float y, float z, float u, float v) { return MsoVertex{x, y, z, u, v}; }

//! Texture rectangle of an atlas: u0, v0 (top left) to u1, v1.
struct UV {
  float u0, v0, u1, v1;
};

//! Axis box from (x0, y0, z0) to (x1, y1, z1); sides take `side`, top and bottom `top`.
void box(MsoMesh& m, float x0, float y0, float z0, float x1, float y1, float z1, UV side, UV top,
         bool bottom = false) {
  // The centre serves as the inside point for the faces below, so tri works out which way each one
  // faces. The corner order in the calls only has to go around the face; it decides how the
  // picture lies, not which side is drawn.
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, cz = (z0 + z1) / 2;
  auto face = [&](float ax, float ay, float az, float bx, float by, float bz, float qx, float qy,
                  float qz, float dx, float dy, float dz, UV t) {
    // The first two corners take the lower edge of the texture rectangle (v1) and the last two the
    // upper edge (v0). The side faces therefore pass their two ground corners first, which keeps
    // windows and doors upright.
    m.quad(V(ax, ay, az, t.u0, t.v1), V(bx, by, bz, t.u1, t.v1), V(qx, qy, qz, t.u1, t.v0),
           V(dx, dy, dz, t.u0, t.v0), cx, cy, cz);
  };
  face(x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0, side);  // -z
  face(x1, y0, z1, x0, y0, z1, x0, y1, z1, x1, y1, z1, side);  // +z
  face(x0, y0, z1, x0, y0, z0, x0, y1, z0, x0, y1, z1, side);  // -x
  face(x1, y0, z0, x1, y0, z1, x1, y1, z1, x1, y1, z0, side);  // +x
  face(x0, y1, z0, x1, y1, z0, x1, y1, z1, x0, y1, z1, top);
  if (bottom) face(x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1, top);
}

//! Gable roof over the box x0..x1, z0..z1 at eave height y, ridge along x at height y + h.
void gableRoof(MsoMesh& m, float x0, float z0, float x1, float z1, float y, float h, float over,
               UV roof, UV gable) {
  // The inside point lies under the ridge at 0.3 of the roof height, below both slopes and between
  // the gables, so one point turns all four surfaces outward.
  float zm = (z0 + z1) / 2, cx = (x0 + x1) / 2, cy = y + h * 0.3f;
  // The overhang widens the slopes only, while the eaves stay at height y. The gables further down
  // use the plain x0 and x1 and so stay in the plane of the end walls.
  float ox0 = x0 - over, ox1 = x1 + over, oz0 = z0 - over, oz1 = z1 + over;
  m.quad(V(ox0, y, oz0, roof.u0, roof.v1), V(ox1, y, oz0, roof.u1, roof.v1),
         V(ox1, y + h, zm, roof.u1, roof.v0), V(ox0, y + h, zm, roof.u0, roof.v0), cx, cy, zm);
  m.quad(V(ox1, y, oz1, roof.u0, roof.v1), V(ox0, y, oz1, roof.u1, roof.v1),
         V(ox0, y + h, zm, roof.u1, roof.v0), V(ox1, y + h, zm, roof.u0, roof.v0), cx, cy, zm);
  // Gables: triangles under the ridge at both ends.
  float gu = (gable.u0 + gable.u1) / 2;
  m.tri(V(x0, y, z0, gable.u0, gable.v1), V(x0, y, z1, gable.u1, gable.v1), V(x0, y + h, zm, gu, gable.v0),
        cx, cy, zm);
  m.tri(V(x1, y, z0, gable.u0, gable.v1), V(x1, y, z1, gable.u1, gable.v1), V(x1, y + h, zm, gu, gable.v0),
        cx, cy, zm);
}

//! Upright tube around the y axis from y0 (radius r0) to y1 (radius r1), with a cap on top.
void tube(MsoMesh& m, float cx, float cz, float y0, float y1, float r0, float r1, int sides, UV side,
          UV cap, bool topCap = true) {
  // Halfway up the axis is inside the tube for any taper. With r1 = 0 the tube becomes a cone: the
  // two upper corners of each quad meet, and its second triangle has no area.
  float my = (y0 + y1) / 2;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    float u0 = side.u0 + (side.u1 - side.u0) * i / sides, u1 = side.u0 + (side.u1 - side.u0) * (i + 1) / sides;
    m.quad(V(cx + r0 * std::cos(a0), y0, cz + r0 * std::sin(a0), u0, side.v1),
           V(cx + r0 * std::cos(a1), y0, cz + r0 * std::sin(a1), u1, side.v1),
           V(cx + r1 * std::cos(a1), y1, cz + r1 * std::sin(a1), u1, side.v0),
           V(cx + r1 * std::cos(a0), y1, cz + r1 * std::sin(a0), u0, side.v0), cx, my, cz);
    // The cap is a fan with one triangle per side, cut as an ellipse from the middle of the cap
    // rectangle. A cone has no top to close. The inside point one unit below the cap makes the fan
    // face upward.
    if (topCap && r1 > 0.f) {
      float cu = (cap.u0 + cap.u1) / 2, cv = (cap.v0 + cap.v1) / 2, ru = (cap.u1 - cap.u0) / 2,
            rv = (cap.v1 - cap.v0) / 2;
      m.tri(V(cx, y1, cz, cu, cv),
            V(cx + r1 * std::cos(a0), y1, cz + r1 * std::sin(a0), cu + ru * std::cos(a0), cv + rv * std::sin(a0)),
            V(cx + r1 * std::cos(a1), y1, cz + r1 * std::sin(a1), cu + ru * std::cos(a1), cv + rv * std::sin(a1)),
            cx, y1 - 1.f, cz);
    }
  }
}

//! Lying drum along x from x0 to x1 at height r (resting on the ground), with both ends capped.
void drum(MsoMesh& m, float x0, float x1, float r, int sides, UV side, UV cap) {
  // With the axis at height r the lowest point of the drum is at y = 0 and the highest at 2r. The
  // axis lies at z = 0.
  float cy = r;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    float u0 = side.u0 + (side.u1 - side.u0) * i / sides, u1 = side.u0 + (side.u1 - side.u0) * (i + 1) / sides;
    float y0 = cy + r * std::cos(a0), z0 = r * std::sin(a0), y1 = cy + r * std::cos(a1), z1 = r * std::sin(a1);
    m.quad(V(x0, y0, z0, side.u0, u0), V(x1, y0, z0, side.u1, u0), V(x1, y1, z1, side.u1, u1),
           V(x0, y1, z1, side.u0, u1), (x0 + x1) / 2, cy, 0.f);
    float cu = (cap.u0 + cap.u1) / 2, cv = (cap.v0 + cap.v1) / 2, ru = (cap.u1 - cap.u0) / 2,
          rv = (cap.v1 - cap.v0) / 2;
    // The same corner order serves both ends: the inside point is halfway between them, so tri
    // flips the triangles of one end and the two caps face away from each other.
    for (float x : {x0, x1})
      m.tri(V(x, cy, 0.f, cu, cv), V(x, y0, z0, cu + ru * std::cos(a0), cv + rv * std::sin(a0)),
            V(x, y1, z1, cu + ru * std::cos(a1), cv + rv * std::sin(a1)), (x0 + x1) / 2, cy, 0.f);
  }
}

//! Lumpy ball: a latitude-longitude sphere of radius r whose radius varies by `lump`, squashed
//! to `flat` of its height and sunk by `sink` into the ground.
void lumpyBall(MsoMesh& m, float cx, float cz, float r, float lump, float flat, float sink, int rings,
               int segs, uint32_t seed) {
  // The poles keep the plain radius, so the segments around them meet in one point. Taking seg
  // modulo segs gives the closing column the radii of the first one, without which the ball would
  // have an open seam. For r = 2.4 and lump = 0.25, a hash of 0 gives 1.8 and a hash of 1 gives
  // 3.0.
  auto radius = [&](int ring, int seg) {
    if (ring == 0 || ring == rings) return r;
    return r * (1.f + lump * (hashf(ring, seg % segs, seed) * 2.f - 1.f));
  };
  auto point = [&](int ring, int seg, float& x, float& y, float& z) {
    float th = kPi * ring / rings, ph = 2 * kPi * seg / segs;
    float rr = radius(ring, seg);
    x = cx + rr * std::sin(th) * std::cos(ph);
    z = cz + rr * std::sin(th) * std::sin(ph);
    // The unsunk ball rests on y = 0, then is squashed and lowered. The rock (r 2.4, flat 0.7,
    // sink 0.5) reaches from -0.5 at the bottom pole to 2 * 2.4 * 0.7 - 0.5 = 2.86 at the top
    // pole.
    y = (r + rr * std::cos(th)) * flat - sink;
  };
  float my = r * flat - sink;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segs; ++j) {
      float p[4][3];
      point(i, j, p[0][0], p[0][1], p[0][2]);
      point(i, j + 1, p[1][0], p[1][1], p[1][2]);
      point(i + 1, j + 1, p[2][0], p[2][1], p[2][2]);
      point(i + 1, j, p[3][0], p[3][1], p[3][2]);
      float u0 = float(j) / segs, u1 = float(j + 1) / segs, v0 = float(i) / rings, v1 = float(i + 1) / rings;
      MsoVertex a = V(p[0][0], p[0][1], p[0][2], u0, v0), b = V(p[1][0], p[1][1], p[1][2], u1, v0),
                c = V(p[2][0], p[2][1], p[2][2], u1, v1), d = V(p[3][0], p[3][1], p[3][2], u0, v1);
      // At the top pole a and b are the same point, and at the bottom pole c and d are, so the
      // triangle that would have no area is left out there. The rock with 5 rings and 7 segments
      // gets 7 * 8 = 56 triangles.
      if (i > 0) m.tri(a, b, c, cx, my, cz);
      if (i < rings - 1) m.tri(a, c, d, cx, my, cz);
    }
}

//! Two crossed quads standing on the ground, seen from both sides: the grass tuft of the game.
void grassTufts(MsoMesh& m, uint32_t seed) {
  Rng rng(seed);
  for (int t = 0; t < 7; ++t) {
    // Tufts stand on whole units: a remainder of 0 gives -5 and 9 gives 4. The two draws are
    // separate declarators, so x is drawn before z and a seed gives the same layout on each run.
    float cx = float(int(rng.next() % 10) - 5), cz = float(int(rng.next() % 10) - 5);
    for (int k = 0; k < 2; ++k) {
      float dx = k == 0 ? 1.5f : 0.f, dz = k == 0 ? 0.f : 1.5f;
      MsoVertex a = V(cx - dx, 0, cz - dz, 0, 1), b = V(cx + dx, 0, cz + dz, 1, 1),
                c = V(cx + dx, 2, cz + dz, 1, 0), d = V(cx - dx, 2, cz - dz, 0, 0);
      unsigned ia = m.add(a), ib = m.add(b), ic = m.add(c), id = m.add(d);
      // Each quad is listed in both windings, since a triangle is drawn only from the side its
      // normal faces. The vertices go in through add instead of quad, which would pick one facing.
      // Seven tufts make 56 vertices and 56 triangles.
      for (unsigned i : {ia, ib, ic, ia, ic, id, ia, ic, ib, ia, id, ic}) m.indices.push_back(i);
    }
  }
}

// ---- pictures ------------------------------------------------------------------------------

//! Tileable noise picture between two colours.
Canvas noisePicture(int size, RGBA a, RGBA b, int period, int octaves, uint32_t seed) {
  Canvas c(size, size);
  c.fill([&](int x, int y) {
    // The picture spans exactly `period` lattice steps, so its left and right edges and its top
    // and bottom edges join when it repeats. For the rock, 256 pixels over 8 steps make the
    // coarsest cells 32 pixels wide.
    float n = tileFbm(float(x) / size * period, float(y) / size * period, period, octaves, seed);
    return mix(a, b, smoothstep(0.2f, 0.8f, n));
  });
  return c;
}

void paintRect(Canvas& c, float x0, float y0, float x1, float y1, RGBA col) {
  fillPolygon(c, {x0, y0, x1, y0, x1, y1, x0, y1}, col);
}

//! Wall (top half: plaster, window, door) and roof (bottom half: tiles) of the house.
Canvas housePicture() {
  const int s = 256;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    if (y < s / 2) {
      float n = fbm(x * 0.08f, y * 0.08f, 4, 1101u);
      return mix(rgb8(222, 208, 178), rgb8(196, 176, 140), n);
    }
    // Roof tiles are 16 pixels wide and 12 high, with odd rows shifted by half a tile: x = 8 falls
    // in column 0 of an even row and column 1 of an odd one. Row and column seed the colour, so a
    // tile has one shade throughout.
    int row = (y - s / 2) / 12, col = (x + (row % 2) * 8) / 16;
    float ty = float((y - s / 2) % 12) / 12.f;
    float n = hashf(row, col, 1102u);
    RGBA tile = mix(rgb8(160, 62, 40), rgb8(120, 44, 30), n);
    // Each row brightens from 0.75 at its top to about 1.03 at its bottom, and the jump back to
    // dark at the next row reads as an overlapping edge.
    return shade(tile, 0.75f + 0.3f * ty);
  });
  // Painting order matters: the frame first, the glass 4 pixels inside it, then the bar across the
  // glass.
  for (float wx : {40.f, 176.f}) {
    paintRect(c, wx, 30, wx + 40, 78, rgb8(90, 70, 50));
    paintRect(c, wx + 4, 34, wx + 36, 74, rgb8(60, 80, 100));
    paintRect(c, wx + 18, 34, wx + 22, 74, rgb8(90, 70, 50));
  }
  // The door ends at y = 128, the lower edge of the wall half, so it touches the ground on the
  // mesh. The box puts this same half on its four sides, so each wall shows the door and both
  // windows.
  paintRect(c, 110, 50, 146, 128, rgb8(100, 64, 36));
  return c;
}

Canvas barnPicture() {
  const int s = 256;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    if (y < s / 2) {
      int plank = x / 14;
      // Shifting the noise by 7 for each plank breaks the grain at plank borders, so neighbouring
      // planks look like separate boards.
      float n = fbm(x * 0.05f, y * 0.35f + plank * 7.f, 4, 1201u);
      RGBA wood = mix(rgb8(150, 50, 36), rgb8(110, 36, 28), n);
      if (x % 14 == 0) wood = shade(wood, 0.5f);
      return wood;
    }
    float ribs = 0.5f + 0.5f * std::cos(x * 0.4f);
    return shade(rgb8(150, 155, 160), 0.75f + 0.25f * ribs - 0.1f * fbm(x * 0.05f, y * 0.05f, 3, 1202u));
  });
  paintRect(c, 90, 40, 166, 128, rgb8(90, 30, 22));
  // The white cross comes after the door panel, which would otherwise cover it.
  drawLine(c, 90, 40, 166, 128, 4, rgb8(230, 225, 215));
  drawLine(c, 166, 40, 90, 128, 4, rgb8(230, 225, 215));
  return c;
}

Canvas strawPicture() {
  const int s = 256;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    if (y < s / 2) {
      // The noise runs 25 times faster down than across, which stretches it into long flat streaks
      // of straw for the side of the bale.
      float n = fbm(x * 0.02f, y * 0.5f, 4, 1301u);
      return mix(rgb8(214, 184, 98), rgb8(168, 134, 60), n);
    }
    // The centre (128, 192) is the middle of the lower half, the point where drum puts the hub of
    // its end caps.
    float dx = x - s / 2.f, dy = y - s * 0.75f;
    float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
    // The spiral has two arms. Where atan2 jumps from pi to -pi, a * 2 changes by 4 pi, a whole
    // number of turns, so no seam shows.
    float spiral = 0.5f + 0.5f * std::sin(r * 0.5f + a * 2.f);
    return mix(rgb8(200, 168, 84), rgb8(150, 118, 52), spiral * 0.7f + 0.3f * hashf(x, y, 1302u));
  });
  return c;
}

Canvas tyrePicture() {
  const int s = 128;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    if (y < s / 2) {
      // Worn grey rubber with a clear tread: a near-black picture shows no shading at all once
      // the object shaders multiply it by the ambient light of a wall the sun does not reach.
      float tread = (x / 6 + y / 6) % 2 ? 0.65f : 1.f;
      return shade(rgb8(104, 104, 110), tread);
    }
    // Distance is scaled so that 1 is 32 pixels, the half height of the cap area; the dark hole
    // therefore has a radius of about 14 pixels.
    float dx = x - s / 2.f, dy = y - s * 0.75f, r = std::sqrt(dx * dx + dy * dy) / (s / 4.f);
    return r < 0.45f ? rgb8(28, 28, 30) : rgb8(112, 112, 118);
  });
  return c;
}

Canvas polePicture() {
  const int s = 64;
  Canvas c(s, s);
  // Eight bands of 8 pixels, red first from the top. On the 3.2 unit post each band is 0.4 high,
  // and the cap of the post samples only the topmost red band.
  c.fill([&](int, int y) { return (y / 8) % 2 ? rgb8(235, 235, 235) : rgb8(200, 30, 30); });
  return c;
}

Canvas bannerPicture() {
  const int w = 256, h = 128;
  Canvas c(w, h, rgb8(240, 240, 235));
  c.fill([&](int x, int y) {
    // The grey lower half is for the posts, whose texture rectangles start at v = 0.55; the upper
    // half is the panel with its chequered borders.
    if (y >= h / 2) return mix(rgb8(120, 120, 125), rgb8(90, 90, 95), hashf(x / 3, y, 1401u));
    bool check = ((x / 8) + (y / 8)) % 2 == 0;
    if (y < 8 || y >= h / 2 - 8) return check ? rgb8(20, 20, 20) : rgb8(240, 240, 240);
    return rgb8(230, 120, 20);
  });
  Face face(fontPath("DejaVuSans-Bold.ttf"), 30);
  // Without a usable font the banner is still returned, only without its lettering, so a missing
  // font does not fail the group.
  if (face.ok()) drawTextCentred(c, face, "MARONT 2011", w / 2.f, 44.f, rgb8(20, 20, 20));
  return c;
}

Canvas tentPicture() {
  const int s = 128;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    RGBA stripe = (x / 16) % 2 ? rgb8(230, 230, 220) : rgb8(30, 90, 170);
    return shade(stripe, 0.9f + 0.1f * fbm(x * 0.1f, y * 0.1f, 3, 1501u));
  });
  return c;
}

Canvas markerPicture() {
  Canvas c(32, 32, rgb8(255, 200, 0));
  return c;
}

//! Bark: vertical furrows in the given colours.
Canvas barkPicture(RGBA light, RGBA dark, float furrows, uint32_t seed, bool birch) {
  const int s = 256;
  Canvas c(s, s);
  c.fill([&](int x, int y) {
    // The noise takes `furrows` steps across but only 2 down, which stretches it into vertical
    // furrows. The period is the whole part of furrows, so the picture joins around the trunk only
    // for whole numbers, such as the 4, 5, 6 and 8 used here.
    float n = tileFbm(float(x) / s * furrows, float(y) / s * 2.f, int(furrows), 5, seed);
    float f = smoothstep(0.3f, 0.7f, n);
    RGBA col = mix(dark, light, f);
    if (birch) {
      // Here the steps run the other way, 4 across and 16 down, so the cells are 64 pixels wide
      // and 16 high and give the flat dark dashes of birch bark. The offset seed keeps them
      // independent of the furrows.
      float mark = tileFbm(float(x) / s * 4.f, float(y) / s * 16.f, 4, 3, seed + 7u);
      if (mark > 0.62f) col = rgb8(40, 36, 32);
    }
    return col;
  });
  return c;
}

//! Cluster of leaves on transparent ground.
Canvas leafPicture(RGBA light, RGBA dark, bool needles, uint32_t seed) {
  const int s = 128;
  Canvas c(s, s);
  Rng rng(seed);
  for (int i = 0; i < (needles ? 260 : 90); ++i) {
    // The square root spreads the leaves evenly over the disc; a plain uniform radius would crowd
    // them at the centre. The outermost ones start about 54 pixels from the middle.
    float a = rng.uniform() * 2 * kPi, r = std::sqrt(rng.uniform()) * s * 0.42f;
    float x = s / 2.f + r * std::cos(a), y = s / 2.f + r * std::sin(a);
    RGBA col = mix(dark, light, rng.uniform());
    if (needles) {
      float d = rng.uniform() * 2 * kPi;
      drawLine(c, x, y, x + 9 * std::cos(d), y + 9 * std::sin(d), 1.6f, col);
    } else {
      float d = rng.uniform() * 2 * kPi, l = 7.f + rng.uniform() * 5.f;
      float px = std::cos(d), py = std::sin(d);
      // A leaf is a diamond along the direction d: tips at l on either side of the centre and
      // flanks at 0.45 l, so a leaf with l = 10 is 20 pixels long and 9 wide.
      fillPolygon(c, {x - px * l, y - py * l, x - py * l * 0.45f, y + px * l * 0.45f, x + px * l, y + py * l,
                      x + py * l * 0.45f, y - px * l * 0.45f},
                  col);
    }
  }
  return c;
}

//! Far picture of a whole tree: trunk and crown on transparent ground.
Canvas treeBillboard(RGBA crown, RGBA trunk, float crownTop, float crownBottom, float width, bool cone,
                     uint32_t seed) {
  const int s = 128;
  Canvas c(s, s);
  // The trunk is painted before the crown so that the crown covers its upper end. It starts at
  // 0.55 of the height, above the lower edge of each crown used here (0.7 or 0.85), which leaves
  // no gap between them.
  paintRect(c, s * 0.47f, s * 0.55f, s * 0.53f, float(s), trunk);
  c.paint(0, 0, s, s, [&](float x, float y) {
    float fy = y / s, fx = x / s - 0.5f;
    if (fy < crownTop || fy > crownBottom) return RGBA{0, 0, 0, 0};
    // t runs from 0 at the top of the crown to 1 at its bottom, so crownBottom must be greater
    // than crownTop.
    float t = (fy - crownTop) / (crownBottom - crownTop);
    // A cone widens evenly from its tip, while the other shape is an ellipse, widest at t = 0.5.
    // The max keeps rounding at the ends from putting a negative number under the root.
    float half = cone ? width * t : width * std::sqrt(std::max(0.f, 1.f - (2 * t - 1) * (2 * t - 1)));
    float n = fbm(x * 0.12f, y * 0.12f, 4, seed);
    // The noise moves the outline between 0.8 and 1.2 of the plain half width as n goes from 0 to
    // 1, which gives a ragged edge.
    float edge = half * (0.8f + 0.4f * n);
    if (std::fabs(fx) > edge) return RGBA{0, 0, 0, 0};
    RGBA col = shade(crown, 0.7f + 0.5f * n - 0.2f * t);
    col.a = 1.f;
    return col;
  });
  return c;
}

//! Grass blades on transparent ground; `flowers` adds coloured heads.
Canvas grassPicture(RGBA light, RGBA dark, bool flowers, uint32_t seed) {
  const int s = 128;
  Canvas c(s, s);
  Rng rng(seed);
  for (int i = 0; i < 70; ++i) {
    float x = 6 + rng.uniform() * (s - 12), lean = (rng.uniform() - 0.5f) * 30.f;
    // y grows downward, so a smaller value is a taller blade: tips lie between 0.15 and 0.6 of the
    // picture height.
    float top = s * (0.15f + 0.45f * rng.uniform());
    RGBA col = mix(dark, light, rng.uniform());
    drawLine(c, x, float(s), x + lean, top, 1.5f + rng.uniform() * 1.5f, col);
    // The flower draws happen only when flowers is set, and the colour draw only for a blade that
    // gets a head. The flag therefore also changes the blades that follow, even with the same
    // seed.
    if (flowers && rng.uniform() < 0.25f)
      fillCircle(c, x + lean, top, 3.f, rng.uniform() < 0.5f ? rgb8(240, 220, 60) : rgb8(230, 240, 250));
  }
  return c;
}

//! Round crown of the game's own trees, on transparent ground.
Canvas crownPicture(RGBA light, RGBA dark, float aspect, uint32_t seed) {
  const int s = 128;
  Canvas c(s, s);
  c.paint(0, 0, s, s, [&](float x, float y) {
    float dx = (x / s - 0.5f) * 2.f, dy = (y / s - 0.5f) * 2.f / aspect * (aspect > 1 ? aspect : 1);
    float n = fbm(x * 0.09f, y * 0.09f, 5, seed);
    float r = std::sqrt(dx * dx + dy * dy);
    // The noise moves the edge between 0.75 and 1 as n goes from 0 to 1, so the crown is ragged
    // but does not pass the sides of the picture.
    if (r > 0.75f + 0.25f * n) return RGBA{0, 0, 0, 0};
    // dy is negative in the upper half, so the crown is lighter at the top: with n = 0.5 the mix
    // is 0.8 at dy = -0.5 and 0.5 at dy = 0.5.
    RGBA col = mix(dark, light, clamp01(n * 1.3f - dy * 0.3f));
    col.a = 1.f;
    return col;
  });
  return c;
}

bool saveMesh(Context& ctx, const std::string& rel, const MsoMesh& m) { return ctx.saveBytes(rel, m.text()); }

}  // namespace

// ---- MsoMesh -------------------------------------------------------------------------------

void MsoMesh::tri(MsoVertex a, MsoVertex b, MsoVertex c, float ix, float iy, float iz) {
  // Compares the normal (b - a) x (c - a) with the direction from the inside point to the
  // triangle's centre; a negative dot product means it faces inward, and swapping b and c reverses
  // it. The corners are copies and keep their texture coordinates, so the picture stays in place.
  // A box top at y = 1 given as (0,1,0), (1,1,0), (1,1,1) has the normal (0,-1,0) and is flipped.
  // A triangle without area gives 0 and is stored as it came.
  float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  float ox = (a.x + b.x + c.x) / 3 - ix, oy = (a.y + b.y + c.y) / 3 - iy, oz = (a.z + b.z + c.z) / 3 - iz;
  if (nx * ox + ny * oy + nz * oz < 0) std::swap(b, c);
  unsigned ia = add(a), ib = add(b), ic = add(c);
  indices.push_back(ia);
  indices.push_back(ib);
  indices.push_back(ic);
}

void MsoMesh::quad(const MsoVertex& a, const MsoVertex& b, const MsoVertex& c, const MsoVertex& d, float ix,
                   float iy, float iz) {
  // Splits along the diagonal a to c, so the corners must go around the quad. Each half is turned
  // on its own and adds three vertices, six in all, which lets a bent quad keep a flat normal per
  // triangle.
  tri(a, b, c, ix, iy, iz);
  tri(a, c, d, ix, iy, iz);
}

// Writes the vertex count, a numbered line per vertex (position, texture, colour), then the
// triangle count and one index per line. Three successive indices make a triangle, so the index
// list must hold a multiple of three.
std::string MsoMesh::text() const {
  std::string s = "vertices\n" + std::to_string(vertices.size()) + "\n";
  char line[160];
  for (size_t i = 0; i < vertices.size(); ++i) {
    const MsoVertex& v = vertices[i];
    std::snprintf(line, sizeof line, "%zu %.4f %.4f %.4f %.4f %.4f %d %d %d\n", i, v.x, v.y, v.z, v.u, v.v,
                  v.r, v.g, v.b);
    s += line;
  }
  s += "polygons\n" + std::to_string(indices.size() / 3) + "\n";
  for (unsigned i : indices) s += std::to_string(i) + "\n";
  return s;
}

// ---- tileable noise ------------------------------------------------------------------------

float tileNoise(float x, float y, int period, uint32_t seed) {
  const auto [ix, iy, tx, ty] = latticeCell(x, y);
  // Wraps negative steps too, where a plain % would stay negative: with period 8, -1 gives 7 and 8
  // gives 0. The period must be above zero.
  auto w = [period](int v) { return ((v % period) + period) % period; };
  int x0 = w(ix), x1 = w(ix + 1), y0 = w(iy), y1 = w(iy + 1);
  float a = hashf(x0, y0, seed), b = hashf(x1, y0, seed), c = hashf(x0, y1, seed), d = hashf(x1, y1, seed);
  // Bilinear blend of the four corner values: it gives a at (0, 0), b at (1, 0), c at (0, 1) and d
  // at (1, 1). Since the last cell wraps to column or row 0, the value there runs back into the
  // first.
  return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

float tileFbm(float x, float y, int period, int octaves, uint32_t seed) {
  return octaveSum(x, y, octaves, period, [seed](float px, float py, int o, int p) {
    // Each octave has its own seed, 131 apart, so the finer layers do not repeat the pattern of
    // the coarser ones.
    return tileNoise(px, py, p, seed + uint32_t(o) * 131u);
  });
}

// ---- the group -----------------------------------------------------------------------------

bool makeWorldObjects(Context& ctx) {
  ctx.beginGroup("world_objects", 40);
  const std::string mesh = "objects/meshes/", tex = "objects/textures/";
  // These halves match housePicture and barnPicture: walls above, roof below.
  const UV wall{0, 0, 1, 0.5f}, roof{0, 0.5f, 1, 1};
  // Once a save fails, ok stays false and the && skips the remaining saves, along with the
  // painting of their pictures. The meshes are still built but not written.
  bool ok = true;

  {  // route marker of the computer drivers (type 0, never shown in a race)
    MsoMesh m;
    tube(m, 0, 0, 0, 2.f, 0.4f, 0.f, 6, UV{0, 0, 1, 1}, UV{0, 0, 1, 1}, false);
    ok = ok && saveMesh(ctx, mesh + "ai_marker.mso", m);
  }
  {  // farm house 16 x 12, walls 7 high, roof 5
    MsoMesh m;
    box(m, -8, 0, -6, 8, 7, 6, wall, roof);
    gableRoof(m, -8, -6, 8, 6, 7, 5, 0.8f, roof, UV{0.3f, 0.05f, 0.7f, 0.2f});
    // Starts at y = 9, hidden below the slope, which is about 10.5 high at z = 2, and ends 2 units
    // above the ridge at 12.
    tube(m, 4, 2, 9, 14, 0.8f, 0.8f, 4, roof, roof);  // chimney
    ok = ok && saveMesh(ctx, mesh + "house.mso", m);
  }
  {  // barn 22 x 14, walls 8 high, roof 6
    MsoMesh m;
    box(m, -11, 0, -7, 11, 8, 7, wall, roof);
    gableRoof(m, -11, -7, 11, 7, 8, 6, 0.6f, roof, wall);
    ok = ok && saveMesh(ctx, mesh + "barn.mso", m);
  }
  {
    MsoMesh m;
    lumpyBall(m, 0, 0, 2.4f, 0.25f, 0.7f, 0.5f, 5, 7, 1601u);
    ok = ok && saveMesh(ctx, mesh + "rock.mso", m);
  }
  {
    MsoMesh m;
    lumpyBall(m, 0, 0, 6.5f, 0.22f, 0.65f, 1.5f, 6, 9, 1602u);
    ok = ok && saveMesh(ctx, mesh + "boulder.mso", m);
  }
  {
    MsoMesh m;
    // Three balls close enough to overlap make one uneven clump; separate seeds keep their lumps
    // from matching.
    lumpyBall(m, 0, 0, 2.2f, 0.2f, 0.8f, 0.3f, 4, 7, 1603u);
    lumpyBall(m, 1.8f, 1.0f, 1.6f, 0.2f, 0.8f, 0.3f, 4, 6, 1604u);
    lumpyBall(m, -1.4f, 1.3f, 1.5f, 0.2f, 0.8f, 0.3f, 4, 6, 1605u);
    ok = ok && saveMesh(ctx, mesh + "bush.mso", m);
  }
  {
    MsoMesh m;
    drum(m, -1.6f, 1.6f, 2.0f, 12, UV{0, 0, 1, 0.5f}, UV{0, 0.5f, 1, 1});
    ok = ok && saveMesh(ctx, mesh + "haybale.mso", m);
  }
  {  // stack of three tyres
    MsoMesh m;
    for (int i = 0; i < 3; ++i)
      tube(m, 0, 0, i * 0.9f, i * 0.9f + 0.9f, 1.6f, 1.6f, 12, UV{0, 0, 1, 0.5f}, UV{0, 0.5f, 1, 1}, i == 2);
    ok = ok && saveMesh(ctx, mesh + "tyres.mso", m);
  }
  {  // red and white road-side marker post
    MsoMesh m;
    box(m, -0.2f, 0, -0.2f, 0.2f, 3.2f, 0.2f, UV{0, 0, 1, 1}, UV{0, 0, 0.1f, 0.1f});
    ok = ok && saveMesh(ctx, mesh + "pole.mso", m);
  }
  {  // banner on two posts beside the road
    MsoMesh m;
    box(m, -6.0f, 0, -0.2f, -5.6f, 7.0f, 0.2f, UV{0, 0.55f, 0.1f, 1}, UV{0, 0.55f, 0.1f, 0.6f});
    box(m, 5.6f, 0, -0.2f, 6.0f, 7.0f, 0.2f, UV{0, 0.55f, 0.1f, 1}, UV{0, 0.55f, 0.1f, 0.6f});
    // The panel is thinner than the posts (0.1 against 0.2 either side), so their front faces do
    // not share a plane. Its lower edge at 4.2 leaves an opening beneath.
    box(m, -6.0f, 4.2f, -0.1f, 6.0f, 6.8f, 0.1f, UV{0, 0, 1, 0.5f}, UV{0, 0.55f, 0.1f, 0.6f});
    ok = ok && saveMesh(ctx, mesh + "banner.mso", m);
  }
  {  // service tent
    MsoMesh m;
    box(m, -4, 0, -4, 4, 2.5f, 4, UV{0, 0.5f, 1, 1}, UV{0, 0.5f, 1, 0.6f});
    const UV t{0, 0, 1, 0.5f};
    // Four triangles meet at (0, 5.5, 0) and reach 0.3 beyond the walls. The inside point (0, 2,
    // 0) lies below them, so they face up and outward.
    m.tri(V(-4.3f, 2.5f, -4.3f, t.u0, t.v1), V(4.3f, 2.5f, -4.3f, t.u1, t.v1), V(0, 5.5f, 0, 0.5f, t.v0), 0, 2, 0);
    m.tri(V(4.3f, 2.5f, -4.3f, t.u0, t.v1), V(4.3f, 2.5f, 4.3f, t.u1, t.v1), V(0, 5.5f, 0, 0.5f, t.v0), 0, 2, 0);
    m.tri(V(4.3f, 2.5f, 4.3f, t.u0, t.v1), V(-4.3f, 2.5f, 4.3f, t.u1, t.v1), V(0, 5.5f, 0, 0.5f, t.v0), 0, 2, 0);
    m.tri(V(-4.3f, 2.5f, 4.3f, t.u0, t.v1), V(-4.3f, 2.5f, -4.3f, t.u1, t.v1), V(0, 5.5f, 0, 0.5f, t.v0), 0, 2, 0);
    ok = ok && saveMesh(ctx, mesh + "tent.mso", m);
  }
  {  // trunks of the game's own trees: a round crown tree and a poplar
    MsoMesh m;
    // The trunk begins half a unit below the ground, so its foot stays buried where the ground
    // falls away slightly.
    tube(m, 0, 0, -0.5f, 9.f, 0.7f, 0.3f, 8, UV{0, 0, 1, 1}, UV{0, 0, 1, 1});
    ok = ok && saveMesh(ctx, mesh + "mytree_trunk.mso", m);
    MsoMesh p;
    tube(p, 0, 0, -0.5f, 14.f, 0.5f, 0.15f, 7, UV{0, 0, 1, 1}, UV{0, 0, 1, 1});
    ok = ok && saveMesh(ctx, mesh + "poplar_trunk.mso", p);
  }
  {  // grass meshes (used with grass representation 2)
    MsoMesh g, d;
    grassTufts(g, 1701u);
    grassTufts(d, 1702u);
    ok = ok && saveMesh(ctx, mesh + "grass.mso", g) && saveMesh(ctx, mesh + "grass_dry.mso", d);
  }

  // Pictures.
  ok = ok && ctx.saveImage(tex + "marker.png", markerPicture());
  ok = ok && ctx.saveImage(tex + "house.jpg", housePicture());
  ok = ok && ctx.saveImage(tex + "barn.jpg", barnPicture());
  ok = ok && ctx.saveImage(tex + "rock.jpg", noisePicture(256, rgb8(150, 144, 134), rgb8(92, 88, 84), 8, 6, 1801u));
  ok = ok && ctx.saveImage(tex + "bush.jpg", noisePicture(128, rgb8(86, 122, 50), rgb8(34, 62, 24), 16, 4, 1802u));
  ok = ok && ctx.saveImage(tex + "hay.jpg", strawPicture());
  ok = ok && ctx.saveImage(tex + "tyre.jpg", tyrePicture());
  ok = ok && ctx.saveImage(tex + "pole.jpg", polePicture());
  ok = ok && ctx.saveImage(tex + "banner.jpg", bannerPicture());
  ok = ok && ctx.saveImage(tex + "tent.jpg", tentPicture());
  ok = ok && ctx.saveImage(tex + "trunk.jpg", barkPicture(rgb8(120, 96, 70), rgb8(62, 48, 36), 6, 1803u, false));
  ok = ok && ctx.saveImage(tex + "crown_round.png", crownPicture(rgb8(110, 150, 60), rgb8(40, 80, 30), 1.f, 1804u));
  ok = ok && ctx.saveImage(tex + "crown_poplar.png", crownPicture(rgb8(120, 160, 70), rgb8(50, 90, 35), 2.f, 1805u));
  ok = ok && ctx.saveImage(tex + "bark_oak.jpg", barkPicture(rgb8(110, 92, 72), rgb8(50, 40, 32), 8, 1806u, false));
  ok = ok && ctx.saveImage(tex + "bark_pine.jpg", barkPicture(rgb8(140, 90, 60), rgb8(70, 40, 28), 5, 1807u, false));
  ok = ok && ctx.saveImage(tex + "bark_birch.jpg", barkPicture(rgb8(235, 232, 225), rgb8(200, 196, 188), 4, 1808u, true));
  ok = ok && ctx.saveImage(tex + "leaf_oak.png", leafPicture(rgb8(100, 140, 50), rgb8(40, 80, 25), false, 1809u));
  ok = ok && ctx.saveImage(tex + "leaf_pine.png", leafPicture(rgb8(60, 110, 60), rgb8(20, 60, 30), true, 1810u));
  ok = ok && ctx.saveImage(tex + "leaf_birch.png", leafPicture(rgb8(160, 190, 70), rgb8(80, 130, 40), false, 1811u));
  ok = ok && ctx.saveImage(tex + "bb_oak.png",
                           treeBillboard(rgb8(70, 110, 40), rgb8(80, 60, 45), 0.1f, 0.7f, 0.42f, false, 1812u));
  ok = ok && ctx.saveImage(tex + "bb_pine.png",
                           treeBillboard(rgb8(40, 85, 45), rgb8(90, 60, 40), 0.02f, 0.85f, 0.3f, true, 1813u));
  ok = ok && ctx.saveImage(tex + "bb_birch.png",
                           treeBillboard(rgb8(120, 160, 60), rgb8(220, 215, 205), 0.05f, 0.7f, 0.3f, false, 1814u));
  ok = ok && ctx.saveImage(tex + "grass1.png", grassPicture(rgb8(120, 170, 60), rgb8(50, 100, 30), false, 1815u));
  ok = ok && ctx.saveImage(tex + "grass2.png", grassPicture(rgb8(190, 180, 100), rgb8(120, 120, 60), true, 1816u));
  return ok;
}

}  // namespace md

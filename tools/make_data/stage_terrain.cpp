// The two stages: ground, roads, map images, objects and the big terrain file.
//
// A stage is made in this order:
// 1. Ground: heights of (128 n + 1)^2 cells from hashed noise (hills, ridges, valleys) with
//    lakes cut below the water level.
// 2. Main road: a least-cost path over a coarse grid (cost grows with the slope and under
//    water) through the stage's way points, rounded off and sampled every 10 units. Its height
//    profile is the smoothed ground along it, kept above the water and limited to a 9 % grade.
//    A visual-only side track branches off it.
// 3. The ground is cut and filled to the profile near the roads (embankments of about 1 : 2.5)
//    and the cells under them are flagged as road.
// 4. Map images: density (red grass, green trees, blue rocks; zero on roads and water), texture
//    map for the shader path and the "_ns" picture without shaders, overview map.
// 5. Objects: the route of the computer drivers every 40 units along the road, road-book points
//    before bends, crests, water, the junction and the checkpoints, fixed objects (start and
//    finish area, farms, marker posts) and the random-object records.
// 6. The road file, the objects file and the big terrain file.
//
// Orientation: the game flips the height map and both images vertically after loading, so the
// files hold row r of the map (world z = 20 r) as their row H - 1 - r; the top row of every
// picture is the largest z.
#include "stage.h"

#include "CHeightMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>

namespace md {

namespace {

const float kPi = 3.14159265f;
const float kCell = 20.f;
const float kVScale = 0.3f;
const float kSample = 10.f;      //!< spacing of the road samples
const float kMaxGrade = 0.09f;   //!< steepest road
const float kRoadFlag = 22.f;    //!< cells whose corner lies this close to a road are road cells
const float kCarveCore = 30.f;   //!< ground fully at road height up to this distance
const float kCarveReach = 240.f; //!< farthest cell the roads change

struct P2 {
  float x = 0, z = 0;
};

P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.z + b.z}; }
P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.z - b.z}; }
P2 operator*(P2 a, float k) { return {a.x * k, a.z * k}; }
float len(P2 a) { return std::sqrt(a.x * a.x + a.z * a.z); }
P2 unit(P2 a) {
  float l = len(a);
  return l > 1e-6f ? a * (1.f / l) : P2{1, 0};
}

//! The yaw of the race code: 0 along +x, 90 along -z.
float directionAngle(P2 d) {
  float a = std::atan2(-d.z, d.x) * 180.f / kPi;
  return a < 0 ? a + 360.f : a;
}

//! Heights of the stage in world units, cell (c, r) at index r * n + c.
struct Ground {
  int n = 0;
  std::vector<float> h;
  float& at(int c, int r) { return h[size_t(r) * n + c]; }
  float get(int c, int r) const {
    c = std::clamp(c, 0, n - 1);
    r = std::clamp(r, 0, n - 1);
    return h[size_t(r) * n + c];
  }
  //! Bilinear height at world x, z.
  float sample(float x, float z) const {
    float fx = x / kCell, fz = z / kCell;
    int c = int(std::floor(fx)), r = int(std::floor(fz));
    float tx = fx - c, tz = fz - r;
    float a = get(c, r), b = get(c + 1, r), d = get(c, r + 1), e = get(c + 1, r + 1);
    return a + (b - a) * tx + (d - a) * tz + (a - b - d + e) * tx * tz;
  }
  float slope(int c, int r) const {
    float dx = (get(c + 1, r) - get(c - 1, r)) / (2 * kCell), dz = (get(c, r + 1) - get(c, r - 1)) / (2 * kCell);
    return std::sqrt(dx * dx + dz * dz);
  }
};

struct Lake {
  float u, v, radius, depth;  //!< in map fractions; depth in units below the ground
};

struct Spec {
  std::string name;    //!< folder below data/bigterrains
  int tiles;           //!< tiles per side
  uint32_t seed;
  float water;         //!< water level
  float hills, mountains;  //!< heights of the rolling ground and of the ridges
  float feature;       //!< size of the ground's larger shapes in units
  std::vector<Lake> lakes;
  std::vector<P2> ways;     //!< way points of the main road as map fractions
  float trackFrom;          //!< side track: fraction of the road where it leaves
  float trackSide, trackLength;  //!< and its end: this far to the right (negative: left)
  int checkpoints;
  float aiSpeed;
  float friction;
  bool textHeightmap;
  float rough;         //!< for the car sounds
};

struct Road {
  std::vector<P2> p;          //!< samples every kSample units
  std::vector<float> prof;    //!< road height at each sample
  std::vector<float> dist;    //!< distance along the road
  float length() const { return dist.empty() ? 0.f : dist.back(); }
  //! Index of the sample at distance d along the road.
  size_t at(float d) const {
    size_t i = size_t(std::lower_bound(dist.begin(), dist.end(), d) - dist.begin());
    return std::min(i, p.size() - 1);
  }
  P2 dir(size_t i) const {
    size_t a = i > 0 ? i - 1 : 0, b = std::min(i + 1, p.size() - 1);
    return unit(p[b] - p[a]);
  }
};

// ---- ground --------------------------------------------------------------------------------

Ground makeGround(const Spec& s) {
  Ground g;
  g.n = 128 * s.tiles + 1;
  g.h.assign(size_t(g.n) * g.n, 0.f);
  const float side = (g.n - 1) * kCell;
  parallelRows(g.n, [&](int r) {
    for (int c = 0; c < g.n; ++c) {
      float x = c * kCell, z = r * kCell;
      float fx = x / s.feature, fz = z / s.feature;
      float base = fbm(fx + 3.1f, fz + 7.3f, 6, s.seed);
      float ridgeN = fbm(fx * 1.7f + 11.f, fz * 1.7f + 5.f, 5, s.seed + 1);
      float ridge = 1.f - std::fabs(2.f * ridgeN - 1.f);
      float mask = smoothstep(0.42f, 0.68f, fbm(fx * 0.45f + 2.f, fz * 0.45f + 9.f, 3, s.seed + 2));
      float h = 55.f + s.hills * std::pow(base, 1.4f) + s.mountains * mask * ridge * ridge * base;
      float u = x / side, v = z / side;
      for (const Lake& l : s.lakes) {
        float du = u - l.u, dv = v - l.v;
        float d = std::sqrt(du * du + dv * dv) / l.radius;
        float wobble = 0.25f * (fbm(u * 14.f, v * 14.f, 3, s.seed + 3) - 0.5f);
        float k = 1.f - smoothstep(0.55f + wobble, 1.f + wobble, d);
        h = h - k * (h - (s.water - l.depth));
      }
      g.h[size_t(r) * g.n + c] = std::max(h, 2.f);
    }
  });
  return g;
}

// ---- road planning -------------------------------------------------------------------------

//! Least-cost paths over a coarse grid of the ground.
class Planner {
public:
  Planner(const Ground& g, float water, int step) : g_(g), water_(water), step_(step) {
    m_ = (g.n - 1) / step + 1;
    h_.resize(size_t(m_) * m_);
    for (int j = 0; j < m_; ++j)
      for (int i = 0; i < m_; ++i) h_[size_t(j) * m_ + i] = g.get(i * step, j * step);
    used_.assign(h_.size(), 0);
    // Rough ground that roads go round: it makes them wind on flat land as well.
    rough_.resize(h_.size());
    for (int j = 0; j < m_; ++j)
      for (int i = 0; i < m_; ++i) {
        P2 w = world(j * m_ + i);
        rough_[size_t(j) * m_ + i] = 1.f + 2.5f * smoothstep(0.35f, 0.75f, fbm(w.x / 700.f, w.z / 700.f, 3, 6101u));
      }
  }

  int side() const { return m_; }
  P2 world(int node) const { return {float(node % m_) * step_ * kCell, float(node / m_) * step_ * kCell}; }
  int node(P2 w) const {
    int i = std::clamp(int(std::lround(w.x / (step_ * kCell))), 0, m_ - 1);
    int j = std::clamp(int(std::lround(w.z / (step_ * kCell))), 0, m_ - 1);
    return j * m_ + i;
  }

  //! Nearest dry, gentle node to w within a few nodes.
  int snap(P2 w) const {
    int best = node(w);
    float bestScore = 1e30f;
    int bi = best % m_, bj = best / m_;
    for (int dj = -6; dj <= 6; ++dj)
      for (int di = -6; di <= 6; ++di) {
        int i = bi + di, j = bj + dj;
        if (i < 3 || j < 3 || i >= m_ - 3 || j >= m_ - 3) continue;
        float h = hgt(i, j);
        float sl = std::fabs(hgt(i + 1, j) - hgt(i - 1, j)) + std::fabs(hgt(i, j + 1) - hgt(i, j - 1));
        float score = float(di * di + dj * dj) + (h < water_ + 12 ? 1e6f : 0.f) + sl * 0.5f;
        if (score < bestScore) bestScore = score, best = j * m_ + i;
      }
    return best;
  }

  //! Path from a to b; nodes of earlier paths are avoided except near both ends.
  std::vector<int> path(int a, int b) {
    static const int moves[16][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1},
                                     {2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {1, 2}, {1, -2}, {-1, 2}, {-1, -2}};
    const float unitLen = step_ * kCell;
    std::vector<float> cost(h_.size(), std::numeric_limits<float>::infinity());
    std::vector<int> from(h_.size(), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    P2 goal = world(b);
    auto heur = [&](int k) { return len(world(k) - goal); };
    cost[size_t(a)] = 0;
    open.push({heur(a), a});
    while (!open.empty()) {
      auto [f, k] = open.top();
      open.pop();
      if (k == b) break;
      float ck = cost[size_t(k)];
      if (f - heur(k) > ck + 1e-3f) continue;
      int i = k % m_, j = k / m_;
      float ak = len(world(k) - world(a)), bk = len(world(k) - goal);
      for (const auto& mv : moves) {
        int ni = i + mv[0], nj = j + mv[1];
        if (ni < 1 || nj < 1 || ni >= m_ - 1 || nj >= m_ - 1) continue;
        int nk = nj * m_ + ni;
        float l = unitLen * std::sqrt(float(mv[0] * mv[0] + mv[1] * mv[1]));
        float h0 = hgt(i, j), h1 = hgt(ni, nj);
        float mid = g_.sample((world(k).x + world(nk).x) / 2, (world(k).z + world(nk).z) / 2);
        float grade = std::fabs(h1 - h0) / l;
        float over = std::max(0.f, grade - 0.07f);
        float c = l * (rough_[size_t(nk)] + 6.f * grade + 900.f * over * over);
        float low = std::min({h0, h1, mid});
        if (low < water_ + 10.f) c += l * 60.f;
        int edge = std::min({ni, nj, m_ - 1 - ni, m_ - 1 - nj});
        if (edge < 6) c += l * 3.f * (6 - edge);
        if (used_[size_t(nk)] && ak > 600.f && bk > 600.f) c += l * 40.f;
        float nc = ck + c;
        if (nc < cost[size_t(nk)]) {
          cost[size_t(nk)] = nc;
          from[size_t(nk)] = k;
          open.push({nc + heur(nk), nk});
        }
      }
    }
    std::vector<int> out;
    for (int k = b; k != -1; k = from[size_t(k)]) out.push_back(k);
    std::reverse(out.begin(), out.end());
    if (out.front() != a) out = {a, b};  // unreachable: a straight line
    return out;
  }

  //! Marks the nodes near a path so that later paths keep away from it.
  void reserve(const std::vector<int>& nodes) {
    for (int k : nodes) {
      int i = k % m_, j = k / m_;
      for (int dj = -3; dj <= 3; ++dj)
        for (int di = -3; di <= 3; ++di) {
          int ni = i + di, nj = j + dj;
          if (ni >= 0 && nj >= 0 && ni < m_ && nj < m_) used_[size_t(nj) * m_ + ni] = 1;
        }
    }
  }

private:
  float hgt(int i, int j) const { return h_[size_t(std::clamp(j, 0, m_ - 1)) * m_ + std::clamp(i, 0, m_ - 1)]; }
  const Ground& g_;
  float water_;
  int step_, m_;
  std::vector<float> h_;
  std::vector<float> rough_;
  std::vector<char> used_;
};

//! Rounds a polyline off (corner cutting) and samples it every kSample units.
std::vector<P2> roundAndSample(std::vector<P2> pts) {
  for (int it = 0; it < 4 && pts.size() > 2; ++it) {
    std::vector<P2> next{pts.front()};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      next.push_back(pts[i] * 0.75f + pts[i + 1] * 0.25f);
      next.push_back(pts[i] * 0.25f + pts[i + 1] * 0.75f);
    }
    next.push_back(pts.back());
    pts.swap(next);
  }
  std::vector<P2> out{pts.front()};
  float carry = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    P2 a = pts[i], d = pts[i + 1] - a;
    float l = len(d), t = kSample - carry;
    while (t <= l) {
      out.push_back(a + d * (t / l));
      t += kSample;
    }
    carry = l - (t - kSample);
  }
  if (len(out.back() - pts.back()) > 1.f) out.push_back(pts.back());
  return out;
}

void movingAverage(std::vector<float>& v, int half) {
  std::vector<float> src = v;
  const int n = int(v.size());
  for (int i = 0; i < n; ++i) {
    float sum = 0;
    int cnt = 0;
    for (int k = std::max(0, i - half); k <= std::min(n - 1, i + half); ++k) sum += src[size_t(k)], ++cnt;
    v[size_t(i)] = sum / cnt;
  }
}

//! Moves the samples sideways by a slow noise (up to `amount` units, none at the ends), so that
//! the straight runs of the coarse grid wander a little, and samples the result again.
std::vector<P2> wander(const std::vector<P2>& p, float amount, uint32_t seed) {
  if (p.size() < 3 || amount <= 0.f) return p;
  std::vector<P2> out(p.size());
  const float total = kSample * float(p.size() - 1);
  for (size_t i = 0; i < p.size(); ++i) {
    size_t a = i > 0 ? i - 1 : 0, b = std::min(i + 1, p.size() - 1);
    P2 d = unit(p[b] - p[a]), side{d.z, -d.x};
    float t = kSample * float(i);
    float fade = smoothstep(0.f, 300.f, t) * smoothstep(0.f, 300.f, total - t);
    float off = (fbm(t / 500.f, 0.5f, 3, seed) - 0.5f) * 2.f * amount * fade;
    out[i] = p[i] + side * off;
  }
  return roundAndSample(out);
}

//! Samples, distances and the height profile of a road through the given points.
Road makeRoad(const Ground& g, const std::vector<P2>& pts, float water, float wanderBy, uint32_t seed) {
  Road r;
  r.p = wander(roundAndSample(pts), wanderBy, seed);
  r.dist.resize(r.p.size());
  r.prof.resize(r.p.size());
  for (size_t i = 0; i < r.p.size(); ++i) {
    r.dist[i] = i ? r.dist[i - 1] + len(r.p[i] - r.p[i - 1]) : 0.f;
    r.prof[i] = g.sample(r.p[i].x, r.p[i].z);
  }
  movingAverage(r.prof, 20);
  movingAverage(r.prof, 20);
  for (float& h : r.prof) h = std::max(h, water + 7.f);
  for (size_t i = 1; i < r.prof.size(); ++i) {
    float lim = kMaxGrade * (r.dist[i] - r.dist[i - 1]);
    r.prof[i] = std::clamp(r.prof[i], r.prof[i - 1] - lim, r.prof[i - 1] + lim);
  }
  movingAverage(r.prof, 4);
  return r;
}

// ---- cutting the roads into the ground -----------------------------------------------------

struct RoadField {
  std::vector<float> dist;   //!< distance of each cell corner to the nearest road sample
  std::vector<float> prof;   //!< road height there
  std::vector<char> which;   //!< 0 none, 1 main road, 2 side track
};

void rasterRoad(const Ground& g, const Road& road, char id, RoadField& f) {
  const int reach = int(kCarveReach / kCell) + 1;
  for (size_t s = 0; s < road.p.size(); ++s) {
    P2 p = road.p[s];
    int c0 = int(p.x / kCell), r0 = int(p.z / kCell);
    for (int r = std::max(0, r0 - reach); r <= std::min(g.n - 1, r0 + reach + 1); ++r)
      for (int c = std::max(0, c0 - reach); c <= std::min(g.n - 1, c0 + reach + 1); ++c) {
        float d = len(P2{c * kCell, r * kCell} - p);
        size_t k = size_t(r) * g.n + c;
        if (d < f.dist[k]) f.dist[k] = d, f.prof[k] = road.prof[s], f.which[k] = id;
      }
  }
}

void carve(Ground& g, const RoadField& f) {
  std::vector<float> out = g.h;
  parallelRows(g.n, [&](int r) {
    for (int c = 0; c < g.n; ++c) {
      size_t k = size_t(r) * g.n + c;
      float d = f.dist[k];
      if (d >= kCarveReach) continue;
      float h = g.h[k], p = f.prof[k] - 0.3f;
      float fall = std::clamp(std::fabs(h - p) * 2.5f, 40.f, kCarveReach - kCarveCore);
      float w = 1.f - smoothstep(kCarveCore, kCarveCore + fall, d);
      out[k] = h + (p - h) * w;
    }
  });
  // One blur over the embankments softens the seams between neighbouring stretches of road.
  std::vector<float> blurred = out;
  parallelRows(g.n, [&](int r) {
    for (int c = 1; c < g.n - 1; ++c) {
      size_t k = size_t(r) * g.n + c;
      if (f.dist[k] < kCarveCore || f.dist[k] >= kCarveReach || r == 0 || r == g.n - 1) continue;
      float s = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) s += out[size_t(r + dr) * g.n + c + dc];
      blurred[k] = s / 9.f;
    }
  });
  g.h.swap(blurred);
}

// ---- objects -------------------------------------------------------------------------------

const char* const kAiMarker = "data/objects/meshes/ai_marker.mso";

struct Placed {
  std::string tag, type;
  P2 p;
};

std::string itiner(const char* name) { return std::string("data/itiner/iti_") + name + ".png"; }
std::string mesh(const char* name) { return std::string("data/objects/meshes/") + name + ".mso"; }

struct StagePlan {
  Road main, track;
  size_t junction = 0;  //!< sample of the main road where the track leaves
  float startD = 0, endD = 0;
  std::vector<float> cpD;
  std::vector<Placed> objects;  //!< "fix:" and "iti:" records in file order
};

//! Signed heading change (degrees, positive = to the right) over +-span samples at i.
float turnAt(const Road& r, size_t i, size_t span) {
  size_t a = i > span ? i - span : 0, b = std::min(i + span, r.p.size() - 1);
  P2 d0 = unit(r.p[i] - r.p[a]), d1 = unit(r.p[b] - r.p[i]);
  float cross = d0.x * d1.z - d0.z * d1.x, dot = d0.x * d1.x + d0.z * d1.z;
  return -std::atan2(cross, dot) * 180.f / kPi;
}

bool dryFlat(const Ground& g, P2 p, float water, float maxSlope) {
  int c = int(p.x / kCell), r = int(p.z / kCell);
  if (c < 2 || r < 2 || c >= g.n - 2 || r >= g.n - 2) return false;
  return g.get(c, r) > water + 6.f && g.slope(c, r) < maxSlope;
}

void fix(StagePlan& plan, const std::string& type, P2 p) { plan.objects.push_back({"fix:", type, p}); }

//! Distance from the nearest road at the map cell nearest p; 0 off the map.
float roadDist(const Ground& g, const RoadField& f, P2 p) {
  int c = int(std::lround(p.x / kCell)), r = int(std::lround(p.z / kCell));
  if (c < 0 || r < 0 || c >= g.n || r >= g.n) return 0.f;
  return f.dist[size_t(r) * g.n + c];
}

//! A road-book sign at distance d along the main road; the higher priority wins a close pair.
struct Feature {
  float d;
  const char* sign;
  int priority;
};

//! Route of the computer drivers, from the start point to the end point.
void planAiRoute(StagePlan& plan) {
  const Road& road = plan.main;
  for (float d = plan.startD; d < plan.endD; d += 40.f) fix(plan, kAiMarker, road.p[road.at(d)]);
  fix(plan, kAiMarker, road.p[road.at(plan.endD)]);
}

//! Bends and long straights; marker posts on the outside of the sharper bends.
void planTurns(const Ground& g, const RoadField& f, StagePlan& plan, std::vector<Feature>& feats) {
  const Road& road = plan.main;
  const size_t span = 12;
  float lastTurn = -1e9f;
  bool straightSigned = false;
  for (size_t i = span; i + span < road.p.size(); ++i) {
    float t = turnAt(road, i, span), a = std::fabs(t);
    if (a < 25.f || a < std::fabs(turnAt(road, i - 1, span)) || a < std::fabs(turnAt(road, i + 1, span))) {
      // Long straights get their own sign at their beginning.
      if (a < 6.f && !straightSigned && road.dist[i] - lastTurn > 700.f) {
        feats.push_back({lastTurn + 250.f, "straight", 0});
        straightSigned = true;
      }
      continue;
    }
    lastTurn = road.dist[i];
    straightSigned = false;
    bool right = t > 0;
    const char* sign = a > 100.f ? (right ? "sharp_right" : "sharp_left")
                       : a > 50.f ? (right ? "right" : "left")
                                  : (right ? "easy_right" : "easy_left");
    feats.push_back({road.dist[i], sign, a > 50.f ? 3 : 2});
    if (a > 50.f)
      for (int k = -2; k <= 2; ++k) {
        size_t j = std::min(road.p.size() - 1, size_t(std::max<long>(0, long(i) + k * 3)));
        P2 side{road.dir(j).z, -road.dir(j).x};  // to the right of the direction of travel
        P2 p = road.p[j] + side * (right ? -13.f : 13.f);
        if (roadDist(g, f, p) > 10.f) fix(plan, mesh("pole"), p);
      }
  }
}

//! Crests, water beside the road, the junction and the checkpoints.
void planLandmarks(const Spec& s, const Ground& g, const StagePlan& plan, std::vector<Feature>& feats) {
  const Road& road = plan.main;
  for (size_t i = 12; i + 12 < road.p.size(); ++i) {
    float curv = road.prof[i - 12] + road.prof[i + 12] - 2 * road.prof[i];
    if (curv < -3.f && road.prof[i] >= road.prof[i - 1] && road.prof[i] >= road.prof[i + 1])
      feats.push_back({road.dist[i], "crest", 1});
  }
  bool nearWater = false;
  for (size_t i = 0; i < road.p.size(); i += 5) {
    P2 side{road.dir(i).z, -road.dir(i).x};
    bool wet = g.sample(road.p[i].x + side.x * 50, road.p[i].z + side.z * 50) < s.water ||
               g.sample(road.p[i].x - side.x * 50, road.p[i].z - side.z * 50) < s.water;
    if (wet && !nearWater) feats.push_back({road.dist[i], "water", 2});
    nearWater = wet;
  }
  if (plan.junction) feats.push_back({road.dist[plan.junction], "crossing", 4});
  for (float d : plan.cpD) feats.push_back({d, "checkpoint", 5});
}

//! Road-book points 100 units before each feature kept: at least 150 units apart.
void placeRoadBook(std::vector<Feature> feats, StagePlan& plan) {
  const Road& road = plan.main;
  std::sort(feats.begin(), feats.end(), [](const Feature& a, const Feature& b) { return a.d < b.d; });
  std::vector<Feature> kept;
  for (const Feature& ft : feats) {
    if (ft.d - 100.f < plan.startD + 60.f || ft.d > plan.endD) continue;
    if (!kept.empty() && ft.d - kept.back().d < 150.f) {
      if (ft.priority > kept.back().priority) kept.back() = ft;
      continue;
    }
    kept.push_back(ft);
  }
  for (const Feature& ft : kept) plan.objects.push_back({"iti:", itiner(ft.sign), road.p[road.at(ft.d - 100.f)]});
}

//! A banner across the main road at distance d, to its right.
void placeBanner(StagePlan& plan, float d) {
  const Road& road = plan.main;
  size_t i = road.at(d);
  P2 side{road.dir(i).z, -road.dir(i).x};
  fix(plan, mesh("banner"), road.p[i] + side * 16.f);
}

//! Start and finish areas: banner, tents and tyre stacks beside the road; checkpoint banners.
void planRaceAreas(const Ground& g, const RoadField& f, StagePlan& plan) {
  const Road& road = plan.main;
  auto area = [&](float d, bool start) {
    size_t i = road.at(d);
    P2 dir = road.dir(i), side{dir.z, -dir.x};
    placeBanner(plan, d);
    for (float k : {-1.f, 1.f}) {
      fix(plan, mesh("tyres"), road.p[road.at(d - 12.f)] + side * (11.f * k));
      fix(plan, mesh("tyres"), road.p[road.at(d + 12.f)] + side * (11.f * k));
    }
    for (int t = 0; t < (start ? 3 : 2); ++t) {
      P2 p = road.p[road.at(d - 60.f - 25.f * t)] + side * (-45.f);
      if (roadDist(g, f, p) > 20.f) fix(plan, mesh("tent"), p);
    }
  };
  area(plan.startD, true);
  area(plan.endD, false);
  for (float d : plan.cpD) placeBanner(plan, d);
}

//! Farms: houses, barns and hay bales off the road at a few places along it.
void planFarms(const Spec& s, const Ground& g, const RoadField& f, StagePlan& plan) {
  const Road& road = plan.main;
  Rng rng(s.seed + 77u);
  const int farms = std::max(2, int(road.length() / 6000.f));
  for (int k = 0; k < farms; ++k) {
    float d = road.length() * (k + 0.6f) / (farms + 0.2f);
    size_t i = road.at(d);
    P2 dir = road.dir(i), side{dir.z, -dir.x};
    int placed = 0;
    for (int tries = 0; tries < 40 && placed < 6; ++tries) {
      float along = rng.range(-180.f, 180.f), off = rng.range(55.f, 150.f) * (rng.uniform() < 0.5f ? -1.f : 1.f);
      P2 p = road.p[i] + dir * along + side * off;
      if (!dryFlat(g, p, s.water, 0.12f) || roadDist(g, f, p) < 40.f) continue;
      bool clear = true;
      for (const Placed& o : plan.objects)
        if (o.tag == "fix:" && o.type != kAiMarker && len(o.p - p) < 30.f) clear = false;
      if (!clear) continue;
      fix(plan, mesh(placed % 3 == 2 ? "barn" : "house"), p);
      if (placed % 3 == 2)
        for (int b = 0; b < 3; ++b) {
          P2 q = p + dir * (18.f + 7.f * b) + side * 14.f;
          if (roadDist(g, f, q) > 20.f) fix(plan, mesh("haybale"), q);
        }
      ++placed;
    }
  }
}

//! The stage's fixed objects and road-book points, in file order.
void planObjects(const Spec& s, const Ground& g, const RoadField& f, StagePlan& plan) {
  planAiRoute(plan);
  std::vector<Feature> feats;
  planTurns(g, f, plan, feats);  // places the bend posts as it goes
  planLandmarks(s, g, plan, feats);
  placeRoadBook(std::move(feats), plan);
  planRaceAreas(g, f, plan);
  planFarms(s, g, f, plan);
}

// ---- pictures ------------------------------------------------------------------------------

struct Maps {
  Canvas density, texture, textureNs, overview;
  Maps(int n, int ov) : density(n, n), texture(n, n), textureNs(n, n), overview(ov, ov) {}
};

void paintMaps(const Spec& s, const Ground& g, const RoadField& f, const StagePlan& plan, Maps& m) {
  const int n = g.n;
  float hmax = *std::max_element(g.h.begin(), g.h.end());
  parallelRows(n, [&](int r) {
    const int y = n - 1 - r;  // picture row of map row r
    for (int c = 0; c < n; ++c) {
      size_t k = size_t(r) * n + c;
      float x = c * kCell, z = r * kCell, h = g.h[k], sl = g.slope(c, r), dw = h - s.water;
      float dRoad = f.which[k] == 1 ? f.dist[k] : 1e9f, dTrack = f.which[k] == 2 ? f.dist[k] : 1e9f;
      float dAny = std::min(dRoad, dTrack);
      float forest = fbm(x / 1400.f + 4.f, z / 1400.f + 1.f, 4, s.seed + 5);
      float meadow = fbm(x / 500.f, z / 500.f, 3, s.seed + 6);
      float high = smoothstep(hmax * 0.6f, hmax * 0.85f, h);
      float dry = dw > 3.f ? 1.f : 0.f;

      float grass = dry * (1.f - smoothstep(0.3f, 0.65f, sl)) * (0.35f + 0.65f * meadow) * (1.f - high * 0.7f) *
                    smoothstep(10.f, 20.f, dAny) * smoothstep(3.f, 10.f, dw);
      float trees = smoothstep(0.5f, 0.6f, forest) * (1.f - smoothstep(0.35f, 0.7f, sl)) * smoothstep(8.f, 25.f, dw) *
                    smoothstep(30.f, 60.f, dAny) * (1.f - high);
      float rocks = dry * (0.7f * smoothstep(0.3f, 0.8f, sl) + 0.25f * smoothstep(0.6f, 0.8f, meadow) + 0.4f * high) *
                    smoothstep(20.f, 40.f, dAny);
      m.density.at(c, y) = RGBA{clamp01(grass), clamp01(trees), clamp01(rocks), 1.f};

      // Ground colour.
      float nn = fbm(x / 90.f, z / 90.f, 4, s.seed + 7);
      RGBA col = mix(rgb8(92, 124, 52), rgb8(132, 142, 72), nn);
      col = mix(col, rgb8(60, 92, 40), clamp01(trees * 1.2f));
      col = mix(col, rgb8(156, 144, 96), high * 0.8f);
      col = mix(col, rgb8(126, 118, 108), smoothstep(0.35f, 0.8f, sl));
      col = mix(col, rgb8(236, 238, 242), smoothstep(hmax * 0.9f, hmax * 0.97f, h) * (1.f - smoothstep(0.6f, 1.f, sl)));
      col = mix(col, rgb8(198, 186, 140), 1.f - smoothstep(1.f, 6.f, dw));
      if (dw < 0.f) col = mix(rgb8(160, 150, 118), rgb8(90, 96, 90), clamp01(-dw / 30.f));
      col = mix(col, rgb8(150, 132, 104), 1.f - smoothstep(8.f, 16.f, dRoad));
      col = mix(col, rgb8(136, 118, 88), 0.7f * (1.f - smoothstep(3.f, 8.f, dTrack)));
      m.texture.at(c, y) = col;

      // Without shaders the picture carries the light and the fine detail itself.
      float dx = (g.get(c + 1, r) - g.get(c - 1, r)) / (2 * kCell), dz = (g.get(c, r + 1) - g.get(c, r - 1)) / (2 * kCell);
      float lit = clamp01(0.78f + (-dx * 0.6f + dz * 0.5f) * 1.4f);
      float grain = 0.92f + 0.16f * hashf(c, r, s.seed + 8);
      RGBA ns = shade(col, lit * grain);
      ns.a = 1.f;
      m.textureNs.at(c, y) = ns;
    }
  });

  // Overview map: shaded relief, water, roads and the race points.
  Canvas& ov = m.overview;
  const int w = ov.width();
  const float side = (n - 1) * kCell;
  ov.fill([&](int px, int py) {
    float x = (px + 0.5f) / w * side, z = (1.f - (py + 0.5f) / w) * side;
    float h = g.sample(x, z);
    if (h < s.water) return mix(rgb8(70, 120, 170), rgb8(40, 80, 140), clamp01((s.water - h) / 40.f));
    float e = 40.f;
    float dx = (g.sample(x + e, z) - g.sample(x - e, z)) / (2 * e), dz = (g.sample(x, z + e) - g.sample(x, z - e)) / (2 * e);
    float lit = clamp01(0.8f + (-dx + dz) * 1.2f);
    RGBA col = mix(rgb8(150, 180, 110), rgb8(200, 180, 140), clamp01(h / (hmax + 1.f)));
    return shade(col, lit);
  });
  auto toMap = [&](P2 p) { return P2{p.x / side * w, (1.f - p.z / side) * w}; };
  auto drawRoad = [&](const Road& r, float width, RGBA col, size_t from, size_t to) {
    for (size_t i = from; i + 4 < to; i += 4) {
      P2 a = toMap(r.p[i]), b = toMap(r.p[i + 4]);
      drawLine(ov, a.x, a.z, b.x, b.z, width, col);
    }
  };
  drawRoad(plan.track, 1.5f, rgb8(120, 90, 60), 0, plan.track.p.size());
  drawRoad(plan.main, 3.5f, rgb8(250, 250, 250), 0, plan.main.p.size());
  drawRoad(plan.main, 2.0f, rgb8(200, 40, 30), plan.main.at(plan.startD), plan.main.at(plan.endD) + 1);
  P2 st = toMap(plan.main.p[plan.main.at(plan.startD)]), en = toMap(plan.main.p[plan.main.at(plan.endD)]);
  fillCircle(ov, st.x, st.z, 6, rgb8(30, 160, 40));
  for (float d : plan.cpD) {
    P2 c = toMap(plan.main.p[plan.main.at(d)]);
    fillCircle(ov, c.x, c.z, 5, rgb8(240, 200, 20));
  }
  fillCircle(ov, en.x, en.z, 6, rgb8(20, 20, 20));
  fillCircle(ov, en.x, en.z, 3, rgb8(250, 250, 250));
}

// ---- files ---------------------------------------------------------------------------------

std::string fmt(const char* f, double a, double b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

std::string roadFile(const std::vector<std::pair<int, const Road*>>& roads) {
  std::string s = "num_of_roads: " + std::to_string(roads.size()) + "\n";
  for (const auto& [type, r] : roads) {
    std::vector<P2> pts;
    for (size_t i = 0; i < r->p.size(); i += 2) pts.push_back(r->p[i]);
    if (len(pts.back() - r->p.back()) > 1.f) pts.push_back(r->p.back());
    s += "type: " + std::to_string(type) + "\n";
    s += "num_of_base_points: " + std::to_string(pts.size()) + "\n";
    for (P2 p : pts) s += fmt("%.2f %.2f\n", p.x, p.z);
  }
  return s;
}

std::string objectsFile(const StagePlan& plan) {
  std::string s;
  for (const Placed& o : plan.objects) s += o.tag + " " + o.type + " " + fmt("%.2f %.2f\n", o.p.x, o.p.z);
  // Random objects per tile at density 100.
  const char* const random[][2] = {
      {"data/objects/meshes/grass.mso", "15000"},     {"data/objects/meshes/grass_dry.mso", "9000"},
      {"data/trees/oak.xml", "5000"},                 {"data/trees/pine.xml", "5000"},
      {"data/trees/birch.xml", "4000"},               {"data/objects/meshes/mytree_trunk.mso", "2500"},
      {"data/objects/meshes/poplar_trunk.mso", "1500"}, {"data/objects/meshes/bush.mso", "3000"},
      {"data/objects/meshes/rock.mso", "3000"},       {"data/objects/meshes/boulder.mso", "700"},
  };
  for (const auto& r : random) s += std::string("ran: ") + r[0] + " " + r[1] + "\n";
  return s;
}

//! Main road through the way points; the planner keeps its nodes for the roads to come.
Road planMainRoad(const Spec& s, const Ground& g, Planner& planner) {
  const float side = (g.n - 1) * kCell;
  std::vector<P2> coarse;
  int prev = planner.snap(s.ways.front() * side);
  for (size_t w = 1; w < s.ways.size(); ++w) {
    int next = planner.snap(s.ways[w] * side);
    std::vector<int> leg = planner.path(prev, next);
    for (size_t i = coarse.empty() ? 0 : 1; i < leg.size(); ++i) coarse.push_back(planner.world(leg[i]));
    planner.reserve(leg);
    prev = next;
  }
  return makeRoad(g, coarse, s.water, 45.f, s.seed + 21u);
}

//! Side track from the main road to its way point.
void planSideTrack(const Spec& s, const Ground& g, Planner& planner, StagePlan& plan) {
  plan.junction = plan.main.at(plan.main.length() * s.trackFrom);
  P2 j = plan.main.p[plan.junction], d = plan.main.dir(plan.junction);
  P2 to = j + P2{d.z, -d.x} * (s.trackSide * s.trackLength) + d * (0.3f * s.trackLength);
  std::vector<int> leg = planner.path(planner.node(j), planner.snap(to));
  std::vector<P2> pts{plan.main.p[plan.junction]};
  for (size_t i = 1; i < leg.size(); ++i) pts.push_back(planner.world(leg[i]));
  plan.track = makeRoad(g, pts, s.water, 15.f, s.seed + 22u);
  // The track starts at the road's own height.
  float d0 = plan.main.prof[plan.junction] - plan.track.prof[0];
  for (size_t i = 0; i < plan.track.prof.size(); ++i)
    plan.track.prof[i] += d0 * (1.f - smoothstep(0.f, 300.f, plan.track.dist[i]));
}

//! Cuts the roads into the ground and answers the road field of every cell.
RoadField cutRoads(Ground& g, const StagePlan& plan) {
  RoadField f;
  f.dist.assign(g.h.size(), 1e9f);
  f.prof.assign(g.h.size(), 0.f);
  f.which.assign(g.h.size(), 0);
  rasterRoad(g, plan.track, 2, f);
  rasterRoad(g, plan.main, 1, f);
  carve(g, f);
  return f;
}

//! The height map of the cut ground, its road cells flagged (the caller drops it).
CHeightMap* buildHeightMap(const Ground& g, const RoadField& f, const StagePlan& plan) {
  CHeightMap* hm = createHeightMap();
  hm->create(irr::u32(g.n), irr::u32(g.n));
  for (int r = 0; r < g.n; ++r)
    for (int c = 0; c < g.n; ++c) {
      size_t k = size_t(r) * g.n + c;
      int fileRow = g.n - 1 - r;
      hm->setCellHeight(c, fileRow, irr::u16(std::clamp(std::lround(g.h[k] / kVScale), 0L, 65535L)));
      if (f.dist[k] <= kRoadFlag) hm->setRoadFlag(c, fileRow, 1);
    }
  for (const Road* r : {&plan.main, &plan.track})
    for (P2 p : r->p) hm->setRoadFlag(int(p.x / kCell), g.n - 1 - int(p.z / kCell), 1);
  return hm;
}

//! Start, end and checkpoints along the main road.
void placeRacePoints(const Spec& s, StagePlan& plan) {
  plan.startD = 250.f;
  plan.endD = plan.main.length() - 150.f;
  for (int k = 1; k <= s.checkpoints; ++k)
    plan.cpD.push_back(plan.startD + (plan.endD - plan.startD) * k / (s.checkpoints + 1));
}

const char* heightMapName(const Spec& s) { return s.textHeightmap ? "heightmap.hm" : "heightmap.hmb"; }

//! Writes the height map as text or binary; drops it either way.
bool writeHeightMap(Context& ctx, const Spec& s, const std::string& dir, CHeightMap* hm) {
  const std::string hmName = heightMapName(s);
  const std::string hmPath = ctx.dataDir() + "/" + dir + hmName;
  if (!ctx.saveBytes(dir + hmName, "")) {  // makes the folder and records the file
    hm->drop();
    return false;
  }
  bool ok = s.textHeightmap ? hm->saveText(hmPath.c_str()) : hm->saveBinary(hmPath.c_str());
  hm->drop();
  if (!ok) std::printf("\nmake_data: cannot write %s\n", hmPath.c_str());
  return ok;
}

//! Density, texture (with and without shaders) and overview map pictures.
bool writeMaps(Context& ctx, const Spec& s, const std::string& dir, const Ground& g, const RoadField& f,
               const StagePlan& plan) {
  Maps maps(g.n, 512);
  paintMaps(s, g, f, plan, maps);
  return ctx.saveImage(dir + "density.png", maps.density) && ctx.saveImage(dir + "texture.jpg", maps.texture, 92) &&
         ctx.saveImage(dir + "texture_ns.jpg", maps.textureNs, 92) && ctx.saveImage(dir + "map.jpg", maps.overview, 90);
}

//! Sky of the stage: the day sky under a haze of its own.
bool writeSky(Context& ctx, const Spec& s, const std::string& dir) {
  Canvas sky(1024, 512);
  sky.fill([&](int x, int y) {
    float az = (x + 0.5f) / 1024 * 2.f * kPi, v = (y + 0.5f) / 512;
    float el = (0.5f - v) * kPi * 0.95f + 0.0f;
    RGBA zenith = s.textHeightmap ? rgb8(50, 110, 190) : rgb8(70, 110, 160);
    RGBA horizon = s.textHeightmap ? rgb8(200, 220, 235) : rgb8(225, 205, 180);
    if (el <= 0.f) return mix(horizon, rgb8(150, 140, 125), clamp01(-el * 4.f));
    RGBA col = mix(horizon, zenith, std::pow(std::sin(el), 0.55f));
    float k = 1.f / std::max(std::sin(el), 0.05f);
    float px = std::cos(az) * std::cos(el) * k, pz = std::sin(az) * std::cos(el) * k;
    float cl = fbm(px * 1.2f + 3.f, pz * 1.2f + 1.f, 5, s.seed + 9);
    float cover = smoothstep(0.52f, 0.8f, cl) * smoothstep(0.02f, 0.2f, el);
    col = mix(col, rgb8(250, 248, 244), cover * 0.85f);
    col.a = 1.f;
    return col;
  });
  return ctx.saveImage(dir + "sky.jpg", sky, 90);
}

//! The big terrain file: the stage's files, its values and its race points.
std::string stageFile(const Spec& s, const std::string& gameDir, const StagePlan& plan) {
  P2 start = plan.main.p[plan.main.at(plan.startD)], end = plan.main.p[plan.main.at(plan.endD)];
  P2 spawn = plan.main.p[plan.main.at(plan.startD - 40.f)];
  P2 startDir = plan.main.dir(plan.main.at(plan.startD - 40.f));
  const std::string tex = "data/bigterrains/textures/";
  std::string b = "128 x 20.000000\n";
  b += gameDir + heightMapName(s) + "\n" + gameDir + "density.png\n" + gameDir + "texture.jpg\n";
  for (int k = 0; k < 5; ++k) b += tex + "detail" + std::to_string(k) + ".jpg\n";
  b += gameDir + "sky.jpg\n" + gameDir + "roads.txt\n" + gameDir + "objects.txt\n";
  b += gameDir + "rolling.wav\n" + gameDir + "landing.wav\n" + gameDir + "skid.wav\n";
  b += fmt("speed: %f\n", s.aiSpeed, 0) + fmt("friction_multi: %f\n", s.friction, 0);
  b += fmt("vscale: %f\n", kVScale, 0) + fmt("water_height: %f\n", s.water, 0);
  b += fmt("start_pos: %f %f\n", start.x, start.z);
  b += fmt("start_offset: %f %f\n", spawn.x - start.x, spawn.z - start.z);
  b += fmt("start_rot: 0.000000 %f 0.000000\n", directionAngle(startDir), 0);
  for (size_t k = 0; k < plan.cpD.size(); ++k) {
    P2 c = plan.main.p[plan.main.at(plan.cpD[k])];
    b += "checkpoint" + std::to_string(k + 1) + ": " + fmt("%f %f\n", c.x, c.z);
  }
  b += fmt("end_pos: %f %f\n", end.x, end.z);
  b += "map_up: 0 0\nmap_down: 512 512\nmap_texture: " + gameDir + "map.jpg\n";
  return b;
}

bool makeStage(Context& ctx, const Spec& s) {
  const std::string dir = "bigterrains/" + s.name + "/", gameDir = "data/" + dir;
  ctx.beginGroup("stage " + s.name, 12);

  // 1. Ground, roads and what stands along them.
  Ground g = makeGround(s);
  Planner planner(g, s.water, 4);
  StagePlan plan;
  plan.main = planMainRoad(s, g, planner);
  planSideTrack(s, g, planner, plan);
  const RoadField f = cutRoads(g, plan);
  CHeightMap* hm = buildHeightMap(g, f, plan);
  placeRacePoints(s, plan);
  planObjects(s, g, f, plan);

  // 2. Files.
  if (!writeHeightMap(ctx, s, dir, hm) || !writeMaps(ctx, s, dir, g, f, plan) || !writeSky(ctx, s, dir) ||
      !makeStageCarSounds(ctx, dir, s.rough, s.seed))
    return false;
  bool ok = ctx.saveBytes(dir + "roads.txt", roadFile({{0, &plan.main}, {1, &plan.track}})) &&
            ctx.saveBytes(dir + "objects.txt", objectsFile(plan));
  if (!ok || !ctx.saveBytes(dir + "stage.txt", stageFile(s, gameDir, plan))) return false;

  std::printf("\n  %s: %d x %d tiles, road %.0f units (start to end %.0f), track %.0f, %zu records\n",
              s.name.c_str(), s.tiles, s.tiles, plan.main.length(), plan.endD - plan.startD, plan.track.length(),
              plan.objects.size());
  return true;
}

}  // namespace

bool makeTestStage(Context& ctx) {
  Spec s;
  s.name = "test_stage";
  s.tiles = 4;
  s.seed = 5101u;
  s.water = 40.f;
  s.hills = 240.f;
  s.mountains = 260.f;
  s.feature = 3500.f;
  s.lakes = {{0.55f, 0.5f, 0.16f, 25.f}};
  s.ways = {{0.12f, 0.18f}, {0.5f, 0.27f}, {0.8f, 0.42f}, {0.72f, 0.8f}};
  s.trackFrom = 0.35f;
  s.trackSide = 1.f;
  s.trackLength = 900.f;
  s.checkpoints = 2;
  s.aiSpeed = 95.f;
  s.friction = 0.7f;  // against 1.15 on the gravel road: the road is the fast way
  s.textHeightmap = true;
  s.rough = 0.3f;
  return makeStage(ctx, s);
}

bool makeLongStage(Context& ctx) {
  Spec s;
  s.name = "long_stage";
  s.tiles = 12;
  s.seed = 5202u;
  s.water = 45.f;
  s.hills = 300.f;
  s.mountains = 900.f;
  s.feature = 6000.f;
  s.lakes = {{0.3f, 0.45f, 0.08f, 30.f}, {0.78f, 0.3f, 0.06f, 25.f}, {0.62f, 0.72f, 0.05f, 20.f}};
  s.ways = {{0.12f, 0.1f}, {0.5f, 0.22f}, {0.62f, 0.45f}, {0.4f, 0.62f}, {0.55f, 0.85f}, {0.76f, 0.88f}};
  s.trackFrom = 0.45f;
  s.trackSide = -1.f;
  s.trackLength = 1600.f;
  s.checkpoints = 5;
  s.aiSpeed = 110.f;
  s.friction = 0.65f;  // against 1.15 on the gravel road
  s.textHeightmap = false;
  s.rough = 0.6f;
  return makeStage(ctx, s);
}

}  // namespace md

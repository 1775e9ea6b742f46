// Casts: the convex sweep (with a path of its own for height fields) and the ray.
//
// Height-field sweep. A convex polytope P moving by t D (t in 0 .. 1) against one terrain
// triangle T overlaps it for t in an interval [t0, t1]. Seen along D, the leading surface of P
// (its faces with n . D > 0) is a convex piecewise-linear function over P's footprint, so the gap
// to the (linear) triangle is linear on each leading face and its least value is found where a
// leading corner lies over T, a corner of T lies under P, or a leading edge crosses an edge of
// T. Those few candidates give t0 exactly; t1 the same way from the trailing surface. Triangles
// come straight from the grid cells under the swept box, so no tree walk and no general
// convex-convex iteration is needed: a tyre sweep costs about as much as a few rays. Tree
// collisions (roads) give their triangles under the swept box from their own tree.
#include "NewtonInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

//! Faces with |n . D| below this lie along the sweep to within the rounding of D (a sweep
//! direction made from points some hundreds of units out carries errors of about 1e-5).
const btScalar kAlong = 1e-4f;

struct CastHit {
  btScalar param = 2;  //!< fraction of the sweep, 2 while nothing was hit
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};
  const NewtonBody* body = nullptr;
  int shapeId = 0;
};

//! The sweeping polytope in the frame of one height field, projected along the sweep.
struct SweepFrame {
  btVector3 dir, e1, e2;     //!< unit sweep direction and two axes across it
  btScalar len = 0;          //!< sweep length
  int n = 0;                 //!< corner count
  btScalar cu[64], cv[64], cd[64];  //!< corner coordinates across and depth along the sweep
  btScalar fu0, fu1, fv0, fv1;      //!< footprint box across the sweep
  btScalar deepest;                 //!< the largest corner depth along the sweep
  int planes = 0;
  btScalar pu[64], pv[64], pa[64], pd[64];  //!< plane n . e1, n . e2, n . dir, offset
  //! Features of the leading and trailing surfaces (kept with the shape for the next sweep).
  const NewtonCollision::CastSides* f = nullptr;

  btScalar pinv[64];                         //!< 1 / pa, 0 for a plane along the sweep

  //! Depth range of the polytope at (u, v); false when (u, v) is outside its footprint.
  bool DepthRange(btScalar u, btScalar v, btScalar& lo, btScalar& hi) const {
    if (u < fu0 || u > fu1 || v < fv0 || v > fv1) return false;  // outside the footprint's box
    lo = -1e30f;
    hi = 1e30f;
    for (int k = 0; k < planes; ++k) {
      const btScalar b = pd[k] - pu[k] * u - pv[k] * v;
      const btScalar a = pa[k];
      if (a > 1e-7f)
        hi = std::min(hi, b * pinv[k]);
      else if (a < -1e-7f)
        lo = std::max(lo, b * pinv[k]);
      else if (b < 0)
        return false;
    }
    return lo <= hi;
  }
};

inline btScalar Cross2(btScalar ax, btScalar ay, btScalar bx, btScalar by) {
  return ax * by - ay * bx;
}

//! A terrain triangle seen along the sweep: corners across (u, v) and along (g) it, edge
//! directions, orientation, 1 / twice its area, and the tolerance of its inside test.
struct TriangleView {
  btScalar tu[3], tv[3], tg[3];
  btScalar qu[3], qv[3];
  btScalar orient, inv, eps;
};

//! The leading (surface 0: least t) or trailing (1: greatest t) contact of the polytope's
//! surface with the triangle; false when they do not meet.
bool SurfacePass(const SweepFrame& s, const TriangleView& T, int surface, btScalar& best,
                 btScalar& bu, btScalar& bv, btScalar& bg) {
  const btScalar *tu = T.tu, *tv = T.tv, *tg = T.tg, *qu = T.qu, *qv = T.qv;
  const btScalar orient = T.orient, inv = T.inv, eps = T.eps;
  const bool lead = surface == 0;
  bool any = false;
  auto take = [&](btScalar t, btScalar u, btScalar v, btScalar g) {
    if (!any || (lead ? t < best : t > best)) {
      best = t;
      bu = u;
      bv = v;
      bg = g;
    }
    any = true;
  };
  // Side of every corner against every edge (positive: inside for either orientation), and
  // the signs as bits: bit j set when the corner is strictly inside edge j.
  btScalar side[3][64];
  unsigned positive[64];
  const int nv = s.f->nv[surface];
  for (int m = 0; m < nv; ++m) {
    const int i = s.f->vert[surface][m];
    bool inside = true;
    unsigned bits = 0;
    for (int j = 0; j < 3; ++j) {
      const btScalar d = orient * Cross2(qu[j], qv[j], s.cu[i] - tu[j], s.cv[i] - tv[j]);
      side[j][i] = d;
      inside = inside && d >= -eps;
      bits |= unsigned(d > 0) << j;
    }
    positive[i] = bits;
    if (!inside) continue;
    // Corner over the triangle: depth of the triangle there from barycentric weights.
    const btScalar du = s.cu[i] - tu[0], dv = s.cv[i] - tv[0];
    const btScalar w1 = Cross2(du, dv, qu[2] * -1, qv[2] * -1) * inv;
    const btScalar w2 = Cross2(qu[0], qv[0], du, dv) * inv;
    const btScalar g = tg[0] + w1 * (tg[1] - tg[0]) + w2 * (tg[2] - tg[0]);
    take((g - s.cd[i]) / s.len, s.cu[i], s.cv[i], g);
  }
  // Corners of the triangle under the polytope.
  for (int j = 0; j < 3; ++j) {
    btScalar lo, hi;
    if (!s.DepthRange(tu[j], tv[j], lo, hi)) continue;
    take((tg[j] - (lead ? hi : lo)) / s.len, tu[j], tv[j], tg[j]);
  }
  // Edges of the polytope across edges of the triangle.
  const int ne = s.f->ne[surface];
  for (int m = 0; m < ne; ++m) {
    const int a = s.f->ea[surface][m], b = s.f->eb[surface][m];
    const unsigned crossing = positive[a] ^ positive[b];
    if (!crossing) continue;  // on the same side of every edge: crosses none
    for (int j = 0; j < 3; ++j) {
      if (!(crossing & (1u << j))) continue;
      const btScalar sa = side[j][a], sb = side[j][b];
      const int k = j == 2 ? 0 : j + 1;
      const btScalar ru = s.cu[b] - s.cu[a], rv = s.cv[b] - s.cv[a];
      const btScalar ta = Cross2(ru, rv, tu[j] - s.cu[a], tv[j] - s.cv[a]);
      const btScalar tb = Cross2(ru, rv, tu[k] - s.cu[a], tv[k] - s.cv[a]);
      if ((ta > 0) == (tb > 0)) continue;
      const btScalar sp = sa / (sa - sb);
      const btScalar tp = ta / (ta - tb);
      const btScalar d = s.cd[a] + sp * (s.cd[b] - s.cd[a]);
      const btScalar g = tg[j] + tp * (tg[k] - tg[j]);
      take((g - d) / s.len, s.cu[a] + sp * ru, s.cv[a] + sp * rv, g);
    }
  }
  return any;
}

//! One terrain triangle (local corners) against the sweep: the overlap interval's start when it
//! meets [0, 1]. Returns false when the triangle is not hit within the sweep.
bool SweepTriangle(const SweepFrame& s, const btVector3* tri, btScalar& tHit, btScalar& hu,
                   btScalar& hv, btScalar& hg) {
  TriangleView T;
  btScalar *tu = T.tu, *tv = T.tv, *tg = T.tg, *qu = T.qu, *qv = T.qv;
  for (int i = 0; i < 3; ++i) {
    tu[i] = tri[i].dot(s.e1);
    tv[i] = tri[i].dot(s.e2);
    tg[i] = tri[i].dot(s.dir);
  }
  // Outside the footprint's box: no contact whatever the depths.
  if (std::max(tu[0], std::max(tu[1], tu[2])) < s.fu0 ||
      std::min(tu[0], std::min(tu[1], tu[2])) > s.fu1 ||
      std::max(tv[0], std::max(tv[1], tv[2])) < s.fv0 ||
      std::min(tv[0], std::min(tv[1], tv[2])) > s.fv1)
    return false;
  btScalar area = Cross2(tu[1] - tu[0], tv[1] - tv[0], tu[2] - tu[0], tv[2] - tv[0]);
  if (std::fabs(area) < 1e-10f) return false;  // edge-on: its neighbours take the contact
  T.orient = area > 0 ? 1.0f : -1.0f;
  T.inv = 1.0f / area;
  T.eps = 1e-6f * std::fabs(area);
  // Edge j runs from corner j to corner j + 1; qu, qv its direction.
  for (int j = 0; j < 3; ++j) {
    const int k = j == 2 ? 0 : j + 1;
    qu[j] = tu[k] - tu[j];
    qv[j] = tv[k] - tv[j];
  }


  btScalar t0, u0, v0, g0;
  if (!SurfacePass(s, T, 0, t0, u0, v0, g0) || t0 > 1) return false;
  if (t0 < 0) {
    btScalar t1, u1, v1, g1;
    if (!SurfacePass(s, T, 1, t1, u1, v1, g1) || t1 < 0) return false;  // already passed it
    t0 = 0;
  }
  tHit = t0;
  hu = u0;
  hv = v0;
  hg = g0;
  return true;
}

//! Sets up the sweep of a polytope collision placed at place (in the frame of the body swept
//! against) along dl (same frame); lo and hi get the swept box.
void PrepareSweep(SweepFrame& s, const NewtonCollision* shape, const btTransform& place,
                  btVector3 dl, btVector3& lo, btVector3& hi) {
  s.n = int(shape->castPoints.size());
  s.planes = int(shape->castPlanes.size());
  s.len = dl.length();
  if (s.len < 1e-6f) {
    dl = btVector3(0, -1e-6f, 0);
    s.len = 1e-6f;
  }
  s.dir = dl / s.len;
  s.e1 = std::fabs(s.dir.x()) < 0.7f ? s.dir.cross(btVector3(1, 0, 0)) : s.dir.cross(btVector3(0, 1, 0));
  s.e1.normalize();
  s.e2 = s.dir.cross(s.e1);

  lo = btVector3(1e30f, 1e30f, 1e30f);
  hi = btVector3(-1e30f, -1e30f, -1e30f);
  s.fu0 = s.fv0 = 1e30f;
  s.fu1 = s.fv1 = -1e30f;
  s.deepest = -1e30f;
  // The sweep's axes taken into the shape's own frame: each corner's coordinates are then three
  // dot products with its own point.
  const btMatrix3x3& basis = place.getBasis();
  const btVector3 a1 = basis.transpose() * s.e1, a2 = basis.transpose() * s.e2,
                  a3 = basis.transpose() * s.dir;
  const btVector3& o = place.getOrigin();
  const btScalar o1 = o.dot(s.e1), o2 = o.dot(s.e2), o3 = o.dot(s.dir);
  for (int i = 0; i < s.n; ++i) {
    const btVector3& q = shape->castPoints[i];
    s.cu[i] = q.dot(a1) + o1;
    s.cv[i] = q.dot(a2) + o2;
    s.cd[i] = q.dot(a3) + o3;
    s.fu0 = std::min(s.fu0, s.cu[i]);
    s.fu1 = std::max(s.fu1, s.cu[i]);
    s.fv0 = std::min(s.fv0, s.cv[i]);
    s.fv1 = std::max(s.fv1, s.cv[i]);
    s.deepest = std::max(s.deepest, s.cd[i]);
  }
  // The polytope's box in this frame: its own box turned and placed.
  const btVector3 centre = 0.5f * (shape->castLo + shape->castHi), half = 0.5f * (shape->castHi - shape->castLo);
  const btVector3 c = place * centre;
  const btVector3 reach(basis[0].absolute().dot(half), basis[1].absolute().dot(half),
                        basis[2].absolute().dot(half));
  lo = c - reach;
  hi = c + reach;
  lo.setMin(lo + dl);
  hi.setMax(hi + dl);
  unsigned faceSide[65];  // 1 leading, 2 trailing, 0 along the sweep
  uint64_t leading = 0, trailing = 0;
  for (int k = 0; k < s.planes; ++k) {
    const btVector4& pl = shape->castPlanes[k];
    const btVector3 n = place.getBasis() * btVector3(pl.x(), pl.y(), pl.z());
    s.pu[k] = n.dot(s.e1);
    s.pv[k] = n.dot(s.e2);
    s.pa[k] = n.dot(s.dir);
    s.pd[k] = pl.w() + n.dot(place.getOrigin());
    s.pinv[k] = std::fabs(s.pa[k]) > 1e-7f ? 1.0f / s.pa[k] : 0.0f;
    // A face within a hair of lying along the sweep (a tyre's side, swept down its suspension)
    // belongs to neither surface: its edges with the faces that do lie on the outline, and
    // whether it leads or trails would otherwise turn on the rounding of the sweep's direction.
    faceSide[k] = s.pa[k] > kAlong ? 1 : (s.pa[k] < -kAlong ? 2 : 0);
    leading |= uint64_t(faceSide[k] & 1) << k;
    trailing |= uint64_t(faceSide[k] >> 1) << k;
  }
  // The surfaces' corners and edges follow from the faces' sides alone: a sweep whose faces
  // lie as the last one's (a tyre swept down its suspension, step after step) takes its lists.
  NewtonCollision::CastSides& f = shape->castSides;
  s.f = &f;
  if (f.valid && f.leading == leading && f.trailing == trailing) return;
  f.valid = true;
  f.leading = leading;
  f.trailing = trailing;
  // Edges and corners of each surface, appended without branches (an entry is always written
  // and kept only when it belongs).
  unsigned vertSide[64] = {0};
  int ne0 = 0, ne1 = 0;
  faceSide[s.planes] = 0;  // the side of a missing face
  for (const NewtonCollision::CastEdge& ce : shape->castEdges) {
    const int f0 = ce.f0 >= 0 && ce.f0 < s.planes ? ce.f0 : s.planes;
    const int f1 = ce.f1 >= 0 && ce.f1 < s.planes ? ce.f1 : s.planes;
    const unsigned sides = faceSide[f0] | faceSide[f1];
    f.ea[0][ne0] = f.ea[1][ne1] = ce.v0;
    f.eb[0][ne0] = f.eb[1][ne1] = ce.v1;
    ne0 += int(sides & 1);
    ne1 += int(sides >> 1);
    vertSide[ce.v0] |= sides;
    vertSide[ce.v1] |= sides;
  }
  f.ne[0] = ne0;
  f.ne[1] = ne1;
  int nv0 = 0, nv1 = 0;
  for (int i = 0; i < s.n; ++i) {
    f.vert[0][nv0] = f.vert[1][nv1] = i;
    nv0 += int(vertSide[i] & 1);
    nv1 += int(vertSide[i] >> 1);
  }
  f.nv[0] = nv0;
  f.nv[1] = nv1;
}

//! Records the best triangle hit of a sweep in the swept body's frame.
struct SweepBest {
  bool found = false;
  btScalar t, u = 0, v = 0, g = 0;
  btVector3 normal{0, 1, 0};
  explicit SweepBest(btScalar start) : t(start) {}
  //! A bound below every t at which the polytope can meet the triangle: the gap along the
  //! sweep is never less than the triangle's nearest depth less the polytope's farthest.
  static btScalar LowestT(const SweepFrame& s, const btVector3* tri) {
    const btScalar g = std::min(tri[0].dot(s.dir), std::min(tri[1].dot(s.dir), tri[2].dot(s.dir)));
    return (g - s.deepest) / s.len;
  }
  void Triangle(const SweepFrame& s, const btVector3* tri) {
    btScalar tt, uu, vv, gg;
    if (SweepTriangle(s, tri, tt, uu, vv, gg) && tt < t) {
      t = tt;
      u = uu;
      v = vv;
      g = gg;
      normal = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
      found = true;
    }
  }
  void Store(const SweepFrame& s, const btTransform& frame, const NewtonBody* body,
             CastHit& hit) const {
    if (!found) return;
    hit.param = t;
    hit.body = body;
    hit.shapeId = body->collision->shapeId;
    hit.point = frame * (s.e1 * u + s.e2 * v + s.dir * g);
    btVector3 n = normal.dot(s.dir) > 0 ? -normal : normal;
    if (n.length2() > 0) n.normalize();
    hit.normal = frame.getBasis() * n;
  }
};

//! Sweep of a polytope collision (world placement start, world sweep d) against one height field body.
void SweepHeightField(const NewtonCollision* shape, const btTransform& start, const btVector3& d,
                      const NewtonBody* body, CastHit& hit) {
  const NewtonCollision* field = body->collision;
  const btTransform fieldFrame = body->Matrix();
  static thread_local SweepFrame s;
  btVector3 lo, hi;
  PrepareSweep(s, shape, fieldFrame.inverseTimes(start), fieldFrame.getBasis().transpose() * d,
               lo, hi);

  // Grid cells under the swept box.
  const float h = field->hscale;
  const int w = field->width, ht = field->height;
  if (hi.x() < 0 || hi.z() < 0 || lo.x() > (w - 1) * h || lo.z() > (ht - 1) * h) return;
  if (hi.y() < field->minH || lo.y() > field->maxH) return;
  const int x0 = std::max(0, int(std::floor(lo.x() / h)));
  const int x1 = std::min(w - 2, int(std::floor(hi.x() / h)));
  const int z0 = std::max(0, int(std::floor(lo.z() / h)));
  const int z1 = std::min(ht - 2, int(std::floor(hi.z() / h)));
  const float* H = field->heights.data();
  // The cells' triangles within the swept box's height, nearest first by the bound on their t:
  // once the best hit comes before a triangle's bound, neither it nor any after it can beat it.
  struct Candidate {
    btScalar low;
    btVector3 tri[3];
  };
  static thread_local std::vector<Candidate> candidates;
  candidates.clear();
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const btVector3 p00(x * h, H[z * w + x], z * h), p10((x + 1) * h, H[z * w + x + 1], z * h);
      const btVector3 p01(x * h, H[(z + 1) * w + x], (z + 1) * h);
      const btVector3 p11((x + 1) * h, H[(z + 1) * w + x + 1], (z + 1) * h);
      btVector3 tris[2][3];
      if (field->diagonal == 0) {
        tris[0][0] = p00, tris[0][1] = p01, tris[0][2] = p10;
        tris[1][0] = p10, tris[1][1] = p01, tris[1][2] = p11;
      } else {
        tris[0][0] = p00, tris[0][1] = p01, tris[0][2] = p11;
        tris[1][0] = p00, tris[1][1] = p11, tris[1][2] = p10;
      }
      for (auto& tri : tris) {
        const btScalar tmin = std::min(tri[0].y(), std::min(tri[1].y(), tri[2].y()));
        const btScalar tmax = std::max(tri[0].y(), std::max(tri[1].y(), tri[2].y()));
        if (tmin > hi.y() || tmax < lo.y()) continue;
        candidates.push_back({SweepBest::LowestT(s, tri), {tri[0], tri[1], tri[2]}});
      }
    }
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.low < b.low; });
  SweepBest best(hit.param);
  for (const Candidate& c : candidates) {
    if (c.low > best.t) break;
    best.Triangle(s, c.tri);
  }
  best.Store(s, fieldFrame, body, hit);
}

//! Sweep of a polytope collision against the triangles of a static tree collision.
void SweepTree(const NewtonCollision* shape, const btTransform& start, const btVector3& d,
               const NewtonBody* body, CastHit& hit) {
  const btTransform frame = body->Matrix();
  static thread_local SweepFrame s;
  btVector3 lo, hi;
  PrepareSweep(s, shape, frame.inverseTimes(start), frame.getBasis().transpose() * d, lo, hi);
  struct Callback : public btTriangleCallback {
    SweepBest best;
    explicit Callback(btScalar t) : best(t) {}
    void processTriangle(btVector3* tri, int, int) override { best.Triangle(s, tri); }
  } cb(hit.param);
  const btCollisionShape* mesh = body->rb->getCollisionShape();
  if (!mesh->isConcave()) return;  // made before its faces: collides with nothing
  static_cast<const btConcaveShape*>(mesh)->processAllTriangles(&cb, lo, hi);
  cb.best.Store(s, frame, body, hit);
}

//! Collects the bodies whose boxes touch the swept box.
struct AabbCollector : public btBroadphaseAabbCallback {
  std::vector<btCollisionObject*>* out;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

//! Ray callback that asks the prefilter first and lets the filter set the clip parameter.
struct RayFilter : public btCollisionWorld::RayResultCallback {
  NewtonWorldRayFilterCallback filter = nullptr;
  NewtonWorldRayPrefilterCallback prefilter = nullptr;
  void* userData = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* b = static_cast<NewtonBody*>(obj->getUserPointer());
    if (!b || b->dead) return false;
    return !prefilter || prefilter(b, b->collision, userData) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* b = static_cast<NewtonBody*>(r.m_collisionObject->getUserPointer());
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    float normal[4] = {float(n.x()), float(n.y()), float(n.z()), 0.0f};
    m_collisionObject = r.m_collisionObject;
    float clip = r.m_hitFraction;
    if (filter) clip = filter(b, normal, b->collision ? b->collision->shapeId : 0, userData,
                              r.m_hitFraction);
    if (!std::isfinite(clip)) clip = r.m_hitFraction;
    m_closestHitFraction = btClamped(btScalar(clip), btScalar(0), btScalar(1));
    return m_closestHitFraction;
  }
};

}  // namespace

int NewtonWorldConvexCast(const NewtonWorld* world, const float* matrix, const float* target,
                          const NewtonCollision* shape, float* hitParam, void* userData,
                          NewtonWorldRayPrefilterCallback prefilter,
                          NewtonWorldConvexCastReturnInfo* info, int maxContactsCount, int) {
  if (hitParam) *hitParam = 1.0f;
  NewtonWorld* w = W(world);
  if (!w || !shape || !shape->sweepShape || !FiniteVec(matrix, 16) || !FiniteVec(target, 3))
    return 0;
  std::lock_guard<std::recursive_mutex> guard(w->lock);
  const btTransform frame = MatrixFromFloats(matrix);
  const btTransform start = frame * shape->offset;
  const btVector3 d = btVector3(target[0], target[1], target[2]) - frame.getOrigin();
  const btScalar len = d.length();

  btVector3 lo, hi, lo2, hi2;
  shape->sweepShape->getAabb(start, lo, hi);
  lo2 = lo + d;
  hi2 = hi + d;
  lo.setMin(lo2);
  hi.setMax(hi2);
  static thread_local std::vector<btCollisionObject*> candidates;
  candidates.clear();
  AabbCollector collect;
  collect.out = &candidates;
  w->broadphase->aabbTest(lo, hi, collect);

  CastHit hit;
  const bool polytope = !shape->castPlanes.empty() && shape->castPoints.size() <= 64 &&
                        shape->castPlanes.size() <= 64 && shape->castEdges.size() <= 128;
  for (btCollisionObject* obj : candidates) {
    auto* b = static_cast<NewtonBody*>(obj->getUserPointer());
    if (!b || b->dead || !b->inWorld) continue;
    if (prefilter && !prefilter(b, b->collision, userData)) continue;
    if (b->collision->kind == NewtonCollision::HeightField && polytope) {
      SweepHeightField(shape, start, d, b, hit);
      continue;
    }
    if (b->collision->kind == NewtonCollision::Tree && polytope && !b->IsDynamic()) {
      SweepTree(shape, start, d, b, hit);
      continue;
    }
    // Any other body: Bullet's sweep, started further back so that a shape already in contact
    // reports a hit at 0 instead of nothing.
    const btScalar back = 2 * shape->boundRadius + 0.05f;
    const btVector3 unit = len > 1e-6f ? d / len : btVector3(0, -1, 0);
    btTransform from = start;
    from.setOrigin(start.getOrigin() - unit * back);
    btTransform to = start;
    to.setOrigin(start.getOrigin() + d);
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    btCollisionWorld::objectQuerySingle(shape->sweepShape, from, to, obj, obj->getCollisionShape(),
                                        obj->getWorldTransform(), cb, 0);
    if (!cb.hasHit()) continue;
    const btScalar along = cb.m_closestHitFraction * (len + back) - back;
    const btScalar param = len > 1e-6f ? btMax(btScalar(0), along / len) : btScalar(0);
    if (param > 1 || param >= hit.param) continue;
    hit.param = param;
    hit.body = b;
    hit.shapeId = b->collision->shapeId;
    hit.point = cb.m_hitPointWorld;
    hit.normal = cb.m_hitNormalWorld;
  }
  if (!hit.body) return 0;
  if (hitParam) *hitParam = float(hit.param);
  if (info && maxContactsCount > 0) {
    NewtonWorldConvexCastReturnInfo& r = info[0];
    r.m_point[0] = hit.point.x();
    r.m_point[1] = hit.point.y();
    r.m_point[2] = hit.point.z();
    r.m_point[3] = 1.0f;
    for (int k = 0; k < 3; ++k) r.m_normal[k] = r.m_normalOnHitPoint[k] = hit.normal[k];
    r.m_normal[3] = r.m_normalOnHitPoint[3] = 0.0f;
    r.m_penetration = 0.0f;
    r.m_contactID = hit.shapeId;
    r.m_hitBody = hit.body;
  }
  return maxContactsCount > 0 ? 1 : 0;
}

void NewtonWorldRayCast(const NewtonWorld* world, const float* p0, const float* p1,
                        NewtonWorldRayFilterCallback filter, void* userData,
                        NewtonWorldRayPrefilterCallback prefilter) {
  NewtonWorld* w = W(world);
  if (!w || !FiniteVec(p0, 3) || !FiniteVec(p1, 3)) return;
  std::lock_guard<std::recursive_mutex> guard(w->lock);
  RayFilter cb;
  cb.filter = filter;
  cb.prefilter = prefilter;
  cb.userData = userData;
  w->dynamics->rayTest(btVector3(p0[0], p0[1], p0[2]), btVector3(p1[0], p1[1], p1[2]), cb);
}

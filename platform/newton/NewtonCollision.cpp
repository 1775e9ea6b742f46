// Collisions: boxes, cylinders, convex hulls, height fields and tree collisions.
#include "NewtonInternal.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

namespace {

// Upper limit of the rounding margin for the hulls bodies collide with. NewtonCreateConvexHull
// shrinks the hull by this much, or by less for a small hull, and hands the amount back as
// Bullet's margin.
const btScalar kHullMargin = 0.04f;

// Makes a finished collision known to its world. The caller holds the world's lock, since the set
// is shared. The stored world pointer is what release and the tree build later use to find that
// lock.
NewtonCollision* Register(NewtonWorld* w, NewtonCollision* c) {
  c->world = w;
  w->collisions.insert(c);
  return c;
}

// A missing matrix or one with a non-finite entry gives the identity, so the shape then sits at
// the collision frame's origin.
btTransform Offset(const float* offsetMatrix) {
  if (!offsetMatrix || !FiniteVec(offsetMatrix, 16)) return btTransform::getIdentity();
  return MatrixFromFloats(offsetMatrix);
}

//! Radius about the collision frame's origin of a sphere that holds the shape.
btScalar BoundRadius(const btCollisionShape* shape, const btTransform& offset) {
  // The box is taken with the offset applied, so the result counts the shape's distance from the
  // frame's origin as well as its size. A 2 x 4 x 4 box centred on the origin has corners at (1,
  // 2, 2) and gives 3. The convex cast uses this to decide how far back to start Bullet's sweep.
  btVector3 lo, hi;
  shape->getAabb(offset, lo, hi);
  btScalar r = 0;
  for (int i = 0; i < 8; ++i) {
    btVector3 p((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
    r = std::max(r, p.length());
  }
  return r;
}

//! False when the points span no volume (fewer than four points, or all on a plane or a line).
bool SpansVolume(const std::vector<btVector3>& pts) {
  // Looks in turn for the point farthest from the first one, the point farthest from the line
  // through those two, and the point farthest from the plane through all three. Each distance must
  // reach a tolerance, or the set counts as a point, a line or a plane.
  if (pts.size() < 4) return false;
  btVector3 lo = pts[0], hi = pts[0];
  for (const btVector3& p : pts) {
    lo.setMin(p);
    hi.setMax(p);
  }
  const btScalar extent = (hi - lo).length();
  // Written as a negation so that a NaN extent is rejected too. Points that all coincide also stop
  // here.
  if (!(extent > 1e-6f)) return false;
  // The tolerance scales with the set: points 10 units across must be at least 0.001 away from the
  // line and from the plane.
  const btScalar eps = extent * 1e-4f;
  const btVector3& a = pts[0];
  size_t ib = 0;
  btScalar best = 0;
  for (size_t i = 0; i < pts.size(); ++i)
    if ((pts[i] - a).length() > best) best = (pts[i] - a).length(), ib = i;
  if (best < eps) return false;
  // The direction has unit length, so the length of the cross product below is directly a distance
  // from the line.
  const btVector3 ab = (pts[ib] - a) / best;
  size_t ic = 0;
  best = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const btScalar d = (pts[i] - a).cross(ab).length();
    if (d > best) best = d, ic = i;
  }
  if (best < eps) return false;
  const btVector3 n = ab.cross(pts[ic] - a).normalized();
  best = 0;
  for (const btVector3& p : pts) best = std::max(best, std::fabs((p - a).dot(n)));
  return best >= eps;
}

}  // namespace

NewtonCollision::~NewtonCollision() {
  // Boxes and cylinders use one object for both roles, while hulls own two; without the comparison
  // the shared one would be deleted twice. The mesh and the heights that shapes point into are
  // members, so they outlive the deletes in this body.
  if (sweepShape && sweepShape != shape) delete sweepShape;
  delete shape;
  for (btCollisionShape* s : retired) delete s;
}

// Turns a non-empty point set into the corners, outward face planes and edges that PrepareSweep
// reads, all in the shape's own frame without the offset. If no solid hull results the lists stay
// empty, and the cast then uses Bullet's sweep instead. It does the same for more than 64 corners,
// 64 planes or 128 edges.
void NewtonCollision::BuildCastPolytope(const std::vector<btVector3>& pts) {
  castPoints.clear();
  castPlanes.clear();
  castEdges.clear();
  // The cached surface lists hold indices into the old corners and faces, so they must not outlive
  // them.
  castSides.valid = false;
  btConvexHullComputer hc;
  hc.compute(&pts[0].x(), int(sizeof(btVector3)), int(pts.size()), 0, 0);
  if (hc.vertices.size() < 4 || hc.faces.size() < 4) return;
  for (int i = 0; i < hc.vertices.size(); ++i) castPoints.push_back(hc.vertices[i]);
  castLo = castHi = castPoints[0];
  for (const btVector3& p : castPoints) {
    castLo.setMin(p);
    castHi.setMax(p);
  }
  // Face index of each directed edge, filled while walking the face loops. Each loop marks its own
  // direction of a shared edge, which is how the last step finds the faces on both sides.
  std::vector<int> edgeFace(hc.edges.size(), -1);
  for (int f = 0; f < hc.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hc.edges[hc.faces[f]];
    // Newell's normal over the face loop: robust for faces of many corners.
    btVector3 n(0, 0, 0), centre(0, 0, 0);
    int count = 0;
    const btConvexHullComputer::Edge* e = first;
    do {
      edgeFace[e - &hc.edges[0]] = f;
      const btVector3& a = hc.vertices[e->getSourceVertex()];
      const btVector3& b = hc.vertices[e->getTargetVertex()];
      n += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                     (a.x() - b.x()) * (a.y() + b.y()));
      centre += a;
      ++count;
      e = e->getNextEdgeOfFace();
    } while (e != first && count < 1000);
    if (n.length2() < 1e-30f) n = btVector3(0, 1, 0);
    n.normalize();
    centre /= btScalar(count);
    // The offset is taken at the mean of the loop's corners, so slight unevenness among them is
    // averaged out.
    btScalar off = n.dot(centre);
    // Outward: every corner on the inner side.
    btScalar worst = -1e30f, best = 1e30f;
    for (const btVector3& p : castPoints) {
      worst = std::max(worst, n.dot(p) - off);
      best = std::min(best, n.dot(p) - off);
    }
    // The larger overhang tells which side the body is on. For a unit cube's face with an inward
    // normal, worst is 1 and best is 0, so the plane is flipped; with an outward normal they are 0
    // and -1 and it stays. Afterwards n . p <= off holds for inside points, as DepthRange expects.
    if (worst > -best) {
      n = -n;
      off = -off;
    }
    castPlanes.emplace_back(n.x(), n.y(), n.z(), off);
  }
  for (int i = 0; i < hc.edges.size(); ++i) {
    const btConvexHullComputer::Edge& e = hc.edges[i];
    const int r = int(e.getReverseEdge() - &hc.edges[0]);
    // Every edge is stored once per direction; only the one with the lower index is kept, so the
    // sweep tests each edge once.
    if (r < i) continue;
    castEdges.push_back({e.getSourceVertex(), e.getTargetVertex(), edgeFace[i], edgeFace[r]});
  }
}

// Terrain height at a point in the collision's own frame, whose origin is the grid's corner. It
// interpolates on the same two triangles per cell that SweepHeightField builds, so the two must
// change together. Points beyond the grid take the height of its border.
float NewtonCollision::FieldHeight(float x, float z) const {
  if (kind != HeightField) return 0.0f;
  const float fx = btClamped(x / hscale, 0.0f, float(width - 1));
  const float fz = btClamped(z / hscale, 0.0f, float(height - 1));
  // The last grid line belongs to the cell before it, which keeps the +1 reads inside the array.
  // With width 5 and fx = 4, cx is 3 and u is 1.
  const int cx = std::min(int(fx), width - 2);
  const int cz = std::min(int(fz), height - 2);
  const float u = fx - cx, v = fz - cz;
  const float h00 = heights[cz * width + cx], h10 = heights[cz * width + cx + 1];
  const float h01 = heights[(cz + 1) * width + cx], h11 = heights[(cz + 1) * width + cx + 1];
  if (diagonal == 0) {  // diagonal from (1, 0) to (0, 1)
    if (u + v <= 1.0f) return h00 + (h10 - h00) * u + (h01 - h00) * v;
    // The far triangle is measured back from its corner (1, 1). With h11 = 4, h01 = 2, h10 = 0 and
    // u = v = 0.75 this gives 4 - 0.5 - 1 = 2.5.
    return h11 + (h01 - h11) * (1.0f - u) + (h10 - h11) * (1.0f - v);
  }
  if (u >= v) return h00 + (h10 - h00) * u + (h11 - h10) * v;  // diagonal from (0, 0) to (1, 1)
  return h00 + (h01 - h00) * v + (h11 - h01) * u;
}

NewtonCollision* NewtonCreateBox(const NewtonWorld* world, float dx, float dy, float dz,
                                 int shapeID, const float* offsetMatrix) {
  if (!world || !std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz)) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  auto* c = new NewtonCollision;
  c->kind = NewtonCollision::Box;
  c->shapeId = shapeID;
  c->offset = Offset(offsetMatrix);
  // The sizes are full edge lengths and Bullet wants halves; a negative size counts as its
  // absolute value.
  auto* box = new btBoxShape(btVector3(std::fabs(dx), std::fabs(dy), std::fabs(dz)) * 0.5f);
  c->shape = box;
  c->sweepShape = box;
  c->boundRadius = BoundRadius(box, c->offset);
  // Half extents with the margin give the box's full size, so the sweep polytope is not smaller
  // than the box bodies touch.
  const btVector3 h = box->getHalfExtentsWithMargin();
  std::vector<btVector3> corners;
  // The three low bits of i choose the sign on each axis, giving all eight corners.
  for (int i = 0; i < 8; ++i)
    corners.emplace_back((i & 1) ? h.x() : -h.x(), (i & 2) ? h.y() : -h.y(),
                         (i & 4) ? h.z() : -h.z());
  c->BuildCastPolytope(corners);
  return Register(W(world), c);
}

NewtonCollision* NewtonCreateCylinder(const NewtonWorld* world, float radius, float height,
                                      int shapeID, const float* offsetMatrix) {
  if (!world || !std::isfinite(radius) || !std::isfinite(height)) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  auto* c = new NewtonCollision;
  c->kind = NewtonCollision::Cylinder;
  c->shapeId = shapeID;
  c->offset = Offset(offsetMatrix);
  const btScalar r = std::fabs(radius), h = std::fabs(height) * 0.5f;
  // The cylinder's axis is x, so the half height goes first and the radius into the other two; the
  // inertia code reads them back in that order. No cast polytope is built, so a swept cylinder
  // takes Bullet's general path.
  auto* cyl = new btCylinderShapeX(btVector3(h, r, r));
  c->shape = cyl;
  c->sweepShape = cyl;
  c->boundRadius = BoundRadius(cyl, c->offset);
  return Register(W(world), c);
}

NewtonCollision* NewtonCreateConvexHull(const NewtonWorld* world, int count,
                                        const float* vertexCloud, int strideInBytes,
                                        float tolerance, int shapeID, const float* offsetMatrix) {
  // A stride below three floats would make neighbouring points overlap. Larger strides are fine,
  // as the points may sit inside bigger vertex records.
  if (!world || !vertexCloud || count < 4 || strideInBytes < int(3 * sizeof(float))) return nullptr;
  std::vector<btVector3> pts;
  pts.reserve(count);
  const char* base = reinterpret_cast<const char*>(vertexCloud);
  for (int i = 0; i < count; ++i) {
    const float* p = reinterpret_cast<const float*>(base + size_t(i) * strideInBytes);
    if (!FiniteVec(p, 3)) return nullptr;
    pts.emplace_back(p[0], p[1], p[2]);
  }
  // Flat or degenerate clouds are refused before anything is allocated, so the caller gets null
  // and there is nothing to clean up.
  if (!SpansVolume(pts)) return nullptr;
  btConvexHullComputer exact;
  exact.compute(&pts[0].x(), int(sizeof(btVector3)), count, 0, 0);
  if (exact.vertices.size() < 4) return nullptr;
  std::vector<btVector3> hull(exact.vertices.size());
  for (int i = 0; i < exact.vertices.size(); ++i) hull[i] = exact.vertices[i];
  if (!SpansVolume(hull)) return nullptr;

  // The shape bodies use is shrunk by its margin so that, with the margin, it has the hull's size.
  btConvexHullComputer shrunk;
  // The last argument caps the shrink at a quarter of the distance from the hull's centre to its
  // nearest face. A cube with half size 0.5 loses the full 0.04; one with half size 0.1 loses only
  // 0.025. The return value is the shrink actually applied and becomes the margin.
  btScalar margin = shrunk.compute(&hull[0].x(), int(sizeof(btVector3)), int(hull.size()),
                                   kHullMargin, 0.25f);
  auto* body = new btConvexHullShape();
  if (margin > 0 && shrunk.vertices.size() >= 4) {
    for (int i = 0; i < shrunk.vertices.size(); ++i) body->addPoint(shrunk.vertices[i], false);
    body->setMargin(margin);
  } else {
    // When shrinking fails, the unshrunk hull is used with a thin margin, which makes the body's
    // shape larger by no more than that.
    for (const btVector3& p : hull) body->addPoint(p, false);
    body->setMargin(0.001f);
  }
  // The points were added without updating the box, so it is computed once here, after the margin
  // is set.
  body->recalcLocalAabb();
  // Casts need the true surface, so they get a second hull with the exact corners and no margin.
  auto* sweep = new btConvexHullShape();
  for (const btVector3& p : hull) sweep->addPoint(p, false);
  sweep->recalcLocalAabb();
  sweep->setMargin(0.0f);

  // The hulls above were built from local data alone; the lock is needed only from here on.
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  auto* c = new NewtonCollision;
  c->kind = NewtonCollision::Hull;
  c->shapeId = shapeID;
  c->offset = Offset(offsetMatrix);
  c->shape = body;
  c->sweepShape = sweep;
  c->points = hull;
  c->BuildCastPolytope(hull);
  c->boundRadius = BoundRadius(sweep, c->offset);
  (void)tolerance;  // the exact hull is kept; Bullet needs no simplification for these sizes
  return Register(W(world), c);
}

NewtonCollision* NewtonCreateHeightFieldCollision(const NewtonWorld* world, int width, int height,
                                                  int gridsDiagonals,
                                                  const unsigned short* elevationMap,
                                                  const char* attributeMap, float horizontalScale,
                                                  float verticalScale, int shapeID) {
  // At least two samples each way are needed to form one cell, and the scales must be positive
  // because lookups divide by the horizontal one.
  if (!world || width < 2 || height < 2 || !elevationMap || !std::isfinite(horizontalScale) ||
      horizontalScale <= 0 || !std::isfinite(verticalScale) || verticalScale <= 0)
    return nullptr;
  auto* c = new NewtonCollision;
  c->kind = NewtonCollision::HeightField;
  c->shapeId = shapeID;
  c->width = width;
  c->height = height;
  c->diagonal = gridsDiagonals ? 1 : 0;
  c->hscale = horizontalScale;
  const size_t n = size_t(width) * size_t(height);
  c->heights.resize(n);
  c->attributes.assign(n, 0);
  float lo = 1e30f, hi = -1e30f;
  for (size_t i = 0; i < n; ++i) {
    // Samples are scaled once here, so all later users read real heights: a sample of 1000 at a
    // scale of 0.01 is stored as 10.
    const float h = elevationMap[i] * verticalScale;
    c->heights[i] = h;
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  if (attributeMap) std::copy(attributeMap, attributeMap + n, c->attributes.begin());
  c->minH = lo;
  c->maxH = hi;
  // Bullet keeps a pointer to the heights instead of a copy, so the array must not be resized
  // while the shape lives. The height scale is 1 because the samples are already scaled, and the
  // last flag selects the diagonal.
  auto* field = new btHeightfieldTerrainShape(width, height, c->heights.data(), 1.0f, lo, hi, 1,
                                              PHY_FLOAT, c->diagonal != 0);
  field->setLocalScaling(btVector3(horizontalScale, 1.0f, horizontalScale));
  field->buildAccelerator();
  c->shape = field;
  // Bullet centres the field on its bounding box; the collision frame keeps the corner origin.
  c->offset = btTransform(btMatrix3x3::getIdentity(),
                          btVector3((width - 1) * horizontalScale * 0.5f, (lo + hi) * 0.5f,
                                    (height - 1) * horizontalScale * 0.5f));
  // Must follow the offset: the radius is measured from the grid's corner, not from the field's
  // centre.
  c->boundRadius = BoundRadius(field, c->offset);
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  return Register(W(world), c);
}

NewtonCollision* NewtonCreateTreeCollision(const NewtonWorld* world, int shapeID) {
  if (!world) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  auto* c = new NewtonCollision;
  c->kind = NewtonCollision::Tree;
  c->shapeId = shapeID;
  // A placeholder until the build ends, so that a body can already be given this collision.
  c->shape = new btEmptyShape();
  c->mesh = std::make_unique<btTriangleMesh>(true, false);
  return Register(W(world), c);
}

void NewtonTreeCollisionBeginBuild(const NewtonCollision* treeCollision) {
  NewtonCollision* c = C(treeCollision);
  if (!c || c->kind != NewtonCollision::Tree) return;
  if (c->built) return;  // a built tree is in use by bodies; its faces stay
  // Starting again before the end drops the faces gathered so far.
  c->mesh = std::make_unique<btTriangleMesh>(true, false);
}

void NewtonTreeCollisionAddFace(const NewtonCollision* treeCollision, int vertexCount,
                                const float* vertexPtr, int strideInBytes, int faceAttribute) {
  NewtonCollision* c = C(treeCollision);
  if (!c || c->kind != NewtonCollision::Tree || c->built || !vertexPtr || vertexCount < 3 ||
      strideInBytes < int(3 * sizeof(float)))
    return;
  const char* base = reinterpret_cast<const char*>(vertexPtr);
  std::vector<btVector3> v(vertexCount);
  for (int i = 0; i < vertexCount; ++i) {
    const float* p = reinterpret_cast<const float*>(base + size_t(i) * strideInBytes);
    // One bad corner drops the whole face. Nothing has been added to the mesh yet, so no partial
    // face remains.
    if (!FiniteVec(p, 3)) return;
    v[i] = btVector3(p[0], p[1], p[2]);
  }
  // Splits the polygon into a fan around its first corner, which suits convex faces. Five corners
  // give (0,1,2), (0,2,3) and (0,3,4).
  for (int i = 1; i + 1 < vertexCount; ++i) c->mesh->addTriangle(v[0], v[i], v[i + 1], false);
  (void)faceAttribute;
}

void NewtonTreeCollisionEndBuild(const NewtonCollision* treeCollision, int optimize) {
  NewtonCollision* c = C(treeCollision);
  if (!c || c->kind != NewtonCollision::Tree || c->built) return;
  // From here on begin, add and a second end all return early, so the mesh the shape will point to
  // no longer changes.
  c->built = true;
  // A tree without faces keeps its empty shape and collides with nothing.
  if (c->mesh->getNumTriangles() == 0) return;
  // The faces belong to this collision alone until it is built, so their tree is made outside
  // the world's lock: a long build on the map-reader thread does not hold up the simulation.
  btCollisionShape* shape = new btBvhTriangleMeshShape(c->mesh.get(), true);
  std::lock_guard<std::recursive_mutex> guard(c->world->lock);
  c->retired.push_back(c->shape);  // bodies made before the end keep the empty shape
  c->shape = shape;
  c->boundRadius = BoundRadius(c->shape, c->offset);
  (void)optimize;
}

// Drops one reference; the caller holds the world's lock, because the last release also changes
// the world's set.
void ReleaseCollisionInternal(NewtonCollision* c) {
  if (!c) return;
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
  if (c->refs.fetch_sub(1) == 1) {
    c->world->collisions.erase(c);
    delete c;
  }
}

void NewtonReleaseCollision(const NewtonWorld* world, const NewtonCollision* collision) {
  NewtonCollision* c = C(collision);
  if (!c) return;
  // The lock is taken from the collision's own world, not from the argument. It belongs to the
  // world, so it stays valid when the collision is deleted under it.
  std::lock_guard<std::recursive_mutex> guard(c->world->lock);
  ReleaseCollisionInternal(c);
}

void NewtonAddCollisionReference(const NewtonCollision* collision) {
  // Each added reference needs its own release. The caller must already hold one, or the collision
  // could be deleted before the count rises.
  if (collision) C(collision)->refs.fetch_add(1);
}

int NewtonCollisionGetUserID(const NewtonCollision* collision) {
  return collision ? collision->shapeId : 0;
}

void NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision* collision, float* inertia,
                                                  float* origin) {
  // Inertia is per unit of mass, so the caller multiplies by the body's mass. Height fields and
  // trees give zero inertia and the offset's origin; a null collision gives zeros throughout.
  btVector3 in(0, 0, 0), centre = collision ? collision->offset.getOrigin() : btVector3(0, 0, 0);
  if (collision) {
    btVector3 local(0, 0, 0);
    if (collision->kind == NewtonCollision::Box) {
      // Full edge lengths: a box of 1 x 2 x 3 gives (13, 10, 5) / 12.
      const btVector3 e = static_cast<btBoxShape*>(collision->shape)->getHalfExtentsWithMargin() * 2;
      local = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                        e.x() * e.x() + e.y() * e.y()) / 12.0f;
    } else if (collision->kind == NewtonCollision::Cylinder) {
      const btVector3 e = static_cast<btCylinderShape*>(collision->shape)->getHalfExtentsWithMargin();
      // x is the axis, so y holds the radius. A radius of 0.5 and height of 2 give 0.125 about the
      // axis and 4.75 / 12, about 0.396, across it.
      const btScalar r = e.y(), h = e.x() * 2;
      local = btVector3(0.5f * r * r, (3 * r * r + h * h) / 12.0f, (3 * r * r + h * h) / 12.0f);
    } else if (collision->kind == NewtonCollision::Hull) {
      // The hull's bounding box stands in for its volume.
      btVector3 lo = collision->points[0], hi = lo;
      for (const btVector3& p : collision->points) {
        lo.setMin(p);
        hi.setMax(p);
      }
      const btVector3 e = hi - lo;
      local = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                        e.x() * e.x() + e.y() * e.y()) / 12.0f;
      // A hull need not be centred on its own origin, so the centre of its box is carried through
      // the offset.
      centre = collision->offset * ((lo + hi) * 0.5f);
    }
    // Diagonal of the inertia in the collision frame when the offset turns the shape.
    const btMatrix3x3& r = collision->offset.getBasis();
    // Each entry weighs the local moments by the squares of one row of the rotation. A quarter
    // turn about y swaps the x and z moments, and no turn leaves all three as they are. Products
    // of inertia are not returned.
    for (int i = 0; i < 3; ++i)
      in[i] = r[i][0] * r[i][0] * local[0] + r[i][1] * r[i][1] * local[1] +
              r[i][2] * r[i][2] * local[2];
  }
  if (inertia) {
    inertia[0] = in.x();
    inertia[1] = in.y();
    inertia[2] = in.z();
  }
  if (origin) {
    origin[0] = centre.x();
    origin[1] = centre.y();
    origin[2] = centre.z();
  }
}

// The world: creation, the update and its order, material pairs and contact callbacks.
#include "NewtonInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

//! Keeps apart the bodies of pairs that are not collidable, and bodies already destroyed.
struct PairFilter : public btOverlapFilterCallback {
  NewtonWorld* world;
  explicit PairFilter(NewtonWorld* w) : world(w) {}
  // A custom callback replaces Bullet's own group and mask test, so that test is repeated here
  // first. Bullet asks when it is about to add a pair, not in each step for pairs it already
  // holds.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* b0 = static_cast<NewtonBody*>(o0->getUserPointer());
    auto* b1 = static_cast<NewtonBody*>(o1->getUserPointer());
    // Objects without a body record are decided by the masks alone.
    if (!b0 || !b1) return true;
    if (b0->dead || b1->dead) return false;
    return world->Pair(b0->group, b1->group).collidable != 0;
  }
};

}  // namespace

// False for a null pointer, so callers need no separate null test.
bool FiniteVec(const float* v, int n) {
  if (!v) return false;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The floats store one basis vector after another, in groups of four, while btMatrix3x3 takes its
// values row by row. Hence m[0], m[4], m[8] form the first row. The fourth float of each group is
// ignored.
btTransform MatrixFromFloats(const float* m) {
  btMatrix3x3 basis(m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
  return btTransform(basis, btVector3(m[12], m[13], m[14]));
}

// Inverse of MatrixFromFloats: column r of the basis goes to m[r * 4] onwards, so column 1 fills
// m[4] to m[6].
void MatrixToFloats(const btTransform& t, float* m) {
  const btMatrix3x3& b = t.getBasis();
  for (int r = 0; r < 3; ++r) {
    m[r * 4 + 0] = b[0][r];
    m[r * 4 + 1] = b[1][r];
    m[r * 4 + 2] = b[2][r];
    m[r * 4 + 3] = 0.0f;
  }
  m[12] = t.getOrigin().x();
  m[13] = t.getOrigin().y();
  m[14] = t.getOrigin().z();
  m[15] = 1.0f;
}

// Keys are stored with the smaller id first, so (3, 1) and (1, 3) find the same record. The
// fallback relies on NewtonCreate having inserted (0, 0). The returned reference survives later
// insertions, because std::map does not move its nodes.
const NewtonPairMaterial& NewtonWorld::Pair(int a, int b) const {
  auto it = pairs.find(std::make_pair(std::min(a, b), std::max(a, b)));
  if (it != pairs.end()) return it->second;
  return pairs.find(std::make_pair(0, 0))->second;
}

// A new pair starts as a copy of the default pair and is independent from then on: changing (0, 0)
// later does not reach it, but does reach the pairs that have no record.
NewtonPairMaterial& NewtonWorld::EditPair(int a, int b) {
  auto key = std::make_pair(std::min(a, b), std::max(a, b));
  auto it = pairs.find(key);
  if (it != pairs.end()) return it->second;
  NewtonPairMaterial copy = pairs[std::make_pair(0, 0)];
  return pairs.emplace(key, copy).first->second;
}

void NewtonWorld::PreStep(float dt) {
  // Forces first, then the joints' rows (which may add forces and set velocities).
  for (size_t i = 0; i < bodies.size(); ++i) {
    NewtonBody* b = bodies[i];
    // Sleeping bodies get no force callback.
    if (b->dead || !b->IsDynamic() || !b->rb->isActive()) continue;
    b->force.setZero();
    b->torque.setZero();
    if (b->forceCallback) b->forceCallback(b, dt, 0);
  }
  for (size_t i = 0; i < joints.size(); ++i) {
    NewtonJoint* j = joints[i];
    if (j->dead) continue;
    // Rows last for one step. A joint with no submit callback, or whose child is dead, is left
    // with none and has no effect.
    j->rows.clear();
    if (j->submit && !j->body0->dead) j->submit(j, dt, 0);
  }
  // Forces go to Bullet in a separate pass because the submit callbacks may still change them
  // after the first loop.
  for (NewtonBody* b : bodies) {
    if (b->dead || !b->IsDynamic()) continue;
    b->rb->clearForces();
    b->rb->applyCentralForce(b->force);
    b->rb->applyTorque(b->torque);
  }
}

// Runs after collision detection and before the solver, so what it writes into the contact points
// takes effect in the same step.
void NewtonWorld::ProcessContacts(float dt) {
  btDispatcher* d = dispatcher.get();
  const int count = d->getNumManifolds();
  for (int m = 0; m < count; ++m) {
    btPersistentManifold* man = d->getManifoldByIndexInternal(m);
    const int n = man->getNumContacts();
    if (n == 0) continue;
    const auto* o0 = static_cast<const btRigidBody*>(man->getBody0());
    const auto* o1 = static_cast<const btRigidBody*>(man->getBody1());
    auto* b0 = static_cast<NewtonBody*>(o0->getUserPointer());
    auto* b1 = static_cast<NewtonBody*>(o1->getUserPointer());
    if (!b0 || !b1) continue;
    if (b0->dead || b1->dead) {
      // Only the points are dropped. The manifold stays in the dispatcher's array, so the loop's
      // count and indices remain valid.
      man->clearManifold();
      continue;
    }
    const NewtonPairMaterial& pair = Pair(b0->group, b1->group);
    // Softer pairs correct penetration more slowly: softness 0 gives 0.8, 0.1 gives 0.72, and 1
    // would give 0 but is held at 0.1.
    const btScalar erp = btClamped(0.8f * (1.0f - pair.softness), 0.1f, 0.8f);
    contactScratch.clear();
    for (int c = 0; c < n; ++c) {
      btManifoldPoint& pt = man->getContactPoint(c);
      const btVector3& nrm = pt.m_normalWorldOnB;
      const btVector3 p = pt.getPositionWorldOnB();
      // The function expects an offset from the centre of mass, not a world position.
      const btVector3 v0 = o0->getVelocityInLocalPoint(p - o0->getCenterOfMassPosition());
      const btVector3 v1 = o1->getVelocityInLocalPoint(p - o1->getCenterOfMassPosition());
      const btVector3 rel = v0 - v1;
      // The normal points from body 1 to body 0, so approach is positive while they close in. If
      // body 0 falls at 3 onto a floor with normal (0,1,0), rel is (0,-3,0), approach is 3 and
      // slide is 0.
      const btScalar approach = -rel.dot(nrm);
      const btScalar slide = (rel + nrm * approach).length();
      // Bullet has one friction value per point, so static or kinetic is picked by the sliding
      // speed in each step.
      pt.m_combinedFriction = slide < 0.01f ? pair.staticFriction : pair.kineticFriction;
      pt.m_combinedRestitution = pair.elasticity;
      pt.m_contactERP = erp;
      // Without this flag Bullet ignores m_contactERP and uses the solver's global value.
      pt.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_ERP;
      // A contact counts as touching when the solver acts on it in this step.
      if ((pair.process || pair.overlap) &&
          pt.getDistance() <= btMax(approach, btScalar(0)) * dt + 0.01f) {
        // The allowed gap grows with the closing speed. At approach 3 and dt 0.02 it is 0.07, so a
        // gap of 0.05 is reported and one of 0.08 is not. Separating contacts count only within
        // 0.01.
        NewtonMaterial mat;
        mat.pair = &pair;
        mat.normalSpeed = approach;
        mat.position = p;
        mat.normal = nrm;
        contactScratch.push_back(mat);
      }
    }
    // Also the way out for pairs without callbacks, since nothing is collected for them.
    if (contactScratch.empty()) continue;
    if (pair.overlap) {
      // The callback gets the first contact only. Returning 0 removes the points, so the solver
      // does not act on them in this step and the process callback is skipped.
      if (!pair.overlap(&contactScratch[0], b0, b1, 0)) {
        man->clearManifold();
        continue;
      }
    }
    if (pair.process) {
      std::vector<NewtonMaterial> contacts;
      contacts.swap(contactScratch);  // the callback may make bodies and start casts
      // The joint and its contact array live only until the callback returns; a callback must not
      // keep pointers to either.
      NewtonJoint joint;
      joint.kind = NewtonJoint::Contact;
      joint.body0 = b0;
      joint.body1 = b1;
      joint.contacts = contacts.data();
      joint.contactCount = static_cast<int>(contacts.size());
      pair.process(&joint, dt, 0);
      // Gives the buffer back so that its capacity is reused for the next manifold.
      contacts.swap(contactScratch);
    }
  }
}

// Calls Bullet's single step directly, so one update is exactly one step of dt with no substeps.
// Forces are cleared afterwards so that none carry over.
void NewtonDynamicsWorld::Step(float dt) {
  m_owner->PreStep(dt);
  internalSingleStepSimulation(dt);
  clearForces();
}

// Bullet calls this once the step's contacts are known and before any are solved, which makes it
// the place for the contact callbacks.
void NewtonDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  m_owner->ProcessContacts(solverInfo.m_timeStep);
  btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

// ---- world ----------------------------------------------------------------------------------

NewtonWorld* NewtonCreate(NewtonAllocMemory, NewtonFreeMemory) {
  // The allocator arguments are ignored. The Bullet parts are created in order of dependence, each
  // using those before it.
  auto* w = new NewtonWorld;
  w->config = std::make_unique<btDefaultCollisionConfiguration>();
  w->dispatcher = std::make_unique<btCollisionDispatcher>(w->config.get());
  w->broadphase = std::make_unique<btDbvtBroadphase>();
  w->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  w->dynamics = std::make_unique<NewtonDynamicsWorld>(w, w->dispatcher.get(), w->broadphase.get(),
                                                      w->solver.get(), w->config.get());
  // Bullet adds no gravity of its own; weight has to come in through the bodies' force callbacks.
  w->dynamics->setGravity(btVector3(0, 0, 0));
  // Bounding boxes of sleeping objects are not recomputed in each step.
  w->dynamics->setForceUpdateAllAabbs(false);
  w->filter = std::make_unique<PairFilter>(w);
  w->broadphase->getOverlappingPairCache()->setOverlapFilterCallback(w->filter.get());
  NewtonPairMaterial def;
  // Pair falls back to this record without checking that it exists, so it must be present before
  // any lookup.
  w->pairs[std::make_pair(0, 0)] = def;
  return w;
}

// Must be called outside an update, because joints destroyed during one leave w->joints only at
// its end. The loops take the last element each time, since destroying an entry changes the list.
void NewtonDestroy(const NewtonWorld* world) {
  NewtonWorld* w = W(world);
  if (!w) return;
  {
    // The inner scope releases the lock before the world, and the mutex in it, is deleted.
    std::lock_guard<std::recursive_mutex> guard(w->lock);
    while (!w->pendingBodies.empty()) NewtonDestroyBody(w, w->pendingBodies.back());
    while (!w->bodies.empty()) NewtonDestroyBody(w, w->bodies.back());
    while (!w->joints.empty()) NewtonDestroyJoint(w, w->joints.back());
    while (!w->pendingJoints.empty()) NewtonDestroyJoint(w, w->pendingJoints.back());
    // Collisions are deleted whatever their reference count, after the bodies that use their
    // shapes.
    for (NewtonCollision* c : w->collisions) delete c;
    w->collisions.clear();
  }
  // Members are destroyed in reverse order of declaration, which would drop the filter before the
  // dynamics world. Resetting it here lets it go while all its parts still exist.
  w->dynamics.reset();
  delete w;
}

// Values below 1 are stored as 1, so a result of 0 from the getter means a null world.
void NewtonSetThreadsCount(const NewtonWorld* world, int threads) {
  if (world) W(world)->threads = std::max(1, threads);
}

int NewtonGetThreadsCount(const NewtonWorld* world) { return world ? world->threads : 0; }

// Both corners must be finite, otherwise neither is changed.
void NewtonSetWorldSize(const NewtonWorld* world, const float* minPoint, const float* maxPoint) {
  if (!world || !FiniteVec(minPoint, 3) || !FiniteVec(maxPoint, 3)) return;
  W(world)->worldMin = btVector3(minPoint[0], minPoint[1], minPoint[2]);
  W(world)->worldMax = btVector3(maxPoint[0], maxPoint[1], maxPoint[2]);
}

// Zero, negative, tiny or non-finite steps do nothing at all, callbacks included.
void NewtonUpdate(const NewtonWorld* world, float timestep) {
  NewtonWorld* w = W(world);
  if (!w || !std::isfinite(timestep) || timestep < 1e-6f) return;
  // The mutex is recursive, so it does not stop a callback on this thread from getting here again;
  // the inUpdate flag does.
  std::lock_guard<std::recursive_mutex> guard(w->lock);
  if (w->inUpdate) return;  // an update from inside a callback would corrupt the step
  w->inUpdate = true;
  // Must be set before Step, as the rows added by submit callbacks copy it to scale their limits.
  w->timestep = timestep;
  w->dynamics->Step(timestep);
  float m[16];
  // Runs with inUpdate still set, so bodies and joints the callbacks make or destroy are queued
  // and the list does not shift. The matrix buffer is reused, so a callback must copy what it
  // wants to keep.
  for (size_t i = 0; i < w->bodies.size(); ++i) {
    NewtonBody* b = w->bodies[i];
    if (b->dead || !b->IsDynamic() || !b->transformCallback || !b->rb->isActive()) continue;
    MatrixToFloats(b->Matrix(), m);
    b->transformCallback(b, m, 0);
  }
  w->inUpdate = false;
  // Settle what the callbacks destroyed and made.
  for (NewtonJoint* j : w->deadJoints) FreeJoint(j);
  w->deadJoints.clear();
  // Joints were freed first because their constraints refer to these rigid bodies.
  for (NewtonBody* b : w->deadBodies) {
    // Fills the gap with the last body: removing index 1 from four bodies moves the one at 3 to 1
    // and updates its index. A moved body that is dead too then has the right index when its turn
    // comes.
    w->bodies[b->index] = w->bodies.back();
    w->bodies[b->index]->index = b->index;
    w->bodies.pop_back();
    FreeBody(b);
  }
  w->deadBodies.clear();
  // Bodies enter before pending joints, which may link bodies made in the same update.
  for (NewtonBody* b : w->pendingBodies) {
    b->index = w->bodies.size();
    w->bodies.push_back(b);
    AddBodyToDynamics(b);
  }
  w->pendingBodies.clear();
  for (NewtonJoint* j : w->pendingJoints) {
    w->joints.push_back(j);
    AddJointToDynamics(j);
  }
  w->pendingJoints.clear();
}

// Drops the cached collision algorithms and their contacts, so the next update finds contacts
// afresh. Resetting the solver restarts its random sequence, so later steps do not depend on
// earlier ones through it.
void NewtonInvalidateCache(const NewtonWorld* world) {
  NewtonWorld* w = W(world);
  if (!w) return;
  std::lock_guard<std::recursive_mutex> guard(w->lock);
  btOverlappingPairCache* cache = w->broadphase->getOverlappingPairCache();
  btCollisionObjectArray& objs = w->dynamics->getCollisionObjectArray();
  for (int i = 0; i < objs.size(); ++i)
    if (objs[i]->getBroadphaseHandle())
      cache->cleanProxyFromPairs(objs[i]->getBroadphaseHandle(), w->dispatcher.get());
  w->solver->reset();
}

// Each lock needs an unlock on the same thread. World functions can still be called by the holder,
// as the mutex is recursive.
void NewtonWorldCriticalSectionLock(const NewtonWorld* world) {
  if (world) W(world)->lock.lock();
}

void NewtonWorldCriticalSectionUnlock(const NewtonWorld* world) {
  if (world) W(world)->lock.unlock();
}

// Bodies destroyed during an update stay in the list until it ends, so they are skipped, while
// pending ones count. With 10 bodies, 2 made and 1 destroyed, the result is 11.
int NewtonWorldGetBodyCount(const NewtonWorld* world) {
  if (!world) return 0;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  int n = static_cast<int>(world->pendingBodies.size());
  for (NewtonBody* b : world->bodies)
    if (!b->dead) ++n;
  return n;
}

// ---- materials --------------------------------------------------------------------------------

int NewtonMaterialGetDefaultGroupID(const NewtonWorld*) { return 0; }

// Ids start at 1, because 0 is the default group, and are not reused.
int NewtonMaterialCreateGroupID(const NewtonWorld* world) {
  if (!world) return 0;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  return W(world)->groupCount++;
}

// NaN is refused up front because it would pass through the clamp unchanged.
void NewtonMaterialSetDefaultSoftness(const NewtonWorld* world, int id0, int id1, float value) {
  if (!world || !std::isfinite(value)) return;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  W(world)->EditPair(id0, id1).softness = btClamped(value, 0.0f, 1.0f);
}

void NewtonMaterialSetDefaultElasticity(const NewtonWorld* world, int id0, int id1, float value) {
  if (!world || !std::isfinite(value)) return;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  W(world)->EditPair(id0, id1).elasticity = btClamped(value, 0.0f, 1.0f);
}

void NewtonMaterialSetDefaultCollidable(const NewtonWorld* world, int id0, int id1, int state) {
  if (!world) return;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  W(world)->EditPair(id0, id1).collidable = state ? 1 : 0;
}

// Either both values are set or neither. Negative friction becomes 0, and there is no upper limit.
void NewtonMaterialSetDefaultFriction(const NewtonWorld* world, int id0, int id1,
                                      float staticFriction, float kineticFriction) {
  if (!world || !std::isfinite(staticFriction) || !std::isfinite(kineticFriction)) return;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  NewtonPairMaterial& p = W(world)->EditPair(id0, id1);
  p.staticFriction = std::max(0.0f, staticFriction);
  p.kineticFriction = std::max(0.0f, kineticFriction);
}

// Replaces all three values together; a null callback switches that callback off for the pair.
void NewtonMaterialSetCollisionCallback(const NewtonWorld* world, int id0, int id1, void* userData,
                                        NewtonOnAABBOverlap aabbOverlap,
                                        NewtonContactsProcess process) {
  if (!world) return;
  std::lock_guard<std::recursive_mutex> guard(W(world)->lock);
  NewtonPairMaterial& p = W(world)->EditPair(id0, id1);
  p.userData = userData;
  p.overlap = aabbOverlap;
  p.process = process;
}

void* NewtonMaterialGetMaterialPairUserData(const NewtonMaterial* material) {
  return material && material->pair ? material->pair->userData : nullptr;
}

NewtonBody* NewtonJointGetBody0(const NewtonJoint* joint) { return joint ? joint->body0 : nullptr; }

NewtonBody* NewtonJointGetBody1(const NewtonJoint* joint) { return joint ? joint->body1 : nullptr; }

// A contact handle is a pointer into the joint's contact array, valid only during the process
// callback.
void* NewtonContactJointGetFirstContact(const NewtonJoint* contactJoint) {
  if (!contactJoint || contactJoint->kind != NewtonJoint::Contact || contactJoint->contactCount == 0)
    return nullptr;
  return contactJoint->contacts;
}

void* NewtonContactJointGetNextContact(const NewtonJoint* contactJoint, void* contact) {
  if (!contactJoint || contactJoint->kind != NewtonJoint::Contact || !contact) return nullptr;
  auto* c = static_cast<NewtonMaterial*>(contact);
  // The contact must come from this same joint, as its index is found by pointer difference. With
  // 3 contacts, index 1 leads to the last one and index 2 returns null.
  const std::ptrdiff_t i = c - contactJoint->contacts;
  if (i < 0 || i + 1 >= contactJoint->contactCount) return nullptr;
  return c + 1;
}

int NewtonContactJointGetContactCount(const NewtonJoint* contactJoint) {
  return contactJoint && contactJoint->kind == NewtonJoint::Contact ? contactJoint->contactCount : 0;
}

// A contact and its material are the same record, so a cast is enough.
NewtonMaterial* NewtonContactGetMaterial(const void* contact) {
  return static_cast<NewtonMaterial*>(const_cast<void*>(contact));
}

// Positive while the bodies approach each other, negative while they separate.
float NewtonMaterialGetContactNormalSpeed(const NewtonMaterial* material) {
  return material ? material->normalSpeed : 0.0f;
}

// Either output may be null. The normal points from body 1 towards body 0.
void NewtonMaterialGetContactPositionAndNormal(const NewtonMaterial* material, float* position,
                                               float* normal) {
  if (!material) return;
  if (position) {
    position[0] = material->position.x();
    position[1] = material->position.y();
    position[2] = material->position.z();
  }
  if (normal) {
    normal[0] = material->normal.x();
    normal[1] = material->normal.y();
    normal[2] = material->normal.z();
  }
}

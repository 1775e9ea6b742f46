// Bodies: creation, destruction, the centre-of-mass frame, and the per-body state.
//
// A body's matrix is the frame of its collision, while Bullet keeps a rigid body at its centre
// of mass. Each body therefore carries `frame`, the placement of the Bullet transform in the
// body's frame: the collision's own offset for a static body (height fields hide their centring
// there), a shift to the centre of mass for a dynamic one. When the shape does not sit at the
// Bullet transform it is wrapped in a one-child compound.
#include "NewtonInternal.h"

#include <algorithm>
#include <cmath>

namespace {

// Compares each rotation element with a small tolerance, so rounding noise in an offset does not
// cost a needless compound wrapper.
bool IsIdentity(const btTransform& t) {
  const btMatrix3x3& b = t.getBasis();
  const btScalar eps = 1e-6f;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(b[r][c] - (r == c ? 1.0f : 0.0f)) > eps) return false;
  return t.getOrigin().fuzzyZero();
}

//! Rebuilds the body's frame and shape after a change of mass, centre or collision.
void Reshape(NewtonBody* b) {
  // Read before the frame is replaced: the body's matrix has to stay the same through a reshape,
  // while the Bullet transform is worked out anew from it and the new frame below.
  const btTransform matrix = b->rb ? b->Matrix() : btTransform::getIdentity();
  btTransform child;
  if (b->IsDynamic()) {
    // The child undoes the shift to the centre of mass, so that matrix * frame * child equals
    // matrix * offset and the shape stays where it was. With the body at y = 10, com y = 0.5 and
    // an offset of y = 1, Bullet's transform sits at 10.5, the child at +0.5 and the shape at 11.
    b->frame = btTransform(btMatrix3x3::getIdentity(), b->com);
    child = btTransform(btMatrix3x3::getIdentity(), -b->com) * b->collision->offset;
  } else {
    // Without a mass there is no centre to respect, so the frame takes the whole offset and the
    // shape needs no wrapper. The com value is ignored until the body gets a mass.
    b->frame = b->collision->offset;
    child = btTransform::getIdentity();
  }
  btCollisionShape* shape = b->collision->shape;
  btCompoundShape* old = b->compound;
  b->compound = nullptr;
  if (!IsIdentity(child)) {
    b->compound = new btCompoundShape(false, 1);
    b->compound->addChildShape(child, shape);
    shape = b->compound;
  }
  const bool was = b->inWorld;
  // Bullet sorts a body into static or moving when it is added, and its broadphase entry is made
  // from the shape of that moment. Both may change here, so the body is taken out first and added
  // again at the end.
  if (was) RemoveBodyFromDynamics(b);
  b->rb->setCollisionShape(shape);
  b->rb->setWorldTransform(matrix * b->frame);
  b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
  // The old wrapper can go only now, because the rigid body pointed at it until setCollisionShape
  // above.
  delete old;
  if (b->IsDynamic()) {
    b->rb->setMassProps(b->mass, b->inertia);
    b->rb->setCollisionFlags(b->rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    b->rb->setMassProps(0, btVector3(0, 0, 0));
    b->rb->setCollisionFlags(b->rb->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // A static body left with a velocity would act on its contacts like a moving surface.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  // The world-space inertia depends on both the local inertia and the orientation, so this follows
  // the transform and the mass.
  b->rb->updateInertiaTensor();
  if (was) AddBodyToDynamics(b);
}

}  // namespace

// Does nothing for a body already added or already dead, so callers need not check. Adding a
// dynamic body also wakes it, which means every Reshape of a dynamic body in the world wakes it
// too.
void AddBodyToDynamics(NewtonBody* b) {
  if (b->inWorld || b->dead) return;
  b->world->dynamics->addRigidBody(b->rb);
  b->inWorld = true;
  // The forced variant is needed because Bullet's plain setActivationState does not leave
  // DISABLE_DEACTIVATION.
  if (b->IsDynamic())
    b->rb->forceActivationState(b->autoSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

void RemoveBodyFromDynamics(NewtonBody* b) {
  if (!b->inWorld) return;
  b->world->dynamics->removeRigidBody(b->rb);
  b->inWorld = false;
}

// Frees from the user down to the used: the rigid body leaves the dynamics world before it is
// deleted, then the wrapper goes, and the collision reference comes last because both pointed at
// its shape. The compound does not own its child, so deleting it leaves a shared shape intact.
void FreeBody(NewtonBody* b) {
  RemoveBodyFromDynamics(b);
  delete b->rb;
  delete b->compound;
  ReleaseCollisionInternal(b->collision);
  delete b;
}

NewtonBody* NewtonCreateBody(const NewtonWorld* world, const NewtonCollision* collision) {
  NewtonWorld* w = W(world);
  if (!w || !collision) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(w->lock);
  auto* b = new NewtonBody;
  b->world = w;
  b->collision = C(collision);
  // This reference belongs to the body and is given back in FreeBody, so the creator may release
  // its own right after this call.
  b->collision->refs.fetch_add(1);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->collision->shape);
  info.m_friction = 0.5f;
  b->rb = new btRigidBody(info);
  b->rb->setUserPointer(b);
  b->rb->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  Reshape(b);
  // A body made by a callback waits in the pending list and gets no index yet. Its setters still
  // work, but they skip the steps that need it in the dynamics world, such as refreshing its box.
  if (w->inUpdate) {
    w->pendingBodies.push_back(b);
  } else {
    b->index = w->bodies.size();
    w->bodies.push_back(b);
    AddBodyToDynamics(b);
  }
  return b;
}

void NewtonDestroyBody(const NewtonWorld* world, const NewtonBody* body) {
  NewtonBody* b = B(body);
  // The destroying flag makes a nested call for the same body, for instance from its own
  // destructor callback, return at once instead of running the teardown twice.
  if (!b || b->dead || b->destroying) return;
  NewtonWorld* w = b->world;
  std::lock_guard<std::recursive_mutex> guard(w->lock);
  b->destroying = true;
  // The pointer is cleared before the call so the callback cannot run again. The body is still
  // whole at this point, joints included, so the callback can query it.
  if (NewtonBodyDestructor cb = b->destructorCallback) {
    b->destructorCallback = nullptr;
    cb(b);
  }
  while (!b->joints.empty()) DestroyJointInternal(w, b->joints.back());
  b->dead = true;
  // A pending body has no slot in the main list, so it is freed directly, even during an update,
  // and must not reach the swap-remove below.
  auto pend = std::find(w->pendingBodies.begin(), w->pendingBodies.end(), b);
  if (pend != w->pendingBodies.end()) {
    w->pendingBodies.erase(pend);
    FreeBody(b);
    return;
  }
  if (w->inUpdate) {
    w->deadBodies.push_back(b);  // the list is compacted after the update
    return;
  }
  // Swap-remove from the body list.
  w->bodies[b->index] = w->bodies.back();
  // The moved body has to learn its new slot, or its own removal would later hit the wrong entry.
  // Destroying A in [A, B, C] moves C to slot 0 and sets its index to 0. For the last body the
  // swap is with itself and changes nothing.
  w->bodies[b->index]->index = b->index;
  w->bodies.pop_back();
  FreeBody(b);
}

NewtonWorld* NewtonBodyGetWorld(const NewtonBody* body) { return body ? body->world : nullptr; }

NewtonCollision* NewtonBodyGetCollision(const NewtonBody* body) {
  return body ? body->collision : nullptr;
}

void NewtonBodySetMatrix(const NewtonBody* body, const float* matrix) {
  NewtonBody* b = B(body);
  if (!b || !FiniteVec(matrix, 16)) return;
  std::lock_guard<std::recursive_mutex> guard(b->world->lock);
  // Converts from the collision's frame to Bullet's, which lies at the centre of mass for a
  // dynamic body. Velocities are left as they are.
  const btTransform t = MatrixFromFloats(matrix) * b->frame;
  b->rb->setWorldTransform(t);
  b->rb->setInterpolationWorldTransform(t);
  if (b->inWorld) {
    // Refreshes the broadphase box at once, so that it does not stay at the old place until the
    // next step.
    b->world->dynamics->updateSingleAabb(b->rb);
    if (b->IsDynamic()) b->rb->activate(true);
  }
}

void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix) {
  if (!body || !matrix) return;
  MatrixToFloats(body->Matrix(), matrix);
}

void NewtonBodySetMassMatrix(const NewtonBody* body, float mass, float Ixx, float Iyy, float Izz) {
  NewtonBody* b = B(body);
  if (!b) return;
  std::lock_guard<std::recursive_mutex> guard(b->world->lock);
  if (!std::isfinite(mass) || mass <= 0.0f) {
    b->mass = 0.0f;
    b->inertia.setZero();
  } else {
    b->mass = mass;
    btVector3 shapeInertia(0, 0, 0);
    const float in[3] = {Ixx, Iyy, Izz};
    bool needShape = false;
    // One unusable value is enough to ask the shape, but only the unusable axes are replaced. With
    // mass 1000, inertia (100, 0, 50) and a unit shape inertia of 0.2 about y, the result is (100,
    // 200, 50).
    for (float v : in)
      if (!std::isfinite(v) || v <= 0.0f) needShape = true;
    if (needShape) {
      float unit[3], origin[3];
      NewtonConvexCollisionCalculateInertialMatrix(b->collision, unit, origin);
      shapeInertia = btVector3(unit[0], unit[1], unit[2]) * mass;
    }
    for (int i = 0; i < 3; ++i)
      b->inertia[i] = (std::isfinite(in[i]) && in[i] > 0.0f) ? in[i] : shapeInertia[i];
  }
  // Switches the body between static and dynamic as needed, and moves Bullet's origin between the
  // collision offset and the centre of mass.
  Reshape(b);
}

void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy,
                             float* Izz) {
  if (!body) return;
  if (mass) *mass = body->mass;
  if (Ixx) *Ixx = body->inertia.x();
  if (Iyy) *Iyy = body->inertia.y();
  if (Izz) *Izz = body->inertia.z();
}

void NewtonBodySetCentreOfMass(const NewtonBody* body, const float* com) {
  NewtonBody* b = B(body);
  if (!b || !FiniteVec(com, 3)) return;
  std::lock_guard<std::recursive_mutex> guard(b->world->lock);
  // On a static body the value is only stored and takes effect once a mass is set. On a dynamic
  // one the matrix stays put, and the stored linear velocity carries over unchanged to the new
  // centre.
  b->com = btVector3(com[0], com[1], com[2]);
  Reshape(b);
}

void NewtonBodyGetCentreOfMass(const NewtonBody* body, float* com) {
  if (!body || !com) return;
  com[0] = body->com.x();
  com[1] = body->com.y();
  com[2] = body->com.z();
}

static void Put(const btVector3& v, float* out) {
  out[0] = v.x();
  out[1] = v.y();
  out[2] = v.z();
}

void NewtonBodySetVelocity(const NewtonBody* body, const float* velocity) {
  NewtonBody* b = B(body);
  // Static bodies are refused as well, so they keep the zero velocity that Reshape gave them.
  if (!b || !FiniteVec(velocity, 3) || !b->IsDynamic()) return;
  b->rb->setLinearVelocity(btVector3(velocity[0], velocity[1], velocity[2]));
  if (b->inWorld) b->rb->activate(true);
}

void NewtonBodyGetVelocity(const NewtonBody* body, float* velocity) {
  if (!body || !velocity) return;
  Put(body->rb->getLinearVelocity(), velocity);
}

void NewtonBodySetOmega(const NewtonBody* body, const float* omega) {
  NewtonBody* b = B(body);
  if (!b || !FiniteVec(omega, 3) || !b->IsDynamic()) return;
  b->rb->setAngularVelocity(btVector3(omega[0], omega[1], omega[2]));
  if (b->inWorld) b->rb->activate(true);
}

void NewtonBodyGetOmega(const NewtonBody* body, float* omega) {
  if (!body || !omega) return;
  Put(body->rb->getAngularVelocity(), omega);
}

// Only records the value on the body; nothing is passed to Bullet here. Unlike setting a velocity,
// this does not wake a sleeping body.
void NewtonBodySetForce(const NewtonBody* body, const float* force) {
  if (!body || !FiniteVec(force, 3)) return;
  B(body)->force = btVector3(force[0], force[1], force[2]);
}

void NewtonBodyAddForce(const NewtonBody* body, const float* force) {
  if (!body || !FiniteVec(force, 3)) return;
  B(body)->force += btVector3(force[0], force[1], force[2]);
}

void NewtonBodyGetForce(const NewtonBody* body, float* force) {
  if (!body || !force) return;
  Put(body->force, force);
}

void NewtonBodySetTorque(const NewtonBody* body, const float* torque) {
  if (!body || !FiniteVec(torque, 3)) return;
  B(body)->torque = btVector3(torque[0], torque[1], torque[2]);
}

void NewtonBodyAddTorque(const NewtonBody* body, const float* torque) {
  if (!body || !FiniteVec(torque, 3)) return;
  B(body)->torque += btVector3(torque[0], torque[1], torque[2]);
}

void NewtonBodyGetTorque(const NewtonBody* body, float* torque) {
  if (!body || !torque) return;
  Put(body->torque, torque);
}

void NewtonBodySetAutoSleep(const NewtonBody* body, int state) {
  NewtonBody* b = B(body);
  if (!b) return;
  b->autoSleep = state ? 1 : 0;
  // Takes effect at once: either state wakes a sleeping body, and the timer reset makes its rest
  // period count from zero. For a static body only the flag is kept, and AddBodyToDynamics applies
  // it if the body later becomes dynamic.
  if (b->IsDynamic()) b->rb->forceActivationState(b->autoSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  b->rb->setDeactivationTime(0);
}

int NewtonBodyGetAutoSleep(const NewtonBody* body) { return body ? body->autoSleep : 0; }

int NewtonBodyGetSleepState(const NewtonBody* body) {
  if (!body) return 1;
  return (!body->IsDynamic() || !body->rb->isActive()) ? 1 : 0;
}

void NewtonBodySetUserData(const NewtonBody* body, void* userData) {
  if (body) B(body)->userData = userData;
}

void* NewtonBodyGetUserData(const NewtonBody* body) { return body ? body->userData : nullptr; }

void NewtonBodySetMaterialGroupID(const NewtonBody* body, int id) {
  NewtonBody* b = B(body);
  // An unchanged group returns early, so the cached contacts of the body's pairs are not thrown
  // away for nothing.
  if (!b || b->group == id) return;
  std::lock_guard<std::recursive_mutex> guard(b->world->lock);
  b->group = id;
  // Pairs made under the old group's rules are made again under the new ones.
  if (b->inWorld && b->rb->getBroadphaseHandle())
    b->world->broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
        b->rb->getBroadphaseHandle(), b->world->dispatcher.get());
}

int NewtonBodyGetMaterialGroupID(const NewtonBody* body) { return body ? body->group : 0; }

void NewtonBodySetForceAndTorqueCallback(const NewtonBody* body, NewtonApplyForceAndTorque cb) {
  if (body) B(body)->forceCallback = cb;
}

void NewtonBodySetTransformCallback(const NewtonBody* body, NewtonSetTransform cb) {
  if (body) B(body)->transformCallback = cb;
}

// Setting null before NewtonDestroyBody suppresses the call, as the pointer is read only when
// destruction starts.
void NewtonBodySetDestructorCallback(const NewtonBody* body, NewtonBodyDestructor cb) {
  if (body) B(body)->destructorCallback = cb;
}

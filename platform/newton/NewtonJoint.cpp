// User joints: rows recorded by the submit callback, solved by Bullet's constraint solver.
#include "NewtonInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

//! The Bullet side of a user joint: hands the rows of the last submit to the solver.
class UserConstraint : public btTypedConstraint {
 public:
  // Without a parent body the caller passes Bullet's shared fixed body as b, so the rows can treat
  // both sides alike.
  UserConstraint(NewtonJoint* joint, btRigidBody& a, btRigidBody& b)
      : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b), m_joint(joint) {}

  // A joint destroyed in a contact callback is still in Bullet's list when the solver starts.
  // Reporting no rows for it keeps it from acting in that step.
  void getInfo1(btConstraintInfo1* info) override {
    info->m_numConstraintRows = m_joint->dead ? 0 : static_cast<int>(m_joint->rows.size());
    info->nub = 0;
  }

  // Each row constrains the speed of p0 relative to p1 along dir. The angular parts are lever arm
  // cross direction: with c0 at the origin, p0 = (1,0,0) and dir = (0,1,0), a0 is (0,0,1), so a
  // spin of 1 about z moves the pivot at 1 along dir. Body 1 enters with opposite signs.
  void getInfo2(btConstraintInfo2* info) override {
    const btVector3 c0 = m_rbA.getCenterOfMassPosition();
    const btVector3 c1 = m_rbB.getCenterOfMassPosition();
    for (size_t i = 0; i < m_joint->rows.size(); ++i) {
      const NewtonJoint::Row& r = m_joint->rows[i];
      // The solver's arrays are flat, with rowskip scalars from the start of one row to the next.
      const int s = static_cast<int>(i) * info->rowskip;
      const btVector3 a0 = (r.p0 - c0).cross(r.dir);
      const btVector3 a1 = (r.p1 - c1).cross(r.dir);
      for (int k = 0; k < 3; ++k) {
        info->m_J1linearAxis[s + k] = r.dir[k];
        info->m_J1angularAxis[s + k] = a0[k];
        info->m_J2linearAxis[s + k] = -r.dir[k];
        info->m_J2angularAxis[s + k] = -a1[k];
      }
      // Turns the gap along dir into a target speed. With a gap of 0.1, fps 100 and erp 0.2 the
      // row asks for a speed of 2, which moves p0 towards p1.
      info->m_constraintError[s] = info->fps * info->erp * (r.p1 - r.p0).dot(r.dir);
      // Row limits are forces, while the solver clamps impulses. A limit of 500 over a step of
      // 0.01 becomes 5.
      info->m_lowerLimit[s] = r.lo * m_timestep;
      info->m_upperLimit[s] = r.hi * m_timestep;
    }
  }

  // Pure virtual in the base class, so both need a body even though rows carry all the settings.
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

  // Refreshed by each accepted row, so it matches the current update whenever there are rows to
  // solve.
  btScalar m_timestep = 0;

 private:
  NewtonJoint* m_joint;
};

}  // namespace

// Repeated calls do nothing. The false argument leaves collisions between the two linked bodies
// on.
void AddJointToDynamics(NewtonJoint* j) {
  if (j->inWorld || j->dead) return;
  j->world->dynamics->addConstraint(j->constraint, false);
  j->inWorld = true;
}

// The constraint must leave the Bullet world before it is deleted. The bodies' joint lists are not
// touched here; DestroyJointInternal unlinks them first.
void FreeJoint(NewtonJoint* j) {
  NewtonWorld* w = j->world;
  if (j->inWorld) w->dynamics->removeConstraint(j->constraint);
  auto it = std::find(w->joints.begin(), w->joints.end(), j);
  if (it != w->joints.end()) w->joints.erase(it);
  delete j->constraint;
  delete j;
}

static void Unlink(NewtonBody* b, NewtonJoint* j) {
  if (!b) return;
  auto it = std::find(b->joints.begin(), b->joints.end(), j);
  if (it != b->joints.end()) b->joints.erase(it);
}

// The destroying flag is set before the destructor callback runs, so a callback that destroys the
// same joint again returns at once. The callback still sees the joint linked to its bodies.
void DestroyJointInternal(NewtonWorld* w, NewtonJoint* j) {
  if (j->dead || j->destroying) return;
  j->destroying = true;
  if (NewtonConstraintDestructor cb = j->destructor) {
    j->destructor = nullptr;
    cb(j);
  }
  j->dead = true;
  Unlink(j->body0, j);
  Unlink(j->body1, j);
  // A pending joint was never given to the Bullet world, so it can be freed at once, even during
  // an update.
  auto pend = std::find(w->pendingJoints.begin(), w->pendingJoints.end(), j);
  if (pend != w->pendingJoints.end()) {
    w->pendingJoints.erase(pend);
    FreeJoint(j);
  } else if (w->inUpdate) {
    w->deadJoints.push_back(j);  // the solver may still hold it in this step
  } else {
    FreeJoint(j);
  }
}

// The child body is required; a null parent ties the child to the world. Returns null when both
// bodies are the same or either one is dead.
NewtonJoint* NewtonConstraintCreateUserJoint(const NewtonWorld* world, int maxDOF,
                                             NewtonUserBilateralCallBack submitConstraints,
                                             NewtonUserBilateralGetInfoCallBack getInfo,
                                             const NewtonBody* childBody,
                                             const NewtonBody* parentBody) {
  NewtonWorld* w = W(world);
  if (!w || !childBody || childBody == parentBody || childBody->dead ||
      (parentBody && parentBody->dead))
    return nullptr;
  std::lock_guard<std::recursive_mutex> guard(w->lock);
  auto* j = new NewtonJoint;
  j->kind = NewtonJoint::User;
  j->world = w;
  // A negative count becomes 0, and such a joint ignores each row it is offered.
  j->maxRows = std::max(0, maxDOF);
  j->rows.reserve(j->maxRows);
  j->submit = submitConstraints;
  j->getInfo = getInfo;
  j->body0 = B(childBody);
  j->body1 = B(parentBody);
  btRigidBody& rb1 = parentBody ? *j->body1->rb : btTypedConstraint::getFixedBody();
  j->constraint = new UserConstraint(j, *j->body0->rb, rb1);
  j->body0->joints.push_back(j);
  if (j->body1) j->body1->joints.push_back(j);
  // During an update the lists are being walked, so the joint waits in pendingJoints and is first
  // submitted in the next update.
  if (w->inUpdate) {
    w->pendingJoints.push_back(j);
  } else {
    w->joints.push_back(j);
    AddJointToDynamics(j);
  }
  return j;
}

void NewtonJointSetUserData(const NewtonJoint* joint, void* userData) {
  if (joint) J(joint)->userData = userData;
}

void* NewtonJointGetUserData(const NewtonJoint* joint) { return joint ? joint->userData : nullptr; }

// Contact joints are refused: they live on the stack for one callback and are never passed to
// DestroyJointInternal.
void NewtonJointSetDestructor(const NewtonJoint* joint, NewtonConstraintDestructor destructor) {
  if (joint && joint->kind == NewtonJoint::User) J(joint)->destructor = destructor;
}

// The record is zeroed first, so a null joint yields an empty one. The joint's own callback runs
// last and can overwrite the bodies.
void NewtonJointGetInfo(const NewtonJoint* joint, NewtonJointRecord* info) {
  if (!info) return;
  std::memset(info, 0, sizeof(*info));
  if (!joint) return;
  info->m_attachBody_0 = joint->body0;
  info->m_attachBody_1 = joint->body1;
  if (joint->getInfo) joint->getInfo(joint, info);
}

// The world comes from the joint, not from the argument.
void NewtonDestroyJoint(const NewtonWorld* world, const NewtonJoint* joint) {
  if (!joint || joint->kind != NewtonJoint::User) return;
  NewtonWorld* w = joint->world;
  std::lock_guard<std::recursive_mutex> guard(w->lock);
  DestroyJointInternal(w, J(joint));
}

// Pivots and direction are in world space. A row past maxRows, or one with non-finite input, is
// dropped.
void NewtonUserJointAddLinearRow(const NewtonJoint* joint, const float* pivot0,
                                 const float* pivot1, const float* dir) {
  NewtonJoint* j = J(joint);
  if (!j || j->kind != NewtonJoint::User) return;
  if (static_cast<int>(j->rows.size()) >= j->maxRows || !FiniteVec(pivot0, 3) ||
      !FiniteVec(pivot1, 3) || !FiniteVec(dir, 3)) {
    j->lastRowIgnored = true;  // the limits that follow fall on no row
    return;
  }
  btVector3 d(dir[0], dir[1], dir[2]);
  const btScalar len = d.length();
  // Too short to give a direction; dividing by such a length would blow the row up.
  if (len < 1e-9f) {
    j->lastRowIgnored = true;
    return;
  }
  j->lastRowIgnored = false;
  NewtonJoint::Row r;
  r.p0 = btVector3(pivot0[0], pivot0[1], pivot0[2]);
  r.p1 = btVector3(pivot1[0], pivot1[1], pivot1[2]);
  r.dir = d / len;
  // A new row can push and pull without limit until the friction setters narrow it.
  r.lo = -SIMD_INFINITY;
  r.hi = SIMD_INFINITY;
  j->rows.push_back(r);
  static_cast<UserConstraint*>(j->constraint)->m_timestep = j->world->timestep;
}

// The row a friction limit falls on: the user joint's last row, unless it was ignored; null
// then, or when the limit is not a number.
static NewtonJoint::Row* FrictionRow(const NewtonJoint* joint, float friction) {
  NewtonJoint* j = J(joint);
  if (!j || j->kind != NewtonJoint::User || j->rows.empty() || j->lastRowIgnored ||
      std::isnan(friction))
    return nullptr;
  return &j->rows.back();
}

// Clamped to zero or below: -50 stays, 50 becomes 0. With the maximum kept at zero or above, the
// range always contains zero force.
void NewtonUserJointSetRowMinimumFriction(const NewtonJoint* joint, float friction) {
  if (NewtonJoint::Row* r = FrictionRow(joint, friction)) r->lo = std::min(0.0f, friction);
}

void NewtonUserJointSetRowMaximumFriction(const NewtonJoint* joint, float friction) {
  if (NewtonJoint::Row* r = FrictionRow(joint, friction)) r->hi = std::max(0.0f, friction);
}

// Spring and damper are evaluated at the end of the step, which keeps stiff springs stable. With
// dt 0.01, ks 100, x 0.1, kd 10 and s 0 the divisor is 1.11 and the result about -9.01, where the
// plain formula gives -10.
float NewtonCalculateSpringDamperAcceleration(float dt, float ks, float x, float kd, float s) {
  const float den = 1.0f + dt * kd + dt * dt * ks;
  // Written as a negated test so that a NaN divisor also returns 0.
  if (!(std::fabs(den) > 1e-12f)) return 0.0f;
  return -(ks * x + kd * s + dt * ks * s) / den;
}

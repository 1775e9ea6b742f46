// NewtonInternal.h: the records behind the opaque handles of Newton.h, shared by the files of
// the physics layer. Nothing outside platform/newton includes it.
#ifndef MARONT_PLATFORM_NEWTON_INTERNAL_H
#define MARONT_PLATFORM_NEWTON_INTERNAL_H

#include "Newton.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

struct NewtonPairMaterial {
  float softness = 0.1f;
  float elasticity = 0.4f;
  float staticFriction = 0.9f;
  float kineticFriction = 0.5f;
  int collidable = 1;
  void* userData = nullptr;
  NewtonOnAABBOverlap overlap = nullptr;
  NewtonContactsProcess process = nullptr;
};

//! One contact as the contact callbacks see it (also the record behind NewtonMaterial).
struct NewtonMaterial {
  const NewtonPairMaterial* pair = nullptr;
  float normalSpeed = 0.0f;
  btVector3 position{0, 0, 0};
  btVector3 normal{0, 1, 0};
};

struct NewtonCollision {
  enum Kind { Box, Cylinder, Hull, HeightField, Tree };
  Kind kind = Box;
  NewtonWorld* world = nullptr;
  int shapeId = 0;
  std::atomic<int> refs{1};
  btCollisionShape* shape = nullptr;        //!< the shape bodies use
  btTransform offset = btTransform::getIdentity(); //!< shape placement in the collision frame
  btConvexShape* sweepShape = nullptr;      //!< convex shape for casts (exact hull, no margin)
  std::vector<btVector3> points;            //!< hull points in shape coordinates (hulls)
  //! Convex polytope for the height-field sweep (hulls and boxes), in shape coordinates:
  //! corner points and face planes (n, d) with n . x <= d inside.
  std::vector<btVector3> castPoints;
  std::vector<btVector4> castPlanes;
  btVector3 castLo{0, 0, 0}, castHi{0, 0, 0};  //!< box of castPoints
  struct CastEdge {
    int v0, v1, f0, f1;  //!< corners and the two faces that meet at the edge
  };
  std::vector<CastEdge> castEdges;
  //! The corners and edges of the leading (0) and trailing (1) surfaces of the last sweep, for
  //! the faces that led (bits of `leading`) and trailed (`trailing`) in it. Written by the
  //! sweeps, under the world's lock.
  struct CastSides {
    bool valid = false;
    uint64_t leading = 0, trailing = 0;
    int nv[2] = {0, 0}, ne[2] = {0, 0};
    int vert[2][64];
    int ea[2][128], eb[2][128];
  };
  mutable CastSides castSides;
  //! Fills castPoints, castPlanes and castEdges from the convex hull of pts.
  void BuildCastPolytope(const std::vector<btVector3>& pts);
  btScalar boundRadius = 0;                 //!< radius of a sphere about the frame origin holding the shape
  // height fields
  int width = 0, height = 0;
  int diagonal = 0;
  float hscale = 1.0f;
  float minH = 0.0f, maxH = 0.0f;
  std::vector<float> heights;               //!< scaled heights, z * width + x
  std::vector<char> attributes;
  // tree collisions
  std::unique_ptr<btTriangleMesh> mesh;
  bool built = false;
  std::vector<btCollisionShape*> retired;   //!< shapes replaced by a rebuild (kept for bodies)

  ~NewtonCollision();
  //! Height of the field at local x, z (corner frame, unscaled by nothing: world units).
  float FieldHeight(float x, float z) const;
};

struct NewtonJoint {
  enum Kind { User, Contact };
  Kind kind = User;
  NewtonBody* body0 = nullptr;
  NewtonBody* body1 = nullptr;
  // contact joints (built on the stack for one callback)
  NewtonMaterial* contacts = nullptr;
  int contactCount = 0;
  // user joints
  NewtonWorld* world = nullptr;
  int maxRows = 0;
  NewtonUserBilateralCallBack submit = nullptr;
  NewtonUserBilateralGetInfoCallBack getInfo = nullptr;
  NewtonConstraintDestructor destructor = nullptr;
  void* userData = nullptr;
  btTypedConstraint* constraint = nullptr;
  bool inWorld = false;
  bool dead = false;
  bool destroying = false;
  bool lastRowIgnored = false;
  struct Row {
    btVector3 p0, p1, dir;
    btScalar lo, hi;
  };
  std::vector<Row> rows;
};

struct NewtonBody {
  NewtonWorld* world = nullptr;
  NewtonCollision* collision = nullptr;
  btRigidBody* rb = nullptr;
  btCompoundShape* compound = nullptr;       //!< wrapper when the shape is not at the frame
  btTransform frame = btTransform::getIdentity(); //!< rigid body transform = matrix * frame
  btVector3 com{0, 0, 0};
  float mass = 0.0f;
  btVector3 inertia{0, 0, 0};
  btVector3 force{0, 0, 0};
  btVector3 torque{0, 0, 0};
  NewtonApplyForceAndTorque forceCallback = nullptr;
  NewtonSetTransform transformCallback = nullptr;
  NewtonBodyDestructor destructorCallback = nullptr;
  void* userData = nullptr;
  int group = 0;
  int autoSleep = 1;
  bool inWorld = false;
  bool dead = false;
  bool destroying = false;
  size_t index = 0;                           //!< position in the world's body list
  std::vector<NewtonJoint*> joints;

  btTransform Matrix() const { return rb->getWorldTransform() * frame.inverse(); }
  bool IsDynamic() const { return mass > 0.0f; }
};

class NewtonDynamicsWorld;

struct NewtonWorld {
  std::recursive_mutex lock;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<NewtonDynamicsWorld> dynamics;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<NewtonBody*> bodies;           //!< bodies in the simulation
  std::vector<NewtonBody*> pendingBodies;    //!< made during an update
  std::vector<NewtonBody*> deadBodies;       //!< destroyed during an update
  std::vector<NewtonJoint*> joints;          //!< user joints in the simulation
  std::vector<NewtonJoint*> pendingJoints;
  std::vector<NewtonJoint*> deadJoints;
  std::set<NewtonCollision*> collisions;

  std::map<std::pair<int, int>, NewtonPairMaterial> pairs;
  int groupCount = 1;
  int threads = 1;
  btVector3 worldMin{-1e5, -1e5, -1e5}, worldMax{1e5, 1e5, 1e5};
  bool inUpdate = false;
  float timestep = 0.0f;
  std::vector<NewtonMaterial> contactScratch;

  //! The values of the pair (a, b); the (default, default) pair for pairs never set.
  const NewtonPairMaterial& Pair(int a, int b) const;
  //! The record of pair (a, b), made from the (default, default) values when missing.
  NewtonPairMaterial& EditPair(int a, int b);
  void PreStep(float dt);
  void ProcessContacts(float dt);
};

//! The world's Bullet dynamics with the physics layer's hooks in its step.
class NewtonDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  NewtonDynamicsWorld(NewtonWorld* owner, btDispatcher* d, btBroadphaseInterface* b,
                      btConstraintSolver* s, btCollisionConfiguration* c)
      : btDiscreteDynamicsWorld(d, b, s, c), m_owner(owner) {}
  //! One step: forces and joints, contacts, solve, integrate.
  void Step(float dt);

 protected:
  void solveConstraints(btContactSolverInfo& solverInfo) override;

 private:
  NewtonWorld* m_owner;
};

// ---- helpers shared by the files ----------------------------------------------------------

inline NewtonWorld* W(const NewtonWorld* w) { return const_cast<NewtonWorld*>(w); }
inline NewtonBody* B(const NewtonBody* b) { return const_cast<NewtonBody*>(b); }
inline NewtonJoint* J(const NewtonJoint* j) { return const_cast<NewtonJoint*>(j); }
inline NewtonCollision* C(const NewtonCollision* c) { return const_cast<NewtonCollision*>(c); }

bool FiniteVec(const float* v, int n);
//! float[16] in the engine's layout to a transform (rows are the basis columns).
btTransform MatrixFromFloats(const float* m);
void MatrixToFloats(const btTransform& t, float* m);
//! Removes a body from the Bullet world and frees it (caller holds the lock, not in an update).
void FreeBody(NewtonBody* body);
void FreeJoint(NewtonJoint* joint);
//! Puts a body (made during an update or re-shaped) into the Bullet world.
void AddBodyToDynamics(NewtonBody* body);
void RemoveBodyFromDynamics(NewtonBody* body);
void AddJointToDynamics(NewtonJoint* joint);
void DestroyJointInternal(NewtonWorld* world, NewtonJoint* joint);
void ReleaseCollisionInternal(NewtonCollision* c);

#endif

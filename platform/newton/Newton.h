// Newton.h: the physics library's C interface, implemented over Bullet 3.
//
// One physics world holds every body of the game: terrain tiles (height fields), roads (tree
// collisions), map objects and the cars. The game shell creates and destroys the world and steps
// it with NewtonUpdate; the stage world, the pools and the cars make collisions and bodies; the
// game's joints (NewtonCustomJoint and CustomDGRayCastCar) are user joints whose submit callback
// adds linear rows and casts the tyres.
//
// Conventions:
// - Vectors are float[3] (or float[4]; the fourth element is ignored on input and written as 0
//   or 1 on output where stated). Matrices are float[16]: four rows front (local x), up (local y),
//   right (local z) and position, so a local point p maps to p.x front + p.y up + p.z right +
//   position. This is the memory layout of irr::core::matrix4.
// - A body's matrix is the frame of its collision; its centre of mass is an offset in that frame.
//   Velocity is the velocity of the centre of mass, omega is in world coordinates.
// - One NewtonUpdate runs, in this order, on the calling thread: the force-and-torque callback
//   of every awake body, the submit callback of every user joint, contact generation with the
//   material-pair contact callbacks (normal speeds are those from before the solve), the solve,
//   the integration, and the transform callback of every body that moved. The world's critical
//   section is held for the whole update. Callbacks run one at a time; each gets thread index 0.
// - Bodies and joints created inside a callback join the simulation after the update; bodies and
//   joints destroyed inside a callback are gone at once for the caller (destructor callbacks run,
//   no further callbacks), and their storage is released after the update.
// - Collisions are reference counted: the creator holds one reference and gives it back with
//   NewtonReleaseCollision; every body holds one on its collision.
// - Calls that change the world (creating or destroying collisions, bodies and joints, moving a
//   body) take the world's critical section themselves, so the map-reader thread may build tiles
//   while the main thread is outside NewtonUpdate. Queries on one body take no lock.
// - Bad input gives a defined result: non-finite matrices, velocities and forces are refused
//   (the call does nothing), a mass that is not finite and positive makes the body static,
//   degenerate hulls and height fields give null.
#ifndef MARONT_PLATFORM_NEWTON_H
#define MARONT_PLATFORM_NEWTON_H

#ifdef __cplusplus
extern "C" {
#endif

struct NewtonWorld;
struct NewtonBody;
struct NewtonCollision;
struct NewtonJoint;
struct NewtonMaterial;
typedef struct NewtonWorld NewtonWorld;
typedef struct NewtonBody NewtonBody;
typedef struct NewtonCollision NewtonCollision;
typedef struct NewtonJoint NewtonJoint;
typedef struct NewtonMaterial NewtonMaterial;

//! Description of a joint filled by its info callback (name and bodies; informative only).
typedef struct NewtonJointRecord {
  char m_descriptionType[32];      //!< short name of the joint kind
  const NewtonBody* m_attachBody_0; //!< child body
  const NewtonBody* m_attachBody_1; //!< parent body or null
} NewtonJointRecord;

//! One contact found by NewtonWorldConvexCast.
typedef struct NewtonWorldConvexCastReturnInfo {
  float m_point[4];          //!< contact point in world coordinates, w = 1
  float m_normal[4];         //!< contact normal in world coordinates, pointing towards the cast shape
  float m_normalOnHitPoint[4]; //!< same as m_normal
  float m_penetration;       //!< 0: the hit is at the first touch
  int m_contactID;           //!< shape id of the collision hit
  const NewtonBody* m_hitBody; //!< body hit
} NewtonWorldConvexCastReturnInfo;

//! Memory allocation function (unused by this implementation; pass null).
typedef void* (*NewtonAllocMemory)(int sizeInBytes);
//! Memory release function (unused by this implementation; pass null).
typedef void (*NewtonFreeMemory)(void* ptr, int sizeInBytes);

//! Called once per update for an awake body to set its force and torque.
typedef void (*NewtonApplyForceAndTorque)(const NewtonBody* body, float timestep, int threadIndex);
//! Called after an update with the new matrix of a body that moved.
typedef void (*NewtonSetTransform)(const NewtonBody* body, const float* matrix, int threadIndex);
//! Called when a body is destroyed (by NewtonDestroyBody or with the world).
typedef void (*NewtonBodyDestructor)(const NewtonBody* body);
//! Called when the bounding boxes of two bodies of a material pair first overlap; 0 keeps them apart.
typedef int (*NewtonOnAABBOverlap)(const NewtonMaterial* material, const NewtonBody* body0,
                                   const NewtonBody* body1, int threadIndex);
//! Called once per update for every touching pair of a material pair, before the solve.
typedef void (*NewtonContactsProcess)(const NewtonJoint* contact, float timestep, int threadIndex);
//! Called once per update for a user joint; adds its rows for this step.
typedef void (*NewtonUserBilateralCallBack)(const NewtonJoint* userJoint, float timestep,
                                            int threadIndex);
//! Fills the description of a user joint.
typedef void (*NewtonUserBilateralGetInfoCallBack)(const NewtonJoint* userJoint,
                                                   NewtonJointRecord* info);
//! Called when the library destroys a joint (NewtonDestroyJoint, its body's or the world's end).
typedef void (*NewtonConstraintDestructor)(const NewtonJoint* joint);
//! Cast prefilter: 0 skips the body, anything else tests it.
typedef unsigned (*NewtonWorldRayPrefilterCallback)(const NewtonBody* body,
                                                    const NewtonCollision* collision,
                                                    void* userData);
//! Ray hit filter: gets each hit (any order) and returns the new clip parameter of the ray.
typedef float (*NewtonWorldRayFilterCallback)(const NewtonBody* body, const float* hitNormal,
                                              int collisionID, void* userData,
                                              float intersectParam);

// ---- world ----------------------------------------------------------------------------------

//! Creates an empty world (gravity is the callers' business: no force acts unless a callback sets it).
NewtonWorld* NewtonCreate(NewtonAllocMemory malloc, NewtonFreeMemory mfree);
//! Destroys the world: every body (destructor callbacks), joint (destructor callbacks) and collision left.
void NewtonDestroy(const NewtonWorld* world);
//! Records the worker thread count; callbacks still run on the thread calling NewtonUpdate.
void NewtonSetThreadsCount(const NewtonWorld* world, int threads);
//! The count given to NewtonSetThreadsCount (1 by default).
int NewtonGetThreadsCount(const NewtonWorld* world);
//! Records the world's box; bodies outside it are simulated as usual.
void NewtonSetWorldSize(const NewtonWorld* world, const float* minPoint, const float* maxPoint);
//! Advances the world by timestep seconds (see the order above); steps of 0, below 1e-6 or not finite do nothing.
void NewtonUpdate(const NewtonWorld* world, float timestep);
//! Forgets all contact and solver caches, so the next update starts fresh (after moving bodies far).
void NewtonInvalidateCache(const NewtonWorld* world);
//! Takes the world's critical section (recursive; also held by NewtonUpdate).
void NewtonWorldCriticalSectionLock(const NewtonWorld* world);
//! Leaves the world's critical section.
void NewtonWorldCriticalSectionUnlock(const NewtonWorld* world);
//! Number of bodies in the world (including ones created during the running update).
int NewtonWorldGetBodyCount(const NewtonWorld* world);

// ---- collisions -----------------------------------------------------------------------------

//! Box of full sizes dx, dy, dz centred on the offset matrix (null: identity); null for sizes not finite.
NewtonCollision* NewtonCreateBox(const NewtonWorld* world, float dx, float dy, float dz,
                                 int shapeID, const float* offsetMatrix);
//! Cylinder along the local x axis (front), of the given radius and full height; null when not finite.
NewtonCollision* NewtonCreateCylinder(const NewtonWorld* world, float radius, float height,
                                      int shapeID, const float* offsetMatrix);
//! Convex hull of count points (stride 12 or more bytes); null with fewer than 4 points, flat or non-finite sets.
NewtonCollision* NewtonCreateConvexHull(const NewtonWorld* world, int count,
                                        const float* vertexCloud, int strideInBytes,
                                        float tolerance, int shapeID, const float* offsetMatrix);
//! Height field of width (along x) by height (along z) samples, entry z * width + x; the sample
//! (x, z) is at local (x * horizontalScale, h * verticalScale, z * horizontalScale): the origin is
//! the corner sample at height 0. Heights and attributes are copied. gridsDiagonals picks the cell
//! diagonal: 0 from (x + 1, z) to (x, z + 1), otherwise from (x, z) to (x + 1, z + 1).
//! Null when a size is below 2, a scale is not finite and positive, or the heights are null.
NewtonCollision* NewtonCreateHeightFieldCollision(const NewtonWorld* world, int width, int height,
                                                  int gridsDiagonals,
                                                  const unsigned short* elevationMap,
                                                  const char* attributeMap, float horizontalScale,
                                                  float verticalScale, int shapeID);
//! Empty static triangle collision, filled between NewtonTreeCollisionBeginBuild and ...EndBuild.
NewtonCollision* NewtonCreateTreeCollision(const NewtonWorld* world, int shapeID);
//! Starts (or restarts) the face list of a tree collision.
void NewtonTreeCollisionBeginBuild(const NewtonCollision* treeCollision);
//! Adds one convex face of vertexCount points (fan-triangulated); faces with non-finite points are skipped.
void NewtonTreeCollisionAddFace(const NewtonCollision* treeCollision, int vertexCount,
                                const float* vertexPtr, int strideInBytes, int faceAttribute);
//! Finishes the face list; optimize is accepted and ignored. A tree with no face collides with nothing.
void NewtonTreeCollisionEndBuild(const NewtonCollision* treeCollision, int optimize);
//! Gives back one reference; the collision is freed when no body and no creator holds it.
void NewtonReleaseCollision(const NewtonWorld* world, const NewtonCollision* collision);
//! Takes one more reference.
void NewtonAddCollisionReference(const NewtonCollision* collision);
//! Shape id given at creation.
int NewtonCollisionGetUserID(const NewtonCollision* collision);
//! Inertia of unit mass about the axes through the centre (float[3]) and that centre (float[3]).
void NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision* collision, float* inertia,
                                                  float* origin);

// ---- bodies ---------------------------------------------------------------------------------

//! New body of the collision at the identity matrix, static (no mass) until NewtonBodySetMassMatrix.
NewtonBody* NewtonCreateBody(const NewtonWorld* world, const NewtonCollision* collision);
//! Destroys a body: its destructor callback (when still set) first, then its joints (their
//! destructor callbacks), then it leaves the world. Null does nothing.
void NewtonDestroyBody(const NewtonWorld* world, const NewtonBody* body);
//! The world the body lives in.
NewtonWorld* NewtonBodyGetWorld(const NewtonBody* body);
//! The body's collision (the body holds a reference).
NewtonCollision* NewtonBodyGetCollision(const NewtonBody* body);
//! Sets the matrix (float[16]); non-finite matrices are refused. Wakes the body.
void NewtonBodySetMatrix(const NewtonBody* body, const float* matrix);
//! The matrix (float[16]).
void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix);
//! Mass and principal inertia about the centre of mass in the body's axes. A mass that is not
//! finite and above 0 makes the body static; inertia values that are not finite and above 0 are
//! taken from the collision's shape.
void NewtonBodySetMassMatrix(const NewtonBody* body, float mass, float Ixx, float Iyy, float Izz);
//! Mass and inertia (all 0 for a static body).
void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* Ixx, float* Iyy,
                             float* Izz);
//! Centre of mass in body coordinates (float[3]); non-finite values are refused. (0, 0, 0) by default.
void NewtonBodySetCentreOfMass(const NewtonBody* body, const float* com);
//! Centre of mass in body coordinates (float[3]).
void NewtonBodyGetCentreOfMass(const NewtonBody* body, float* com);
//! Velocity of the centre of mass (float[3]); refused when not finite. Wakes the body.
void NewtonBodySetVelocity(const NewtonBody* body, const float* velocity);
//! Velocity of the centre of mass (float[3]).
void NewtonBodyGetVelocity(const NewtonBody* body, float* velocity);
//! Angular velocity in world coordinates (float[3]); refused when not finite. Wakes the body.
void NewtonBodySetOmega(const NewtonBody* body, const float* omega);
//! Angular velocity in world coordinates (float[3]).
void NewtonBodyGetOmega(const NewtonBody* body, float* omega);
//! Replaces the force of this step (acts at the centre of mass); refused when not finite.
void NewtonBodySetForce(const NewtonBody* body, const float* force);
//! Adds to the force of this step; refused when not finite.
void NewtonBodyAddForce(const NewtonBody* body, const float* force);
//! The force of the last (or running) step (float[3]); kept until the next force callback.
void NewtonBodyGetForce(const NewtonBody* body, float* force);
//! Replaces the torque of this step (world coordinates); refused when not finite.
void NewtonBodySetTorque(const NewtonBody* body, const float* torque);
//! Adds to the torque of this step; refused when not finite.
void NewtonBodyAddTorque(const NewtonBody* body, const float* torque);
//! The torque of the last (or running) step (float[3]).
void NewtonBodyGetTorque(const NewtonBody* body, float* torque);
//! 0: the body never sleeps; 1 (default): it may sleep when at rest.
void NewtonBodySetAutoSleep(const NewtonBody* body, int state);
//! The auto-sleep state.
int NewtonBodyGetAutoSleep(const NewtonBody* body);
//! 1 while the body sleeps (or is static).
int NewtonBodyGetSleepState(const NewtonBody* body);
//! Free pointer for the owner.
void NewtonBodySetUserData(const NewtonBody* body, void* userData);
//! The owner's pointer (null by default).
void* NewtonBodyGetUserData(const NewtonBody* body);
//! Material group of the body (default group at creation).
void NewtonBodySetMaterialGroupID(const NewtonBody* body, int id);
//! The body's material group.
int NewtonBodyGetMaterialGroupID(const NewtonBody* body);
//! Force-and-torque callback (null: no force).
void NewtonBodySetForceAndTorqueCallback(const NewtonBody* body, NewtonApplyForceAndTorque callback);
//! Transform callback (null: none).
void NewtonBodySetTransformCallback(const NewtonBody* body, NewtonSetTransform callback);
//! Destructor callback (null: none).
void NewtonBodySetDestructorCallback(const NewtonBody* body, NewtonBodyDestructor callback);

// ---- materials and contacts -----------------------------------------------------------------

//! The default group (id 0).
int NewtonMaterialGetDefaultGroupID(const NewtonWorld* world);
//! A new group; its pairs start with the values of the (default, default) pair.
int NewtonMaterialCreateGroupID(const NewtonWorld* world);
//! Softness of the pair (0.01 .. 1; larger lets contacts give more): how fast penetration is undone.
void NewtonMaterialSetDefaultSoftness(const NewtonWorld* world, int id0, int id1, float value);
//! Elasticity (restitution, 0 .. 1) of the pair.
void NewtonMaterialSetDefaultElasticity(const NewtonWorld* world, int id0, int id1, float value);
//! 0: bodies of the pair pass through each other.
void NewtonMaterialSetDefaultCollidable(const NewtonWorld* world, int id0, int id1, int state);
//! Static friction (below 0.01 m/s of sliding) and kinetic friction of the pair.
void NewtonMaterialSetDefaultFriction(const NewtonWorld* world, int id0, int id1,
                                      float staticFriction, float kineticFriction);
//! Callbacks of the pair (either may be null); userData is given by NewtonMaterialGetMaterialPairUserData.
void NewtonMaterialSetCollisionCallback(const NewtonWorld* world, int id0, int id1, void* userData,
                                        NewtonOnAABBOverlap aabbOverlap,
                                        NewtonContactsProcess process);
//! The pair's user data, for a material passed to a contact or overlap callback.
void* NewtonMaterialGetMaterialPairUserData(const NewtonMaterial* material);
//! Body 0 of a contact joint or the child body of a user joint.
NewtonBody* NewtonJointGetBody0(const NewtonJoint* joint);
//! Body 1 of a contact joint or the parent body (null: the world) of a user joint.
NewtonBody* NewtonJointGetBody1(const NewtonJoint* joint);
//! First contact of a contact joint (null when none).
void* NewtonContactJointGetFirstContact(const NewtonJoint* contactJoint);
//! The contact after contact (null after the last).
void* NewtonContactJointGetNextContact(const NewtonJoint* contactJoint, void* contact);
//! Number of contacts of a contact joint.
int NewtonContactJointGetContactCount(const NewtonJoint* contactJoint);
//! The material record of one contact.
NewtonMaterial* NewtonContactGetMaterial(const void* contact);
//! Approach speed along the normal before the solve: positive when the bodies move together.
float NewtonMaterialGetContactNormalSpeed(const NewtonMaterial* material);
//! Contact position and normal (float[3] each); the normal points from body 1 to body 0 (it
//! pushes body 0 away).
void NewtonMaterialGetContactPositionAndNormal(const NewtonMaterial* material, float* position,
                                               float* normal);

// ---- user joints ----------------------------------------------------------------------------

//! Joint of at most maxDOF rows per step between child and parent (null: the world). Null when
//! child is null or child equals parent.
NewtonJoint* NewtonConstraintCreateUserJoint(const NewtonWorld* world, int maxDOF,
                                             NewtonUserBilateralCallBack submitConstraints,
                                             NewtonUserBilateralGetInfoCallBack getInfo,
                                             const NewtonBody* childBody,
                                             const NewtonBody* parentBody);
//! Free pointer for the owner.
void NewtonJointSetUserData(const NewtonJoint* joint, void* userData);
//! The owner's pointer.
void* NewtonJointGetUserData(const NewtonJoint* joint);
//! Destructor callback, called when the library destroys the joint (null: none).
void NewtonJointSetDestructor(const NewtonJoint* joint, NewtonConstraintDestructor destructor);
//! Fills info through the joint's info callback (zeroed when it has none).
void NewtonJointGetInfo(const NewtonJoint* joint, NewtonJointRecord* info);
//! Destroys a joint (calls its destructor callback when still set). Null does nothing.
void NewtonDestroyJoint(const NewtonWorld* world, const NewtonJoint* joint);
//! Inside the submit callback: a row that stops the motion of pivot0 (on the child) relative to
//! pivot1 (on the parent or the world) along dir (all float[3], world coordinates). Unbounded
//! until the row's friction limits are set; rows past the joint's maximum are ignored.
void NewtonUserJointAddLinearRow(const NewtonJoint* joint, const float* pivot0,
                                 const float* pivot1, const float* dir);
//! Lower force bound of the last row (clamped to at most 0).
void NewtonUserJointSetRowMinimumFriction(const NewtonJoint* joint, float friction);
//! Upper force bound of the last row (clamped to at least 0).
void NewtonUserJointSetRowMaximumFriction(const NewtonJoint* joint, float friction);
//! Acceleration of an implicit spring-damper of stiffness ks and damping kd, at extension x
//! moving at speed s: -(ks x + kd s + dt ks s) / (1 + dt kd + dt^2 ks).
float NewtonCalculateSpringDamperAcceleration(float dt, float ks, float x, float kd, float s);

// ---- casts ----------------------------------------------------------------------------------

//! Sweeps a convex collision from matrix to the position target (float[3]) and gives the first
//! hit: returns the number of contacts written (0 or 1, at most maxContactsCount), hitParam = the
//! fraction 0 .. 1 of the way (1 without a hit, 0 when the shape starts in contact). The
//! prefilter (with userData) may skip bodies. Height fields are swept on a fast path of their own.
int NewtonWorldConvexCast(const NewtonWorld* world, const float* matrix, const float* target,
                          const NewtonCollision* shape, float* hitParam, void* userData,
                          NewtonWorldRayPrefilterCallback prefilter,
                          NewtonWorldConvexCastReturnInfo* info, int maxContactsCount,
                          int threadIndex);
//! Casts a ray from p0 to p1 (float[3]); filter gets each hit that the prefilter lets through and
//! returns the new clip parameter (return the parameter it got to keep only nearer hits).
void NewtonWorldRayCast(const NewtonWorld* world, const float* p0, const float* p1,
                        NewtonWorldRayFilterCallback filter, void* userData,
                        NewtonWorldRayPrefilterCallback prefilter);

#ifdef __cplusplus
}
#endif

#endif

// Tests of the physics layer: world order, bodies, collisions, contacts, casts, joints.
#include "Newton.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Acceleration along y. The expected fall times and impact speeds below are worked out from this
// value.
const float kGravity = -10.0f;

// In a 4 by 4 matrix of 16 floats the diagonal is at 0, 5, 10 and 15, the multiples of 5.
void Identity(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Force callback that gives weight as mass times acceleration, so bodies of different mass fall
// alike. With mass 10 the force is -100 along y.
void Gravity(const NewtonBody* body, float, int)
{
    float mass, ix, iy, iz;
    NewtonBodyGetMassMatrix(body, &mass, &ix, &iy, &iz);
    const float f[3] = {0.0f, mass * kGravity, 0.0f};
    NewtonBodySetForce(body, f);
}

// Each test gets a world of its own, and TearDown destroys it even when an ASSERT has left the
// test early.
struct World : public ::testing::Test
{
    NewtonWorld* world = nullptr;
    void SetUp() override { world = NewtonCreate(nullptr, nullptr); }
    void TearDown() override { NewtonDestroy(world); }

    //! A body of the collision (the body keeps it) at (x, y, z), unrotated.
    NewtonBody* BodyAt(NewtonCollision* c, float x, float y, float z)
    {
        // The caller hands over its reference: the body is created first, then the reference is
        // released. The caller must not use the collision pointer after this unless it holds
        // another reference.
        NewtonBody* b = NewtonCreateBody(world, c);
        NewtonReleaseCollision(world, c);
        float m[16];
        Identity(m);
        m[12] = x;
        m[13] = y;
        m[14] = z;
        NewtonBodySetMatrix(b, m);
        return b;
    }

    //! Height field of n x n samples at spacing h, heights from fn (world units), at origin o.
    template <class F>
    NewtonBody* Field(int n, float h, float vscale, F fn, float ox = 0, float oz = 0)
    {
        // Heights are stored row by row in z as whole multiples of vscale: 3.0 at a vscale of 0.01
        // becomes 300. They must lie between 0 and 65535 steps, so fn may not return negative
        // heights.
        std::vector<unsigned short> e(n * n);
        std::vector<char> a(n * n, 0);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                e[z * n + x] = static_cast<unsigned short>(std::lround(fn(x * h, z * h) / vscale));
        return BodyAt(NewtonCreateHeightFieldCollision(world, n, n, 0, e.data(), a.data(), h, vscale, 0),
                      ox, 0, oz);
    }

    // With a mass of 0 the box gets neither mass nor force callback and stays static, as the slab
    // in the prism test does.
    NewtonBody* Box(float sx, float sy, float sz, float mass, float x, float y, float z)
    {
        NewtonBody* b = BodyAt(NewtonCreateBox(world, sx, sy, sz, 0, nullptr), x, y, z);
        if (mass > 0)
        {
            NewtonBodySetMassMatrix(b, mass, 0, 0, 0);
            NewtonBodySetForceAndTorqueCallback(b, Gravity);
            // Sleeping is turned off so that a box at rest goes on being simulated, and the later
            // checks of its height test the contact and not a frozen body.
            NewtonBodySetAutoSleep(b, 0);
        }
        return b;
    }

    float Y(const NewtonBody* b)
    {
        float m[16];
        NewtonBodyGetMatrix(b, m);
        return m[13];
    }

    // One step is 0.015 s, so 20 steps make 0.3 s and 200 make 3 s.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            NewtonUpdate(world, 0.015f);
    }
};

float Slope(float x, float z) { return 5.0f + 0.25f * x + 0.1f * z; }

//! A Bullet transform in the layer's matrix layout (rows are the basis columns).
void MatrixToFloatsForTest(const btTransform& t, float* m)
{
    // Bullet indexes its basis by row and then column, so b[0][r], b[1][r], b[2][r] is column r,
    // which is written out as row r.
    const btMatrix3x3& b = t.getBasis();
    for (int r = 0; r < 3; ++r)
    {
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
} // namespace

TEST_F(World, BoxFallsAndRestsOnAHeightField)
{
    // 33 samples at spacing 2 span 64 units, here from -20 to 44 on both axes, so the box comes
    // down well inside the border.
    Field(33, 2.0f, 0.01f, [](float, float) { return 3.0f; }, -20, -20);
    NewtonBody* box = Box(1, 1, 1, 10, 1.3f, 10, 0.7f);
    Run(20);
    // After 0.3 s a free fall has covered 0.5 * 10 * 0.09 = 0.45. The 0.3 of slack puts the bound
    // at 9.85, enough to show that the box has started to fall.
    EXPECT_LT(Y(box), 10.0f - 0.5f * 10 * 0.3f * 0.3f + 0.3f);  // falling
    Run(400);
    // The ground is at 3.0 and the centre of a unit box rests 0.5 above it.
    EXPECT_NEAR(Y(box), 3.5f, 0.05f);
    float v[3];
    NewtonBodyGetVelocity(box, v);
    EXPECT_NEAR(v[1], 0.0f, 0.05f);
    // Forgetting the contact caches leaves the resting box where it is.
    NewtonInvalidateCache(world);
    Run(50);
    EXPECT_NEAR(Y(box), 3.5f, 0.05f);
}

namespace
{
struct RayRecord
{
    // Starts at the far end of the ray, so the first hit before that end replaces it.
    float param = 1.0f;
    const NewtonBody* body = nullptr;
};
// Keeps the smallest parameter seen, so the result does not depend on the order in which hits are
// reported.
float Nearest(const NewtonBody* body, const float*, int, void* user, float t)
{
    RayRecord* r = static_cast<RayRecord*>(user);
    if (t < r->param)
    {
        r->param = t;
        r->body = body;
    }
    return t;
}
// The convex casts here pass null as their user data, so the body to leave out reaches the
// prefilter through this global. It must be set before the cast.
const NewtonBody* gSkip = nullptr;
unsigned SkipOne(const NewtonBody* b, const NewtonCollision*, void*) { return b != gSkip; }
} // namespace

TEST_F(World, RayAndConvexCastHitTheAnalyticHeight)
{
    NewtonBody* field = Field(65, 1.0f, 0.001f, Slope, -10, -10);
    // Points in world: local (x + 10, z + 10).
    const float px = 3.3f, pz = 7.6f;
    // The field's origin is at -10 on both axes, so 10 is added to get from world to field
    // coordinates.
    const float ground = Slope(px + 10, pz + 10);

    RayRecord r;
    const float p0[3] = {px, 40, pz}, p1[3] = {px, -10, pz};
    NewtonWorldRayCast(world, p0, p1, Nearest, &r, nullptr);
    ASSERT_EQ(r.body, field);
    // The ray runs 50 units down from 40. A hit at height 10.085 has the parameter (40 - 10.085) /
    // 50 = 0.598, and this turns it back into a height.
    EXPECT_NEAR(40 - 50 * r.param, ground, 0.01f);

    // A box of 1 x 1 x 1 swept down: its lowest corner on the slope's down side touches first.
    NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, 0, nullptr);
    float m[16];
    Identity(m);
    m[12] = px;
    m[13] = 40;
    m[14] = pz;
    const float target[3] = {px, -10, pz};
    float param = -1;
    NewtonWorldConvexCastReturnInfo info;
    ASSERT_EQ(NewtonWorldConvexCast(world, m, target, box, &param, nullptr, nullptr, &info, 1, 0), 1);
    EXPECT_EQ(info.m_hitBody, field);
    // The slope rises with x and z: the first touch is the corner (+0.5, -0.5, +0.5).
    const float corner = Slope(px + 0.5f + 10, pz + 0.5f + 10);
    // The cast moves the box's centre, so the half height of 0.5 is taken off to get its
    // underside. The corner's ground is Slope(13.8, 18.1) = 10.26, so the centre stops at 10.76.
    EXPECT_NEAR(40 - 50 * param - 0.5f, corner, 0.01f);
    EXPECT_NEAR(info.m_point[1], corner, 0.01f);

    // The prefilter skips the field: nothing hit, parameter 1.
    gSkip = field;
    // Same cast as before apart from the prefilter, so the missing hit can only come from skipping
    // the field.
    EXPECT_EQ(NewtonWorldConvexCast(world, m, target, box, &param, nullptr, SkipOne, &info, 1, 0), 0);
    EXPECT_FLOAT_EQ(param, 1.0f);

    // Starting in contact gives parameter 0; starting below the ground, nothing above it is hit.
    m[13] = ground;
    // The centre is level with the ground under it, so the lower half of the box already reaches
    // below the surface.
    ASSERT_EQ(NewtonWorldConvexCast(world, m, target, box, &param, nullptr, nullptr, &info, 1, 0), 1);
    EXPECT_FLOAT_EQ(param, 0.0f);
    m[13] = ground - 5;
    EXPECT_EQ(NewtonWorldConvexCast(world, m, target, box, &param, nullptr, nullptr, &info, 1, 0), 0);
    // This collision was not handed to a body, so the test still holds the reference and gives it
    // back itself.
    NewtonReleaseCollision(world, box);
}

TEST_F(World, PrismSweepAgreesWithBulletOnOtherBodies)
{
    // The same tyre prism swept onto a flat field and onto a flat box: the same height.
    float pts[24][4];
    const float r = 0.4f, w = 0.3f;
    // Two rings of 12 points, 30 degrees apart, at x = -w/2 and x = +w/2. The fourth float is
    // padding, which is why the hull is created with a stride of 16 bytes.
    for (int i = 0; i < 12; ++i)
    {
        const float a = i * 6.2832f / 12;
        pts[i][0] = -w / 2, pts[i + 12][0] = w / 2;
        pts[i][1] = pts[i + 12][1] = r * std::cos(a);
        pts[i][2] = pts[i + 12][2] = r * std::sin(a);
        pts[i][3] = pts[i + 12][3] = 0;
    }
    NewtonCollision* hull = NewtonCreateConvexHull(world, 24, &pts[0][0], 16, 0, 0, nullptr);
    ASSERT_NE(hull, nullptr);
    // The three targets stand apart along x with their tops at 1.0: the field up to 34, the slab
    // from 45 to 55 and the road from 75 to 85. Each sweep can therefore meet just one of them.
    NewtonBody* field = Field(17, 4.0f, 0.001f, [](float, float) { return 1.0f; }, -30, -30);
    NewtonBody* slab = Box(10, 1, 10, 0, 50, 0.5f, 0);  // top at 1.0, beyond the field
    NewtonCollision* tree = NewtonCreateTreeCollision(world, 0);
    NewtonTreeCollisionBeginBuild(tree);
    const float quad[4][3] = {{75, 1, -5}, {75, 1, 5}, {85, 1, 5}, {85, 1, -5}};
    NewtonTreeCollisionAddFace(tree, 4, &quad[0][0], 12, 0);
    NewtonTreeCollisionEndBuild(tree, 1);
    NewtonBody* road = NewtonCreateBody(world, tree);
    NewtonReleaseCollision(world, tree);
    for (float tilt : {0.0f, 0.3f})
    {
        for (float x : {-3.7f, 50.2f, 80.1f})
        {
            // Tyre axle along x, rotated about z by tilt; swept straight down.
            float m[16];
            Identity(m);
            // Rows are the body's axes: the axle becomes (cos, sin, 0) and the up axis (-sin, cos,
            // 0).
            m[0] = std::cos(tilt), m[1] = std::sin(tilt);
            m[4] = -std::sin(tilt), m[5] = std::cos(tilt);
            m[12] = x, m[13] = 3.0f, m[14] = 0.25f;
            const float target[3] = {x, 0.0f, 0.25f};
            float param;
            NewtonWorldConvexCastReturnInfo info;
            ASSERT_EQ(NewtonWorldConvexCast(world, m, target, hull, &param, nullptr, nullptr, &info,
                                            1, 0),
                      1);
            EXPECT_EQ(info.m_hitBody, x < 0 ? field : (x < 60 ? slab : road));
            // Lowest point of the tilted prism: the rim corner at depth r cos(tilt) + w/2 sin(tilt)
            // (the polygon's bottom vertex is at angle pi, exactly r below the axle).
            const float depth = r * std::cos(tilt) + 0.5f * w * std::fabs(std::sin(tilt));
            // With no tilt the depth is 0.4 and the axle stops at 1.4, a parameter of 1.6 / 3 =
            // 0.533. With a tilt of 0.3 the depth is 0.382 + 0.044 = 0.426, so the prism stops a
            // little higher.
            EXPECT_NEAR(3.0f - 3.0f * param - depth, 1.0f, 0.01f) << "x " << x << " tilt " << tilt;
        }
    }
    NewtonReleaseCollision(world, hull);
}

namespace
{
float gMaxSpeed = 0;
int gContactCalls = 0;
// One joint can carry several contacts, so the list is walked to its null end. The maximum is kept
// over all contacts and steps, because the approach speed shows only around the impact and is gone
// once the box rests.
void Impact(const NewtonJoint* contact, float, int)
{
    ++gContactCalls;
    for (void* c = NewtonContactJointGetFirstContact(contact); c;
         c = NewtonContactJointGetNextContact(contact, c))
        gMaxSpeed = std::max(gMaxSpeed, NewtonMaterialGetContactNormalSpeed(NewtonContactGetMaterial(c)));
}
} // namespace

TEST_F(World, ContactCallbackSeesTheApproachSpeed)
{
    const int ground = NewtonMaterialCreateGroupID(world);
    const int falling = NewtonMaterialCreateGroupID(world);
    // The callback belongs to this pair of groups and concerns the bodies only once they are put
    // into those groups below.
    NewtonMaterialSetCollisionCallback(world, ground, falling, nullptr, nullptr, Impact);
    NewtonBody* floor = Field(17, 2.0f, 0.01f, [](float, float) { return 0.0f; }, -16, -16);
    NewtonBodySetMaterialGroupID(floor, ground);
    NewtonBody* box = Box(1, 1, 1, 5, 0, 5.5f, 0);  // falls 5 units: about 10 units/s
    NewtonBodySetMaterialGroupID(box, falling);
    gMaxSpeed = 0;
    gContactCalls = 0;
    Run(200);
    EXPECT_GT(gContactCalls, 0);
    // The underside starts at 5.0, so the speed on landing is sqrt(2 * 10 * 5) = 10. One step
    // changes the speed by 0.15, well within the tolerance.
    EXPECT_NEAR(gMaxSpeed, std::sqrt(2 * 10 * 5.0f), 1.0f);

    // A non-collidable pair falls through.
    NewtonMaterialSetDefaultCollidable(world, ground, falling, 0);
    // Placed at (3, 3), clear of the first box at the origin, which would otherwise catch it. In
    // 1.5 s it falls about 11 units, far past the bound of -2.
    NewtonBody* second = Box(1, 1, 1, 5, 3, 2, 3);
    NewtonBodySetMaterialGroupID(second, falling);
    Run(100);
    EXPECT_LT(Y(second), -2.0f);
}

TEST_F(World, TreeCollisionHoldsABody)
{
    NewtonCollision* tree = NewtonCreateTreeCollision(world, 0);
    NewtonTreeCollisionBeginBuild(tree);
    // The corners run so that the face's normal by the right-hand rule points up, towards the
    // falling box.
    const float quad[4][3] = {{-5, 1, -5}, {-5, 1, 5}, {5, 1, 5}, {5, 1, -5}};
    NewtonTreeCollisionAddFace(tree, 4, &quad[0][0], 12, 0);
    // The build is closed before the body is made from the tree.
    NewtonTreeCollisionEndBuild(tree, 1);
    NewtonBody* road = NewtonCreateBody(world, tree);
    NewtonReleaseCollision(world, tree);
    ASSERT_NE(road, nullptr);
    NewtonBody* box = Box(1, 1, 1, 10, 0, 4, 0);
    Run(300);
    EXPECT_NEAR(Y(box), 1.5f, 0.05f);
}

namespace
{
// Log of the callbacks in the order they ran: 1 for force, 2 for the joint, 3 for the transform.
std::vector<int> gOrder;
NewtonBody* gSpawned = nullptr;
NewtonBody* gVictim = nullptr;
int gDestructed = 0;
void OrderForce(const NewtonBody* b, float dt, int t)
{
    gOrder.push_back(1);
    Gravity(b, dt, t);
}
// Runs on each step in which the joint is solved, so both changes are guarded by the globals: the
// body is made once and the victim destroyed once, however many steps follow.
void OrderSubmit(const NewtonJoint* j, float, int)
{
    gOrder.push_back(2);
    // Make a body and destroy another from inside the update.
    NewtonWorld* w = NewtonBodyGetWorld(NewtonJointGetBody0(j));
    if (!gSpawned)
    {
        NewtonCollision* c = NewtonCreateBox(w, 1, 1, 1, 0, nullptr);
        gSpawned = NewtonCreateBody(w, c);
        NewtonReleaseCollision(w, c);
    }
    if (gVictim)
    {
        NewtonDestroyBody(w, gVictim);
        // Cleared so that a later step does not destroy the same body again.
        gVictim = nullptr;
    }
}
void OrderTransform(const NewtonBody*, const float*, int) { gOrder.push_back(3); }
void CountDestructor(const NewtonBody*) { ++gDestructed; }
} // namespace

TEST_F(World, UpdateRunsForcesJointsTransformsInOrderAndBodiesChangeSafely)
{
    NewtonBody* a = Box(1, 1, 1, 1, 0, 5, 0);
    NewtonBodySetForceAndTorqueCallback(a, OrderForce);
    NewtonBodySetTransformCallback(a, OrderTransform);
    NewtonJoint* j = NewtonConstraintCreateUserJoint(world, 1, OrderSubmit, nullptr, a, nullptr);
    ASSERT_NE(j, nullptr);
    // The victim keeps the plain gravity callback from Box, which logs nothing, so only body a and
    // its joint write to the order log.
    gVictim = Box(1, 1, 1, 1, 10, 5, 0);
    NewtonBodySetDestructorCallback(gVictim, CountDestructor);
    // Globals outlive a test, so they are reset here in case the test is repeated in one run.
    gOrder.clear();
    gSpawned = nullptr;
    gDestructed = 0;
    const int before = NewtonWorldGetBodyCount(world);
    NewtonUpdate(world, 0.015f);
    EXPECT_EQ(gOrder, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(gDestructed, 1);
    EXPECT_EQ(NewtonWorldGetBodyCount(world), before);  // one made, one gone
    ASSERT_NE(gSpawned, nullptr);
    Run(3);
    NewtonDestroyBody(world, gSpawned);
}

TEST_F(World, BadInputGivesDefinedResults)
{
    // Degenerate hulls: too few points, flat, non-finite.
    const float flat[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0.5f, 0, 0.5f}};
    EXPECT_EQ(NewtonCreateConvexHull(world, 3, &flat[0][0], 12, 0, 0, nullptr), nullptr);
    EXPECT_EQ(NewtonCreateConvexHull(world, 5, &flat[0][0], 12, 0, 0, nullptr), nullptr);
    const float nan[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, NAN}};
    EXPECT_EQ(NewtonCreateConvexHull(world, 4, &nan[0][0], 12, 0, 0, nullptr), nullptr);
    // One sample across makes no cell, so the field is refused and the null arrays are not needed.
    EXPECT_EQ(NewtonCreateHeightFieldCollision(world, 1, 5, 0, nullptr, nullptr, 1, 1, 0), nullptr);

    // Zero and non-finite masses leave the body static; a NaN matrix is refused.
    NewtonBody* b = Box(1, 1, 1, 0, 0, 2, 0);
    NewtonBodySetMassMatrix(b, 0.0f, 1, 1, 1);
    // Box attaches gravity only for a positive mass, so it is set by hand here. If the zero mass
    // had made the body dynamic, ten steps would drop it by about 0.1 and the check would notice.
    NewtonBodySetForceAndTorqueCallback(b, Gravity);
    Run(10);
    EXPECT_FLOAT_EQ(Y(b), 2.0f);
    NewtonBodySetMassMatrix(b, NAN, 1, 1, 1);
    float mass, ix, iy, iz;
    NewtonBodyGetMassMatrix(b, &mass, &ix, &iy, &iz);
    EXPECT_EQ(mass, 0.0f);
    float m[16];
    Identity(m);
    m[13] = NAN;
    NewtonBodySetMatrix(b, m);
    EXPECT_FLOAT_EQ(Y(b), 2.0f);
    // Nothing is compared after these two calls; they pass if the update returns from a time step
    // that is not a number and from a negative one.
    NewtonUpdate(world, NAN);
    NewtonUpdate(world, -1.0f);
}

TEST_F(World, CentreOfMassKeepsTheBodyMatrix)
{
    NewtonBody* b = Box(2, 1, 4, 10, 1, 2, 3);
    const float com[3] = {0.0f, -0.3f, 0.5f};
    // Moving the centre of mass must not move the body: the matrix goes on giving the position set
    // through Box, without the offset of (0, -0.3, 0.5).
    NewtonBodySetCentreOfMass(b, com);
    float m[16];
    NewtonBodyGetMatrix(b, m);
    EXPECT_NEAR(m[12], 1, 1e-5f);
    EXPECT_NEAR(m[13], 2, 1e-5f);
    EXPECT_NEAR(m[14], 3, 1e-5f);
    float back[3];
    NewtonBodyGetCentreOfMass(b, back);
    EXPECT_FLOAT_EQ(back[2], 0.5f);
}

TEST(NewtonSpringDamper, ImplicitFormula)
{
    const float dt = 0.015f, ks = 200, x = 0.1f, kd = 10, s = 0.5f;
    // With these numbers the sum is 20 + 5 + 1.5 = 26.5 and the divisor 1 + 0.15 + 0.045 = 1.195,
    // which gives about -22.18.
    const float expect = -(ks * x + kd * s + dt * ks * s) / (1 + dt * kd + dt * dt * ks);
    EXPECT_FLOAT_EQ(NewtonCalculateSpringDamperAcceleration(dt, ks, x, kd, s), expect);
}

TEST_F(World, BodiesBuiltOnAnotherThreadUnderTheLockWhileTheWorldSteps)
{
    Field(17, 2.0f, 0.01f, [](float, float) { return 0.0f; }, -16, -16);
    NewtonBody* box = Box(1, 1, 1, 10, 0, 3, 0);
    std::atomic<bool> stop{false};
    std::thread builder([&] {
        std::vector<unsigned short> e(33 * 33, 100);
        int built = 0;
        // Goes on until told to stop, but builds at least 20 fields even if the stepping ends
        // first.
        while (!stop.load() || built < 20)
        {
            NewtonWorldCriticalSectionLock(world);
            NewtonCollision* c =
                NewtonCreateHeightFieldCollision(world, 33, 33, 0, e.data(), nullptr, 1, 0.01f, 0);
            NewtonBody* b = NewtonCreateBody(world, c);
            NewtonReleaseCollision(world, c);
            float m[16];
            Identity(m);
            // Placed from x = 100 on, far from the ground that ends at 16, so these fields cannot
            // touch the falling box.
            m[12] = 100.0f + built;
            NewtonBodySetMatrix(b, m);
            NewtonWorldCriticalSectionUnlock(world);
            // The lock is let go and taken again between building and destroying, which gives the
            // world a chance to step while the new body exists.
            NewtonWorldCriticalSectionLock(world);
            NewtonDestroyBody(world, b);
            NewtonWorldCriticalSectionUnlock(world);
            ++built;
        }
    });
    Run(200);
    stop = true;
    // The thread uses the world and this function's locals by reference, so it must end before
    // either goes away.
    builder.join();
    EXPECT_NEAR(Y(box), 0.5f, 0.05f);
}

// The values of a material pair reach the solver: a box dropped on the ground bounces with the
// pair's elasticity, and a box sliding at 6 along the ground stops the sooner the higher the
// pair's friction, each pair with its own values.
TEST_F(World, PairElasticityAndFrictionReachTheSolver)
{
    const int ground = NewtonMaterialCreateGroupID(world);
    NewtonBody* floor = Field(33, 2.0f, 0.01f, [](float, float) { return 0.0f; }, -32, -32);
    NewtonBodySetMaterialGroupID(floor, ground);

    struct Case
    {
        float elasticity, friction;
    } cases[] = {{0.0f, 0.2f}, {0.8f, 0.6f}};
    std::vector<float> bounce, slide;
    for (const Case& c : cases)
    {
        // Each case gets a group of its own, so the second pair's values stand beside the first
        // pair's and do not replace them.
        const int group = NewtonMaterialCreateGroupID(world);
        NewtonMaterialSetDefaultElasticity(world, ground, group, c.elasticity);
        NewtonMaterialSetDefaultFriction(world, ground, group, c.friction, c.friction);
        NewtonBody* dropped = Box(1, 1, 1, 5, -10, 5.5f, -10);
        NewtonBodySetMaterialGroupID(dropped, group);
        float top = 0.0f, lowest = 10.0f;
        for (int i = 0; i < 200; ++i)
        {
            Run(1);
            // The highest point counts only after the box has come within 0.1 of its resting
            // height of 0.5; otherwise the start at 5.5 would pass for a bounce.
            lowest = std::min(lowest, Y(dropped));
            if (lowest < 0.6f)
                top = std::max(top, Y(dropped));
        }
        bounce.push_back(top - 0.5f);

        NewtonBody* slider = Box(1, 1, 1, 5, 10, 0.5f, 10);
        NewtonBodySetMaterialGroupID(slider, group);
        // Half a second to settle, so that the slide starts from a box at rest on the ground.
        Run(30);
        const float v[3] = {6.0f, 0.0f, 0.0f};
        NewtonBodySetVelocity(slider, v);
        float m[16];
        NewtonBodyGetMatrix(slider, m);
        const float x0 = m[12];
        Run(400);
        NewtonBodyGetMatrix(slider, m);
        slide.push_back(m[12] - x0);
        // Both boxes are removed so that the next case starts at the same places on bare ground.
        NewtonDestroyBody(world, dropped);
        NewtonDestroyBody(world, slider);
    }
    EXPECT_LT(bounce[0], 0.2f);  // what pushing out of the ground gives
    EXPECT_GT(bounce[1], 1.5f);
    // By v * v / (2 * friction * 10), frictions of 0.2 and 0.6 would give slides of 9 and 3 units.
    // The check asks only for a clear difference in the right direction.
    EXPECT_GT(slide[0], 1.4f * slide[1]);
    EXPECT_GT(slide[1], 1.5f);
}

// The tyre prism swept over a bumpy height field, in poses turned about every axis and along
// its own down axis or the world's: the hit agrees with Bullet's exact sweep of the same prism
// over the same field. Poses alternate, so the prism's faces lead and trail differently from
// one sweep to the next.
TEST_F(World, PrismSweepOverABumpyFieldAgreesWithBullet)
{
    const int n = 33;
    const float h = 2.0f, vscale = 0.001f;
    auto bumps = [](float x, float z) {
        // The waves add up to at most 1.6 either way, so the heights stay between 1.4 and 4.6 and
        // fit the field's unsigned samples.
        return 3.0f + 1.2f * std::sin(0.45f * x) * std::cos(0.3f * z) + 0.4f * std::sin(1.3f * x + 0.7f * z);
    };
    NewtonBody* field = Field(n, h, vscale, bumps);
    // Bullet's field of the same quantised heights, its middle where this one's is.
    std::vector<float> heights(n * n);
    float lo = 1e30f, hi = -1e30f;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
        {
            // Rounded to the same steps as in Field, so that both surfaces have equal heights and
            // a difference in the hits comes from the sweeps.
            const float y = std::lround(bumps(x * h, z * h) / vscale) * vscale;
            heights[z * n + x] = y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    // Bullet's shape keeps a pointer to the heights and does not copy them, so the vector must
    // outlive it and stay unchanged.
    btHeightfieldTerrainShape shape(n, n, heights.data(), 1.0f, lo, hi, 1, PHY_FLOAT, false);
    shape.setLocalScaling(btVector3(h, 1, h));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld bullet(&dispatcher, &broadphase, &config);
    btCollisionObject ground;
    ground.setCollisionShape(&shape);
    // Bullet centres a height field on its own middle, in height halfway between lo and hi. Moving
    // it by 32 along x and z and by that mid height lays it over the other field, whose corner is
    // at the origin.
    ground.setWorldTransform(btTransform(btMatrix3x3::getIdentity(),
                                         btVector3(0.5f * h * (n - 1), 0.5f * (lo + hi), 0.5f * h * (n - 1))));
    // Added after the shape and transform are set, because Bullet works out the object's bounding
    // box for the broadphase at this point.
    bullet.addCollisionObject(&ground);

    float pts[24][4];
    const float r = 0.4f, w = 0.3f;
    btConvexHullShape prism;
    for (int i = 0; i < 12; ++i)
    {
        const float a = i * 6.2832f / 12;
        pts[i][0] = -w / 2, pts[i + 12][0] = w / 2;
        pts[i][1] = pts[i + 12][1] = r * std::cos(a);
        pts[i][2] = pts[i + 12][2] = r * std::sin(a);
        pts[i][3] = pts[i + 12][3] = 0;
    }
    for (int i = 0; i < 24; ++i)
        prism.addPoint(btVector3(pts[i][0], pts[i][1], pts[i][2]), false);
    // The points were added without updating the bounds, so they are computed once here.
    prism.recalcLocalAabb();
    // A margin would make Bullet's prism larger than the one under test and shift its hits.
    prism.setMargin(0.0f);
    NewtonCollision* hull = NewtonCreateConvexHull(world, 24, &pts[0][0], 16, 0, 0, nullptr);
    ASSERT_NE(hull, nullptr);

    int hits = 0;
    for (int k = 0; k < 240; ++k)
    {
        SCOPED_TRACE(k);
        // A pose turned by yaw, pitch and roll, 0.3 to 1.8 above the ground under it.
        const float yaw = 0.37f * k, pitch = 0.6f * std::sin(1.7f * k), roll = 0.6f * std::cos(2.3f * k);
        btMatrix3x3 turn;
        turn.setEulerZYX(roll, yaw, pitch);
        // The start stays between 8 and 56 on a field that reaches from 0 to 64, so a sweep of 2.5
        // cannot leave it over the edge.
        const float x = 8.0f + std::fmod(7.3f * k, 48.0f), z = 8.0f + std::fmod(5.1f * k, 48.0f);
        const btVector3 at(x, bumps(x, z) + 0.3f + 1.5f * ((k * 7) % 10) / 10.0f, z);
        // Every third pose sweeps along the world's down axis and the others along the prism's
        // own.
        const btVector3 down = k % 3 == 2 ? btVector3(0, -1, 0) : turn * btVector3(0, -1, 0);
        const btVector3 to = at + down * 2.5f;
        float m[16];
        MatrixToFloatsForTest(btTransform(turn, at), m);
        const float target[3] = {to.x(), to.y(), to.z()};
        float param = 1;
        NewtonWorldConvexCastReturnInfo info;
        const int ours = NewtonWorldConvexCast(world, m, target, hull, &param, nullptr, nullptr, &info, 1, 0);

        btCollisionWorld::ClosestConvexResultCallback cb(at, to);
        bullet.convexSweepTest(&prism, btTransform(turn, at), btTransform(turn, to), cb);
        // The two must also agree on a miss, so this comes before the poses without a hit are
        // skipped.
        ASSERT_EQ(ours == 1, cb.hasHit());
        if (!cb.hasHit())
            continue;
        ++hits;
        EXPECT_EQ(info.m_hitBody, field);
        // Multiplied by the sweep's length of 2.5, the fractions become distances, and the
        // tolerance is in world units.
        EXPECT_NEAR(param * 2.5f, cb.m_closestHitFraction * 2.5f, 0.005f);
    }
    // Guards against a run in which nearly every sweep misses and the distances are hardly
    // compared.
    EXPECT_GT(hits, 200);
    NewtonReleaseCollision(world, hull);
}

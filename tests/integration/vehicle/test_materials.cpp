// The contact rules on the real physics: a car driven into a post is dented where a player sees
// it and reverses free; the ground and the road take their own pair values, a road contact never
// damages, and of two cars in one contact each is dented inwards.
#include "flat_ground_cars.h"

#include <cmath>

#include "race/gameplay.h"
#include "shell/base/clocks.h"
#include "vehicle/CustomDGRayCastCar.h"

using namespace irr;

namespace
{
class ContactTest : public FlatGroundCarTest
{
protected:
    //! A static box of the given group standing on the ground at (x, z).
    NewtonBody* Box(int group, float x, float z, const core::vector3df& size, float y = -1.0f)
    {
        NewtonCollision* c = NewtonCreateBox(world, size.X, size.Y, size.Z, group, nullptr);
        NewtonBody* b = NewtonCreateBody(world, c);
        NewtonReleaseCollision(world, c);
        NewtonBodySetMaterialGroupID(b, group);
        core::matrix4 m;
        m.setTranslation(core::vector3df(x, y < 0.0f ? size.Y * 0.5f : y, z));
        NewtonBodySetMatrix(b, m.pointer());
        return b;
    }
    static void SetVelocity(const NewtonRaceCar* c, const core::vector3df& v)
    {
        const float u[3] = {v.X, v.Y, v.Z};
        NewtonBodySetVelocity(c->GetBody(), u);
    }
    //! The vertices of the car's mesh moved from the saved ones: count and largest move, and the
    //! mean of the moves' dot products with the way from the mesh origin to the vertex.
    struct Dent
    {
        int moved = 0;
        float largest = 0.0f, outwards = 0.0f;
    };
    static Dent DentOf(const NewtonRaceCar* c)
    {
        Dent d;
        scene::IMesh* m = c->node->getMesh()->getMesh(0);
        const video::S3DVertex* saved = CarView(c).SavedVertices();
        for (u32 b = 0; b < m->getMeshBufferCount(); ++b)
        {
            const video::S3DVertex* v = static_cast<const video::S3DVertex*>(m->getMeshBuffer(b)->getVertices());
            for (u32 i = 0; i < m->getMeshBuffer(b)->getVertexCount(); ++i, ++saved)
            {
                const core::vector3df move = v[i].Pos - saved->Pos;
                if (move.getLength() < 0.001f)
                    continue;
                ++d.moved;
                d.largest = core::max_(d.largest, move.getLength());
                core::vector3df out = saved->Pos;
                out.Y -= 0.7f;  // about the body's middle height
                d.outwards += move.dotProduct(out.normalize());
            }
        }
        if (d.moved)
            d.outwards /= static_cast<float>(d.moved);
        return d;
    }
};
}  // namespace

// A head-on hit into a post at 95 on the HUD (59) dents the front of either car by the largest
// move over a patch of vertices, inwards; after a hit at 40 (25), straight or off the middle,
// reversing frees the car within 2 s. (A hit on a front corner spins the car round, and reversing
// then drives it back into the post.)
TEST_F(ContactTest, HitIntoAPostDentsTheFrontAndReversingFreesTheCar)
{
    for (int type = 0; type < 2; ++type)
    {
        SCOPED_TRACE(type);
        NewtonRaceCar* c = Place(type, core::vector3df(0, 3.0f, 0));
        NewtonBody* post = Box(objectMaterialGroupID, 40.0f, 0.0f, core::vector3df(0.4f, 4.0f, 0.4f));
        Step(100);
        SetVelocity(c, core::vector3df(59.0f, 0, 0));
        c->SetThrottle(1.0f);
        for (int i = 0; i < 100 && c->engineHealth == 1.0f; ++i)
            Step();
        c->SetThrottle(0.0f);
        const Dent d = DentOf(c);
        EXPECT_LT(c->engineHealth, 0.9f);
        EXPECT_GT(d.moved, 40);
        EXPECT_NEAR(d.largest, 0.25f, 0.01f);
        EXPECT_LT(d.outwards, -0.05f);
        NewtonDestroyBody(world, post);
        pool->ReturnCar(c);
    }
    for (float side : {0.0f, -0.5f, 0.5f})
        for (int type = 0; type < 2; ++type)
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " side " << side);
            NewtonRaceCar* c = Place(type, core::vector3df(0, 3.0f, 0));
            NewtonBody* post = Box(objectMaterialGroupID, 40.0f, side, core::vector3df(0.4f, 4.0f, 0.4f));
            Step(100);
            SetVelocity(c, core::vector3df(25.0f, 0, 0));
            c->SetThrottle(0.5f);
            for (int i = 0; i < 100 && c->engineHealth == 1.0f; ++i)
                Step();
            Step(30);
            const core::vector3df hit = c->GetMatrix().getTranslation();
            c->SetThrottle(-1.0f);
            Step(133);
            c->SetThrottle(0.0f);
            EXPECT_LT(c->engineHealth, 1.0f);
            EXPECT_GT((c->GetMatrix().getTranslation() - hit).getLength(), 3.0f);
            NewtonDestroyBody(world, post);
            pool->ReturnCar(c);
        }
}

namespace
{
void Falling(const NewtonBody* body, float, int)
{
    float mass, ix, iy, iz;
    NewtonBodyGetMassMatrix(body, &mass, &ix, &iy, &iz);
    const float f[3] = {0.0f, -30.0f * mass, 0.0f};
    NewtonBodySetForce(body, f);
}
}  // namespace

// The (terrain, vehicle) pair has its own values: a vehicle-group box slides further on the
// ground (friction 0.3) than an object-group one (the defaults, 1.0 and 0.5), and bounces lower
// (elasticity 0.1 against 0.4).
TEST_F(ContactTest, TerrainAndVehiclePairValues)
{
    std::vector<float> slide, bounce;
    for (int group : {vehicleMaterialGroupID, objectMaterialGroupID})
    {
        SCOPED_TRACE(group);
        NewtonCollision* shape = NewtonCreateBox(world, 2, 1, 2, group, nullptr);
        NewtonBody* b = NewtonCreateBody(world, shape);
        NewtonReleaseCollision(world, shape);
        NewtonBodySetMaterialGroupID(b, group);
        NewtonBodySetMassMatrix(b, 100.0f, 50.0f, 50.0f, 50.0f);
        NewtonBodySetForceAndTorqueCallback(b, Falling);
        NewtonBodySetAutoSleep(b, 0);
        core::matrix4 m;
        m.setTranslation(core::vector3df(group * 30.0f, 10.5f, 0));
        NewtonBodySetMatrix(b, m.pointer());
        float top = 0.0f;
        bool landed = false;
        for (int i = 0; i < 200; ++i)
        {
            Step();
            NewtonBodyGetMatrix(b, m.pointer());
            landed = landed || m.getTranslation().Y < 0.6f;
            if (landed)
                top = core::max_(top, m.getTranslation().Y - 0.5f);
        }
        bounce.push_back(top);
        const float x0 = m.getTranslation().X;
        const float v[3] = {10.0f, 0.0f, 0.0f};
        NewtonBodySetVelocity(b, v);
        Step(300);
        NewtonBodyGetMatrix(b, m.pointer());
        slide.push_back(m.getTranslation().X - x0);
        NewtonDestroyBody(world, b);
    }
    EXPECT_GT(slide[0], 1.4f * slide[1]);
    EXPECT_LT(bounce[0], 0.6f * bounce[1]);
}

// A car landing hard on a road body, or driven into one, takes no damage: no contact rule runs
// for the road; on the bare ground the same landing dents it.
TEST_F(ContactTest, ARoadContactNeverDamages)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0));
    NewtonBody* road = Box(roadMaterialGroupID, 0.0f, 0.0f, core::vector3df(30.0f, 1.0f, 30.0f), 0.5f);
    NewtonBody* kerb = Box(roadMaterialGroupID, 20.0f, 0.0f, core::vector3df(1.0f, 3.0f, 6.0f), 2.5f);
    c->Reset(core::vector3df(0, 30.0f, 0));
    Step(150);
    SetVelocity(c, core::vector3df(25.0f, 0, 0));
    Step(100);
    EXPECT_FLOAT_EQ(c->engineHealth, 1.0f);
    EXPECT_EQ(DentOf(c).moved, 0);
    NewtonDestroyBody(world, road);
    NewtonDestroyBody(world, kerb);
    c->Reset(core::vector3df(0, 30.0f, 0));
    Step(150);
    EXPECT_LT(c->engineHealth, 1.0f);
    EXPECT_GT(DentOf(c).moved, 0);
}

// Two cars in one contact: the normal pushes the first, so the second is dented with it negated
// once; each car's dent goes into its own body.
TEST_F(ContactTest, TwoCarsAreEachDentedInwards)
{
    NewtonRaceCar* c = Place(0, core::vector3df(0, 3.0f, 0));
    NewtonRaceCar* rival = Place(1, core::vector3df(0, 3.0f, -8.0f));
    Step(120);
    SetVelocity(rival, core::vector3df(0, 0, 30.0f));
    for (int i = 0; i < 40 && c->engineHealth == 1.0f; ++i)
        Step();
    ASSERT_LT(c->engineHealth, 1.0f);
    ASSERT_LT(rival->engineHealth, 1.0f);
    EXPECT_LT(DentOf(c).outwards, -0.05f);
    EXPECT_LT(DentOf(rival).outwards, -0.05f);
}

// A tyre thrown off comes off beside the car, clear of the chassis: it rests on the ground
// there rather than wedged under the arch (where it held the car up and was pressed through the
// ground), and the car drives on on its other tyres.
TEST_F(ContactTest, ALooseTyreComesOffBesideTheCar)
{
    for (int type = 0; type < 2; ++type)
    {
        SCOPED_TRACE(type);
        NewtonRaceCar* c = Place(type, core::vector3df(0, 3.0f, 0));
        Step(100);
        testing::internal::CaptureStdout();
        c->DropTire(0);
        Step(60);
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        NewtonRaceCar::RaceCarTire* t = c->tyres[0];
        ASSERT_NE(t->body, nullptr);
        core::matrix4 m;
        NewtonBodyGetMatrix(t->body, m.pointer());
        const core::vector3df loose = m.getTranslation();
        EXPECT_GT(loose.Y, 0.0f);
        EXPECT_LT(loose.Y, 1.0f);
        const core::vector3df carPos = c->GetMatrix().getTranslation();
        EXPECT_GT(core::abs_(loose.Z - carPos.Z), 0.85f);  // beside the body, which is 1.75 wide or more
        EXPECT_GT(c->GetMatrix().pointer()[5], 0.95f);
        c->SetThrottle(1.0f);
        Step(133);
        c->SetThrottle(0.0f);
        EXPECT_GT((c->GetMatrix().getTranslation() - carPos).getLength(), 8.0f);
        pool->ReturnCar(c);
    }
}

namespace
{
//! A car pose for throwing a tyre: its rotation in degrees; on the ramp (parked on the
//! handbrake and settled) or lying on its box on the flat (thrown from at once).
struct Pose
{
    const char* name;
    core::vector3df rotation;
    bool onRamp;
    bool settle;
};

//! The car's box: the node's box at its scale, in the car's frame.
core::aabbox3df BoxOf(const NewtonRaceCar* c)
{
    const core::aabbox3df& box = c->node->getBoundingBox();
    const core::vector3df s = c->node->getScale();
    return core::aabbox3df(box.MinEdge * s, box.MaxEdge * s);
}

//! Whether p (world) lies outside the car's box.
bool OutsideTheBox(const NewtonRaceCar* c, const core::vector3df& p)
{
    core::matrix4 inverse;
    c->GetMatrix().getInverse(inverse);
    core::vector3df local = p;
    inverse.transformVect(local);
    return !BoxOf(c).isPointInside(local);
}

//! The lowest height of the car's box turned by m (its position left out).
float LowestOfBox(const NewtonRaceCar* c, const core::matrix4& m)
{
    core::vector3df corners[8];
    BoxOf(c).getEdges(corners);
    float lowest = 1e9f;
    for (core::vector3df& p : corners)
    {
        m.rotateVect(p);
        lowest = core::min_(lowest, p.Y);
    }
    return lowest;
}
}  // namespace

// A tyre thrown off starts clear of the car and the ground whatever the car's pose, and two
// seconds later lies on the ground (on a slope it rolls down it) outside the car's box. On its
// side the car's axle points into the ground: moved along it, the tyre started under the ground
// and fell away.
TEST_F(ContactTest, AThrownTyreRestsOnTheGroundWhateverTheCarsPose)
{
    // A ramp of 12 degrees down towards +x at x = 80, its frame's x axis along the fall line.
    const float slope = 12.0f;
    NewtonCollision* shape = NewtonCreateBox(world, 60.0f, 2.0f, 30.0f, terrainMaterialGroupID, nullptr);
    NewtonBody* ramp = NewtonCreateBody(world, shape);
    NewtonReleaseCollision(world, shape);
    NewtonBodySetMaterialGroupID(ramp, terrainMaterialGroupID);
    core::matrix4 rampMatrix;
    rampMatrix.setRotationDegrees(core::vector3df(0, 0, -slope));
    if (rampMatrix[1] > 0.0f)
        rampMatrix.setRotationDegrees(core::vector3df(0, 0, slope));
    rampMatrix.setTranslation(core::vector3df(80.0f, 8.0f, 0.0f));
    NewtonBodySetMatrix(ramp, rampMatrix.pointer());
    ASSERT_LT(rampMatrix[1], 0.0f);
    const core::vector3df rampUp(rampMatrix[4], rampMatrix[5], rampMatrix[6]), flatUp(0, 1, 0);
    auto groundAt = [&](const core::vector3df& p, bool onRamp) {
        if (!onRamp)
            return 0.0f;
        // The ramp's top face: rampUp . (q - centre) = 1.
        const core::vector3df c = rampMatrix.getTranslation();
        return c.Y + (1.0f - rampUp.X * (p.X - c.X) - rampUp.Z * (p.Z - c.Z)) / rampUp.Y;
    };

    const Pose poses[] = {{"upright", core::vector3df(0, 0, 0), false, true},
                          {"on its left side", core::vector3df(90, 0, 0), false, false},
                          {"on its right side", core::vector3df(-90, 0, 0), false, false},
                          {"on its roof", core::vector3df(180, 0, 0), false, false},
                          {"nose down on a slope", rampMatrix.getRotationDegrees(), true, true}};
    for (int type = 0; type < 2; ++type)
        for (const Pose& pose : poses)
        {
            SCOPED_TRACE(std::string(pose.name) + " type " + std::to_string(type));
            NewtonRaceCar* c = Place(type, core::vector3df(0, 3.0f, 0));
            ASSERT_NE(c, nullptr);
            core::matrix4 m;
            m.setRotationDegrees(pose.rotation);
            core::vector3df at(0.0f, 2.5f, 0.0f);
            if (pose.onRamp)
                at.set(80.0f, 0.0f, 0.0f), at.Y = groundAt(at, true) + 1.0f;
            else if (!pose.settle)
                at.Y = 0.02f - LowestOfBox(c, m);
            m.setTranslation(at);
            c->SetMatrix(m);
            c->SetHandbrake(1.0f);  // parked
            Step(pose.settle ? 100 : 1);  // one step puts the tyres where the car now lies
            testing::internal::CaptureStdout();
            c->DropTire(0);
            NewtonRaceCar::RaceCarTire* t = c->tyres[0];
            ASSERT_NE(t->body, nullptr);
            core::matrix4 tm;
            NewtonBodyGetMatrix(t->body, tm.pointer());
            EXPECT_TRUE(OutsideTheBox(c, tm.getTranslation())) << "at the start";
            // Its lowest point above the ground: the disc's reach down from its centre.
            const float tilt = core::min_(core::abs_(core::vector3df(tm[0], tm[1], tm[2]).normalize().Y), 1.0f);
            const float reach = tilt * 0.5f * t->width + std::sqrt(1.0f - tilt * tilt) * t->radius;
            EXPECT_GT(tm.getTranslation().Y - reach, groundAt(tm.getTranslation(), pose.onRamp)) << "at the start";
            Step(133);
            fflush(stdout);
            testing::internal::GetCapturedStdout();
            NewtonBodyGetMatrix(t->body, tm.pointer());
            const core::vector3df loose = tm.getTranslation();
            const core::vector3df& up = pose.onRamp ? rampUp : flatUp;
            const float height = (loose.Y - groundAt(loose, pose.onRamp)) * up.Y;  // along the normal
            EXPECT_GT(height, 0.0f);
            EXPECT_LT(height, t->radius * 1.05f);
            EXPECT_TRUE(OutsideTheBox(c, loose));
            float v[3];
            NewtonBodyGetVelocity(t->body, v);
            EXPECT_LT(core::abs_(core::vector3df(v[0], v[1], v[2]).dotProduct(up)), 1.0f) << "falling";
            pool->ReturnCar(c);
        }
}

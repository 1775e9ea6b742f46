// The contact rules on the real physics: a car driven into a post is dented where a player sees
// it and reverses free; the ground and the road take their own pair values, a road contact never
// damages, and of two cars in one contact each is dented inwards.
#include "vehicle_fixture.h"

#include <cmath>

#include "race/gameplay.h"
#include "shell/clocks.h"
#include "vehicle/CustomDGRayCastCar.h"

using namespace irr;

namespace
{
class ContactTest : public VehicleTest
{
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        ground = FlatGround();
        testing::internal::CaptureStdout();
        pool = new CVehiclePool(device, smgr, driver, world, nullptr, "data/vehicles/vehicle_list.txt");
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        ASSERT_GE(pool->GetTypeCount(), 2);
    }
    void TearDown() override
    {
        car = nullptr;
        VehicleTest::TearDown();
    }
    NewtonRaceCar* Place(int type, const core::vector3df& p, float yaw = 0.0f)
    {
        NewtonRaceCar* c = pool->TakeCar(type);
        EXPECT_NE(c, nullptr);
        if (c)
            c->Activate(p, core::vector3df(0, yaw, 0), "", "", "", 1.0f, nullptr, nullptr, -100.0f,
                        false, 0, NEUTRAL_PRESSURE, NEUTRAL_SPRING, NEUTRAL_DAMPER, NEUTRAL_LENGTH);
        return c;
    }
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
        const video::S3DVertex* saved = c->savedVertices;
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
    NewtonBody* ground = nullptr;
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

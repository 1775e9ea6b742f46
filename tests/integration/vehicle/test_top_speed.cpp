// The sample vehicles' top speeds, driven flat out in automatic on open flat ground until the
// speed stops rising: the truck runs as a truck does, the rally car faster.
//
// Nothing in the car joint slows a driven car, so the top speed is the top gear's limit: the engine
// idles past the gear's maximum + 10 there as in the lower gears. Without that limit the truck
// gained about 2.5 m/s per second in 4th and the rally car 3.2 in 5th, for ever.
#include "flat_ground_cars.h"

#include <cstdio>

using namespace irr;

namespace
{
constexpr float START_X = -13000.0f;

class TopSpeedTest : public FlatGroundCarTest
{
protected:
    //! Open flat ground 28 km long: eleven height fields of 2560 x 2560 in a row along x, the
    //! fixture's own in the middle.
    void LongFlatGround()
    {
        std::vector<unsigned short> heights(129 * 129, 0);
        std::vector<char> attributes(129 * 129, 0);
        for (int k = -5; k <= 5; ++k)
        {
            if (k == 0)
                continue;
            NewtonCollision* field = NewtonCreateHeightFieldCollision(
                world, 129, 129, 0, heights.data(), attributes.data(), 20.0f, 1.0f, terrainMaterialGroupID);
            NewtonBody* body = NewtonCreateBody(world, field);
            NewtonReleaseCollision(world, field);
            NewtonBodySetMaterialGroupID(body, terrainMaterialGroupID);
            core::matrix4 m;
            m.setTranslation(core::vector3df(k * 2560.0f - 1280.0f, 0.0f, -1280.0f));
            NewtonBodySetMatrix(body, m.pointer());
        }
    }
    //! The highest speed of 100 s flat out from a standstill, in km/h as the HUD shows it.
    float TopSpeedKmh(int type)
    {
        NewtonRaceCar* c = Place(type, core::vector3df(START_X, 3.0f, 0.0f));
        if (!c)
            return 0.0f;
        Step(200);
        c->SetThrottle(1.0f);
        float top = 0.0f, at80s = 0.0f;
        for (int s = 0; s < 66 * 100; ++s)
        {
            Step();
            top = core::max_(top, c->GetSpeed());
            if (s == 66 * 80)
                at80s = top;
        }
        EXPECT_LT(top - at80s, 2.0f) << "type " << type << " still gaining speed";
        std::printf("type %d: top speed %.1f (%.0f km/h), %.1f km from the start\n", type, top, top * 1.6f,
                    (c->GetMatrix().getTranslation().X - START_X) / 1000.0f);
        return top * 1.6f;
    }
};
}  // namespace

TEST_F(TopSpeedTest, TheTruckRunsAtATrucksTopSpeedAndTheRallyCarFaster)
{
    LongFlatGround();
    const float rally = TopSpeedKmh(0);
    const float truck = TopSpeedKmh(1);
    EXPECT_GE(truck, 140.0f);
    EXPECT_LE(truck, 160.0f);
    EXPECT_GT(rally, truck);
}

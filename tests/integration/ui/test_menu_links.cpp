// The vehicle choice's preview car, with real cars from the car files: it is kept out of the live
// scene behind the menu, and the preview camera's circle takes in the whole car.
#include "../../vehicle_fixture.h"

#include "ui/menu_links.h"
#include "ui/menu_rules.h"

using namespace irr;

namespace
{
class PreviewCarTest : public VehicleTest
{
protected:
    std::vector<scene::ISceneNode*> Nodes(NewtonRaceCar* c)
    {
        std::vector<scene::ISceneNode*> n{c->node};
        for (u32 i = 0; i < c->tyres.size(); ++i)
            n.push_back(c->tyres[i]->node);
        return n;
    }
};
}  // namespace

TEST_F(PreviewCarTest, ThePreviewCarStaysOutOfTheLiveScene)
{
    NewtonRaceCar* c = Build("data/vehicles/truck.txt");
    ASSERT_NE(nullptr, c->node);
    ActivatePreviewCar(c);
    // Hidden in the scene, so the frame's drawing of the race behind the menu leaves it out ...
    for (scene::ISceneNode* n : Nodes(c))
        EXPECT_FALSE(n->isVisible());
    // ... and drawn into the preview only, hidden again after it.
    RenderCarNodes(c);
    for (scene::ISceneNode* n : Nodes(c))
        EXPECT_FALSE(n->isVisible());
    c->Deactivate();
}

TEST_F(PreviewCarTest, TheOrbitTakesInTheWholeCar)
{
    const float fov = core::PI / 2.5f;
    float radius[2] = {};
    int k = 0;
    for (const char* file : {"data/vehicles/rally_car.txt", "data/vehicles/truck.txt"})
    {
        NewtonRaceCar* c = Build(file, k);
        ActivatePreviewCar(c);
        const core::aabbox3df box = CarNodesBox(c);
        const SPreviewOrbit o = PreviewOrbit(box, fov, 1.0f);
        // From every point of the circle the car's eight corners lie inside the field of view.
        for (int step = 0; step < 16; ++step)
        {
            const float a = step * core::PI / 8;
            const core::vector3df eye = o.centre + core::vector3df(std::cos(a), 0, std::sin(a)) * o.radius;
            const core::vector3df axis = (o.target - eye).normalize();
            core::vector3df corners[8];
            box.getEdges(corners);
            for (const core::vector3df& p : corners)
            {
                const core::vector3df d = (p - eye).normalize();
                EXPECT_GT(d.dotProduct(axis), std::cos(fov / 2)) << file << " step " << step;
                // ... and between the camera's planes, whatever the view distance.
                EXPECT_LT(p.getDistanceFrom(eye), o.farValue) << file << " step " << step;
                EXPECT_GT(p.getDistanceFrom(eye), NEAR_VALUE_MAX) << file << " step " << step;
            }
        }
        radius[k++] = o.radius;
        c->Deactivate();
        ReleaseShared();  // each car file is a vehicle type of its own, with its own shapes
    }
    EXPECT_GT(radius[1], radius[0]);  // the truck is seen from farther out
}

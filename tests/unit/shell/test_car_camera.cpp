// The chase camera placed from the player car's view table, and the view it leaves for the free
// camera and the end of a game.
#include "../../vehicle_fixture.h"

#include "race/gameplay.h"
#include "shell/hud.h"
#include "shell/shell.h"

using namespace irr;

class CarCameraTest : public VehicleTest
{
protected:
    void TearDown() override
    {
        car = nullptr;
        carCamera = nullptr;
        VehicleTest::TearDown();
    }
};

TEST_F(CarCameraTest, EachViewIsPlacedAndRemembered)
{
    car = Build("data/vehicles/rally_car.txt");
    ASSERT_NE(car, nullptr);
    carCamera = smgr->addCameraSceneNode();
    SShell shell;
    const int saved[2] = {viewNum, lookBits};
    for (int view : {0, 4, 8})
        for (int look : {0, 1, 3})
        {
            viewNum = view;
            lookBits = look;
            cameraJump = true;
            PlaceCarCamera(shell);
            const int i = view + look;
            const core::matrix4 m = car->GetMatrix();
            EXPECT_EQ(viewPointMatrix, car->viewPositions[i]) << "view " << i;
            EXPECT_EQ(viewTargetMatrix, car->viewTargets[i]) << "view " << i;
            EXPECT_TRUE(carCamera->getPosition().equals((m * car->viewPositions[i]).getTranslation()));
            EXPECT_TRUE(carCamera->getTarget().equals((m * car->viewTargets[i]).getTranslation()));
            EXPECT_FALSE(cameraJump);
            // A camera placed from the remembered view does not sit on its own target.
            EXPECT_GT((m * viewPointMatrix).getTranslation().getDistanceFrom((m * viewTargetMatrix).getTranslation()),
                      0.1f);
        }
    viewNum = saved[0];
    lookBits = saved[1];
}

// Tests of the joint base and the raycast vehicle joint on the real physics layer.
#include "vehicle/CustomDGRayCastCar.h"
#include "vehicle/NewtonCustomJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const float kG = 10.0f;
const float kDt = 0.015f;

void Gravity(const NewtonBody* body, float, int)
{
    float mass, ix, iy, iz;
    NewtonBodyGetMassMatrix(body, &mass, &ix, &iy, &iz);
    const float f[3] = {0.0f, -mass * kG, 0.0f};
    NewtonBodySetForce(body, f);
}

struct Physics : public ::testing::Test
{
    NewtonWorld* world = nullptr;
    void SetUp() override { world = NewtonCreate(nullptr, nullptr); }
    void TearDown() override
    {
        if (world)
            NewtonDestroy(world);
    }

    NewtonBody* FlatField(float height)
    {
        const int n = 33;
        std::vector<unsigned short> e(n * n, static_cast<unsigned short>(height * 100));
        std::vector<char> a(n * n, 0);
        NewtonCollision* c =
            NewtonCreateHeightFieldCollision(world, n, n, 0, e.data(), a.data(), 4.0f, 0.01f, 0);
        NewtonBody* b = NewtonCreateBody(world, c);
        NewtonReleaseCollision(world, c);
        JointMatrix m = GetIdentityMatrix();
        m.position = JointVector(-64, 0, -64, 1);
        NewtonBodySetMatrix(b, m.Ptr());
        return b;
    }

    NewtonBody* Chassis(float mass, float y)
    {
        NewtonCollision* c = NewtonCreateBox(world, 4, 1, 2, 0, nullptr);
        NewtonBody* b = NewtonCreateBody(world, c);
        NewtonReleaseCollision(world, c);
        JointMatrix m = GetIdentityMatrix();
        m.position = JointVector(0, y, 0, 1);
        NewtonBodySetMatrix(b, m.Ptr());
        NewtonBodySetMassMatrix(b, mass, 0, 0, 0);
        NewtonBodySetForceAndTorqueCallback(b, Gravity);
        NewtonBodySetAutoSleep(b, 0);
        return b;
    }

    JointMatrix Matrix(const NewtonBody* b)
    {
        JointMatrix m;
        NewtonBodyGetMatrix(b, m.Ptr());
        return m;
    }
};

//! Joint that counts its life.
struct CountingJoint : public NewtonCustomJoint
{
    static int destroyed, submitted;
    CountingJoint(const NewtonBody* b) : NewtonCustomJoint(1, b, nullptr) {}
    ~CountingJoint() override { ++destroyed; }
    void SubmitConstraints(float, int) override { ++submitted; }
};
int CountingJoint::destroyed = 0;
int CountingJoint::submitted = 0;
} // namespace

TEST_F(Physics, JointIsDeletedOnceEitherWayRound)
{
    NewtonBody* body = Chassis(10, 5);
    CountingJoint::destroyed = CountingJoint::submitted = 0;

    // Owner first: the library joint goes with it; the body is destroyed afterwards.
    CountingJoint* j = new CountingJoint(body);
    EXPECT_EQ(j->GetTag(), 0);
    j->SetTag(RAYCAST_CAR_JOINT_TAG);
    EXPECT_EQ(j->GetTag(), RAYCAST_CAR_JOINT_TAG);
    NewtonUpdate(world, kDt);
    EXPECT_EQ(CountingJoint::submitted, 1);
    delete j;
    EXPECT_EQ(CountingJoint::destroyed, 1);
    NewtonUpdate(world, kDt);
    EXPECT_EQ(CountingJoint::submitted, 1);

    // Library first: destroying the body deletes the joint object once.
    new CountingJoint(body);
    NewtonDestroyBody(world, body);
    EXPECT_EQ(CountingJoint::destroyed, 2);

    // The world's end deletes a joint left on a body.
    new CountingJoint(Chassis(10, 5));
    NewtonDestroy(world);
    world = nullptr;
    EXPECT_EQ(CountingJoint::destroyed, 3);
}

TEST_F(Physics, CalculateLocalMatrixWithoutASecondBodyIsTheWorldFrame)
{
    NewtonBody* body = Chassis(10, 5);
    CountingJoint j(body);
    JointMatrix f = RotationX(0.4f);
    f.position = JointVector(1, 7, 2, 1);
    JointMatrix l0, l1;
    j.CalculateLocalMatrix(f, l0, l1);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(l1.Ptr()[i], f.Ptr()[i]);
    EXPECT_NEAR(l0.position.y, 2.0f, 1e-5f);  // 7 relative to the body at 5
}

TEST_F(Physics, InputRampsAndSteerForce)
{
    NewtonBody* body = Chassis(1000, 5);
    CustomDGRayCastCar car(4, GetIdentityMatrix(), body);

    // Engine torque: ramps by the rate, falls back to 0 without overshoot, returned negated.
    car.SetTorqueRate(500);
    car.SetMaxTorque(700);
    EXPECT_FLOAT_EQ(car.UpdateEngineTorque(1), -500);
    EXPECT_FLOAT_EQ(car.UpdateEngineTorque(3), -700);
    EXPECT_FLOAT_EQ(car.UpdateEngineTorque(0), -200);
    EXPECT_FLOAT_EQ(car.UpdateEngineTorque(0), 0);
    EXPECT_FLOAT_EQ(car.UpdateEngineTorque(-1), 500);

    // Steering never passes its target.
    car.SetSteerRate(0.1f);
    car.SetMaxSteerAngle(30);
    EXPECT_FLOAT_EQ(car.GetMaxSteerAngle(), 0.5236f);
    const float target = 0.25f / car.GetMaxSteerAngle();
    EXPECT_FLOAT_EQ(car.LimitSteer(target), 0.1f);
    EXPECT_FLOAT_EQ(car.LimitSteer(target), 0.2f);
    EXPECT_FLOAT_EQ(car.LimitSteer(target), 0.25f);
    EXPECT_FLOAT_EQ(car.LimitSteer(target), 0.25f);

    // At standstill the steering force is 0 whatever the angle; brake force scales the input.
    EXPECT_EQ(car.GetSteerForce(0.3f), 0.0f);
    EXPECT_EQ(car.GetSteerForce(0.0f), 0.0f);
    car.SetMaxBrakeForce(350);
    EXPECT_FLOAT_EQ(car.GetBrakeForce(0.5f), 175);
}

TEST_F(Physics, TyreIndicesOutOfRangeAreRefused)
{
    NewtonBody* body = Chassis(1000, 5);
    CustomDGRayCastCar car(1, GetIdentityMatrix(), body);
    EXPECT_EQ(car.AddTire(nullptr, JointVector(0, -1, 0, 1), 20, 0.4f, 0.3f, 1, 0.3f, 100, 10, 1), 0);
    EXPECT_EQ(car.AddTire(nullptr, JointVector(0, -1, 0, 1), 20, 0.4f, 0.3f, 1, 0.3f, 100, 10, 1), -1);
    EXPECT_EQ(car.GetTireCount(), 1);
    for (int i : {-1, 1, 1000})
    {
        car.SetTireTorque(i, 5);
        car.SetTireBrake(i, 5);
        car.SetTireSteer(i, 0.2f, 5);
        car.SetTireMassAndRadius(i, 0, 0);
        EXPECT_EQ(car.IsTireAirborne(i), 1);
        EXPECT_EQ(car.GetTire(i).userData, nullptr);
    }
    // A massless tyre spins without blowing up.
    car.SetTireMassAndRadius(0, 0, 0.4f);
    car.SetTireTorque(0, 100);
    NewtonUpdate(world, kDt);
    EXPECT_TRUE(std::isfinite(car.GetTire(0).spinAngle));
}

TEST_F(Physics, JointWithoutGroundIsAirborne)
{
    NewtonBody* body = Chassis(1000, 50);
    CustomDGRayCastCar none(0, GetIdentityMatrix(), body);
    NewtonUpdate(world, kDt);
    EXPECT_EQ(none.IsAirborne(), 1);
    EXPECT_FLOAT_EQ(none.GetAngularDampingFactor(), 0.98f);

    NewtonBody* other = Chassis(1000, 80);
    CustomDGRayCastCar car(1, GetIdentityMatrix(), other);
    car.AddTire(nullptr, JointVector(1, -0.9f, 1, 1), 20, 0.4f, 0.3f, 1, 0.4f, 100, 10, 1);
    NewtonUpdate(world, kDt);
    const CustomDGRayCastCar::RayCastTire& t = car.GetTire(0);
    EXPECT_EQ(t.load, 0.0f);
    EXPECT_EQ(t.airborne, 1);
    EXPECT_FLOAT_EQ(t.currentLength, t.suspensionLength);
    EXPECT_EQ(t.contactBody, nullptr);
}

namespace
{
struct Car
{
    NewtonBody* body;
    CustomDGRayCastCar* joint;
};
const float kL = 0.4f, kR = 0.4f, kMass = 1000;
} // namespace

class FourTyres : public Physics
{
protected:
    NewtonBody* ground = nullptr;
    Car car{};
    int tag[4] = {0, 1, 2, 3};

    void SetUp() override
    {
        Physics::SetUp();
        Build(0.0f);
    }
    //! The chassis with its centre of mass comX ahead of the middle, and its joint.
    void Build(float comX)
    {
        if (car.joint)
        {
            delete car.joint;
            NewtonDestroyBody(world, car.body);
        }
        if (!ground)
            ground = FlatField(1.0f);
        car.body = Chassis(kMass, 2.5f);
        const float com[3] = {comX, 0.0f, 0.0f};
        NewtonBodySetCentreOfMass(car.body, com);
        car.joint = new CustomDGRayCastCar(4, GetIdentityMatrix(), car.body);
        car.joint->SetTag(RAYCAST_CAR_JOINT_TAG);
        car.joint->SetMaxTorque(1500);
        car.joint->SetMaxBrakeForce(40);  // about 1 g of braking for this car
        const float xs[4] = {1.5f, 1.5f, -1.5f, -1.5f}, zs[4] = {1, -1, 1, -1};
        for (int i = 0; i < 4; ++i)
            car.joint->AddTire(&tag[i], JointVector(xs[i], -0.5f - kL, zs[i], 1), 20, kR, 0.3f, 1.2f,
                               kL, 150, 12, 1);
    }
    void TearDown() override
    {
        delete car.joint;
        NewtonDestroyBody(world, car.body);
        Physics::TearDown();
    }
    void Step(float throttle, float brake, float steer)
    {
        const float torque = car.joint->UpdateEngineTorque(throttle);
        const float angle = car.joint->LimitSteer(steer);
        const float side = car.joint->GetSteerForce(angle);
        for (int i = 0; i < 4; ++i)
        {
            if (i < 2)
                car.joint->SetTireSteer(i, angle, side);
            if (brake > 0)
                car.joint->SetTireBrake(i, car.joint->GetBrakeForce(brake));
            else
                car.joint->SetTireTorque(i, torque);
        }
        NewtonUpdate(world, kDt);
    }
    float Speed()
    {
        float v[3];
        NewtonBodyGetVelocity(car.body, v);
        return std::sqrt(v[0] * v[0] + v[2] * v[2]);
    }
};

TEST_F(FourTyres, SettlesWithEachTyreCarryingItsShare)
{
    // Centre of mass in the middle: a quarter each; 0.5 ahead: front tyres a third, rear a sixth.
    for (float comX : {0.0f, 0.5f})
    {
        Build(comX);
        for (int i = 0; i < 400; ++i)
            Step(0, 0, 0);
        float total = 0;
        for (int i = 0; i < 4; ++i)
        {
            const CustomDGRayCastCar::RayCastTire& t = car.joint->GetTire(i);
            EXPECT_EQ(t.airborne, 0) << i;
            EXPECT_EQ(t.contactBody, ground) << i;
            EXPECT_EQ(t.userData, &tag[i]);
            const float share = comX == 0 ? 0.25f : (i < 2 ? 1.0f / 3 : 1.0f / 6);
            EXPECT_NEAR(t.load, kMass * kG * share, kMass * kG * 0.01f) << i << " com " << comX;
            EXPECT_LT(t.currentLength, t.suspensionLength);
            total += t.load;
            // The tyre's drawing matrix sits one radius above the ground.
            EXPECT_NEAR(car.joint->GetTireMatrix(i).position.y, 1.0f + kR, 0.02f) << i;
        }
        EXPECT_NEAR(total, kMass * kG, kMass * kG * 0.01f);
        EXPECT_EQ(car.joint->IsAirborne(), 0);
        // Nothing but rolling damping holds the chassis along its front axis: the settling pitch of
        // an off-centre mass leaves a slow creep.
        EXPECT_LT(Speed(), comX == 0 ? 0.05f : 0.5f);
        EXPECT_GT(Matrix(car.body).up.y, 0.999f);
    }
}

TEST_F(FourTyres, DrivesBrakesAndTurns)
{
    for (int i = 0; i < 100; ++i)
        Step(0, 0, 0);
    for (int i = 0; i < 200; ++i)
        Step(1, 0, 0);
    const JointMatrix m = Matrix(car.body);
    EXPECT_GT(m.position.x, 5.0f);       // forward is the body's front axis
    EXPECT_NEAR(m.position.z, 0.0f, 0.3f);
    EXPECT_GT(car.joint->GetForwardSpeed(), 5.0f);
    EXPECT_EQ(car.joint->IsReversing(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(car.joint->GetTire(i).spinSpeed, 0.0f);

    for (int i = 0; i < 300 && Speed() > 0.05f; ++i)
        Step(0, 1, 0);
    EXPECT_LT(Speed(), 0.1f);
    EXPECT_GT(Matrix(car.body).up.y, 0.99f);

    // Steering one way while driving turns the front axis; the other way turns it back.
    auto heading = [&] {
        const JointMatrix h = Matrix(car.body);
        return std::atan2(h.front.z, h.front.x);
    };
    const float h0 = heading();
    for (int i = 0; i < 150; ++i)
        Step(1, 0, 1);
    const float h1 = heading();
    EXPECT_GT(std::fabs(h1 - h0), 0.3f);
    for (int i = 0; i < 300; ++i)
        Step(1, 0, -1);
    const float h2 = heading();
    EXPECT_LT((h2 - h1) * (h1 - h0), 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(std::fabs(car.joint->GetTire(i).spinAngle), 6.2832f);
}

TEST_F(Physics, RayAndSweepFindTheSameSuspensionLength)
{
    FlatField(1.0f);
    // Chassis held still (no gravity) with its attachment points 0.6 above the ground: both cast
    // modes leave 0.2 of the 0.4 travel (0.6 minus the radius of 0.4).
    NewtonBody* body = Chassis(1000, 2.1f);
    NewtonBodySetForceAndTorqueCallback(body, nullptr);
    CustomDGRayCastCar car(2, GetIdentityMatrix(), body);
    car.AddTire(nullptr, JointVector(1.5f, -0.9f, 1, 1), 20, 0.4f, 0.3f, 1, 0.4f, 100, 10, 1);
    car.AddTire(nullptr, JointVector(-1.5f, -0.9f, 1, 1), 20, 0.4f, 0.3f, 1, 0.4f, 100, 10, 0);
    NewtonUpdate(world, kDt);
    EXPECT_NEAR(car.GetTire(0).currentLength, 0.2f, 0.005f);
    EXPECT_NEAR(car.GetTire(1).currentLength, 0.2f, 0.005f);
    EXPECT_NE(car.GetTire(1).contactBody, nullptr);
    EXPECT_NEAR(car.GetTire(0).contactPoint.y, 1.0f, 0.005f);
}

TEST_F(Physics, SweepStartingInTheGroundGivesFullCompression)
{
    FlatField(1.0f);
    // Attachment point below the tyre's reach: the sweep starts in contact.
    NewtonBody* body = Chassis(1000, 1.7f);
    NewtonBodySetForceAndTorqueCallback(body, nullptr);
    CustomDGRayCastCar car(1, GetIdentityMatrix(), body);
    const float L = 0.4f, r = 0.4f, k = 100, d = 10;
    car.AddTire(nullptr, JointVector(0, -0.9f, 0, 1), 20, r, 0.3f, 1, L, k, d, 1);
    car.SetTireTorque(0, 500);
    NewtonUpdate(world, kDt);
    const CustomDGRayCastCar::RayCastTire& t = car.GetTire(0);
    EXPECT_FLOAT_EQ(t.currentLength, 0.0f);
    const float acc = NewtonCalculateSpringDamperAcceleration(kDt, k, L + 0.5f * r, d, 0.0f);
    EXPECT_NEAR(t.load, -acc * 1000 * 0.5f, 1.0f);
    // The drive torque of the step was discarded: no force along the rolling direction.
    EXPECT_NEAR(t.force.x, 0.0f, 1e-3f);
    EXPECT_EQ(t.driveTorque, 0.0f);
}

TEST_F(Physics, SideForceFollowsTheForwardSpeed)
{
    NewtonBody* body = Chassis(1000, 50);
    NewtonBodySetForceAndTorqueCallback(body, nullptr);
    CustomDGRayCastCar car(1, GetIdentityMatrix(), body);
    car.AddTire(nullptr, JointVector(0, -0.9f, 0, 1), 20, 0.4f, 0.3f, 1, 0.4f, 100, 10, 1);

    // Standing still counts as reversing: a side force set next is negated.
    NewtonUpdate(world, kDt);
    EXPECT_EQ(car.IsReversing(), 1);
    car.SetTireSteer(0, 0.2f, 100);
    EXPECT_FLOAT_EQ(car.GetTire(0).sideForce, -100);
    EXPECT_FLOAT_EQ(car.GetTire(0).axle.x, std::sin(0.2f));

    // At 50 forward the force opposes the angle below the divisor speed and follows it above.
    const float v[3] = {50, 0, 0};
    NewtonBodySetVelocity(body, v);
    NewtonUpdate(world, kDt);
    EXPECT_NEAR(car.GetForwardSpeed(), 50, 1e-3f);
    EXPECT_EQ(car.IsReversing(), 0);
    EXPECT_NEAR(car.GetSteerForce(0.1f), -9000 * 0.5f, 1.0f);
    EXPECT_NEAR(car.GetSteerForce(-0.1f), 9000 * 0.5f, 1.0f);
    car.SetEngineSteerDiv(20);
    EXPECT_GT(car.GetSteerForce(0.1f), 0.0f);
}

// The brake row along the chassis is bounded by brake / dt: one step of a braked car moving
// with no drive takes 4 x brake of impulse off it besides the rolling damping, which alone
// scales the horizontal velocity by 0.9975 a step.
TEST_F(FourTyres, BrakeRowLimitAndRollingDamping)
{
    for (int i = 0; i < 300; ++i)
        Step(0, 0, 0);
    auto along = [&](float v) {
        const float u[3] = {v, 0.0f, 0.0f};
        NewtonBodySetVelocity(car.body, u);
    };
    auto forward = [&] {
        float v[3];
        NewtonBodyGetVelocity(car.body, v);
        return v[0];
    };
    along(6.0f);
    Step(0, 0, 0);
    EXPECT_NEAR(forward(), 6.0f * 0.9975f, 0.01f);

    struct Case
    {
        float input, expectedLoss;
    } cases[] = {{1.0f, 4 * 40.0f / kMass}, {0.5f, 4 * 20.0f / kMass}};
    for (const Case& c : cases)
    {
        along(6.0f);
        Step(0, c.input, 0);
        EXPECT_NEAR(6.0f * 0.9975f - forward(), c.expectedLoss, 0.02f) << c.input;
    }
}

// Whatever the joint is given, its rows stay bounded: an infinite brake force brakes nothing
// rather than stopping the car dead, and a NaN friction gives no side grip rather than rails.
TEST_F(FourTyres, RowsStayBoundedWithNonFiniteValues)
{
    for (int i = 0; i < 300; ++i)
        Step(0, 0, 0);
    float v[3];
    car.joint->SetMaxBrakeForce(INFINITY);
    const float ahead[3] = {6.0f, 0.0f, 0.0f};
    NewtonBodySetVelocity(car.body, ahead);
    Step(0, 1, 0);
    NewtonBodyGetVelocity(car.body, v);
    EXPECT_NEAR(v[0], 6.0f * 0.9975f, 0.02f);

    for (int i = 0; i < 4; ++i)
        car.joint->GetTire(i).friction = NAN;
    const float sideways[3] = {0.0f, 0.0f, 3.0f};
    NewtonBodySetVelocity(car.body, sideways);
    Step(0, 0, 0);
    NewtonBodyGetVelocity(car.body, v);
    EXPECT_GT(v[2], 2.5f);  // slides on: no grip, no rail
}

// A car left standing on a slope of 1 in 5 holds by its tyres' static grip, and drives off
// uphill once driven.
TEST_F(Physics, StandingCarHoldsOnASlopeUntilDriven)
{
    const int n = 33;
    std::vector<unsigned short> e(n * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            e[z * n + x] = static_cast<unsigned short>(100 + 0.2f * 4.0f * x * 100);
    std::vector<char> a(n * n, 0);
    NewtonCollision* c = NewtonCreateHeightFieldCollision(world, n, n, 0, e.data(), a.data(), 4.0f, 0.01f, 0);
    NewtonBody* ground = NewtonCreateBody(world, c);
    NewtonReleaseCollision(world, c);
    JointMatrix gm = GetIdentityMatrix();
    gm.position = JointVector(-64, 0, -64, 1);
    NewtonBodySetMatrix(ground, gm.Ptr());

    NewtonBody* body = Chassis(kMass, 1.0f + 0.2f * 64.0f + 1.6f);
    CustomDGRayCastCar* joint = new CustomDGRayCastCar(4, GetIdentityMatrix(), body);
    joint->SetMaxTorque(3000);
    const float xs[4] = {1.5f, 1.5f, -1.5f, -1.5f}, zs[4] = {1, -1, 1, -1};
    for (int i = 0; i < 4; ++i)
        joint->AddTire(nullptr, JointVector(xs[i], -0.5f - kL, zs[i], 1), 20, kR, 0.3f, 1.2f, kL, 150, 12, 1);
    auto step = [&](float throttle) {
        const float torque = joint->UpdateEngineTorque(throttle);
        for (int i = 0; i < 4; ++i)
            joint->SetTireTorque(i, throttle != 0.0f ? torque : 0.0f);
        NewtonUpdate(world, kDt);
    };
    for (int i = 0; i < 200; ++i)
        step(0);
    const float rest = Matrix(body).position.x;
    for (int i = 0; i < 667; ++i)
        step(0);
    EXPECT_NEAR(Matrix(body).position.x, rest, 0.1f);
    for (int i = 0; i < 200; ++i)
        step(1);
    EXPECT_GT(Matrix(body).position.x - rest, 2.0f);
    delete joint;
    NewtonDestroyBody(world, body);
    NewtonDestroyBody(world, ground);
}

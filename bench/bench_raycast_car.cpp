// Cost of the raycast vehicle joint per car and physics step, against Bullet's own raycast
// vehicle on the same ground in the same run.
//
// Both sides step N cars (1, 10, 40) with four tyres each, driving under throttle over the same
// gently rolling 129 x 129 height field: ours through the physics layer (NewtonUpdate with the
// joint's tyre sweeps and rows), the baseline through a plain Bullet world with btRaycastVehicle
// (one ray per wheel). The chassis is the same 4 x 1 x 2 box of mass 1000 and the box's own
// inertia on both sides, the tyres the same radius, suspension length, places and friction, the
// step the same 15 ms. With --benchmark_repetitions the summary takes each side's least time. Every 300 steps the cars are put back at their starts, so they always
// drive on the field. The summary prints the microseconds per car per step and their ratio, and
// each run reports the share of wheels on the ground. Three single casts of one tyre onto the
// field show where the cost goes: this layer's sweep, Bullet's convexSweepTest, a Bullet ray.
#include "Newton.h"
#include "vehicle/CustomDGRayCastCar.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Samples per side, so there are kSize - 1 = 128 cells and the field is 256 units wide. Both
// worlds centre it on the origin, from -128 to 128 in x and z.
const int kSize = 129;
const float kCell = 2.0f;
// World height of one step of the 16-bit samples: a sample of 1000 stands for 10 units.
const float kVScale = 0.01f;
const float kDt = 0.015f;
const float kG = 10.0f;
const float kMass = 1000.0f;
const float kRadius = 0.4f, kWidth = 0.3f, kSuspension = 0.4f;

//! Terrain heights in world units (before the 16-bit quantisation).
std::vector<unsigned short> Heights()
{
    // Row by row with x running fastest. Both worlds index the samples as z * kSize + x, so the
    // order must not change on one side alone.
    std::vector<unsigned short> h(kSize * kSize);
    for (int z = 0; z < kSize; ++z)
        for (int x = 0; x < kSize; ++x)
        {
            // The waves add at most 1.5 + 0.4, so heights stay within 8.1 and 11.9. That keeps the
            // samples positive and small enough for an unsigned short (810 to 1190), and the start
            // heights and cast lengths further down rely on this range.
            const float y = 10.0f + 1.5f * std::sin(x * 0.11f) * std::cos(z * 0.07f) +
                            0.4f * std::sin(x * 0.53f + z * 0.31f);
            h[z * kSize + x] = static_cast<unsigned short>(std::lround(y / kVScale));
        }
    return h;
}

//! Start of car i of n: spread over the middle of the field, facing +x.
void StartOf(int i, float& x, float& z)
{
    // Ten cars to a row, 12 apart in x, with rows 24 apart in z. Car 39, the last of the largest
    // run, starts at x = -60 + 108 = 48 and z = -60 + 72 = 12, which leaves 80 units of field
    // ahead of it.
    x = -60.0f + 12.0f * (i % 10);
    z = -60.0f + 24.0f * (i / 10);
}

// Wheels 0 and 1 are the front pair at x = 1.5; the baseline's k < 2 test depends on this order.
const float kWheelX[4] = {1.5f, 1.5f, -1.5f, -1.5f};
const float kWheelZ[4] = {1.0f, -1.0f, 1.0f, -1.0f};

// ---- ours --------------------------------------------------------------------------------------

void Gravity(const NewtonBody* body, float, int)
{
    // The force is worked out from the body's own mass, 1000 * 10 = 10000 downwards for a chassis,
    // so the acceleration matches the gravity set on the Bullet world.
    float mass, ix, iy, iz;
    NewtonBodyGetMassMatrix(body, &mass, &ix, &iy, &iz);
    const float f[3] = {0.0f, -mass * kG, 0.0f};
    NewtonBodySetForce(body, f);
}

// Owns the Newton world and the joints. bodies[i] and cars[i] belong to the same car, and its
// index also gives its start place. With n = 0 it holds just the ground, which the single-cast
// benchmark uses.
struct OurWorld
{
    NewtonWorld* world = nullptr;
    std::vector<NewtonBody*> bodies;
    std::vector<CustomDGRayCastCar*> cars;

    explicit OurWorld(int n)
    {
        world = NewtonCreate(nullptr, nullptr);
        std::vector<unsigned short> h = Heights();
        std::vector<char> attr(h.size(), 0);
        NewtonCollision* field = NewtonCreateHeightFieldCollision(
            world, kSize, kSize, 0, h.data(), attr.data(), kCell, kVScale, 0);
        NewtonBody* ground = NewtonCreateBody(world, field);
        NewtonReleaseCollision(world, field);
        JointMatrix m = GetIdentityMatrix();
        // Shifts the field by half its width, -0.5 * 2 * 128 = -128, so that its middle lies on
        // the origin as Bullet's centred height field does.
        m.position = JointVector(-0.5f * kCell * (kSize - 1), 0, -0.5f * kCell * (kSize - 1), 1);
        NewtonBodySetMatrix(ground, m.Ptr());

        // The chassis as on the baseline: a 4 x 1 x 2 box of the box's own inertia.
        NewtonCollision* box = NewtonCreateBox(world, 4, 1, 2, 0, nullptr);
        float inertia[3], origin[3];
        NewtonConvexCollisionCalculateInertialMatrix(box, inertia, origin);
        for (int i = 0; i < n; ++i)
        {
            NewtonBody* b = NewtonCreateBody(world, box);
            JointMatrix p = GetIdentityMatrix();
            StartOf(i, p.position.x, p.position.z);
            // The lowest point of a tyre is 0.5 + 0.4 + 0.4 = 1.3 below the chassis centre, so at
            // 14 it starts at 12.7, clear of the highest possible ground at 11.9.
            p.position.y = 14.0f;
            NewtonBodySetMatrix(b, p.Ptr());
            // The inertia calculated from the shape is per unit of mass, hence the factor kMass on
            // each axis.
            NewtonBodySetMassMatrix(b, kMass, kMass * inertia[0], kMass * inertia[1], kMass * inertia[2]);
            NewtonBodySetForceAndTorqueCallback(b, Gravity);
            // A car that fell asleep would cost next to nothing and spoil the comparison; the
            // baseline turns deactivation off for the same reason.
            NewtonBodySetAutoSleep(b, 0);
            auto* car = new CustomDGRayCastCar(4, GetIdentityMatrix(), b);
            car->SetMaxTorque(1000);
            // The tyre is placed at its hub with the suspension extended, 0.5 + 0.4 = 0.9 below
            // the chassis centre. Bullet takes the upper mounting point at -0.5 and the length
            // separately, which comes to the same hub.
            for (int k = 0; k < 4; ++k)
                car->AddTire(nullptr, JointVector(kWheelX[k], -0.5f - kSuspension, kWheelZ[k], 1), 20,
                             kRadius, kWidth, 1.2f, kSuspension, 150, 12, 1);
            bodies.push_back(b);
            cars.push_back(car);
        }
        NewtonReleaseCollision(world, box);
    }
    ~OurWorld()
    {
        // The joints refer to bodies of the world, so they go first; NewtonDestroy then takes the
        // bodies with it.
        for (CustomDGRayCastCar* c : cars)
            delete c;
        NewtonDestroy(world);
    }
    void Reset()
    {
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            JointMatrix p = GetIdentityMatrix();
            StartOf(static_cast<int>(i), p.position.x, p.position.z);
            // One unit lower than the first start, for a shorter drop. The underside of the
            // chassis is then at 12.5, still above the highest possible ground.
            p.position.y = 13.0f;
            const float zero[3] = {0, 0, 0};
            NewtonBodySetMatrix(bodies[i], p.Ptr());
            NewtonBodySetVelocity(bodies[i], zero);
            NewtonBodySetOmega(bodies[i], zero);
        }
    }
    double Grounded() const
    {
        int on = 0;
        for (CustomDGRayCastCar* c : cars)
            for (int k = 0; k < 4; ++k)
                on += c->IsTireAirborne(k) ? 0 : 1;
        // Share between 0 and 1. It needs at least one car, since an empty world would divide zero
        // by zero.
        return on / (4.0 * cars.size());
    }
    void Step()
    {
        for (CustomDGRayCastCar* c : cars)
        {
            // Full throttle. The torques are set before NewtonUpdate so that they act in the step
            // being timed.
            const float torque = c->UpdateEngineTorque(1.0f);
            for (int k = 0; k < 4; ++k)
                c->SetTireTorque(k, torque);
        }
        NewtonUpdate(world, kDt);
    }
};

// ---- baseline --------------------------------------------------------------------------------

struct BulletWorld
{
    // The member order matters: the world is built from pointers to the four objects before it,
    // and members are destroyed in reverse, so those four outlive it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet's height field keeps a pointer to these samples instead of copying them, so the
    // vector must live as long as the shape and must not be resized after the shape is made.
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> field;
    std::unique_ptr<btRigidBody> ground;
    btBoxShape box{btVector3(2.0f, 0.5f, 1.0f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    btRaycastVehicle::btVehicleTuning tuning;

    explicit BulletWorld(int n)
    {
        world.setGravity(btVector3(0, -kG, 0));
        std::vector<unsigned short> h = Heights();
        heights.resize(h.size());
        float lo = 1e30f, hi = -1e30f;
        for (size_t i = 0; i < h.size(); ++i)
        {
            // Converted back from the quantised samples rather than from the formula, so both
            // sides drive on the same rounded heights. The lowest and highest are gathered for the
            // shape's bounds and its placing.
            heights[i] = h[i] * kVScale;
            lo = std::min(lo, heights[i]);
            hi = std::max(hi, heights[i]);
        }
        field.reset(new btHeightfieldTerrainShape(kSize, kSize, heights.data(), 1.0f, lo, hi, 1,
                                                  PHY_FLOAT, false));
        // The heights are already in world units, so just the cell size is scaled.
        field->setLocalScaling(btVector3(kCell, 1, kCell));
        // Builds the coarse table of height ranges that lets Bullet's ray casts skip parts of the
        // field; without it the baseline's wheel rays would be slower than they need to be.
        field->buildAccelerator();
        // Mass 0 makes the ground a static body.
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, field.get());
        ground.reset(new btRigidBody(gi));
        // Bullet puts the shape's origin midway between its lowest and highest sample. Raising the
        // body by that midpoint restores the true heights: with 8.5 and 11.5 it is raised by 10.
        ground->setWorldTransform(btTransform(btMatrix3x3::getIdentity(),
                                              btVector3(0, 0.5f * (lo + hi), 0)));
        world.addRigidBody(ground.get());

        raycaster.reset(new btDefaultVehicleRaycaster(&world));
        tuning.m_suspensionStiffness = 20.0f;
        tuning.m_suspensionDamping = 2.3f;
        tuning.m_suspensionCompression = 4.4f;
        tuning.m_frictionSlip = 1.2f;
        btVector3 inertia;
        // For the full 4 x 1 x 2 box the inertia about x is 1000 * (1 + 4) / 12 = 416.7.
        box.calculateLocalInertia(kMass, inertia);
        for (int i = 0; i < n; ++i)
        {
            float x, z;
            StartOf(i, x, z);
            states.emplace_back(new btDefaultMotionState(
                btTransform(btMatrix3x3::getIdentity(), btVector3(x, 14.0f, z))));
            btRigidBody::btRigidBodyConstructionInfo ci(kMass, states.back().get(), &box, inertia);
            bodies.emplace_back(new btRigidBody(ci));
            btRigidBody* b = bodies.back().get();
            b->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(b);
            vehicles.emplace_back(new btRaycastVehicle(tuning, b, raycaster.get()));
            btRaycastVehicle* v = vehicles.back().get();
            v->setCoordinateSystem(2, 1, 0);  // right = z, up = y, forward = x
            world.addAction(v);
            // Each wheel has its mounting point on the chassis underside, its suspension pointing
            // down and its axle along z. The last argument marks the front pair.
            for (int k = 0; k < 4; ++k)
                v->addWheel(btVector3(kWheelX[k], -0.5f, kWheelZ[k]), btVector3(0, -1, 0),
                            btVector3(0, 0, 1), kSuspension, kRadius, tuning, k < 2);
        }
    }
    ~BulletWorld()
    {
        // Vehicles and bodies are taken out while the world still exists. The members that hold
        // them are destroyed before the world member, which would otherwise be left with pointers
        // to freed objects.
        for (auto& v : vehicles)
            world.removeAction(v.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
    void Reset()
    {
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            float x, z;
            StartOf(static_cast<int>(i), x, z);
            const btTransform t(btMatrix3x3::getIdentity(), btVector3(x, 13.0f, z));
            // The pose is kept in three places: the body, its interpolation state and the motion
            // state. All three are set so that none brings the old place back.
            bodies[i]->setWorldTransform(t);
            bodies[i]->setInterpolationWorldTransform(t);
            states[i]->setWorldTransform(t);
            bodies[i]->setLinearVelocity(btVector3(0, 0, 0));
            bodies[i]->setAngularVelocity(btVector3(0, 0, 0));
            // Puts the suspension lengths back to rest, so no compression from the old place acts
            // after the move.
            vehicles[i]->resetSuspension();
        }
    }
    double Grounded() const
    {
        int on = 0;
        for (const auto& v : vehicles)
            for (int k = 0; k < 4; ++k)
                on += v->getWheelInfo(k).m_raycastInfo.m_isInContact ? 1 : 0;
        return on / (4.0 * vehicles.size());
    }
    void Step()
    {
        for (auto& v : vehicles)
            for (int k = 0; k < 4; ++k)
                v->applyEngineForce(1000.0f, k);
        // Passing the step as the fixed step too gives one substep per call. With Bullet's default
        // of 1/60 s a call of 0.015 s would fall short, and the first would simulate nothing.
        world.stepSimulation(kDt, 1, kDt);
    }
};

// World must offer a constructor taking the car count, Step, Reset and Grounded. Building the
// world and the first 100 steps happen before the state loop and so are not timed.
template <class World>
void StepCars(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    World w(n);
    for (int i = 0; i < 100; ++i)  // land and start rolling
        w.Step();
    // Counts the steps since the cars were last at their starts, warm-up included, so the first
    // reset comes after 200 timed steps and later ones after 300 each.
    int steps = 100;
    double grounded = 0;
    int samples = 0;
    for (auto _ : state)
    {
        w.Step();
        if (++steps == 300)
        {
            // Sampling and resetting are kept out of the measured time. The sample is taken just
            // before the reset, while the cars are still driving.
            state.PauseTiming();
            grounded += w.Grounded();
            ++samples;
            w.Reset();
            steps = 0;
            state.ResumeTiming();
        }
    }
    // A run shorter than 200 iterations never reaches a sample, so the state at its end is used
    // instead.
    state.counters["grounded"] = samples ? grounded / samples : w.Grounded();
    state.SetItemsProcessed(state.iterations() * n);
    // A rate would be car steps per second; inverted, it is seconds per car step. For 1000 steps
    // of 10 cars in 0.05 s it is 5e-6, which the console shows with a micro suffix.
    state.counters["us_per_car_step"] = benchmark::Counter(
        static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

void BM_RayCastCarJoint(benchmark::State& state) { StepCars<OurWorld>(state); }
void BM_BulletRaycastVehicle(benchmark::State& state) { StepCars<BulletWorld>(state); }
// The argument becomes part of the run's name, as in BM_RayCastCarJoint/10, from which
// RatioReporter reads the car count. Both sides need the same counts to get a ratio, and renaming
// either function means changing Finalize as well.
BENCHMARK(BM_RayCastCarJoint)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletRaycastVehicle)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// ---- one tyre cast, three ways -----------------------------------------------------------------

//! The tyre's twelve-sided prism as the joint builds it.
std::vector<float> PrismPoints()
{
    // Two rings of 12 points, four floats each with the last left at 0. Point i lies on the ring
    // at x = -0.15 and point i + 12 opposite it at 0.15; i = 3 is a quarter turn, about (0, 0.4)
    // in y and z.
    std::vector<float> p(24 * 4, 0.0f);
    for (int i = 0; i < 12; ++i)
    {
        const float a = i * 6.2832f / 12;
        p[i * 4 + 0] = -0.5f * kWidth;
        p[(i + 12) * 4 + 0] = 0.5f * kWidth;
        p[i * 4 + 1] = p[(i + 12) * 4 + 1] = kRadius * std::cos(a);
        p[i * 4 + 2] = p[(i + 12) * 4 + 2] = kRadius * std::sin(a);
    }
    return p;
}

//! Start points of the casts: spread over the field, 1.5 above its highest point.
btVector3 CastStart(int i)
{
    // 37 and 53 share no factor with 200, so x and z each run through 200 different whole values
    // from -100 to 99 before the pattern repeats. For i = 6 the start is x = -100 + 22 = -78 and z
    // = -100 + 118 = 18.
    return btVector3(-100.0f + (i * 37 % 200), 13.5f, -100.0f + (i * 53 % 200));
}

void BM_TyreSweepThisLayer(benchmark::State& state)
{
    OurWorld w(0);
    std::vector<float> pts = PrismPoints();
    // The stride of 16 bytes matches the four floats per point.
    NewtonCollision* hull = NewtonCreateConvexHull(w.world, 24, pts.data(), 16, 0, 0, nullptr);
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        const btVector3 p = CastStart(i++);
        JointMatrix m = GetIdentityMatrix();
        m.position = JointVector(p.x(), p.y(), p.z(), 1);
        // Six units down from 13.5 is 7.5, below the lowest possible ground at 8.1, so each cast
        // crosses the surface. The other two casts use the same length.
        const float target[3] = {p.x(), p.y() - 6.0f, p.z()};
        float param;
        NewtonWorldConvexCastReturnInfo info;
        // With room for a single contact, a cast adds at most one to hits, which keeps hit_share
        // comparable with the other two.
        hits += NewtonWorldConvexCast(w.world, m.Ptr(), target, hull, &param, nullptr, nullptr, &info,
                                      1, 0);
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
    NewtonReleaseCollision(w.world, hull);
}

void BM_TyreSweepBulletConvexSweepTest(benchmark::State& state)
{
    BulletWorld w(0);
    std::vector<float> pts = PrismPoints();
    btConvexHullShape hull;
    // Passing false puts off the bounding box update, which is then done once after the last
    // point.
    for (int k = 0; k < 24; ++k)
        hull.addPoint(btVector3(pts[k * 4], pts[k * 4 + 1], pts[k * 4 + 2]), false);
    hull.recalcLocalAabb();
    // Bullet's default margin would thicken the hull; zero keeps it the size of the prism.
    hull.setMargin(0.0f);
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        const btVector3 p = CastStart(i++);
        const btTransform from(btMatrix3x3::getIdentity(), p);
        const btTransform to(btMatrix3x3::getIdentity(), p - btVector3(0, 6.0f, 0));
        btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
        w.world.convexSweepTest(&hull, from, to, cb);
        hits += cb.hasHit() ? 1 : 0;
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_TyreRayBullet(benchmark::State& state)
{
    BulletWorld w(0);
    int i = 0, hits = 0;
    for (auto _ : state)
    {
        const btVector3 p = CastStart(i++);
        // The ray follows the path of the prism's centre, so it meets the ground later than the
        // sweep, whose lower edge is 0.4 ahead.
        btCollisionWorld::ClosestRayResultCallback cb(p, p - btVector3(0, 6.0f, 0));
        w.world.rayTest(p, p - btVector3(0, 6.0f, 0), cb);
        hits += cb.hasHit() ? 1 : 0;
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}
// These have no argument and so no slash in their names, which keeps them out of the ratio table.
BENCHMARK(BM_TyreSweepThisLayer)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TyreSweepBulletConvexSweepTest)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TyreRayBullet)->Unit(benchmark::kNanosecond);

//! Console output plus a summary of cost per car per step and the ratio of the two sides.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            // Aggregates must be left out: a name such as BM_RayCastCarJoint/10_stddev would also
            // parse as 10 cars, and its small value would win as the least cost. The check on
            // iterations avoids a division by zero.
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            const std::string name = r.benchmark_name();
            const size_t slash = name.find('/');
            if (slash == std::string::npos)
                continue;
            const std::string base = name.substr(0, slash);
            // stoi stops at the first character that is not a digit, so anything after the count
            // is ignored.
            const int n = std::stoi(name.substr(slash + 1));
            // The least over the repetitions: the run that others on the machine disturbed least.
            const double seconds = r.real_accumulated_time / static_cast<double>(r.iterations);
            // Wall time per iteration shared among the cars: 50 us for a step of 10 cars gives 5.
            const double cost = seconds * 1e6 / n;
            // The count test comes first because reading a missing entry would create it as 0,
            // which no real cost could beat.
            if (!costs[base].count(n) || cost < costs[base][n])
                costs[base][n] = cost;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\ncars  joint us/car/step  btRaycastVehicle us/car/step  ratio\n");
        // Rows follow the joint's results in order of car count. If the baseline did not run for a
        // count, for instance because of a filter, the lookup yields 0 and the ratio is printed as
        // 0.
        for (const auto& kv : costs["BM_RayCastCarJoint"])
        {
            const double base = costs["BM_BulletRaycastVehicle"][kv.first];
            std::printf("%4d  %17.2f  %28.2f  %5.2f\n", kv.first, kv.second, base,
                        base > 0 ? kv.second / base : 0.0);
        }
    }

private:
    // Benchmark name, then car count, to the least microseconds per car and step seen so far.
    std::map<std::string, std::map<int, double>> costs;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Passed in place of the default console reporter, so that the summary follows the usual
    // output.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

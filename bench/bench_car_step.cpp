// Cost of one physics step with N whole cars against N bare vehicle joints, in the same run.
//
// Whole cars: the sample types (half rally cars, half trucks) built by the vehicle pool,
// activated on a gently rolling 129 x 129 height field and driven in wide circles; each step
// runs the pool's per-step inputs (throttle, gearbox, steering) and NewtonUpdate with the car's
// force and transform callbacks doing their whole work on every step (as on the last step of a
// frame: nodes, tyre poses and friction, sound steps, smoke). Bare joints: the same bodies
// (hull, mass, centre of mass) with a CustomDGRayCastCar and the same tyres, a plain gravity
// callback and no transform callback, given constant torque and steer each step. The summary
// prints microseconds per step of both sides and their ratio for N = 1, 10 and 40 (with
// --benchmark_repetitions, each side's least time). Every 600 steps all cars are put back at
// their starts at rest, just above the field (no start is a hard landing that dents a car or
// throws a tyre), so both sides keep driving on the field.
//
// A dent of either sample type is timed against the same dent followed by a whole-mesh flat
// normal recalculation (which dents did before they recalculated only the dented faces).
#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "Newton.h"
#include "real_time_collector.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/CustomDGRayCastCar.h"
#include "vehicle/NewtonRaceCar.h"
#include "../tests/race_car_view.h"
#include "vehicle/materials.h"

using namespace irr;

namespace
{
const float kDt = 0.015f;
const int kRestartSteps = 600;  //!< every 9 s of driving the cars go back to their starts

struct Scene
{
    IrrlichtDevice* device = nullptr;
    NewtonWorld* world = nullptr;
    CVehiclePool* pool = nullptr;
    std::vector<NewtonRaceCar*> cars;
    std::vector<CustomDGRayCastCar*> joints;
    std::vector<NewtonBody*> bodies;

    Scene()
    {
        std::filesystem::current_path(MARONT_SOURCE_DIR);
        device = createDevice(video::EDT_NULL);
        device->getLogger()->setLogLevel(ELL_NONE);
        world = NewtonCreate(nullptr, nullptr);
        SetupMaterials(world, nullptr);
        std::vector<unsigned short> h(129 * 129);
        for (int z = 0; z < 129; ++z)
            for (int x = 0; x < 129; ++x)
                h[z * 129 + x] = static_cast<unsigned short>(
                    std::lround(FieldHeight(x, z) / 0.05f));
        std::vector<char> attributes(129 * 129, 0);
        NewtonCollision* field = NewtonCreateHeightFieldCollision(world, 129, 129, 0, h.data(), attributes.data(),
                                                                  20.0f, 0.05f, terrainMaterialGroupID);
        NewtonBody* ground = NewtonCreateBody(world, field);
        NewtonReleaseCollision(world, field);
        NewtonBodySetMaterialGroupID(ground, terrainMaterialGroupID);
        core::matrix4 m;
        m.setTranslation(core::vector3df(-1280.0f, 0.0f, -1280.0f));
        NewtonBodySetMatrix(ground, m.pointer());
    }
    ~Scene()
    {
        for (CustomDGRayCastCar* j : joints)
            delete j;
        for (NewtonBody* b : bodies)
            NewtonDestroyBody(world, b);
        delete pool;
        CleanupMaterials(world);
        NewtonDestroy(world);
        device->drop();
    }
    //! A pool of n cars of each sample type.
    void MakePool(int n)
    {
        const std::string list = "/tmp/maront_bench_vehicles_" + std::to_string(getpid()) + ".txt";
        std::ofstream(list) << "Rally data/vehicles/rally_car.txt " << n << "\n"
                            << "Truck data/vehicles/truck.txt " << n << "\n";
        std::fflush(stdout);
        pool = new CVehiclePool(device, device->getSceneManager(), device->getVideoDriver(), world, nullptr,
                                list.c_str());
        std::filesystem::remove(list);
    }
    //! The field's height at x, z (between its samples, as the field interpolates them).
    static float Ground(float x, float z)
    {
        const float gx = (x + 1280.0f) / 20.0f, gz = (z + 1280.0f) / 20.0f;
        const int x0 = static_cast<int>(gx), z0 = static_cast<int>(gz);
        auto h = [](int a, int b) { return std::lround(FieldHeight(a, b) / 0.05f) * 0.05f; };
        const float u = gx - x0, v = gz - z0;
        return (1 - u) * (1 - v) * h(x0, z0) + u * (1 - v) * h(x0 + 1, z0) + (1 - u) * v * h(x0, z0 + 1) +
               u * v * h(x0 + 1, z0 + 1);
    }
    static float FieldHeight(int x, int z) { return 20.0f + 3.0f * std::sin(x * 0.11f) * std::cos(z * 0.07f); }
    //! Start of car i: set down just above the field, so that no start is a hard landing.
    static core::vector3df StartOf(int i)
    {
        const float x = -600.0f + 120.0f * (i % 10), z = -600.0f + 120.0f * (i / 10);
        return core::vector3df(x, Ground(x, z) + 2.0f, z);
    }
};

void Gravity(const NewtonBody* body, float, int)
{
    float m, ix, iy, iz;
    NewtonBodyGetMassMatrix(body, &m, &ix, &iy, &iz);
    const float f[3] = {0.0f, gravity * m, 0.0f};
    NewtonBodySetForce(body, f);
}

void BM_Cars(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene s;
    s.MakePool((n + 1) / 2);
    for (int i = 0; i < n; ++i)
    {
        NewtonRaceCar* c = s.pool->TakeCar(i % 2);
        c->Activate(Scene::StartOf(i), core::vector3df(0, 0, 0), "", "", "", 1.0f, nullptr, nullptr, -100.0f,
                    false, 0, 0.5f, 0.28572f, 0.33334f, 0.33334f);
        c->SetThrottle(0.5f);
        c->SetSteer(0.25f);
        s.cars.push_back(c);
    }
    physicsStepsLeft = 1;
    for (int i = 0; i < 200; ++i)
    {
        currentTick += 15;
        s.pool->ApplyInputs();
        NewtonUpdate(s.world, kDt);
    }
    const float zero[3] = {0, 0, 0};
    int steps = 0;
    for (auto _ : state)
    {
        currentTick += 15;
        s.pool->ApplyInputs();
        NewtonUpdate(s.world, kDt);
        if (++steps % kRestartSteps == 0)
            for (size_t i = 0; i < s.cars.size(); ++i)
            {
                core::matrix4 m;
                m.setTranslation(Scene::StartOf(static_cast<int>(i)));
                s.cars[i]->SetMatrix(m);
                NewtonBodySetVelocity(s.cars[i]->GetBody(), zero);
                NewtonBodySetOmega(s.cars[i]->GetBody(), zero);
            }
    }
    float speed = 0.0f, down = 0.0f, tyres = 0.0f;
    for (NewtonRaceCar* c : s.cars)
    {
        speed += std::fabs(c->GetSpeed());
        for (int t = 0; t < c->GetJoint()->GetTireCount(); ++t, ++tyres)
            down += c->GetJoint()->IsTireAirborne(t) ? 0.0f : 1.0f;
    }
    state.counters["cars"] = n;
    state.counters["mean_speed"] = speed / n;
    state.counters["tyres_down"] = down / tyres;
}

void BM_BareJoints(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Scene s;
    s.MakePool(1);  // the shapes and tyre values of the sample types
    for (int i = 0; i < n; ++i)
    {
        NewtonRaceCar* proto = s.pool->types[i % 2]->freeCars[0];
        NewtonBody* b = NewtonCreateBody(s.world, CarView(proto).HullCollision());
        NewtonBodySetMaterialGroupID(b, vehicleMaterialGroupID);
        float inertia[3], origin[3];
        NewtonConvexCollisionCalculateInertialMatrix(CarView(proto).BoxCollision(), inertia, origin);
        NewtonBodySetMassMatrix(b, CarView(proto).Mass(), CarView(proto).Mass() * inertia[0], CarView(proto).Mass() * inertia[1],
                                CarView(proto).Mass() * inertia[2]);
        const float com[3] = {origin[0] + CarView(proto).EngineCentreOfMass(), origin[1] + CarView(proto).CentreOfMass(), origin[2]};
        NewtonBodySetCentreOfMass(b, com);
        core::matrix4 m;
        m.setTranslation(Scene::StartOf(i));
        NewtonBodySetMatrix(b, m.pointer());
        NewtonBodySetForceAndTorqueCallback(b, Gravity);
        NewtonBodySetAutoSleep(b, 0);
        CustomDGRayCastCar* j =
            new CustomDGRayCastCar(static_cast<int>(proto->tyres.size()), GetIdentityMatrix(), b);
        j->SetMaxTorque(proto->GetGears()[0].maxTorque);
        j->SetTorqueRate(proto->GetGears()[0].torqueRate);
        j->SetMaxSteerAngle(CarView(proto).MaxSteerAngle());
        for (u32 t = 0; t < proto->tyres.size(); ++t)
        {
            const NewtonRaceCar::RaceCarTire* tyre = proto->tyres[t];
            j->AddTire(nullptr, JointVector(tyre->localPosition.X, tyre->localPosition.Y, tyre->localPosition.Z, 1.0f),
                       tyre->tyre_mass, tyre->radius, tyre->width, tyre->friction, tyre->suspensionLength,
                       tyre->suspension_spring, tyre->suspension_damper, 1);
        }
        s.bodies.push_back(b);
        s.joints.push_back(j);
    }
    auto drive = [&] {
        for (CustomDGRayCastCar* j : s.joints)
        {
            const float e = j->UpdateEngineTorque(0.5f);
            const float steer = j->LimitSteer(0.25f);
            for (int t = 0; t < j->GetTireCount(); ++t)
                j->SetTireTorque(t, e * 0.5f);
            j->SetTireSteer(0, steer, 0.0f);
            j->SetTireSteer(1, steer, 0.0f);
        }
        NewtonUpdate(s.world, kDt);
    };
    const float zero[3] = {0, 0, 0};
    auto restart = [&] {
        for (size_t i = 0; i < s.bodies.size(); ++i)
        {
            core::matrix4 m;
            m.setTranslation(Scene::StartOf(static_cast<int>(i)));
            NewtonBodySetMatrix(s.bodies[i], m.pointer());
            NewtonBodySetVelocity(s.bodies[i], zero);
            NewtonBodySetOmega(s.bodies[i], zero);
        }
    };
    for (int i = 0; i < 200; ++i)
        drive();
    int steps = 0;
    for (auto _ : state)
    {
        drive();
        if (++steps % kRestartSteps == 0)
            restart();
    }
    float speed = 0.0f, down = 0.0f, tyres = 0.0f;
    for (size_t i = 0; i < s.joints.size(); ++i)
    {
        speed += std::fabs(s.joints[i]->GetForwardSpeed());
        for (int t = 0; t < s.joints[i]->GetTireCount(); ++t, ++tyres)
            down += s.joints[i]->IsTireAirborne(t) ? 0.0f : 1.0f;
    }
    state.counters["cars"] = n;
    state.counters["mean_speed"] = speed / n;
    state.counters["tyres_down"] = down / tyres;
}

BENCHMARK(BM_BareJoints)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cars)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

//! One dent on the nose of a car of the type (0 rally car, 1 truck) at speed 30, the car
//! repaired (untimed) every 50 dents; with `whole`, followed by a whole-mesh flat normal
//! recalculation, the cost a dent had when it recalculated every normal.
void Dents(benchmark::State& state, bool whole)
{
    Scene s;
    s.MakePool(1);
    NewtonRaceCar* c = s.pool->TakeCar(static_cast<int>(state.range(0)));
    c->Activate(Scene::StartOf(0), core::vector3df(0, 0, 0), "", "", "", 1.0f, nullptr, nullptr, -100.0f,
                false, 0, 0.5f, 0.28572f, 0.33334f, 0.33334f);
    scene::IMeshManipulator* manipulator = s.device->getSceneManager()->getMeshManipulator();
    scene::IMesh* mesh = c->node->getMesh()->getMesh(0);
    const core::vector3df nose = c->node->getPosition() + core::vector3df(2.1f, 0.45f, 0);
    int dents = 0;
    u32 vertices = 0;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
        vertices += mesh->getMeshBuffer(b)->getVertexCount();
    for (auto _ : state)
    {
        c->ApplyDamage(nose, core::vector3df(-3, 0, 0), 30.0f, 1.0f, 1.0f);
        if (whole)
            manipulator->recalculateNormals(mesh, false, false);
        if (++dents % 50 == 0)
        {
            state.PauseTiming();
            c->Repair();
            state.ResumeTiming();
        }
    }
    state.counters["vertices"] = vertices;
    s.pool->ReturnCar(c);
}
void BM_Dent(benchmark::State& state) { Dents(state, false); }
void BM_DentWholeMeshNormals(benchmark::State& state) { Dents(state, true); }
BENCHMARK(BM_Dent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DentWholeMeshNormals)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

//! The collector keeping each benchmark's least time over its repetitions: on a shared
//! machine the least is the run that others disturbed least.
class LeastTimeCollector : public CRealTimeCollector
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
        {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            const double t = r.GetAdjustedRealTime();
            auto it = least.find(r.benchmark_name());
            if (it == least.end() || t < it->second)
                least[r.benchmark_name()] = t;
        }
        ConsoleReporter::ReportRuns(runs);
        times = least;
    }

private:
    std::map<std::string, double> least;
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    LeastTimeCollector reporter;
    std::map<std::string, double>& usPerStep = reporter.times;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nwhole cars against bare joints, microseconds per physics step (least of the repetitions):\n");
    for (int n : {1, 10, 40})
    {
        const std::string a = "BM_Cars/" + std::to_string(n), b = "BM_BareJoints/" + std::to_string(n);
        if (usPerStep.count(a) && usPerStep.count(b) && usPerStep[b] > 0)
            std::printf("  %2d cars: %9.1f  bare %9.1f  ratio %.2f\n", n, usPerStep[a], usPerStep[b],
                        usPerStep[a] / usPerStep[b]);
    }
    std::printf("\none dent, microseconds: ours against a whole-mesh normal recalculation\n");
    const char* const types[2] = {"rally car", "truck"};
    for (int t : {0, 1})
    {
        const std::string a = "BM_Dent/" + std::to_string(t), b = "BM_DentWholeMeshNormals/" + std::to_string(t);
        if (usPerStep.count(a) && usPerStep.count(b) && usPerStep[b] > 0)
            std::printf("  %-9s: %7.2f  whole %7.2f  ratio %.2f\n", types[t], usPerStep[a], usPerStep[b],
                        usPerStep[a] / usPerStep[b]);
    }
    benchmark::Shutdown();
    return 0;
}

// The car's actuators, gearbox, engine and set-up options.
//
// The stored inputs (steer, throttle, handbrake) become steer angles, brake forces and engine
// torque on the joint's tyres once per physics step, before NewtonUpdate. The gear table comes
// from the car file; the automatic gearbox moves at most one gear per step, and the 10-unit band
// between a gear's maximum and the next gear's minimum keeps it from shifting back at once. The
// engine drives no faster than 10 past its gear's maximum, in every gear: the top gear's limit is
// the car's top speed, since nothing else holds back a driven car.
#include "vehicle/NewtonRaceCar.h"

#include "shell/base/settings.h"
#include "vehicle/car_sounds.h"
#include "vehicle/CustomDGRayCastCar.h"

using namespace irr;

float NewtonRaceCar::GetSpeed() const
{
    if (!body)
        return 0.0f;
    float v[3];
    NewtonBodyGetVelocity(body, v);
    const f32* m = carMatrix.pointer();
    // The velocity projected on the car's X axis: negative when rolling backwards, and blind to
    // sideways sliding. A velocity of (3, 0, 4) with the car facing (1, 0, 0) gives 3, not 5.
    return v[0] * m[0] + v[1] * m[1] + v[2] * m[2];
}

void NewtonRaceCar::StartEngine()
{
    // ApplyThrottle calls StartEngine or StopEngine on every step that has a joint and gears, so
    // the flag limits the sound call to real changes.
    if (engineRunning)
        return;
    CarSoundSetPaused(engineSound, false);
    engineRunning = true;
}

void NewtonRaceCar::StopEngine()
{
    if (!engineRunning)
        return;
    CarSoundSetPaused(engineSound, true);
    engineRunning = false;
}

void NewtonRaceCar::ApplySteer(float s)
{
    if (!joint)
        return;
    const float b = joint->LimitSteer(s);
    const float d = joint->GetSteerForce(b) * core::abs_(s);
    // Damage weakens the steering of each tyre separately: at health 0.5 it gets half the angle
    // and half the force.
    for (u32 i = 0; i < steerTyres.size(); ++i)
        joint->SetTireSteer(steerTyres[i]->index, b * steerTyres[i]->health, d * steerTyres[i]->health);
}

void NewtonRaceCar::ApplyHandbrake(float h)
{
    if (!joint)
        return;
    const float f = joint->GetBrakeForce(h);
    for (u32 i = 0; i < handbrakeTyres.size(); ++i)
        joint->SetTireBrake(handbrakeTyres[i]->index, f);
}

void NewtonRaceCar::SetBodyTexture(int slot)
{
    // The slot is stored even if it has no texture. Bit 0 is the brake light, which ApplyThrottle
    // sets and clears without disturbing the other bits.
    textureSlot = slot;
    video::ITexture* t = bodyTextures[textureSlot & 3];
    if (!t || !node)
        return;
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
        node->getMaterial(i).setTexture(0, t);
}

void NewtonRaceCar::ApplyThrottle(float t)
{
    if (!joint || gears.empty())
        return;
    const float s = GetSpeed();
    const int G = static_cast<int>(gears.size());
    const float c = clutch;
    const bool clutchAxis = joy_axis_clutch != -1;
    const bool manual = !automaticGearbox;

    // Throttle against the direction of travel is a brake request; near standstill, within 0.01,
    // it drives instead, so the car can change direction.
    bool brake = (t < -0.001f && s > 0.01f) || (t > 0.001f && s < -0.01f);
    bool drive = true;
    bool idle = false;
    const int g = gear;
    if (g <= 0 || g > G)
        idle = true;
    else if (s > gears[g - 1].maxSpeed + 10.0f)
        idle = true;  // past its gear's range, the top gear's too: that is the car's top speed
    else if (g == 1 && s < gears[0].minSpeed)
        idle = true;
    else
    {
        const SGear& rec = gears[g - 1];
        if (s < rec.minSpeed && g > 1 && manual)
        {
            // Too high a gear for the speed stalls a manual car. Without a clutch axis the margin
            // is 15: a gear with minimum 60 holds at 46 and stalls at 44. With one, the margin
            // grows with gear and clutch, in third gear from 20 to 37.5 at half clutch, and from
            // clutch 0.7 on there is no stall.
            if (!clutchAxis)
            {
                if (rec.minSpeed > s + 15.0f)
                    drive = false;
            }
            else if (rec.minSpeed > s + static_cast<float>(g - 2) * 20.0f + 35.0f * c && c < 0.7f)
                drive = false;
        }
        // Pulling away in first needs some clutch: speed 1 with clutch 0.3 gives 4 and stalls,
        // while clutch 0.5 reaches 5 even at standstill.
        if (clutchAxis && g == 1 && manual && core::abs_(s) + 10.0f * c < 5.0f)
        {
            if (c < 0.7f)
                drive = false;
            else
                brake = false;
        }
    }

    if (!drive)
        StopEngine();
    else
        StartEngine();

    // Tested before idle, so the brakes also work in neutral and above the gear's range. The
    // return keeps engine torque from being set in the same step.
    if (brake)
    {
        const float f = joint->GetBrakeForce(core::abs_(t));
        for (u32 i = 0; i < steerTyres.size(); ++i)
            joint->SetTireBrake(steerTyres[i]->index, f);
        if (!brakeLight)
        {
            brakeLight = true;
            SetBodyTexture(textureSlot | 1);
        }
        return;
    }
    if (brakeLight)
    {
        brakeLight = false;
        SetBodyTexture(textureSlot & ~1);
    }
    if (!drive || idle)
        return;
    float f = t * torque_multi;
    // A shift cuts the torque to a fifth for a while: after a change at tick 100 with a
    // change_gear_time of 15, ticks up to 114 are reduced.
    if (frameTick < lastGearChangeTick + static_cast<u32>(change_gear_time))
        f *= 0.2f;
    // The loss is quadratic, so half clutch still passes 0.75 of the torque.
    if (clutchAxis)
        f *= 1.0f - c * c;
    const float e = joint->UpdateEngineTorque(f);
    for (u32 i = 0; i < torqueTyres.size(); ++i)
        joint->SetTireTorque(torqueTyres[i]->index,
                             e * core::abs_(f) * engineHealth * torqueTyres[i]->health);
}

void NewtonRaceCar::SetGear(int n, bool clutchTest)
{
    const int G = static_cast<int>(gears.size());
    if (G == 0)
        return;
    // The value -2 asks the automatic gearbox to choose. With a manual gearbox it falls through to
    // the test for n <= 0 and selects neutral.
    if (n == -2 && automaticGearbox)
    {
        if (gear < 1 || gear > G)
            gear = 1;
        const float s = GetSpeed();
        const SGear& rec = gears[gear - 1];
        if (s >= rec.minSpeed && s <= rec.maxSpeed)
            return;
        if (s < rec.minSpeed)
        {
            if (gear == 1)
                return;
            --gear;
        }
        else
        {
            if (gear == G)
                return;
            ++gear;
        }
        lastGearChangeTick = frameTick;
        if (joint)
        {
            // The joint holds a copy of the gear's limits, so every engaged gear has to be written
            // to it.
            joint->SetMaxTorque(gears[gear - 1].maxTorque);
            joint->SetTorqueRate(gears[gear - 1].torqueRate);
        }
        return;
    }
    if (n == gear)
        return;
    if (n <= 0)
    {
        gear = 0;
        return;
    }
    if (n > G)
        return;
    if (clutchTest)
    {
        // With a clutch axis, engaging a gear below clutch 0.4 fails and leaves the car in
        // neutral.
        if (joy_axis_clutch != -1 && clutch < 0.4f)
        {
            gear = 0;
            return;
        }
    }
    else
    {
        // Only a change made without the clutch test starts the torque cut in ApplyThrottle.
        lastGearChangeTick = frameTick;
    }
    gear = n;
    if (joint)
    {
        joint->SetMaxTorque(gears[n - 1].maxTorque);
        joint->SetTorqueRate(gears[n - 1].torqueRate);
    }
}

// Scales the tyre's own suspension_spring, which stays unchanged, so repeated calls do not add up.
// An x of 0.5 gives a factor of 1.45.
void NewtonRaceCar::SetSuspensionSpring(float x)
{
    for (u32 i = 0; i < tyres.size(); ++i)
        if (joint && tyres[i]->index < joint->GetTireCount())
            joint->GetTire(tyres[i]->index).spring = (2.1f * x + 0.4f) * tyres[i]->suspension_spring;
}

void NewtonRaceCar::SetSuspensionDamper(float x)
{
    for (u32 i = 0; i < tyres.size(); ++i)
        if (joint && tyres[i]->index < joint->GetTireCount())
            joint->GetTire(tyres[i]->index).damper = (1.5f * x + 0.5f) * tyres[i]->suspension_damper;
}

void NewtonRaceCar::SetSuspensionLength(float x)
{
    const float k = 1.5f * x + 0.5f;
    for (u32 i = 0; i < tyres.size(); ++i)
    {
        RaceCarTire* t = tyres[i];
        // Stored for a thrown-off tyre too, whose joint record is left alone; Repair writes the
        // length there when it re-attaches the tyre.
        t->suspensionLength = k * t->fileSuspensionLength;
        if (t->attached && joint && t->index < joint->GetTireCount())
            joint->GetTire(t->index).suspensionLength = t->suspensionLength;
    }
}

void NewtonRaceCar::SetTirePressure(float x)
{
    // As x goes from 0 to 1, mass rises from 0.7 to 1.3 and radius from 0.7 to 1, while grip falls
    // from 1.2 to 0.8 of the file's value.
    const float m = 0.6f * x + 0.7f;
    const float r = 0.3f * x + 0.7f;
    const float p = (1.0f - x) * 0.4f + 0.8f;
    for (u32 i = 0; i < tyres.size(); ++i)
    {
        RaceCarTire* t = tyres[i];
        if (joint && t->index < joint->GetTireCount())
            joint->SetTireMassAndRadius(t->index, t->tyre_mass * m, t->radius * r);
        // Reaches the joint when UpdateTyreFriction next finds the tyre on the ground.
        t->friction = p * t->fileFriction;
    }
}

// One drivable car: its nodes, its body on the raycast vehicle joint, its inputs and sounds.
#pragma once

#include <irrlicht.h>

class NewtonRaceCar
{
public:
    virtual ~NewtonRaceCar() {}
    virtual void SetSteer(float value) { steer = value; }
    virtual void SetSteerTarget(float value) { steerTarget = value; }

    float GetSteer() const { return steer; }
    float GetSteerTarget() const { return steerTarget; }
    float GetSteerStep() const { return steerStep; }

    float steer = 0.0f;
    float steerStep = 0.0f;
    float steerTarget = 0.0f;
};

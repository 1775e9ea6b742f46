// One drivable car: its nodes, its body on the raycast vehicle joint, its inputs and sounds.
//
// Stand-in until the vehicle physics lands: the inputs are stored, the pose is a plain matrix,
// and activation only places that matrix.
#pragma once

#include <irrlicht.h>

class OpenALSound;

class NewtonRaceCar
{
public:
    class RaceCarTire
    {
    public:
        virtual ~RaceCarTire() {}
        bool attached = true;
        float health = 1.0f;
    };

    virtual ~NewtonRaceCar()
    {
        for (irr::u32 i = 0; i < tyres.size(); ++i)
            delete tyres[i];
    }

    // ---- stored inputs (applied once per physics step) ----
    virtual void SetSteer(float value) { steer = value; }
    virtual void SetSteerTarget(float value) { steerTarget = value; }
    virtual void SetThrottle(float value) { throttleInput = value; }
    virtual void SetHandbrake(float value) { handbrake = value; }

    float GetSteer() const { return steer; }
    float GetSteerTarget() const { return steerTarget; }
    float GetSteerStep() const { return steerStep; }
    float GetThrottle() const { return throttleInput; }
    float GetHandbrake() const { return handbrake; }

    //! A gear 1..G, 0 or less for neutral, -2 for one automatic step.
    void SetGear(int g, bool)
    {
        if (g == -2)
            return;
        gear = g <= 0 ? 0 : g;
    }
    float GetSpeed() const { return 0.0f; }
    float GetHeading() const { return 0.0f; }
    void SetSuspensionSpring(float) {}
    void SetSuspensionDamper(float) {}
    void SetSuspensionLength(float) {}
    void SetTirePressure(float) {}

    void Activate(const irr::core::vector3df& position, const irr::core::vector3df&, const char*,
                  const char*, const char*, float, irr::scene::ISceneNode*, irr::video::ITexture*,
                  float, bool, int dirt, float, float, float, float)
    {
        carMatrix.setTranslation(position);
        dirtLevel = dirt;
    }
    void Deactivate() {}
    bool IsUsable() const { return true; }

    void Repair()
    {
        engineHealth = 1.0f;
        for (irr::u32 i = 0; i < tyres.size(); ++i)
        {
            tyres[i]->attached = true;
            tyres[i]->health = 1.0f;
        }
    }
    void Reset(const irr::core::vector3df& position) { carMatrix.setTranslation(position); }
    void PauseSounds() {}
    void ResumeSounds() {}
    void SwitchLights() { headlights = 1 - headlights; }

    irr::core::matrix4& GetMatrix() { return carMatrix; }
    const irr::core::matrix4& GetMatrix() const { return carMatrix; }

    irr::core::matrix4 carMatrix;
    float steer = 0.0f;
    float steerStep = 0.0f;
    float steerTarget = 0.0f;
    float throttleInput = 0.0f;
    float handbrake = 0.0f;
    float clutch = 0.0f;
    int gear = 1;
    bool automaticGearbox = true;
    int headlights = 0;
    int dirtLevel = 0;
    float engineHealth = 1.0f;
    irr::core::array<RaceCarTire*> tyres;
    irr::scene::ISceneNode* nameLabel = nullptr;
};

// The car tests' view of a NewtonRaceCar: the parts of its own state that the tests, the car
// benchmark and the car-file fuzz target read, and the few stage values they set, each named
// here. The game reaches the car only through its public members.
#pragma once

#include "vehicle/NewtonRaceCar.h"

class RaceCarTestView
{
public:
    explicit RaceCarTestView(NewtonRaceCar* car) : c(car) {}

    // ---- built from the car file ----
    float Mass() const { return c->mass; }
    float EngineCentreOfMass() const { return c->engine_centre_of_mass; }
    float CentreOfMass() const { return c->centre_of_mass; }
    float MaxSteerAngle() const { return c->max_steer_angle; }
    const irr::core::array<SGear>& Gears() const { return c->gears; }
    float TorqueMulti() const { return c->torque_multi; }
    NewtonCollision* HullCollision() const { return c->hullCollision; }
    NewtonCollision* BoxCollision() const { return c->boxCollision; }
    const irr::video::S3DVertex* SavedVertices() const { return c->savedVertices; }
    irr::video::ITexture* BodyTexture(int slot) const { return c->bodyTextures[slot]; }
    const irr::core::array<NewtonRaceCar::RaceCarTire*>& SteerTyres() const { return c->steerTyres; }
    const irr::core::array<NewtonRaceCar::RaceCarTire*>& TorqueTyres() const { return c->torqueTyres; }
    const irr::core::array<NewtonRaceCar::RaceCarTire*>& SmokeTyres() const { return c->smokeTyres; }
    const irr::core::array<NewtonRaceCar::RaceCarTire*>& HandbrakeTyres() const { return c->handbrakeTyres; }
    const irr::core::matrix4& SoundMatrix() const { return c->soundMatrix; }

    // ---- driving state ----
    bool BrakeLight() const { return c->brakeLight; }
    int LightNode() const { return c->lightNode; }
    irr::u32 FrameTick() const { return c->frameTick; }
    irr::u32 LastGearChangeTick() const { return c->lastGearChangeTick; }
    SmokePuff* SmokeSlot(int i) const { return c->smokeSlots[i]; }
    GameSound* EngineSound() const { return c->engineSound; }
    GameSound* RollingSound() const { return c->rollingSound; }
    GameSound* LandingSound() const { return c->landingSound; }
    GameSound* SkidSound() const { return c->skidSound; }

    // ---- set by the tests ----
    void SetTorqueMulti(float value) { c->torque_multi = value; }
    void SetGroundFriction(float value) { c->groundFriction = value; }
    void SetWaterLevel(float value) { c->waterLevel = value; }
    void SetSoundEngine(GameSoundEngine* engine) { c->soundEngine = engine; }
    void SetLastAirborneTick(irr::u32 tick) { c->lastAirborneTick = tick; }

private:
    NewtonRaceCar* c;
};

//! The test view of a car.
inline RaceCarTestView CarView(NewtonRaceCar* car) { return RaceCarTestView(car); }
//! The read-only test view of a car: the setters are not callable on it.
inline const RaceCarTestView CarView(const NewtonRaceCar* car)
{
    return RaceCarTestView(const_cast<NewtonRaceCar*>(car));
}

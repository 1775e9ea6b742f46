// CustomDGRayCastCar.h: the raycast vehicle joint every active car drives on.
//
// A user joint on the car body alone; the tyres are not bodies. Once per physics step
// SubmitConstraints takes, for each tyre in index order:
//   1. the tyre's cast frame at its attachment point on the chassis;
//   2. a sweep of the tyre's twelve-sided prism hull down the suspension (cast mode 1; a ray in
//      mode 0), giving the suspension's current length and the ground body;
//   3. with ground in reach: the spring-damper load from compression and compression speed,
//      one side-grip row along the axle bounded by the tyre's friction circle, a brake row along
//      the chassis front axis when braking, and a force on the chassis of load along its up axis
//      plus the drive force along the rolling direction and the steering side force along the
//      axle, applied at the tyre centre; rolling damping of the horizontal velocity when the
//      tyre is not driven; while no tyre of the car is driven, a hold row along the chassis
//      front axis bounded by the grip when the tyre barely rolls;
//   4. the tyre's spin (following the ground when not driven).
// After the tyres the chassis's rotation is damped while on the ground, once the car has left
// the ground at least once (the airborne latch).
//
// The car sets steer, drive torque and brake of each tyre before every step; the step consumes
// them. Per-tyre operations refuse an index outside 0 .. tyre count - 1 (setters do nothing,
// queries answer a spare airborne record and the identity matrix), and AddTire refuses a tyre
// past the capacity given at construction (it returns -1).
#pragma once

#include "JointMatrix.h"
#include "NewtonCustomJoint.h"

//! Tag of a car's vehicle joint (NewtonCustomJoint::SetTag): the car recognises its own joint by it.
const int RAYCAST_CAR_JOINT_TAG = 62701;

class CustomDGRayCastCar : public NewtonCustomJoint
{
public:
    //! One tyre. World: world coordinates; joint frame: coordinates of the chassis frame.
    struct RayCastTire
    {
        JointMatrix castMatrix;        //!< world frame at the attachment point; the cast starts here
        JointVector attachmentPoint;   //!< joint frame, w = 1
        JointVector axle;              //!< joint frame: (sin s, 0, cos s, 0) for steer angle s
        JointVector contactPoint;      //!< world
        JointVector worldAxle;         //!< world
        JointVector rollingDirection;  //!< world: chassis up x world axle
        JointVector tireCentre;        //!< world
        JointVector pointVelocity;     //!< world velocity of the chassis at the tyre centre
        JointVector force;             //!< force given to the chassis in the last step
        JointVector castEnd;           //!< world point where the cast ends
        const NewtonBody* contactBody; //!< body hit by the last cast, or null
        NewtonCollision* hull;         //!< owned convex hull of the tyre
        void* userData;                //!< the caller's tyre object
        float mass;
        float inertia;                 //!< 0.5 mass radius^2
        float invMass;
        float invInertia;
        float radius;
        float halfRadius;              //!< half the radius given to AddTire
        float spring;
        float damper;
        float friction;                //!< friction coefficient of the side row
        float currentLength;           //!< suspension extension found by the last cast
        float suspensionLength;        //!< full extension
        float driveTorque;             //!< input of one step
        float sideForce;               //!< input of one step
        float brake;                   //!< input of one step (kept while airborne)
        float load;                    //!< suspension force of the last step
        float spinAngle;               //!< in (-6.2832, 6.2832)
        float spinSpeed;               //!< about the axle
        int castMode;                  //!< 1: hull sweep, 0: ray
        int airborne;                  //!< 1 when the tyre had no ground load in the last step
    };

    //! Joint on chassis with room for maxTireCount tyres; chassisFrame relative to the body.
    CustomDGRayCastCar(int maxTireCount, const JointMatrix& chassisFrame,
                       const NewtonBody* chassis);
    //! Releases the tyre hulls, then the base removes the library joint.
    virtual ~CustomDGRayCastCar();

    //! Appends a tyre and returns its index (-1 when the capacity is full).
    int AddTire(void* userData, const JointVector& localPosition, float mass, float radius,
                float width, float friction, float suspensionLength, float springConst,
                float springDamper, int castMode);

    void SetChassisRotationLimit(float limit) { m_chassisRotationLimit = limit; }
    void SetChassisRotationRate(float rate) { m_chassisRotationRate = rate; }
    void SetMaxBrakeForce(float force) { m_maxBrakeForce = force; }
    void SetMaxTorque(float torque) { m_maxTorque = torque; }
    void SetTorqueRate(float rate) { m_torqueRate = rate; }
    //! Degrees.
    void SetMaxSteerAngle(float degrees) { m_maxSteerAngle = degrees * 0.017453333f; }
    void SetSteerRate(float rate) { m_steerRate = rate; }
    void SetEngineSteerDiv(float div) { m_engineSteerDiv = div; }

    //! Moves the steer angle towards max angle x input by at most the steer rate; the new angle.
    float LimitSteer(float input);
    //! Steering side force for the angle at the current forward speed.
    float GetSteerForce(float steerAngle) const;
    void SetTireSteer(int index, float angle, float sideForce);
    //! Ramps the engine torque by the sign of input; returns it negated.
    float UpdateEngineTorque(float input);
    void SetTireTorque(int index, float torque);
    //! Maximum brake force x input.
    float GetBrakeForce(float input) const { return m_maxBrakeForce * input; }
    //! Brake of tyre index; also clears its drive torque.
    void SetTireBrake(int index, float brake);
    void SetTireMassAndRadius(int index, float mass, float radius);

    int GetTireCount() const { return m_tireCount; }
    //! The tyre record (a spare record for an index out of range).
    RayCastTire& GetTire(int index);
    const RayCastTire& GetTire(int index) const;
    int IsTireAirborne(int index) const;
    //! World matrix of the tyre for drawing (spin, steer and suspension included).
    JointMatrix GetTireMatrix(int index) const;
    //! The same on the chassis frame in the world (GetChassisMatrix), for posing every tyre.
    JointMatrix GetTireMatrix(int index, const JointMatrix& chassis) const;
    //! The chassis frame in the world: the joint's local frame on the body's matrix.
    JointMatrix GetChassisMatrix() const;

    //! The per-step work (from NewtonUpdate).
    void SubmitConstraints(float timestep, int threadIndex) override;
    //! Empty: the library fills the record's bodies itself.
    void GetInfo(NewtonJointRecord* info) const override;
    virtual void EmptyHook4() {}
    virtual void EmptyHook5() {}
    virtual void EmptyHook6() {}

    // Read-only views of the joint-wide state.
    float GetForwardSpeed() const { return m_forwardSpeed; }
    float GetCurrentSteerAngle() const { return m_curSteerAngle; }
    float GetCurrentEngineTorque() const { return m_curEngineTorque; }
    float GetMaxSteerAngle() const { return m_maxSteerAngle; }
    float GetChassisMass() const { return m_mass; }
    float GetAngularDampingFactor() const { return m_angularDampingFactor; }
    int IsReversing() const { return m_reversing; }
    int IsAirborne() const { return m_airborne; }
    const JointMatrix& GetLocalFrame() const { return m_localFrame; }

protected:
    //! Joint-frame matrix of the suspension of tyre t at extension e.
    JointMatrix GetSuspensionMatrix(const RayCastTire& t, float e) const;
    void CastTire(RayCastTire& t, int threadIndex);
    void AddTireFrictionRows(RayCastTire& t, const JointMatrix& chassis, float dt);
    //! A row's force limit as given when it is a finite positive number, otherwise 0.
    static float BoundedRowLimit(float limit);
    void AddTorqueAtPoint(const JointVector& force, const JointVector& point);
    void IntegrateTireSpin(RayCastTire& t, float dt);
    bool ValidIndex(int index) const { return index >= 0 && index < m_tireCount; }

    // The per-step work of SubmitConstraints, in the order it calls them (inline there, only it
    // calls them).
    //! The body's matrix into bodyMatrix and the velocity copies; answers the chassis frame.
    JointMatrix ReadChassis(JointMatrix& bodyMatrix);
    bool AnyTireDriven() const;
    //! Clears the tyre's step state and casts it down its suspension (not on a broken frame).
    void CastFromSuspension(RayCastTire& t, const JointMatrix& chassis, bool castable, int threadIndex);
    //! The tyre centre at its current length, its point velocity, world axle and rolling direction.
    void PlaceTireCentre(RayCastTire& t, const JointMatrix& chassis, const JointVector& up);
    //! The suspension's load and the friction rows of a tyre that found ground; false when the
    //! spring pulls rather than pushes (the tyre stays airborne).
    bool BearOnGround(RayCastTire& t, const JointMatrix& chassis, const JointVector& up, float dt);
    void LoadSuspension(RayCastTire& t, const JointMatrix& chassis, const JointVector& up, float dt);
    //! Load, drive and side force on the chassis; rolling damping when the tyre does not drive.
    void PushChassis(RayCastTire& t);
    //! A tyre with no ground within its suspension: fully extended, no load.
    void HangInTheAir(RayCastTire& t);
    void SpinTire(RayCastTire& t, float dt);
    void NoteForwardSpeed(const JointMatrix& bodyMatrix);
    void DampChassisRotation(bool allAirborne);

    float m_curEngineTorque;
    float m_curSteerAngle;
    float m_maxSteerAngle;
    float m_steerRate;
    float m_steerForceSpeedFactor;
    float m_steerForceScale;
    float m_maxBrakeForce;
    float m_engineSteerDiv;
    float m_maxTorque;
    float m_torqueRate;
    float m_steerForceCap;
    float m_chassisRotationLimit;
    float m_rollingDamping;
    JointVector m_chassisOmega;
    JointVector m_chassisVelocity;
    int m_reversing;
    int m_airborne;
    bool m_driven;                 //!< some tyre has drive torque in the current step
    JointMatrix m_localFrame;
    float m_mass;
    float m_forwardSpeed;
    int m_tireCount;
    int m_tireCapacity;
    RayCastTire* m_tires;
    float m_angularDampingFactor;
    float m_chassisRotationRate;
    mutable RayCastTire m_spare; //!< answer for an index out of range
};

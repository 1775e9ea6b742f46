// CustomDGRayCastCar.cpp: tyre casts, suspension, friction rows, drive and steer forces, spin.
#include "CustomDGRayCastCar.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
const float kTwoPi = 6.2832f;
//! Below this speed along the chassis the tyres of a car that is not driven hold by their grip.
const float kHoldSpeed = 0.5f;
//! Below this drive torque a tyre counts as not driven.
const float kNoTorque = 0.001f;

// By convention w is 0 for directions and differences and 1 for points, so that a matrix moves
// points but only turns directions.
JointVector Zero0() { return JointVector(0, 0, 0, 0); }
JointVector Zero1() { return JointVector(0, 0, 0, 1); }

// Zeroing the whole record leaves the hull and contact pointers null and the spin, torque and
// brake at rest. The points then get w = 1, and the tyre starts airborne until a cast finds
// ground.
void ClearTire(CustomDGRayCastCar::RayCastTire& t)
{
    std::memset(static_cast<void*>(&t), 0, sizeof(t));
    t.castMatrix = GetIdentityMatrix();
    t.axle = JointVector(0, 0, 1, 0);
    t.attachmentPoint = t.contactPoint = t.worldAxle = t.rollingDirection = t.tireCentre =
        t.pointVelocity = t.force = t.castEnd = Zero1();
    t.airborne = 1;
}

//! Prefilter of the casts: every body but the chassis given as user data.
unsigned SkipChassis(const NewtonBody* body, const NewtonCollision*, void* userData)
{
    // Without the filter a cast that starts within the chassis's own body could report the car
    // itself as its ground.
    return body != static_cast<const NewtonBody*>(userData) ? 1u : 0u;
}

// Carries the ray's best hit so far. It starts with param 1, the far end of the ray, and a null
// body, which still being null after the cast means that nothing was hit.
struct RayHit
{
    float param;
    const NewtonBody* body;
    const NewtonBody* skip;
    int collisionId;
};

//! Prefilter of the ray: every body but the one the hit record skips.
unsigned SkipRecordBody(const NewtonBody* body, const NewtonCollision*, void* userData)
{
    return body != static_cast<const RayHit*>(userData)->skip ? 1u : 0u;
}

float KeepNearest(const NewtonBody* body, const float*, int collisionID, void* userData,
                  float intersectParam)
{
    RayHit* hit = static_cast<RayHit*>(userData);
    if (body != hit->skip && intersectParam < hit->param)
    {
        hit->param = intersectParam;
        hit->body = body;
        hit->collisionId = collisionID;
    }
    return intersectParam;
}

bool Finite(const JointMatrix& m)
{
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m.Ptr()[i]))
            return false;
    return true;
}
} // namespace

// Reserves two constraint rows per tyre, the most AddTireFrictionRows adds: one along the chassis
// for brake or hold, one along the axle. A negative tyre count is taken as 0. Without a chassis
// the local frame stays the identity and the mass 0.
CustomDGRayCastCar::CustomDGRayCastCar(int maxTireCount, const JointMatrix& chassisFrame,
                                       const NewtonBody* chassis)
    : NewtonCustomJoint(2 * (maxTireCount > 0 ? maxTireCount : 0), chassis, nullptr),
      m_curEngineTorque(0.0f), m_curSteerAngle(0.0f), m_maxSteerAngle(0.5236f),
      m_steerRate(0.075f), m_steerForceSpeedFactor(0.03f), m_steerForceScale(6000.0f),
      m_maxBrakeForce(350.0f), m_engineSteerDiv(100.0f), m_maxTorque(6000.0f),
      m_torqueRate(500.0f), m_steerForceCap(2.0f), m_chassisRotationLimit(0.98f),
      m_rollingDamping(0.9975f), m_chassisOmega(Zero0()), m_chassisVelocity(Zero0()),
      m_reversing(0), m_airborne(0), m_driven(false), m_localFrame(GetIdentityMatrix()), m_mass(0.0f),
      m_forwardSpeed(0.0f), m_tireCount(0), m_tireCapacity(maxTireCount > 0 ? maxTireCount : 0),
      m_tires(nullptr), m_angularDampingFactor(1.0f), m_chassisRotationRate(0.005f)
{
    ClearTire(m_spare);
    if (m_tireCapacity > 0)
        m_tires = new RayCastTire[m_tireCapacity];
    if (!chassis)
        return;

    // The chassis frame at the centre of mass, relative to the body.
    float com[3] = {0, 0, 0};
    // Newton gives the centre of mass in body coordinates, so it is turned into world axes before
    // it is added to the body's position. Torque arms and point velocities later rely on the
    // chassis frame's origin lying there.
    NewtonBodyGetCentreOfMass(chassis, com);
    JointVector c(com);
    JointMatrix m;
    NewtonBodyGetMatrix(chassis, m.Ptr());
    JointVector p = m.RotateVector(c);
    m.position.x += p.x;
    m.position.y += p.y;
    m.position.z += p.z;
    JointMatrix g = chassisFrame * m;
    JointMatrix unused;
    CalculateLocalMatrix(g, m_localFrame, unused);

    // The call hands out the inertias too, but the mass alone is kept: LoadSuspension needs it to
    // turn the spring's acceleration into a load.
    float ixx, iyy, izz;
    NewtonBodyGetMassMatrix(chassis, &m_mass, &ixx, &iyy, &izz);
}

CustomDGRayCastCar::~CustomDGRayCastCar()
{
    // Stops at the tyres added, not at the capacity, because AddTire is what clears a slot and
    // gives it a hull.
    for (int i = 0; i < m_tireCount; ++i)
        if (m_tires[i].hull)
            NewtonReleaseCollision(m_world, m_tires[i].hull);
    delete[] m_tires;
    m_tires = nullptr;
}

// Takes the position of the tyre's centre with the suspension fully extended and returns the new
// tyre's index, or -1 when every slot is taken. The joint owns the hull made here and releases it
// in its destructor.
int CustomDGRayCastCar::AddTire(void* userData, const JointVector& localPosition, float mass,
                                float radius, float width, float friction,
                                float suspensionLength, float springConst, float springDamper,
                                int castMode)
{
    if (m_tireCount >= m_tireCapacity)
        return -1;
    RayCastTire& t = m_tires[m_tireCount];
    ClearTire(t);

    const float length = std::fabs(suspensionLength);
    // The attachment point lies one suspension length above the given position. With an unrotated
    // local frame, y = -0.3 and length 0.4 put it at 0.1, and full extension brings the centre
    // back to -0.3.
    JointVector p = localPosition + m_localFrame.up.Scale(length);
    t.attachmentPoint = m_localFrame.UntransformVector(p);
    t.userData = userData;
    t.spring = springConst;
    t.damper = springDamper;
    t.friction = friction;
    t.castMode = castMode;
    t.currentLength = t.suspensionLength = length;
    t.halfRadius = 0.5f * radius;
    t.contactBody = nullptr;
    t.airborne = 1;

    // Two rings of 12 points, 30 degrees apart, form a cylinder along x. That must stay the axis
    // GetSuspensionMatrix gives the axle, or the cast would sweep the tyre lying the wrong way.
    float points[24][4];
    for (int i = 0; i < 12; ++i)
    {
        const float a = static_cast<float>(i) * kTwoPi / 12.0f;
        const float ca = radius * std::cos(a), sa = radius * std::sin(a);
        points[i][0] = -0.5f * width;
        points[i + 12][0] = 0.5f * width;
        points[i][1] = points[i + 12][1] = ca;
        points[i][2] = points[i + 12][2] = sa;
        points[i][3] = points[i + 12][3] = 0.0f;
    }
    // The stride of 16 bytes is one point of four floats. Without a world the tyre has no hull,
    // and a convex cast for it then finds no ground.
    t.hull = m_world ? NewtonCreateConvexHull(m_world, 24, &points[0][0], 16, 0.0f, 0, nullptr)
                     : nullptr;

    const int index = m_tireCount++;
    SetTireMassAndRadius(index, mass, radius);
    return index;
}

// Moves the steering angle towards its target by at most m_steerRate a call, whatever the time
// step, and never past the target. From 0 with input 1 it goes 0.075, 0.15 and so on, reaching the
// limit 0.5236 on the seventh call.
float CustomDGRayCastCar::LimitSteer(float input)
{
    const float target = m_maxSteerAngle * input;
    if (target > m_curSteerAngle)
    {
        m_curSteerAngle += m_steerRate;
        if (m_curSteerAngle > target)
            m_curSteerAngle = target;
    }
    else if (target < m_curSteerAngle)
    {
        m_curSteerAngle -= m_steerRate;
        if (m_curSteerAngle < target)
            m_curSteerAngle = target;
    }
    return m_curSteerAngle;
}

// The force grows with speed up to a cap, while the turn factor falls to zero at m_engineSteerDiv.
// With the starting values, speed 20 gives 0.6 * 6000 = 3600, times 0.8 = 2880. The angle decides
// the sign, not the size.
float CustomDGRayCastCar::GetSteerForce(float steerAngle) const
{
    const float v = std::fabs(m_forwardSpeed);
    float base = v * m_steerForceSpeedFactor;
    if (base > m_steerForceCap)
        base = m_steerForceCap;
    base *= m_steerForceScale;
    const float turn = 1.0f - v / m_engineSteerDiv;
    if (steerAngle > 0.0f)
        return -base * turn;
    if (steerAngle < 0.0f)
        return base * turn;
    return 0.0f;
}

void CustomDGRayCastCar::SetTireSteer(int index, float angle, float sideForce)
{
    if (!ValidIndex(index))
        return;
    RayCastTire& t = m_tires[index];
    // The axle turns about the up axis and keeps length 1; angle 0 gives (0, 0, 1), the axle of a
    // fresh tyre. The axle stays until the next call, while the side force lasts one step.
    t.axle = JointVector(std::sin(angle), 0.0f, std::cos(angle), 0.0f);
    t.sideForce = m_reversing ? -sideForce : sideForce;
}

// Ramps the torque by m_torqueRate a call, using just the sign of the input: 500, 1000, up to 6000
// on the twelfth call. With no input it runs back to zero and stops there instead of swinging to
// the other sign.
float CustomDGRayCastCar::UpdateEngineTorque(float input)
{
    float& T = m_curEngineTorque;
    if (input > 0.0f)
    {
        T += m_torqueRate;
        if (T > m_maxTorque)
            T = m_maxTorque;
    }
    else if (input < 0.0f)
    {
        T -= m_torqueRate;
        if (T < -m_maxTorque)
            T = -m_maxTorque;
    }
    else if (T > 0.0f)
    {
        T -= m_torqueRate;
        if (T < 0.0f)
            T = 0.0f;
    }
    else if (T < 0.0f)
    {
        T += m_torqueRate;
        if (T > 0.0f)
            T = 0.0f;
    }
    // Negated because PushChassis applies the torque along the suspension frame's third axis,
    // which for an unsteered tyre points to the rear. A stored 500 goes out as -500 and so pushes
    // the car forward.
    return -T;
}

// Lasts for one step: SpinTire clears it, so a driven tyre needs its torque set again before every
// step.
void CustomDGRayCastCar::SetTireTorque(int index, float torque)
{
    if (ValidIndex(index))
        m_tires[index].driveTorque = torque;
}

// Also cancels the drive, so a braked tyre does not make AnyTireDriven count the car as driven; a
// torque set afterwards would. The brake stays set until the tyre next bears on the ground, where
// AddTireFrictionRows uses it up.
void CustomDGRayCastCar::SetTireBrake(int index, float brake)
{
    if (!ValidIndex(index))
        return;
    m_tires[index].brake = brake;
    m_tires[index].driveTorque = 0.0f;
}

void CustomDGRayCastCar::SetTireMassAndRadius(int index, float mass, float radius)
{
    if (!ValidIndex(index))
        return;
    RayCastTire& t = m_tires[index];
    t.mass = mass;
    t.radius = radius;
    // The inertia of a solid cylinder about its axle: mass 20 and radius 0.3 give 0.9.
    t.inertia = 0.5f * mass * radius * radius;
    // A massless tyre has no spin dynamics rather than infinite ones.
    t.invMass = mass > 0.0f ? 1.0f / mass : 0.0f;
    t.invInertia = t.inertia > 0.0f ? 1.0f / t.inertia : 0.0f;
}

// An index out of range yields the shared spare record, cleared on every such call. Callers need
// no null check, but whatever they write to it is lost.
CustomDGRayCastCar::RayCastTire& CustomDGRayCastCar::GetTire(int index)
{
    if (ValidIndex(index))
        return m_tires[index];
    ClearTire(m_spare);
    return m_spare;
}

const CustomDGRayCastCar::RayCastTire& CustomDGRayCastCar::GetTire(int index) const
{
    if (ValidIndex(index))
        return m_tires[index];
    ClearTire(m_spare);
    return m_spare;
}

int CustomDGRayCastCar::IsTireAirborne(int index) const
{
    return ValidIndex(index) ? m_tires[index].airborne : 1;
}

// The tyre's frame in chassis coordinates, with the suspension extended by e and no spin: axle,
// up, axle cross up, centre. Extension 0 is where the casts start; the current length gives the
// visible pose.
JointMatrix CustomDGRayCastCar::GetSuspensionMatrix(const RayCastTire& t, float e) const
{
    const JointVector& a = t.axle;
    return JointMatrix(a, JointVector(0, 1, 0, 0), JointVector(-a.z, 0, a.x, 0),
                       t.attachmentPoint - m_localFrame.up.Scale(e));
}

JointMatrix CustomDGRayCastCar::GetChassisMatrix() const
{
    JointMatrix body = GetIdentityMatrix();
    if (m_body0)
        NewtonBodyGetMatrix(m_body0, body.Ptr());
    // Matrices apply from left to right: first the chassis frame within the body, then the body in
    // the world.
    return m_localFrame * body;
}

JointMatrix CustomDGRayCastCar::GetTireMatrix(int index) const
{
    return GetTireMatrix(index, GetChassisMatrix());
}

// Taking the chassis matrix as an argument lets a caller that poses several tyres read the body
// once.
JointMatrix CustomDGRayCastCar::GetTireMatrix(int index, const JointMatrix& chassis) const
{
    if (!ValidIndex(index))
        return GetIdentityMatrix();
    const RayCastTire& t = m_tires[index];
    // The spin about the axle (the suspension frame's first axis) turns the other two axes. The
    // spin stays within one turn, where single precision is as good as the pose needs.
    JointMatrix m = GetSuspensionMatrix(t, t.currentLength) * chassis;
    float s, c;
    sincosf(t.spinAngle, &s, &c);
    // Component by component in place: building whole rows in temporaries and copying them
    // makes the processor wait for the pieces to reach memory before it can read the row.
    for (int k = 0; k < 3; ++k)
    {
        // Both old components are read before either is written, since each new one needs both.
        const float up = m.up[k], right = m.right[k];
        m.up[k] = up * c + right * s;
        m.right[k] = right * c - up * s;
    }
    return m;
}

void CustomDGRayCastCar::GetInfo(NewtonJointRecord*) const {}

// Finds the ground below the suspension and sets the current length from it. Needs castMatrix at
// zero extension. Mode 1 sweeps the tyre's hull, any other mode a single ray. With no hit the
// length is the full suspension length, which SubmitConstraints takes as hanging in the air.
void CustomDGRayCastCar::CastTire(RayCastTire& t, int threadIndex)
{
    t.contactBody = nullptr;
    const JointVector start = t.castMatrix.position;
    if (t.castMode == 1)
    {
        t.castEnd = t.castMatrix.TransformVector(m_localFrame.up.Scale(-t.suspensionLength));
        float param = 1.0f;
        NewtonWorldConvexCastReturnInfo info;
        int n = 0;
        if (t.hull)
            n = NewtonWorldConvexCast(m_world, t.castMatrix.Ptr(), t.castEnd.Ptr(), t.hull, &param,
                                      const_cast<NewtonBody*>(m_body0), SkipChassis, &info, 1,
                                      threadIndex);
        if (n > 0)
        {
            // The parameter is the fraction of the sweep made before touching: 0.25 of a length of
            // 0.4 leaves the suspension extended by 0.1.
            t.currentLength = param * t.suspensionLength;
            t.contactPoint = JointVector(info.m_point[0], info.m_point[1], info.m_point[2], 1.0f);
            t.contactBody = info.m_hitBody;
        }
        else
            t.currentLength = t.suspensionLength;
    }
    else
    {
        // The ray must reach the tread, not just the centre, so it is longer than the suspension
        // by the radius. With radius 0.3 and length 0.4, a hit at 0.8 of 0.7 is 0.56 away and
        // leaves a length of 0.26. A hit nearer than the radius gives 0, fully pushed in.
        const float reach = t.radius + t.suspensionLength;
        t.castEnd = t.castMatrix.TransformVector(m_localFrame.up.Scale(-reach));
        RayHit hit = {1.0f, nullptr, m_body0, 0};
        NewtonWorldRayCast(m_world, start.Ptr(), t.castEnd.Ptr(), KeepNearest, &hit,
                           SkipRecordBody);
        if (hit.body)
        {
            t.contactBody = hit.body;
            t.contactPoint = start + (t.castEnd - start).Scale(hit.param);
            float len = reach * hit.param - t.radius;
            if (len < 0.0f)
                len = 0.0f;
            if (len > t.suspensionLength)
                len = t.suspensionLength;
            t.currentLength = len;
        }
        else
            t.currentLength = t.suspensionLength;
    }
}

// Needs the tyre's load, so LoadSuspension sets that first. Adds one row along the axle for every
// loaded tyre, and before it a row along the chassis when the tyre brakes or holds.
void CustomDGRayCastCar::AddTireFrictionRows(RayCastTire& t, const JointMatrix& chassis, float dt)
{
    t.worldAxle = chassis.RotateVector(t.axle);
    t.worldAxle.w = 0.0f;
    t.rollingDirection = chassis.up * t.worldAxle;

    // The tyre's grip: with load N and friction mu, (mu N)^2 / sqrt(N^2 + (mu N)^2). A row
    // limit that is not a finite number (a NaN or infinite friction, load or brake) is no grip
    // at all, never an unbounded row that would hold the car as on rails.
    const float n = t.load;
    // A load of 1000 with friction 1 gives 1000000 / 1414, about 707. The result stays below
    // friction times load, and no load gives no grip.
    const float mn = t.friction * n;
    const float denom = std::sqrt(n * n + mn * mn);
    const float grip = BoundedRowLimit(denom > 0.0f ? (mn * mn) / denom : 0.0f);

    if (std::fabs(t.brake) > 0.001f)
    {
        // The brake is an impulse for the step: 350 at a step of 0.02 allows a force of 17500. A
        // zero step would make it infinite, which becomes a limit of 0.
        const float limit = BoundedRowLimit(t.brake / dt);
        // Cleared before PushChassis reads it, so a braking tyre on the ground does not push and
        // gets the rolling damping instead.
        t.driveTorque = 0.0f;
        t.sideForce *= 0.5f;
        // Both pivots are the same point, so the row has no position error to correct and works
        // against the tyre's velocity alone.
        NewtonUserJointAddLinearRow(m_joint, t.tireCentre.Ptr(), t.tireCentre.Ptr(),
                                    chassis.front.Ptr());
        NewtonUserJointSetRowMaximumFriction(m_joint, limit);
        NewtonUserJointSetRowMinimumFriction(m_joint, -limit);
    }
    else if (!m_driven && std::fabs(t.pointVelocity % chassis.front) < kHoldSpeed)
    {
        // The tyres of a car that no tyre drives hold by their static grip along the chassis
        // while they barely roll, so a car left standing on a slope stays where it is. The hold
        // is the whole car's: under drive none holds, or the undriven pair of a car that drives
        // one pair would hold it back with its full grip.
        NewtonUserJointAddLinearRow(m_joint, t.tireCentre.Ptr(), t.tireCentre.Ptr(),
                                    chassis.front.Ptr());
        NewtonUserJointSetRowMaximumFriction(m_joint, grip);
        NewtonUserJointSetRowMinimumFriction(m_joint, -grip);
    }
    t.brake = 0.0f;

    // Resists sideways sliding. The row follows the steered axle, so turning the front axles is
    // what bends the car's path.
    NewtonUserJointAddLinearRow(m_joint, t.tireCentre.Ptr(), t.tireCentre.Ptr(),
                                t.worldAxle.Ptr());
    NewtonUserJointSetRowMaximumFriction(m_joint, grip);
    NewtonUserJointSetRowMinimumFriction(m_joint, -grip);
}

float CustomDGRayCastCar::BoundedRowLimit(float limit)
{
    // A negative limit also becomes 0, so the row's minimum, its negation, can never lie above its
    // maximum.
    return std::isfinite(limit) && limit > 0.0f ? limit : 0.0f;
}

// Adds just the turning effect of a force; the caller adds the force itself. Between vectors, * is
// the cross product and % the dot product.
void CustomDGRayCastCar::AddTorqueAtPoint(const JointVector& force, const JointVector& point)
{
    float com[3] = {0, 0, 0};
    NewtonBodyGetCentreOfMass(m_body0, com);
    JointMatrix m;
    NewtonBodyGetMatrix(m_body0, m.Ptr());
    const JointVector centre = m.TransformVector(JointVector(com));
    const JointVector torque = (point - centre) * force;
    NewtonBodyAddTorque(m_body0, torque.Ptr());
}

void CustomDGRayCastCar::IntegrateTireSpin(RayCastTire& t, float dt)
{
    const JointVector arm = t.contactPoint - t.tireCentre;
    const float v = t.pointVelocity % t.rollingDirection;
    // The speed the contact point gains along the rolling direction per unit of spin. Rolling
    // without slip needs v + spin * q = 0: at q = 0.3 and v = 6 the spin is -20.
    const float q = (t.worldAxle * arm) % t.rollingDirection;
    // With almost no lever arm the division would give a huge spin, so the spin is then left as it
    // was.
    const bool follows = std::fabs(static_cast<double>(q)) > 0.001;
    if (std::fabs(t.driveTorque) < 0.001f)
    {
        if (follows)
            t.spinSpeed = -v / q;
    }
    else
    {
        const float w0 = t.spinSpeed;
        const float w1 = follows ? -v / q : w0;
        t.spinSpeed = w0 + ((t.driveTorque - w1) - 0.1f * w0 * t.inertia) * t.invInertia * dt;
    }
    float angle = std::fmod(t.spinAngle + t.spinSpeed * dt, kTwoPi);
    // A spin that is not finite would otherwise stay in the angle for good and spoil every later
    // pose of the tyre.
    if (!std::isfinite(angle))
        angle = 0.0f;
    t.spinAngle = angle;
}

// Must run first in the step: the tyre velocities, the damping and the forward speed all work from
// the velocities copied here. The body's own matrix goes out too, as NoteForwardSpeed measures
// along its front.
inline JointMatrix CustomDGRayCastCar::ReadChassis(JointMatrix& bodyMatrix)
{
    NewtonBodyGetMatrix(m_body0, bodyMatrix.Ptr());
    float v[3], w[3];
    NewtonBodyGetVelocity(m_body0, v);
    NewtonBodyGetOmega(m_body0, w);
    m_chassisVelocity = JointVector(v[0], v[1], v[2], 0.0f);
    m_chassisOmega = JointVector(w[0], w[1], w[2], 0.0f);
    return m_localFrame * bodyMatrix;
}

// Asked once before the tyre loop, because SpinTire clears each torque as the loop goes on.
// Airborne tyres count as well.
inline bool CustomDGRayCastCar::AnyTireDriven() const
{
    for (int i = 0; i < m_tireCount; ++i)
        if (std::fabs(m_tires[i].driveTorque) >= kNoTorque)
            return true;
    return false;
}

inline void CustomDGRayCastCar::CastFromSuspension(RayCastTire& t, const JointMatrix& chassis, bool castable,
                                            int threadIndex)
{
    t.airborne = 1;
    t.force = Zero0();
    // Extension 0 puts the start of the cast at the attachment point, the top of the suspension's
    // travel.
    t.castMatrix = GetSuspensionMatrix(t, 0.0f) * chassis;
    if (castable)
        CastTire(t, threadIndex);
    else
    {
        t.contactBody = nullptr;
        t.currentLength = t.suspensionLength;
    }
}

// Must follow the cast, whose current length places the centre. The centre's velocity is the
// chassis's own plus its rotation crossed with the arm from the centre of mass.
inline void CustomDGRayCastCar::PlaceTireCentre(RayCastTire& t, const JointMatrix& chassis, const JointVector& up)
{
    t.tireCentre = chassis.TransformVector(t.attachmentPoint - m_localFrame.up.Scale(t.currentLength));
    t.tireCentre.w = 1.0f;
    const JointVector arm = t.tireCentre - chassis.position;
    t.pointVelocity = m_chassisVelocity + m_chassisOmega * arm;
    t.worldAxle = chassis.RotateVector(t.axle);
    t.worldAxle.w = 0.0f;
    t.rollingDirection = up * t.worldAxle;
}

inline void CustomDGRayCastCar::LoadSuspension(RayCastTire& t, const JointMatrix& chassis, const JointVector& up,
                                        float dt)
{
    float h[3] = {0, 0, 0};
    if (t.contactBody)
        NewtonBodyGetVelocity(t.contactBody, h);
    // Measured against the body stood on, so a car riding a moving platform is damped by their
    // relative speed. Positive while the spring is being pushed in: sinking at 1 onto still ground
    // gives 1.
    const float compressionSpeed = -((t.pointVelocity - JointVector(h[0], h[1], h[2], 0.0f)) % up);
    float x = t.suspensionLength - t.currentLength;
    if (x >= t.suspensionLength)
    {
        // Pushed fully in: the tyre bears on its rim and does not drive.
        x = t.suspensionLength + t.halfRadius;
        t.driveTorque = 0.0f;
    }
    const float acc = NewtonCalculateSpringDamperAcceleration(dt, t.spring, x, t.damper, compressionSpeed);
    // While the suspension rebounds the damper can outweigh the spring and ask for a pull, which
    // the ground cannot give. Such a tyre gets no load or rows and stays marked airborne; a result
    // that is not a number ends here too.
    if (-acc >= 0.0f)
    {
        t.load = -acc * m_mass * 0.5f;
        AddTireFrictionRows(t, chassis, dt);
        t.airborne = 0;
    }
    else
        t.load = 0.0f;
    t.force = up.Scale(t.load);
}

inline void CustomDGRayCastCar::PushChassis(RayCastTire& t)
{
    t.force += t.castMatrix.right.Scale(t.driveTorque);
    // The forward speed is the one the previous tyre left, or the previous step for the first.
    if (m_forwardSpeed != 0.0f)
        t.force += t.castMatrix.front.Scale(t.sideForce);
    t.force.w = 0.0f;
    // Newton applies the force at the centre of mass, so the turning effect of pushing at the
    // tyre's centre is added separately.
    NewtonBodyAddForce(m_body0, t.force.Ptr());
    AddTorqueAtPoint(t.force, t.tireCentre);
    if (std::fabs(t.driveTorque) < 0.001f)
    {
        // Rolling damping from the step's velocity copy: it does not add up over the tyres.
        JointVector damped = m_chassisVelocity;
        // Only the horizontal components shrink, 20 to 19.95 at the starting factor, so falling
        // and climbing are not slowed.
        damped.x *= m_rollingDamping;
        damped.z *= m_rollingDamping;
        NewtonBodySetVelocity(m_body0, damped.Ptr());
    }
}

// Returns whether the tyre really carries load. A tyre within reach of the ground but rebounding
// gives false and counts as airborne for the chassis damping.
inline bool CustomDGRayCastCar::BearOnGround(RayCastTire& t, const JointMatrix& chassis, const JointVector& up,
                                      float dt)
{
    LoadSuspension(t, chassis, up, dt);
    if (t.airborne)
        return false;
    PushChassis(t);
    return true;
}

inline void CustomDGRayCastCar::HangInTheAir(RayCastTire& t)
{
    t.currentLength = t.suspensionLength;
    t.load = 0.0f;
    // The point only feeds the spin of the airborne tyre.
    const JointVector start = t.castMatrix.position;
    if (std::fabs(t.brake) >= 0.001f)
        t.contactPoint = t.castEnd;
    else
        t.contactPoint = start + (t.castEnd - start).Scale(t.currentLength);
    t.contactPoint.w = 1.0f;
}

inline void CustomDGRayCastCar::SpinTire(RayCastTire& t, float dt)
{
    // Drag takes a tenth of the spin per second: 20 becomes 19.96 in a step of 0.02. A massless
    // tyre has an inverse inertia of 0, so neither torque nor drag changes its spin here.
    t.spinSpeed += (t.driveTorque - 0.1f * t.spinSpeed * t.inertia) * t.invInertia * dt;
    IntegrateTireSpin(t, dt);
    t.driveTorque = 0.0f;
    t.sideForce = 0.0f;
}

// Works from the step's velocity copy, so all tyres after the first see the same value. A car at
// rest counts as reversing, which SetTireSteer reads when it picks the side force's sign.
inline void CustomDGRayCastCar::NoteForwardSpeed(const JointMatrix& bodyMatrix)
{
    m_forwardSpeed = bodyMatrix.front % m_chassisVelocity;
    m_reversing = m_forwardSpeed <= 0.0f ? 1 : 0;
}

inline void CustomDGRayCastCar::DampChassisRotation(bool allAirborne)
{
    // From the first step with no tyre on the ground on, every step with a tyre on it damps the
    // chassis's rotation.
    if (allAirborne && m_airborne == 0)
        m_angularDampingFactor = m_chassisRotationLimit;
    m_airborne = allAirborne ? 1 : 0;
    if (!allAirborne && m_angularDampingFactor < 1.0f)
    {
        // The factor applies once per step and so compounds: a rotation of 1 becomes 0.98, then
        // 0.9604.
        m_chassisOmega = m_chassisOmega.Scale(m_angularDampingFactor);
        NewtonBodySetOmega(m_body0, m_chassisOmega.Ptr());
    }
}

// Runs one step of the car. Each tyre is cast, placed, loaded or left hanging, then spun, in that
// order, since each stage reads what the one before it set. The chassis damping waits until all
// tyres have reported.
void CustomDGRayCastCar::SubmitConstraints(float dt, int threadIndex)
{
    if (!m_body0 || !m_joint)
        return;
    JointMatrix m;
    const JointMatrix k = ReadChassis(m);
    JointVector up = k.up;
    up.w = 0.0f;
    // A chassis pose that is not finite must not reach Newton's casts; its tyres are treated as
    // hanging at full length.
    const bool castable = Finite(k);
    m_driven = AnyTireDriven();

    bool allAirborne = true;
    for (int i = 0; i < m_tireCount; ++i)
    {
        RayCastTire& t = m_tires[i];
        CastFromSuspension(t, k, castable, threadIndex);
        PlaceTireCentre(t, k, up);
        // Strictly less: a tyre that just touches at full extension has no compression and bears
        // nothing.
        if (t.currentLength < t.suspensionLength)
        {
            if (BearOnGround(t, k, up, dt))
                allAirborne = false;
        }
        else
            HangInTheAir(t);
        SpinTire(t, dt);
        NoteForwardSpeed(m);
    }
    DampChassisRotation(allAirborne);
}

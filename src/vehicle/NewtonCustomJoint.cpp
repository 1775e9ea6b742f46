// NewtonCustomJoint.cpp: the joint base's life cycle and library callbacks.
#include "NewtonCustomJoint.h"

#include <cstdlib>
#include <new>

// Ties the lifetime of a C++ object to a library joint and routes the library's callbacks to its
// virtual methods. The library joint's user data holds the object pointer; the static callbacks
// read it back and do nothing once it is null. Destruction can start on either side, and
// m_autoDestroy tells the destructor which side began.
NewtonCustomJoint::NewtonCustomJoint(int maxDOF, const NewtonBody* body0, const NewtonBody* body1)
    : m_tag(0), m_maxDof(maxDOF), m_autoDestroy(0), m_body0(body0), m_body1(body1),
      m_joint(nullptr), m_world(nullptr), m_userData(nullptr), m_userDestructor(nullptr),
      m_userConstraintCallback(nullptr)
{
    // The world comes from the first body, so a null body0 leaves both m_world and m_joint null.
    m_world = body0 ? NewtonBodyGetWorld(body0) : nullptr;
    if (m_world)
        m_joint = NewtonConstraintCreateUserJoint(m_world, maxDOF, SubmitConstraintsCallback,
                                                  GetInfoCallback, body0, body1);
    if (m_joint)
    {
        NewtonJointSetUserData(m_joint, this);
        NewtonJointSetDestructor(m_joint, DestructorCallback);
    }
}

NewtonCustomJoint::~NewtonCustomJoint()
{
    if (m_joint && NewtonJointGetUserData(m_joint))
    {
        // The derived part is already destroyed here, so the callback may use base members only.
        if (m_userDestructor)
            m_userDestructor(this);
        // Unhooking comes before NewtonDestroyJoint; otherwise DestructorCallback would delete
        // this object a second time.
        NewtonJointSetUserData(m_joint, nullptr);
        NewtonJointSetDestructor(m_joint, nullptr);
        if (!m_autoDestroy)
            NewtonDestroyJoint(m_world, m_joint);
    }
    m_joint = nullptr;
}

void* NewtonCustomJoint::operator new(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void NewtonCustomJoint::operator delete(void* ptr)
{
    std::free(ptr);
}

void NewtonCustomJoint::CalculateLocalMatrix(const JointMatrix& frame, JointMatrix& local0,
                                             JointMatrix& local1) const
{
    JointMatrix m0 = GetIdentityMatrix();
    JointMatrix m1 = GetIdentityMatrix();
    if (m_body0)
        NewtonBodyGetMatrix(m_body0, m0.Ptr());
    if (m_body1)
        NewtonBodyGetMatrix(m_body1, m1.Ptr());
    // Chosen so that local0 times the body's matrix gives frame again; an absent body counts as
    // identity.
    local0 = frame * m0.Inverse();
    local1 = frame * m1.Inverse();
}

void NewtonCustomJoint::GetInfo(NewtonJointRecord*) const {}

void NewtonCustomJoint::SubmitConstraintsCallback(const NewtonJoint* me, float timestep,
                                                  int threadIndex)
{
    NewtonCustomJoint* joint = static_cast<NewtonCustomJoint*>(NewtonJointGetUserData(me));
    if (!joint)
        return;
    joint->SubmitConstraints(timestep, threadIndex);
    if (joint->m_userConstraintCallback)
        joint->m_userConstraintCallback(joint, timestep, threadIndex);
}

void NewtonCustomJoint::GetInfoCallback(const NewtonJoint* me, NewtonJointRecord* info)
{
    NewtonCustomJoint* joint = static_cast<NewtonCustomJoint*>(NewtonJointGetUserData(me));
    if (joint)
        joint->GetInfo(info);
}

void NewtonCustomJoint::DestructorCallback(const NewtonJoint* me)
{
    NewtonCustomJoint* joint = static_cast<NewtonCustomJoint*>(NewtonJointGetUserData(me));
    if (!joint)
        return;
    // Must be set before the delete, because the destructor reads it to leave the library's joint
    // alone.
    joint->m_autoDestroy = 1;
    delete joint;
}

// NewtonCustomJoint.h: base class of the game's physics joints.
//
// A NewtonCustomJoint wraps one user joint of the physics library between a first (child) body
// and an optional second (parent) body; without a second body the first is joined to the world.
// The constructor registers the object as the library joint's user data together with three
// callbacks that forward to the virtual operations: the library calls SubmitConstraints once
// per NewtonUpdate. Deletion works both ways round, and either way the object is deleted once
// and the library joint removed once:
// - the owner deletes the joint (always before destroying its bodies): the destructor unhooks
//   the callbacks and destroys the library joint;
// - the library destroys the library joint first (its body or the world went): DestructorCallback
//   marks the object and deletes it; the destructor then leaves the library joint alone.
#pragma once

#include "JointMatrix.h"
#include "Newton.h"

#include <cstddef>

class NewtonCustomJoint
{
public:
    typedef void (*JointUserDestructorCallback)(const NewtonCustomJoint* me);
    typedef void (*JointUserSubmitConstraintCallback)(const NewtonCustomJoint* me, float timestep,
                                                      int threadIndex);

    //! Joint of at most maxDOF rows per step between body0 and body1 (null: the world).
    NewtonCustomJoint(int maxDOF, const NewtonBody* body0, const NewtonBody* body1);
    virtual ~NewtonCustomJoint();

    //! Plain heap allocation and release.
    void* operator new(size_t size);
    void operator delete(void* ptr);

    //! Type tag: 0 until SetTag.
    int GetTag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    //! The world frame expressed relative to the first body and to the second (or the world).
    void CalculateLocalMatrix(const JointMatrix& frame, JointMatrix& local0,
                              JointMatrix& local1) const;

    //! Fills the library's description record; empty here.
    virtual void GetInfo(NewtonJointRecord* info) const;
    //! Adds this step's rows; called by the library from inside NewtonUpdate.
    virtual void SubmitConstraints(float timestep, int threadIndex) = 0;

    const NewtonBody* GetBody0() const { return m_body0; }
    const NewtonBody* GetBody1() const { return m_body1; }
    const NewtonJoint* GetJoint() const { return m_joint; }
    const NewtonWorld* GetWorld() const { return m_world; }
    int GetMaxDOF() const { return m_maxDof; }
    //! 1 once the library has destroyed the library joint itself.
    int IsDestroyedByLibrary() const { return m_autoDestroy; }

    void* GetUserData() const { return m_userData; }
    void SetUserData(void* userData) { m_userData = userData; }
    void SetUserDestructorCallback(JointUserDestructorCallback callback)
    {
        m_userDestructor = callback;
    }
    void SetUserSubmitConstraintCallback(JointUserSubmitConstraintCallback callback)
    {
        m_userConstraintCallback = callback;
    }

    //! Library callbacks registered by the constructor.
    static void SubmitConstraintsCallback(const NewtonJoint* me, float timestep, int threadIndex);
    static void GetInfoCallback(const NewtonJoint* me, NewtonJointRecord* info);
    static void DestructorCallback(const NewtonJoint* me);

protected:
    int m_tag;
    int m_maxDof;
    int m_autoDestroy;
    const NewtonBody* m_body0;
    const NewtonBody* m_body1;
    NewtonJoint* m_joint;
    const NewtonWorld* m_world;
    void* m_userData;
    JointUserDestructorCallback m_userDestructor;
    JointUserSubmitConstraintCallback m_userConstraintCallback;
};

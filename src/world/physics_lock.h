// Holds a physics world's critical section for a scope (no world: nothing).
#pragma once

#include "Newton.h"

class PhysicsLock
{
public:
    explicit PhysicsLock(NewtonWorld* w) : world(w)
    {
        if (world)
            NewtonWorldCriticalSectionLock(world);
    }
    ~PhysicsLock()
    {
        if (world)
            NewtonWorldCriticalSectionUnlock(world);
    }
    PhysicsLock(const PhysicsLock&) = delete;
    PhysicsLock& operator=(const PhysicsLock&) = delete;

private:
    NewtonWorld* world;
};

// The floating origin: everything that must follow the origin's moves by whole tiles.
#pragma once

#include <irrlicht.h>

struct NewtonBody;

//! The floating-origin entry of one scene node and optional physics body.
struct OffsetObject
{
    irr::scene::ISceneNode* node = nullptr;
    NewtonBody* body = nullptr;
    bool dynamic = false;
    void* listEntry = nullptr;
};

class OffsetManager
{
public:
    void AddObject(OffsetObject* object);
    void RemoveObject(OffsetObject* object);
    void UpdateOffset(const irr::core::vector3df& absolutePosition, bool force = false);
    const irr::core::vector3df& GetOffset() const { return offset; }
    bool empty() const { return true; }
    void Clear() {}

private:
    irr::core::vector3df offset;
};

extern OffsetManager* offsetManager;

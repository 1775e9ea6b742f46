#include "world/OffsetManager.h"

#include <cstdio>

#include "Newton.h"

using namespace irr;

OffsetManager* offsetManager = nullptr;

//! Takes the physics world's critical section (when a world is known and bodies may be touched)
//! and then the manager's own lock, always in that order, so a thread that holds the physics
//! lock may call the manager. Operations that touch no body take the manager's lock alone, so
//! they also work once the physics world is gone (shutdown).
class OffsetLock
{
public:
    OffsetLock(OffsetManager& m, bool touchesBodies, NewtonWorld* hint = nullptr) : manager(m)
    {
        if (hint && !manager.physicsWorld.load())
            manager.physicsWorld.store(hint);
        world = touchesBodies ? manager.physicsWorld.load() : nullptr;
        if (world)
            NewtonWorldCriticalSectionLock(world);
        manager.lock.lock();
    }
    ~OffsetLock()
    {
        manager.lock.unlock();
        if (world)
            NewtonWorldCriticalSectionUnlock(world);
    }

private:
    OffsetManager& manager;
    NewtonWorld* world = nullptr;
};

OffsetObject::~OffsetObject()
{
    if (!listEntry)
        return;
    printf("offsetObject is in list but under deletion\n");
    // The entry stays linked, holding no object; later moves pass over it and Clear erases it.
    if (offsetManager)
    {
        OffsetLock guard(*offsetManager, false);
        **listEntry = nullptr;
    }
    else
        **listEntry = nullptr;
    delete listEntry;
    listEntry = nullptr;
}

OffsetManager::OffsetManager() = default;

OffsetManager::~OffsetManager()
{
    // Objects still registered keep a pointer to an entry that is about to go.
    for (OffsetObjectList::Iterator it = objects.begin(); it != objects.end(); ++it)
        if (*it)
        {
            delete (*it)->listEntry;
            (*it)->listEntry = nullptr;
        }
    objects.clear();
}

bool OffsetManager::empty() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return objects.empty();
}

void OffsetManager::AddObject(OffsetObject* object)
{
    if (!object)
        return;
    OffsetLock guard(*this, true, object->body ? NewtonBodyGetWorld(object->body) : nullptr);
    if (object->listEntry)
        return;  // already registered: a second entry would be left dangling by RemoveObject
    if (object->body)
        physicsWorld.store(NewtonBodyGetWorld(object->body));  // its lock is held (the hint)
    objects.push_front(object);
    object->listEntry = new OffsetObjectList::Iterator(objects.begin());
    ShiftObject(object, offset, offset);
}

void OffsetManager::RemoveObject(OffsetObject* object)
{
    if (!object)
        return;
    OffsetLock guard(*this, false);
    if (!object->listEntry)
        return;
    objects.erase(*object->listEntry);
    delete object->listEntry;
    object->listEntry = nullptr;
    // An empty manager refers to no physics world: it may be destroyed (or made anew) now.
    if (objects.empty())
        physicsWorld.store(nullptr);
}

bool OffsetManager::UpdateOffset(const core::vector3df& p, bool force)
{
    OffsetLock guard(*this, true);
    const int tx = TileOf(p.X);
    const int tz = TileOf(p.Z);
    if (tx == tileX && tz == tileZ && !force)
        return false;
    const core::vector3df step((f32)(tx - tileX) * TILE_SIZE, 0.0f, (f32)(tz - tileZ) * TILE_SIZE);
    tileX = tx;
    tileZ = tz;
    offset.X = (f32)tx * TILE_SIZE;
    offset.Z = (f32)tz * TILE_SIZE;
    for (OffsetObjectList::Iterator it = objects.begin(); it != objects.end(); ++it)
        if (*it)
            ShiftObject(*it, offset, step);
    return true;
}

void OffsetManager::Clear()
{
    OffsetLock guard(*this, true);
    while (!objects.empty())
    {
        OffsetObjectList::Iterator it = objects.begin();
        OffsetObject* object = *it;
        // Deleting the object while its entry is set reports it and empties the entry.
        delete object;
        objects.erase(it);
    }
    offset.set(0.0f, 0.0f, 0.0f);
    tileX = tileY = tileZ = 0;
    // Between games the list is empty: the next body registered names the world anew.
    physicsWorld.store(nullptr);
}

void OffsetManager::ShiftObject(OffsetObject* object, const core::vector3df& origin,
                                const core::vector3df& step)
{
    if (object->node)
    {
        if (object->dynamic)
        {
            object->pos = object->node->getPosition();
            object->node->setPosition(object->pos - step);
        }
        else
            object->node->setPosition(object->pos - origin);
    }
    if (object->body)
    {
        // The physics lock is held (OffsetLock): the rotation stays, the translation is set.
        float m[16];
        NewtonBodyGetMatrix(object->body, m);
        const core::vector3df t = object->pos - (object->dynamic ? step : origin);
        m[12] = t.X;
        m[13] = t.Y;
        m[14] = t.Z;
        NewtonBodySetMatrix(object->body, m);
    }
    if (object->callback && object->node)
        object->callback(object->owner, object->node->getPosition());
}

void SetOffsetEntry(OffsetObject& entry, scene::ISceneNode* node, NewtonBody* body, bool dynamic)
{
    entry.node = node;
    entry.body = body;
    entry.pos = node && !dynamic ? node->getPosition() : core::vector3df();
    entry.dynamic = dynamic;
    entry.owner = nullptr;
    entry.callback = nullptr;
}

OffsetObject* NewOffsetEntry(scene::ISceneNode* node, NewtonBody* body, bool dynamic)
{
    OffsetObject* entry = new OffsetObject();
    SetOffsetEntry(*entry, node, body, dynamic);
    return entry;
}

OffsetObject* AddOffsetEntry(scene::ISceneNode* node, NewtonBody* body, bool dynamic)
{
    OffsetObject* entry = NewOffsetEntry(node, body, dynamic);
    if (offsetManager)
        offsetManager->AddObject(entry);
    return entry;
}

void DeleteOffsetEntry(OffsetObject*& entry)
{
    if (!entry)
        return;
    if (offsetManager)
        offsetManager->RemoveObject(entry);
    delete entry;
    entry = nullptr;
}

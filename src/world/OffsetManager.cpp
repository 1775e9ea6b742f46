#include "world/OffsetManager.h"

using namespace irr;

// The floating origin is not built yet: the origin stays at zero and nothing is registered.
OffsetManager* offsetManager = nullptr;

void OffsetManager::AddObject(OffsetObject*) {}
void OffsetManager::RemoveObject(OffsetObject*) {}
void OffsetManager::UpdateOffset(const core::vector3df&, bool) {}

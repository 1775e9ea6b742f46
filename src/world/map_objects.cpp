#include "world/map_objects.h"

#include "world/BigTerrain.h"

using namespace irr;

SObjectWrapper::SObjectWrapper(const core::vector3df& p, u32 t, BigTerrain* o) : position(p), type(t), owner(o) {}
SObjectWrapper::~SObjectWrapper() {}
void SObjectWrapper::SetVisible(bool v) { visible = v; }
SItinerPoint::SItinerPoint(const core::vector3df& p, u32 t, BigTerrain* o) : SObjectWrapper(p, t, o) {}
SItinerPoint::~SItinerPoint() {}
void SItinerPoint::SetVisible(bool v) { visible = v; }
SAIPoint::SAIPoint(const core::vector3df& p, u32 t, BigTerrain* o) : SObjectWrapper(p, t, o) {}
SAIPoint::~SAIPoint() {}
void SAIPoint::SetVisible(bool) {}

ObjectWire::ObjectWire(float, float, float ox, float oz) : originX(ox), originZ(oz) {}
ObjectWire::~ObjectWire() { delete[] cells; }
bool ObjectWire::AddObject(const core::vector3df&, SObjectWrapper*) { return false; }
void ObjectWire::UpdateVisibility(float, float, float, bool) {}
float ObjectWire::CellSize() { return 1.0f; }

void ReadObjectsFile(const char*, BigTerrain*, ObjectWire*, core::array<SObjectWrapper*>&,
                     core::array<SAIPoint*>&, core::array<SObjectPoolIdRepPair>&) {}
float ComputeAIRoute(core::array<SAIPoint*>&, u32) { return 0.0f; }

void BigTerrain::ReadObjects(const char*, scene::ISceneManager*, video::IVideoDriver*) {}
void BigTerrain::UpdateAIPoints() {}
void BigTerrain::AddActiveItinerPoint(SItinerPoint* p) { activeItinerPoints.push_back(p); }
void BigTerrain::RemoveActiveItinerPoint(SItinerPoint*) {}

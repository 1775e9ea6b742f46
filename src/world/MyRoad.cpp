#include "world/MyRoad.h"

using namespace irr;

core::array<CRoadType*> roadTypes;

CRoadType::CRoadType(video::IVideoDriver* d) : driver(d) {}
bool CRoadType::Read(FILE*) { return false; }

void ReadRoadTypes(const char* file, video::IVideoDriver*)
{
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("road type file unable to open: %s\n", file);
        return;
    }
    fclose(f);
}
void ReleaseRoadTypes() {}

CMyRoad::CMyRoad(scene::ISceneManager* s, video::IVideoDriver* d, NewtonWorld* w)
    : smgr(s), driver(d), world(w) {}
CMyRoad::~CMyRoad() {}
bool CMyRoad::ReadRoad(FILE*, BigTerrain*) { return false; }
void CMyRoad::SetType(u32) {}
void CMyRoad::AddBasePoint(const core::vector3df& p, BigTerrain*, bool, bool, bool) { basePoints.push_back(p); }
scene::ISceneNode* CMyRoad::GenerateRoadNode(scene::ITerrainSceneNode*, bool, video::ITexture*) { return nullptr; }
bool CMyRoad::BuildMesh(scene::ITerrainSceneNode*, bool, const core::vector3df&, scene::SMeshBuffer&) { return false; }
void CMyRoad::Release() {}

bool ReadRoads(const char*, core::array<CMyRoad*>&, scene::ISceneManager*, video::IVideoDriver*, NewtonWorld*, BigTerrain*)
{
    return false;
}

#include "world/pools.h"

#include <cstdio>

using namespace irr;

core::array<nameNum*> objectPools;
core::array<STreeDesign*> treeDesigns;
core::array<SMyTreeDesign*> myTreeDesigns;
core::array<SItinerNameTexture*> itinerTypes;

static void ReportMissing(const char* path, const char* format)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
    {
        printf(format, path);
        return;
    }
    std::fclose(f);
}

void ReadObjectTypes(const char* file, scene::ISceneManager*, video::IVideoDriver*, NewtonWorld*)
{
    ReportMissing(file, "object type file unable to open: %s\n");
}
void ReadGrassTypes(const char* file, scene::ISceneManager*, video::IVideoDriver*, NewtonWorld*)
{
    ReportMissing(file, "grass type file unable to open: %s\n");
}
void ReadTreeTypes(const char* file, scene::ISceneManager*, video::IVideoDriver*, IrrlichtDevice*, NewtonWorld*)
{
    ReportMissing(file, "treetypes file unable to open: %s\n");
}
void ReadMyTreeTypes(const char* file, scene::ISceneManager*, video::IVideoDriver*, IrrlichtDevice*, NewtonWorld*)
{
    ReportMissing(file, "my treetypes file unable to open: %s\n");
}
void ReadItinerTypes(const char* file, scene::ISceneManager*, video::IVideoDriver*)
{
    ReportMissing(file, "itiner type file unable to open: %s\n");
}
SPoolObject* GetObject(int, const core::vector3df&) { return nullptr; }
void PutObject(int, SPoolObject*) {}
int FindObjectType(const char*) { return -1; }
int FindItinerType(const char*) { return -1; }
int GetObjectTypeCategory(int) { return -1; }
video::ITexture* GetItinerTexture(int) { return nullptr; }
void PrintPools() {}
void ReleasePools() {}
void ReleaseItinerTypes() {}

/*
 * Hands each reader's path and its own message to one shared helper, which opens the file only to
 * learn whether that works and prints the message if it does not. No result is returned or stored,
 * so callers cannot tell the outcome, and the readers can run in any order.
 */
#include "world/type_lists.h"

#include <cstdio>

using namespace irr;

// The type lists are not read yet: each list stays empty, and a missing file is reported.
static void ReportMissing(const char* path, const char* format)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
    {
        // The format comes from the caller, so it must hold exactly one %s, which takes the path.
        printf(format, path);
        return;
    }
    // Reached only after a successful open, as fclose must not be given null.
    std::fclose(f);
}

void ReadObjectTypes(const char* path, scene::ISceneManager*, video::IVideoDriver*, NewtonWorld*)
{
    ReportMissing(path, "object type file unable to open: %s\n");
}
void ReadGrassTypes(const char* path, scene::ISceneManager*, video::IVideoDriver*, NewtonWorld*)
{
    ReportMissing(path, "grass type file unable to open: %s\n");
}
void ReadTreeTypes(const char* path, scene::ISceneManager*, video::IVideoDriver*, IrrlichtDevice*)
{
    ReportMissing(path, "treetypes file unable to open: %s\n");
}
void ReadMyTreeTypes(const char* path, scene::ISceneManager*, video::IVideoDriver*, IrrlichtDevice*)
{
    ReportMissing(path, "my treetypes file unable to open: %s\n");
}
void ReadItinerTypes(const char* path, scene::ISceneManager*, video::IVideoDriver*, NewtonWorld*)
{
    ReportMissing(path, "itiner type file unable to open: %s\n");
}
void ReadRoadTypes(const char* path, video::IVideoDriver*)
{
    ReportMissing(path, "road type file unable to open: %s\n");
}
void ReleasePools() {}
void ReleaseItinerTypes() {}

// The stage world's share of the map objects: reading the objects file into its lists and grid,
// the AI route's times, and the itinerary points now shown.
#include "world/BigTerrain.h"

#include "world/map_objects.h"

using namespace irr;

void BigTerrain::ReadObjects(const char* file, scene::ISceneManager*, video::IVideoDriver*)
{
    ReadObjectsFile(file, this, objectWire, fixedObjects, aiPoints, randomObjects);
}

void BigTerrain::UpdateAIPoints()
{
    aiRouteLength = ComputeAIRoute(aiPoints, aiStageTime);
}

void BigTerrain::AddActiveItinerPoint(SItinerPoint* point)
{
    activeItinerPoints.push_back(point);
}

void BigTerrain::RemoveActiveItinerPoint(SItinerPoint* point)
{
    for (u32 i = 0; i < activeItinerPoints.size(); ++i)
        if (activeItinerPoints[i] == point)
        {
            activeItinerPoints.erase(i);  // keeps the order of the rest
            return;
        }
}

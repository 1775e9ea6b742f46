#include "vehicle/materials.h"

// The material groups and contact rules are not built yet.
void SetupMaterials(NewtonWorld*, GameSoundEngine*) {}
void CleanupMaterials(NewtonWorld*) {}

int terrainMaterialGroupID = 0;
int vehicleMaterialGroupID = 0;
int objectMaterialGroupID = 0;
int roadMaterialGroupID = 0;

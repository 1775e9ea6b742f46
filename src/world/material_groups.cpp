/*
 * Defines the four shared material group ids, each starting at 0.
 */
#include "world/material_groups.h"

int terrainMaterialGroupID = 0;
int vehicleMaterialGroupID = 0;
int objectMaterialGroupID = 0;
int roadMaterialGroupID = 0;

// The physics material groups the stage world puts its bodies in.
//
// The vehicle room creates the four groups and their contact rules right after the physics
// world (SetupMaterials) and hands their ids in here; tiles, roads and pooled objects read them
// when they make their bodies. Before the groups exist every id is 0, the default group.
#pragma once

extern int terrainMaterialGroupID;  //!< height-field bodies of the terrain tiles
extern int vehicleMaterialGroupID;  //!< car bodies; shape id of car hulls
extern int objectMaterialGroupID;   //!< map objects and loose tyres; their shape id
extern int roadMaterialGroupID;     //!< road bodies

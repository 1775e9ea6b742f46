// The physics material groups and the contact rules between them.
#pragma once

struct NewtonWorld;
#include "shell/game_sound.h"

//! Creates the groups terrain, vehicle, object and road (in that order) and their contact rules.
void SetupMaterials(NewtonWorld* world, GameSoundEngine* soundEngine);
//! Releases what SetupMaterials made.
void CleanupMaterials(NewtonWorld* world);

extern int terrainMaterialGroupID;  //!< height-field bodies of the terrain tiles
extern int vehicleMaterialGroupID;  //!< car bodies; shape id of car hulls
extern int objectMaterialGroupID;   //!< map objects and loose tyres; their shape id
extern int roadMaterialGroupID;     //!< road bodies

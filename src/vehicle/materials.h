// The physics material groups and the contact rules between them.
#pragma once

struct NewtonWorld;
class OpenALSoundEngine;

//! Creates the groups terrain, vehicle, object and road (in that order) and their contact rules.
void SetupMaterials(NewtonWorld* world, OpenALSoundEngine* soundEngine);
//! Releases what SetupMaterials made.
void CleanupMaterials(NewtonWorld* world);

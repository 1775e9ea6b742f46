#include "vehicle/materials.h"

// The material groups and contact rules are not built yet.
void SetupMaterials(NewtonWorld*, OpenALSoundEngine*) {}
void CleanupMaterials(NewtonWorld*) {}

#include "shell/clocks.h"

using namespace irr;

u32 dayStartTime = 0;
float dayMultiplier = 1.0f;
bool collisionActive = false;
u32 collisionStart = 0;
float collisionTime = 0.0f;
float engineTick = -1.0f;
float elapsedSeconds = 0.0f;
u32 dirtTimer = 0;
u32 lastDirtTime = 0;
float dirtLevel = 0.0f;
float maxShadow = 0.0f;

// The day passing and the effect timers are not built yet: full day light, no effects.
void UpdateDaylight(u32) {}
void UpdateEffectTimers(u32 now) { elapsedSeconds = static_cast<float>(now) / 1000.0f; }

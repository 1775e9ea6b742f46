#include "vehicle/CVehiclePool.h"

#include <cstdio>
#include <cstring>

#include "shell/base/messages.h"
#include "vehicle/NewtonRaceCar.h"

using namespace irr;

CVehiclePool* vehiclePool = nullptr;

namespace
{
//! Copies at most VEHICLE_NAME_LENGTH characters.
void CopyName(char* out, const char* in)
{
    strncpy(out, in, VEHICLE_NAME_LENGTH);
    out[VEHICLE_NAME_LENGTH] = '\0';
}

//! Reads one blank-separated token; false at the end of the file. A token longer than
//! VEHICLE_NAME_LENGTH is refused (too long is set) and skipped whole.
bool ReadToken(FILE* f, char* out, bool& tooLong)
{
    tooLong = false;
    int ch;
    while ((ch = fgetc(f)) != EOF && (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'))
    {
    }
    if (ch == EOF)
        return false;
    int n = 0;
    do
    {
        if (n < VEHICLE_NAME_LENGTH)
            out[n++] = static_cast<char>(ch);
        else
            tooLong = true;
    } while ((ch = fgetc(f)) != EOF && ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r');
    out[n] = '\0';
    return true;
}
}  // namespace

// ---- vehicle type ----------------------------------------------------------------------------

CVehicleType::CVehicleType(IrrlichtDevice* device_, scene::ISceneManager* smgr,
                           video::IVideoDriver* driver_, NewtonWorld* world_,
                           GameSoundEngine* soundEngine_, const char* name_, const char* carFile_,
                           int typeIndex, int carCount)
    : device(device_), sceneManager(smgr), driver(driver_), world(world_), soundEngine(soundEngine_)
{
    CopyName(name, name_);
    CopyName(carFile, carFile_);
    for (int i = 0; i < carCount; ++i)
    {
        NewtonRaceCar* car = new NewtonRaceCar(device, sceneManager, driver, world, soundEngine,
                                               hullCollision, boxCollision, savedVertices,
                                               typeIndex, carFile, true);
        car->PauseSounds();
        freeCars.push_back(car);
        RedrawScreen();
    }
}

CVehicleType::~CVehicleType()
{
    for (u32 i = 0; i < freeCars.size(); ++i)
        delete freeCars[i];
    freeCars.clear();
    if (hullCollision)
        NewtonReleaseCollision(world, hullCollision);
    if (boxCollision && boxCollision != hullCollision)
        NewtonReleaseCollision(world, boxCollision);
    hullCollision = boxCollision = nullptr;
    delete[] savedVertices;
    savedVertices = nullptr;
}

// ---- pool ------------------------------------------------------------------------------------

CVehiclePool::CVehiclePool(IrrlichtDevice* device_, scene::ISceneManager* smgr,
                           video::IVideoDriver* driver_, NewtonWorld* world_,
                           GameSoundEngine* soundEngine_, const char* path)
    : device(device_), sceneManager(smgr), driver(driver_), world(world_), soundEngine(soundEngine_)
{
    FILE* f = fopen(path, "r");
    if (!f)
        return;
    char name[VEHICLE_NAME_LENGTH + 1] = {};
    char carFile[VEHICLE_NAME_LENGTH + 1] = {};
    char countText[VEHICLE_NAME_LENGTH + 1] = {};
    bool nameLong = false, fileLong = false, countLong = false;
    int count = 2;  // the count in force: a record whose count cannot be read keeps the last one
    while (ReadToken(f, name, nameLong))
    {
        const bool haveFile = ReadToken(f, carFile, fileLong);
        const bool haveCount = haveFile && ReadToken(f, countText, countLong);
        char* end = nullptr;
        const long parsed = haveCount ? strtol(countText, &end, 10) : 2;
        const bool countOk = haveCount && end && *end == '\0' && !countLong;
        // A garbled count is skipped whole, not taken as the next record's name.
        if (!haveFile || !haveCount || !countOk)
        {
            printf("vehicle list %s: the record of %s is short or garbled\n", path, name);
        }
        else
        {
            count = static_cast<int>(core::clamp(parsed, 2L, 64L));
            if (parsed > 64)
                printf("vehicle list %s: %s asks for %ld cars, building 64\n", path, name, parsed);
        }
        if (nameLong || fileLong)
            printf("vehicle list %s: a name or path of %s is longer than %d characters\n", path,
                   name, VEHICLE_NAME_LENGTH);
        // A type keeps its index even when its record is bad. A record of only a name keeps the
        // car file of the record before it (none for the first); an over-long name or path makes
        // the type's cars unusable.
        const char* file = (!fileLong && !nameLong) ? carFile : "";
        CVehicleType* type = new CVehicleType(device, sceneManager, driver, world, soundEngine,
                                              name, file, static_cast<int>(types.size()), count);
        types.push_back(type);
        RedrawScreen();
        if (!haveCount)
            break;
    }
    fclose(f);
}

CVehiclePool::~CVehiclePool()
{
    // Active cars first: their destructors repair from their types' saved vertices.
    for (u32 i = 0; i < activeCars.size(); ++i)
        delete activeCars[i];
    activeCars.clear();
    for (u32 i = 0; i < types.size(); ++i)
        delete types[i];
    types.clear();
}

NewtonRaceCar* CVehiclePool::TakeCar(int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= static_cast<int>(types.size()))
        return nullptr;
    core::array<NewtonRaceCar*>& free = types[typeIndex]->freeCars;
    for (s32 i = static_cast<s32>(free.size()) - 1; i >= 0; --i)
    {
        NewtonRaceCar* car = free[i];
        if (!car->IsUsable())
            continue;
        free.erase(i);
        // Whoever drove it last, it goes out as a new car of its type.
        car->ResetDriverState();
        activeCars.push_back(car);
        return car;
    }
    return nullptr;
}

void CVehiclePool::ReturnCar(NewtonRaceCar* car)
{
    if (!car)
        return;
    const s32 at = activeCars.linear_search(car);
    if (at < 0)
        return;  // not lent out: nothing to give back
    activeCars.erase(at);
    car->Deactivate();
    if (car->GetTypeIndex() >= 0 && car->GetTypeIndex() < static_cast<int>(types.size()))
        types[car->GetTypeIndex()]->freeCars.push_back(car);
    else
        delete car;
}

void CVehiclePool::ApplyInputs()
{
    for (u32 i = 0; i < activeCars.size(); ++i)
    {
        NewtonRaceCar* car = activeCars[i];
        if (!car)
            continue;
        if (car->GetHandbrake() > 0.001f)
            car->ApplyHandbrake(car->GetHandbrake());
        car->ApplyThrottle(car->GetThrottle());
        car->ApplySteer(car->GetSteer());
        if (car->automaticGearbox)
            car->SetGear(-2, false);
    }
}

void CVehiclePool::PauseSounds()
{
    for (u32 i = 0; i < activeCars.size(); ++i)
        if (activeCars[i])
            activeCars[i]->PauseSounds();
}

void CVehiclePool::ResumeSounds()
{
    for (u32 i = 0; i < activeCars.size(); ++i)
        if (activeCars[i])
            activeCars[i]->ResumeSounds();
}

core::stringw CVehiclePool::GetTypeName(int typeIndex) const
{
    if (typeIndex < 0 || typeIndex >= static_cast<int>(types.size()))
        return core::stringw();
    core::stringw out(types[typeIndex]->name);
    out.replace(L'_', L' ');
    return out;
}

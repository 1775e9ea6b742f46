/*
 * Reads the stage list and carries a stage through its life: check, build, run, restart, pause and
 * teardown. StartStage first lets StageCanStart refuse without touching the running race;
 * StartCheckedStage then ends the old stage through EndGame and builds the world, spawn point,
 * car, race engine, HUD and clocks in that order, since each step uses what the earlier ones left
 * in the shared globals. A saved state passes through the same steps and replaces the fresh
 * values. RestartStage ends the race itself, takes its times back out of the totals and joins the
 * same path.
 */
#include "race/gameplay.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "effects/shaders.h"
#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/ghost_car.h"
#include "shell/base/clocks.h"
#include "shell/base/globals.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "shell/base/data_scan.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "vehicle/materials.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"
#include "Newton.h"

using namespace irr;

core::array<SStage*> stages;
int currentStage = 0;
int loadedStage = 0;
// A fresh start or restart is 1, which also zeroes the event time on the first stage; 2 keeps the
// car's saved dirt; StartStageClocks sets 0 once a stage runs, so a following start may add that
// stage's time.
int stageStartMode = 1;
u32 globalTime = 0;
int stageLoading = 0;
NewtonRaceCar* car = nullptr;
BigTerrain* bigWorld = nullptr;
RaceEngine* loadedRaceEngine = nullptr;
SGameState* gameState = nullptr;
int carType = 0;
int savedCarDirt = 0;
float tyrePressureMulti = 0.5f;
float springMulti = 0.28572f;
float damperMulti = 0.33334f;
float suspensionLengthMulti = 0.33334f;
video::ITexture* loadingTextures[11] = {};
SPlayerCarReserve playerCarReserve;

//! The start-up text shown with the menu background (the menus own it).
extern gui::IGUIStaticText* introText;

namespace
{
IrrlichtDevice* gameDevice = nullptr;
video::IVideoDriver* gameDriver = nullptr;
scene::ISceneManager* gameSmgr = nullptr;
gui::IGUIEnvironment* gameEnv = nullptr;
NewtonWorld* gameWorld = nullptr;
GameSoundEngine* gameSound = nullptr;


void HideCursor()
{
    if (gameDevice && gameDevice->getCursorControl())
        gameDevice->getCursorControl()->setVisible(false);
}

void SetVisible(gui::IGUIElement* e, bool visible)
{
    if (e)
        e->setVisible(visible);
}

void SwitchCamera(scene::ICameraSceneNode* to)
{
    if (!to || !activeCamera)
        return;
    // The old camera is read before activeCamera changes, so the new one takes over the same view
    // without a jump.
    const core::vector3df pos = activeCamera->getPosition();
    const core::vector3df target = activeCamera->getTarget();
    activeCamera = to;
    if (gameSmgr)
        gameSmgr->setActiveCamera(to);
    to->setPosition(pos);
    to->setTarget(target);
    to->setFarValue(far_value);
    to->setNearValue(near_value);
}

}  // namespace

void SPlayerCarReserve::GiveBack()
{
    if (!car)
        return;
    // The pointer is cleared after the return, so a second call does nothing and the same car
    // cannot go back to the pool twice.
    vehiclePool->ReturnCar(car);
    car = nullptr;
}

bool ReservePlayerCar(int type)
{
    SPlayerCarReserve& r = playerCarReserve;
    if (r.car && r.type == type)
        return true;
    // A reservation of another type goes back before the new type is checked, so a refused request
    // ends with no car reserved.
    r.GiveBack();
    if (!vehiclePool || type < 0 || type >= vehiclePool->GetTypeCount())
    {
        printf("stage cannot start: vehicle type %d does not exist\n", type);
        return false;
    }
    r.car = vehiclePool->TakeCar(type);
    r.type = type;
    if (r.car)
        return true;
    // Success here reserves nothing: the free cars are used up, but the running stage holds one of
    // this type. EndGame returns the player's car to the pool, and TakePlayerCar then asks the
    // pool itself because the reservation is empty.
    if (car && r.runningType == type)
        return true;
    if (raceEngine)
        for (u32 i = 0; i < raceEngine->drivingStarters.size(); ++i)
            if (raceEngine->drivingStarters[i]->competitor->vehicleType == type)
                return true;
    printf("stage cannot start: no free car of vehicle type %d\n", type);
    return false;
}

scene::ISceneManager* GameSceneManager() { return gameSmgr; }

u32 GameTimerNow()
{
    return gameDevice ? gameDevice->getTimer()->getTime() : 0;
}

namespace
{

void RefuseStart()
{
    ShowMessage(L"The stage cannot start: no car of the chosen vehicle is available.", 5, false, true);
}

//! Registers with the floating origin (or unregisters) the entries of the player's cameras,
//! which the shell makes; they follow the origin while a stage runs.
void RegisterCameraEntries(bool registered)
{
    if (!offsetManager)
        return;
    for (OffsetObject* entry : {carCameraOffset, fpsCameraOffset})
    {
        if (!entry)
            continue;
        if (registered)
            offsetManager->AddObject(entry);
        else
            offsetManager->RemoveObject(entry);
    }
}
}  // namespace

// ---- stage list ------------------------------------------------------------------------------

int ReadStageListFrom(FILE* f, SStage** out, const char* name)
{
    // The slots are cleared first, so a list that stops early leaves null entries, which
    // StageCanStart refuses.
    for (int i = 0; i < MAX_STAGES; ++i)
        out[i] = nullptr;
    u32 total = 0;
    int count = 0;
    for (int i = 0; i < MAX_STAGES && MoreData(f); ++i)
    {
        char path[256];
        u32 number = 0;
        if (std::fscanf(f, "%255s\n%u\n", path, &number) < 2)
        {
            printf("stage list %s: stage %d cut short, reading stops there\n", name, i + 1);
            break;
        }
        SStage* s = new SStage();
        std::snprintf(s->path, sizeof s->path, "%s", path);
        s->aiStageTime = number;
        // The file gives each stage's own time and stageTime is the running sum: 300, 280 and 310
        // give 300, 580 and 890.
        total += number;
        s->stageTime = total;
        std::string text;
        char word[256];
        bool ended = false;
        // The text is rebuilt word by word, so the file's own blanks and line ends do not survive;
        // only the word NL breaks a line. "Long road NL Take care EOM" becomes "Long road ", a
        // line break and "Take care ".
        while (std::fscanf(f, "%255s", word) == 1)
        {
            // The assignment inside the condition is intended: ended stays false when the words
            // run out before an EOM, which the message below reports.
            if ((ended = std::strcmp(word, "EOM") == 0))
                break;
            if (std::strcmp(word, "NL") == 0)
                text += '\n';
            else
            {
                text += word;
                text += ' ';
            }
        }
        if (!ended)
            printf("stage list %s: the text of stage %d has no EOM, it runs to the file's end\n", name,
                   i + 1);
        std::snprintf(s->text, sizeof s->text, "%s", text.c_str());
        out[i] = s;
        ++count;
    }
    return count;
}

namespace
{
NewtonRaceCar* ContactPlayerCar() { return car; }
// Without a stage world nothing is charged, and a result of -1 from AddPenalty counts as not
// charged too.
bool ChargeContactPenalty(u32 seconds) { return bigWorld && bigWorld->AddPenalty(seconds, true) != -1; }
}  // namespace

void ConnectContactRules()
{
    // The hook is a function rather than the car pointer itself, so each call sees the car of the
    // moment, or null between stages.
    contactRace.playerCar = ContactPlayerCar;
    contactRace.chargePenalty = ChargeContactPenalty;
}

void ReadStageList(const char* path, IrrlichtDevice* device, video::IVideoDriver* driver,
                   scene::ISceneManager* smgr, gui::IGUIEnvironment* env, NewtonWorld* world,
                   GameSoundEngine* soundEngine)
{
    ConnectContactRules();
    gameDevice = device;
    gameDriver = driver;
    gameSmgr = smgr;
    gameEnv = env;
    gameWorld = world;
    gameSound = soundEngine;
    for (u32 i = 0; i < stages.size(); ++i)
        delete stages[i];
    stages.clear();
    // set_used only sets the length and does not initialise plain pointers, hence the loop that
    // nulls them. The full length must stand before ReadStageListFrom writes through the raw
    // pointer, and when the file does not open, the list stays full of null stages.
    stages.set_used(MAX_STAGES);
    for (int i = 0; i < MAX_STAGES; ++i)
        stages[i] = nullptr;
    FILE* f = std::fopen(path, "r");
    if (!f)
    {
        printf("gameplay file unable to open: %s\n", path);
        return;
    }
    ReadStageListFrom(f, stages.pointer(), path);
    std::fclose(f);
}

void ReleaseGameplay()
{
    for (u32 i = 0; i < stages.size(); ++i)
    {
        printf("remove %i. (%p) stage\n", static_cast<int>(i), static_cast<void*>(stages[i]));
        delete stages[i];
        stages[i] = nullptr;
    }
    stages.clear();
    delete gameState;
    gameState = nullptr;
}

bool FileExists(const char* path)
{
    // A file that exists but cannot be opened for reading counts as missing.
    FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

core::stringw StageStartText(int index)
{
    core::stringw text(L"Stage ");
    text += index + 1;
    text += L" started!\n\n";
    // The index counts from 0 and the title from 1, so index 0 reads "Stage 1 started!"; an index
    // without a stage gets the title alone.
    if (index >= 0 && static_cast<u32>(index) < stages.size() && stages[index])
        text += core::stringw(stages[index]->text);
    return text;
}

// ---- stage flow ------------------------------------------------------------------------------

namespace
{
//! The stage needs its map and a car: a start is refused before the running stage is touched.
bool StageCanStart(int index, const SGameState* state)
{
    if (index < 0 || index >= MAX_STAGES || static_cast<u32>(index) >= stages.size() || !stages[index])
        return false;
    // A saved state is of use only with its race engine, which ArmRaceEngine dereferences without
    // a further check.
    if (state && !loadedRaceEngine)
    {
        printf("stage cannot start: the saved game has no race engine\n");
        return false;
    }
    SStageExtent extent;
    if (!ReadStageExtent(stages[index]->path, extent))
    {
        printf("stage %d cannot start: its stage map does not read: %s\n", index + 1, stages[index]->path);
        ShowMessage(L"The stage map could not be loaded.", 5, false, true);
        return false;
    }
    // The car comes last, so that none of the refusals above leaves one taken out of the pool.
    if (!ReservePlayerCar(carType))
    {
        RefuseStart();
        return false;
    }
    return true;
}

//! Cursor, random seed, progress and the loading picture.
void ShowLoadingScreen(int index)
{
    HideCursor();
    std::srand((gameDevice ? gameDevice->getTimer()->getTime() : 0) % 32767);
    ShowLoadingProgress(0);
    stageLoading = 1;
    // Indices 0 to 2 share picture 10, and later ones use their last digit: 3 gives 3, 10 gives 0
    // and 12 gives 2. Each texture is loaded once and then kept in its slot.
    const int k = index <= 2 ? 10 : index % 10;
    if (!loadingTextures[k] && gameDriver && backgroundPictures && backgroundPictures[k])
        loadingTextures[k] = gameDriver->getTexture(backgroundPictures[k]);
    if (backgroundImage)
    {
        backgroundImage->setImage(loadingTextures[k]);
        backgroundImage->setVisible(true);
    }
}

//! Event time, then the old stage ends.
void EndRunningStage(int index)
{
    // Both tests read the old world and the old mode, so they must come before EndGame deletes the
    // world and before StartStageClocks sets the mode to 0. Time is added only for a stage whose
    // race had ended.
    if (index == 0 && stageStartMode == 1)
        globalTime = 0;
    if (stageStartMode == 0 && bigWorld && bigWorld->raceEnded)
        globalTime += bigWorld->currentTime;
    EndGame();
}

//! The stage world; false, with the reserved car and a loaded race engine given up, when its
//! map does not load.
bool BuildStageWorld(int index)
{
    const SStage* stage = stages[index];
    bigWorld = new BigTerrain(stage->path, gameDevice, gameSmgr, gameDriver, gameWorld,
                              stage->aiStageTime, stage->stageTime, skyDome, currentShadowMap, index);
    // The old stage is already gone when this fails, so the failure path must release what was
    // prepared for the new one; the null world left behind makes StartStage return false.
    if (bigWorld->IsComplete())
        return true;
    printf("stage %d cannot start: its stage map did not load: %s\n", index + 1, stage->path);
    delete bigWorld;
    bigWorld = nullptr;
    playerCarReserve.GiveBack();
    delete loadedRaceEngine;
    loadedRaceEngine = nullptr;
    SetVisible(backgroundImage, false);
    ShowMessage(L"The stage map could not be loaded.", 5, false, true);
    stageLoading = 0;
    return false;
}

//! 11 (taken first so that a record that does not fit starts the stage afresh): the saved state
//! to go on from, or null.
SGameState* RestoreSavedState(SGameState* state)
{
    // The caller continues with the returned pointer, so a null here turns the remaining steps
    // into a fresh start.
    if (!state || bigWorld->RestoreState(state))
        return state;
    ShowMessage(L"The saved game does not fit this stage: the stage starts from the beginning.",
                5, false, true);
    delete loadedRaceEngine;
    loadedRaceEngine = nullptr;
    return nullptr;
}

//! A fresh start has a clean car.
void CleanCarForFreshStart()
{
    if (stageStartMode == 2)
        return;
    savedCarDirt = 0;
    dirtLevel = 0.0f;
    dirtTimer = 0;
}

//! The spawn point (the saved car's place, else the stage start), the camera there and the
//! floating origin around it.
core::vector3df PlaceSpawnPoint(const SGameState* state)
{
    core::vector3df p;
    if (state)
        p = state->carpos;
    else
    {
        // X and Z must be set before Y, because the ground height is looked up at that point; the
        // car starts 1.7 units above it.
        p.X = bigWorld->startPos.X + bigWorld->startOffset.X;
        p.Z = bigWorld->startPos.Z + bigWorld->startOffset.Z;
        p.Y = bigWorld->GetHeight(p.X, p.Z) + 1.7f;
    }
    if (activeCamera)
        activeCamera->setPosition(p);
    RegisterCameraEntries(true);
    if (offsetManager)
        offsetManager->UpdateOffset(p, true);
    return p;
}

//! The tiles around the spawn point, the gates.
void LoadTilesAround(core::vector3df& p, const SGameState* state)
{
    bigWorld->Update(p.X, p.Z, density_objects, true, true);
    // Heights are known only once the tiles around the spawn point are loaded: a fresh start
    // puts the car on the ground now rather than on the height read before them.
    // The camera, which waits there until the chase camera first places itself, goes up too.
    if (state)
        return;
    const float ground = bigWorld->GetHeight(p.X, p.Z) + 1.7f;
    if (activeCamera)
    {
        core::vector3df c = activeCamera->getPosition();
        // The camera moves by the difference instead of taking the new height: if the provisional
        // height was 11.7 and the ground now gives 41.7, it rises by 30 and keeps any shift the
        // floating origin gave it.
        c.Y += ground - p.Y;
        activeCamera->setPosition(c);
    }
    // The spawn point is the caller's variable, so this corrected height is the one TakePlayerCar
    // places the car at.
    p.Y = ground;
}

//! The player's car at the spawn point; the chase camera jumps to it.
void TakePlayerCar(const core::vector3df& p, const SGameState* state)
{
    SPlayerCarReserve& r = playerCarReserve;
    car = r.car ? r.car : (vehiclePool ? vehiclePool->TakeCar(carType) : nullptr);
    // The car now belongs to the running stage. Left in the reservation, it could be returned to
    // the pool by GiveBack while still being driven.
    r.car = nullptr;
    if (car)
    {
        r.runningType = carType;
        car->Activate(p, state ? state->carrot : bigWorld->startRot, bigWorld->carSoundFiles[0],
                      bigWorld->carSoundFiles[1], bigWorld->carSoundFiles[2], bigWorld->frictionMulti,
                      skyDome, currentShadowMap, bigWorld->waterHeight, true, savedCarDirt,
                      tyrePressureMulti, springMulti, damperMulti, suspensionLengthMulti);
        car->automaticGearbox = gear_type == 'a';
    }
    else
        printf("stage started without a player car\n");
    cameraJump = true;
    if (playerCompetitor)
        playerCompetitor->vehicleType = carType;
}

//! The race engine: the loaded one, or a new one fast-forwarded to the player's start
//! after the times of the stage (and, on the first stage, of the event) are cleared.
void ArmRaceEngine(int index, const SGameState* state)
{
    if (state)
    {
        // The loaded engine becomes the running one and is tied to the newly built world. Clearing
        // loadedRaceEngine at the end leaves a single owner, EndGame, to delete it.
        raceEngine = loadedRaceEngine;
        raceEngine->SetBigTerrain(bigWorld);
    }
    else
    {
        if (index == 0)
        {
            for (u32 i = 0; i < competitors.size(); ++i)
            {
                SCompetitor* c = competitors[i];
                c->lastStageTime = c->overallTime = c->stagePenalty = c->totalPenalty = 0;
            }
            if (playerCompetitor)
            {
                SCompetitor* c = playerCompetitor;
                c->lastStageTime = c->overallTime = c->stagePenalty = c->totalPenalty = 0;
            }
            ClearStandings();
            // The assignment copies pointers, so the standings show the records just zeroed: the
            // rivals in file order with the player last. The stage standings start from the same
            // order.
            overallStandings = competitors;
            if (playerCompetitor)
                overallStandings.push_back(playerCompetitor);
            stageStandingsCompetitors = overallStandings;
        }
        else
        {
            // Later stages clear only the stage values; overallTime and totalPenalty carry the
            // event so far.
            for (u32 i = 0; i < competitors.size(); ++i)
                competitors[i]->lastStageTime = competitors[i]->stagePenalty = 0;
            if (playerCompetitor)
                playerCompetitor->lastStageTime = playerCompetitor->stagePenalty = 0;
        }
        raceEngine = new RaceEngine(gameSmgr, bigWorld, index);
        RunRaceSteps(*raceEngine, playerCompetitor, 0, "fast-forward");
    }
    loadedRaceEngine = nullptr;
}

//! The HUD.
void ShowRaceHud()
{
    SetVisible(backgroundImage, false);
    SetVisible(introText, false);
    SetVisible(fpsText, display_extra_info);
    SetVisible(polysText, display_extra_info);
    SetVisible(timeText, true);
    SetVisible(speedText, true);
    SetVisible(damageText, true);
    SetVisible(hudImage, draw_hud && !cg_shaders);
    SetVisible(hudInfoImage, info_bg);
    showMap = false;
    SetVisible(crossImage, false);
    if (sunBillboard)
        sunBillboard->setVisible(adv_cg_shaders);
    if (lensFlares[0])
        lensFlares[0]->setVisible(adv_cg_shaders);
}

//! Clocks, mode, the start message.
void StartStageClocks(int index, const SGameState* state)
{
    const u32 now = GameTimerNow();
    lastPhysicsTime = now;
    lastDirtTime = now;
    // The start is moved back by the saved offset, so elapsed time goes on from there: now 50000
    // and offset 20000 give 30000. If the offset is larger than now, the unsigned value wraps, and
    // now minus dayStartTime still gives the offset.
    dayStartTime = state ? now - static_cast<u32>(state->time_offset) : now;
    stageStartMode = 0;
    loadedStage = index;
    if (!state)
        ShowMessage(StageStartText(index).c_str(), 15, true, true);
    stageLoading = 0;
}
}  // namespace

namespace
{
//! The stage start once StageCanStart has let it through.
void StartCheckedStage(int index, SGameState* state)
{
    // The order matters: the old stage ends before the new world is built, the state is tested
    // against that world before anything reads it, and the tiles correct the spawn height before
    // the car is placed. The best-run session needs the car, so it follows TakePlayerCar.
    ShowLoadingScreen(index);
    EndRunningStage(index);
    if (!BuildStageWorld(index))
        return;
    ShowLoadingProgress(50);
    state = RestoreSavedState(state);
    CleanCarForFreshStart();
    core::vector3df spawn = PlaceSpawnPoint(state);
    LoadTilesAround(spawn, state);
    ShowLoadingProgress(95);
    TakePlayerCar(spawn, state);
    ShowLoadingProgress(99);
    ArmRaceEngine(index, state);
    BeginBestRunSession(index, carType, car, gameSmgr);
    ShowRaceHud();
    StartStageClocks(index, state);
}
}  // namespace

bool StartStage(int index, SGameState* state)
{
    // False has two meanings for the caller: after a refusal here the running stage is untouched,
    // while after a failed map load it has already ended.
    if (!StageCanStart(index, state))
        return false;
    StartCheckedStage(index, state);
    return bigWorld != nullptr;
}

namespace
{
//! Takes the running stage's times out of a competitor's totals: the run-down of EndGame has
//! finished every rival, adding its stage time to its overall time and its stage penalty to its
//! total penalty; the player's finish added its stage time.
void UndoStageTimes(SCompetitor* c)
{
    if (!c)
        return;
    if (c->lastStageTime != 0)
    {
        // A last time of 0 means nothing was added. Otherwise an overall time of 900 with a last
        // stage of 300 goes back to 600; the minimum keeps the unsigned totals from wrapping below
        // zero.
        c->overallTime -= std::min(c->overallTime, c->lastStageTime);
        c->totalPenalty -= std::min(c->totalPenalty, c->stagePenalty);
    }
    c->lastStageTime = 0;
    c->stagePenalty = 0;
}
}  // namespace

void RestartStage()
{
    // A restart that cannot start leaves the running race as it is.
    if (!StageCanStart(loadedStage, nullptr))
        return;
    stageStartMode = 1;
    currentStage = loadedStage;
    // The stage starts again as it started before: no time of the abandoned run counts, and the
    // start order is the stage's own, not the abandoned run's result.
    core::array<SCompetitor*> startOrder;
    // The order is copied now because EndGame updates the standings and deletes the engine that
    // holds the starters.
    if (raceEngine)
        for (u32 i = 0; i < raceEngine->starters.size(); ++i)
            startOrder.push_back(raceEngine->starters[i]->competitor);
    // EndGame runs here, ahead of the call inside StartCheckedStage, because its run-down adds the
    // times that the loop below takes out again. The later call finds engine, world and car
    // already null and skips them.
    EndGame();
    for (u32 i = 0; i < competitors.size(); ++i)
        UndoStageTimes(competitors[i]);
    UndoStageTimes(playerCompetitor);
    if (!startOrder.empty())
        stageStandingsCompetitors = startOrder;
    StartCheckedStage(loadedStage, nullptr);
}

void EndGame()
{
    // The session ends first, while the car and the world still exist.
    EndBestRunSession();
    puts("delete race engine");
    if (raceEngine)
    {
        puts("race engine: enter into update loop");
        // The run-down and the standings come before the deletes, and the engine goes before the
        // world it was built on.
        RunRaceSteps(*raceEngine, playerCompetitor, 2, "run-down");
        puts("race engine: leave update loop");
        raceEngine->UpdateStandings();
        delete raceEngine;
        raceEngine = nullptr;
    }
    puts("delete bigWorld");
    delete bigWorld;
    bigWorld = nullptr;
    printf("delete racecar %p\n", static_cast<void*>(car));
    if (car)
    {
        // The chase camera gets its place back before the car is returned, since both its position
        // and its target are computed from the car's matrix.
        if (freeCamera && carCamera)
        {
            freeCamera = false;
            activeCamera = carCamera;
            if (gameSmgr)
                gameSmgr->setActiveCamera(carCamera);
            core::matrix4 m = car->GetMatrix() * viewPointMatrix;
            carCamera->setPosition(m.getTranslation());
            m = car->GetMatrix() * viewTargetMatrix;
            carCamera->setTarget(m.getTranslation());
            carCamera->setFarValue(far_value);
            carCamera->setNearValue(near_value);
        }
        if (vehiclePool)
            vehiclePool->ReturnCar(car);
        car = nullptr;
        // Vehicle types start at 0, so -1 matches no request in ReservePlayerCar.
        playerCarReserve.runningType = -1;
    }
    puts("delete racecar end");
    if (gameWorld)
        NewtonInvalidateCache(gameWorld);
    SetVisible(fpsText, false);
    SetVisible(polysText, false);
    SetVisible(timeText, false);
    SetVisible(speedText, false);
    SetVisible(damageText, false);
    SetVisible(hudImage, false);
    SetVisible(hudInfoImage, false);
    SetVisible(crossImage, false);
    showMap = false;
    if (sunBillboard)
        sunBillboard->setVisible(false);
    for (auto* flare : lensFlares)
        if (flare)
            flare->setVisible(false);
    // The camera entries leave before the check below, so the message speaks only of objects that
    // others left registered.
    RegisterCameraEntries(false);
    if (offsetManager)
    {
        if (!offsetManager->empty())
            puts("offsetManager is not empty");
        offsetManager->Clear();
    }
}

void PauseGame()
{
    if (vehiclePool)
        vehiclePool->PauseSounds();
    // The freeCamera flag stays set while the chase camera is shown, which is how ResumeGame knows
    // to switch back.
    if (freeCamera)
        SwitchCamera(carCamera);
}

void ResumeGame()
{
    if (vehiclePool)
        vehiclePool->ResumeSounds();
    if (freeCamera)
        SwitchCamera(fpsCamera);
    HideCursor();
}

// What the menus use of race management, the vehicle pool, the car and the stage world.
//
// The windows and the event handler reach the other subsystems only through these calls, so
// the menus' view of them (the standings rows, the preview car, the running stage) is stated in
// one place. Each call copes with the thing it needs being absent (no stage, no car, no race).
#pragma once

#include <irrlicht.h>

#include <vector>

#include "ui/menu_rules.h"

class NewtonRaceCar;

#include "race/gameplay.h"
#include "ui/eventreceiver.h"

// Game-wide values of other subsystems that the menus read.
extern irr::gui::IGUIStaticText* introText; //!< the start-up text shown with the menu background

//! The next stage can be started from the main menu.
bool NextStageOffered();
//! The stage world exists and the player has crossed its end line.
bool StageEnded();
//! Stages in the stage list.
int StageCount();

// ---- vehicle pool and the preview car ---------------------------------------------------------
int VehicleTypeCount();
irr::core::stringw VehicleTypeName(int type);
NewtonRaceCar* TakePreviewCar(int type);
void ReturnPreviewCar(NewtonRaceCar* car);
//! Makes the car live at the origin for the preview: neutral set-up, no sounds, not offset.
void ActivatePreviewCar(NewtonRaceCar* car);
//! Draws the car's body and tyres with the driver's current view. The preview car's nodes are
//! shown only while they are drawn here, so the live scene behind the menu never draws it.
void RenderCarNodes(NewtonRaceCar* car);
//! Shows or hides the car's body and tyres in the scene.
void ShowCarNodes(NewtonRaceCar* car, bool visible);
//! The box around the car's body and tyres as they stand, in the scene's frame.
irr::core::aabbox3df CarNodesBox(NewtonRaceCar* car);

// ---- the player's car set-up ----------------------------------------------------------------
void ApplyTirePressure(float x);
void ApplySuspensionSpring(float x);
void ApplySuspensionDamper(float x);
void ApplySuspensionLength(float x);

// ---- race ------------------------------------------------------------------------------------
//! Race engine and stage world both exist (the standings can be shown).
bool StandingsAvailable();
//! The race engine's run-down has not happened yet (no engine, or not finished).
bool RaceNotFinished();
void UpdateStandings();
//! Races every remaining starter to the end.
void RunDownRace();
void ShowRivalNames();
SStageHeader StageHeader();
int StageAiPointCount();
std::vector<SStandingsEntry> StageStandingsRows();
std::vector<SStandingsEntry> OverallStandingsRows();

// ---- player's competitor ----------------------------------------------------------------------
irr::core::stringw PlayerName();
irr::core::stringw PlayerTeamName();
void SetPlayerName(const char* name);
void SetPlayerTeamName(const char* team);

// ---- stage world ----------------------------------------------------------------------------
float TileSize();
void ApplyVisibilityLimit(float limit, int density);
void RegenerateObjects(int density);

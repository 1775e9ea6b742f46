// The running stage: its world and the player's car.
//
// The stage flow (gameplay) sets both when a stage starts and clears them when it ends; the race
// engine, the stage rules and everything above them read them. Between stages both are null.
#pragma once

class NewtonRaceCar;
class BigTerrain;

extern NewtonRaceCar* car;    //!< the player's car while a stage runs
extern BigTerrain* bigWorld;  //!< the stage world while a stage runs

// Best runs: the player's fastest run of a stage with a vehicle type, recorded while driving,
// kept in a text file of its own, and replayed by the ghost car.
//
// A run is a list of samples taken every BEST_RUN_STEP_MS of stage time from the start on: the
// car's absolute position (cm) and rotation (tenths of a degree), and for each tyre its drop
// below its base point (2 cm steps, or "detached") and its steer (whole degrees) in the car's
// frame. Sample k belongs to stage time k * BEST_RUN_STEP_MS; between two samples the pose is
// interpolated, except where the later one is a jump (a reset or repair), which is shown as it
// happened. The tyres' spin is not kept: the ghost turns them by the distance it travels.
//
// The file ("savegames/best_<stage>_<vehicle>.txt") starts with its format line, then the run's
// stage, vehicle, time (seconds, penalties counted), checkpoint times, tyre base points and
// sample count, one line per sample and "end". A sample line is absolute ("a" and decimal
// numbers, "j" for a jump) or, when every change fits, a delta line: "d", two characters per car
// value and one per tyre value in a 64-letter alphabet. A reader refuses a file that is damaged,
// cut, of another stage or vehicle, or holds a number that is not finite, with one console line
// "best run <path> refused: <reason>", and keeps nothing of it.
//
// Engine-light: vectors, matrices and quaternions of the engine, no device.
#pragma once

#include <irrlicht.h>

#include <cstdio>
#include <string>
#include <vector>

//! Stage time between two samples.
constexpr irr::u32 BEST_RUN_STEP_MS = 100;
//! Limits a file is checked against before anything is kept.
constexpr irr::u32 BEST_RUN_MAX_TYRES = 16;
constexpr irr::u32 BEST_RUN_MAX_CHECKPOINTS = 1000;
constexpr irr::u32 BEST_RUN_MAX_SAMPLES = 10u * 3600u * 10u;  // ten hours
//! The first line of a best-run file.
extern const char* const BEST_RUN_FORMAT;

//! What a file must match to be the best run of a stage start.
struct SBestRunKey
{
    int stage = 0;            //!< stage number, from 1
    std::string vehicle;      //!< vehicle type name, as BestRunVehicleName gives it
    irr::u32 tyres = 0;
    irr::u32 checkpoints = 0;
};

//! One tyre of a drawn pose, in the car's frame.
struct SRunTyrePose
{
    bool attached = true;
    float drop = 0.0f;   //!< below the base point, world units
    float steer = 0.0f;  //!< degrees, about the car's up axis
};

//! The car of a run at one moment.
struct SRunPose
{
    irr::core::vector3df position;  //!< absolute
    irr::core::quaternion rotation;
    std::vector<SRunTyrePose> tyres;
};

//! What the recorder reads of the player's car at one frame.
struct SCarSnapshot
{
    irr::core::matrix4 car;                        //!< the car matrix, in the frame of the origin
    irr::core::vector3df origin;                   //!< the floating origin's offset
    std::vector<irr::core::matrix4> tyres;         //!< tyre matrices, same frame
    std::vector<irr::core::matrix4> tyreRotations; //!< each tyre's fixed mesh rotation
    std::vector<bool> attached;
};

//! One run: who ran it, its times, and its samples.
class CBestRun
{
public:
    SBestRunKey key;
    irr::u32 time = 0;                       //!< seconds, penalties counted
    std::vector<irr::u32> checkpoints;       //!< stage seconds at each checkpoint, 0 when missed
    std::vector<irr::core::vector3df> tyreBase;  //!< base point of each tyre in the car frame
    std::vector<irr::s32> tyreHeading;       //!< base axle heading of each tyre, degrees

    irr::u32 SampleCount() const { return static_cast<irr::u32>(rot.size() / 3); }
    //! Adds a sample: position in cm, rotation in tenths of a degree (0..3599), two values per
    //! tyre (drop, steer); `jump` when it was reached by a jump.
    void Add(const irr::s32 p[3], const irr::u16 r[3], const irr::s8* tyreValues, bool jump);
    //! The pose at the stage time; the first sample before it, the last after it.
    SRunPose PoseAt(irr::u32 stageMs) const;
    bool IsJump(irr::u32 sample) const;
    //! Bytes the samples take.
    size_t MemoryBytes() const;

    std::vector<irr::s32> pos;     //!< 3 per sample
    std::vector<irr::u16> rot;     //!< 3 per sample
    std::vector<irr::s8> tyreValues;  //!< 2 per tyre per sample
    std::vector<irr::u32> jumps;   //!< samples reached by a jump, ascending

private:
    SRunPose SamplePose(irr::u32 sample) const;
};

//! Drop value of a detached tyre.
constexpr irr::s8 BEST_RUN_DETACHED = -32;

//! Takes the samples of a run that are due at each frame.
class CRunRecorder
{
public:
    //! Starts a new run for the key; the first sample comes at the next Record.
    void Begin(const SBestRunKey& key);
    //! Adds every sample due up to `stageMs` from the snapshot (the first takes the tyres' base
    //! points); `jumped` marks the first of them as reached by a jump.
    void Record(irr::u32 stageMs, const SCarSnapshot& car, bool jumped);
    bool Started() const { return started; }
    //! The run began at the start (stage time under one step).
    bool Complete() const { return started && complete; }
    CBestRun& Run() { return run; }

private:
    CBestRun run;
    bool started = false;
    bool complete = false;
};

//! Milliseconds of the stage clock: its whole seconds and the part of the next one (at most
//! 999 ms, so that a held clock waits).
irr::u32 StageClockMs(irr::u32 currentTime, irr::u32 lastClockSecond, irr::u32 nowMs);

//! The tyre's matrix in the car's frame for a pose, its base and fixed rotation and its spin
//! (radians about its axle).
irr::core::matrix4 ComposeTyre(const SRunTyrePose& tyre, const irr::core::vector3df& base,
                               irr::s32 heading, const irr::core::matrix4& rotation, float spin);
//! The axle of a composed tyre in the car's frame.
irr::core::vector3df TyreAxle(float headingDegrees);
//! The turn (radians, as ComposeTyre's spin) of a tyre rolling without slip over a move given in
//! the car's frame.
float RollAngle(const irr::core::vector3df& move, const irr::core::vector3df& axle, float radius);

//! The vehicle name as it stands in a file name and a file: letters and digits, '_' else.
std::string BestRunVehicleName(const wchar_t* typeName);
//! The folder of the best-run files: "savegames" beside the saved games (tests use their own).
extern std::string bestRunFolder;
//! "<folder>/best_<stage>_<vehicle>.txt"
std::string BestRunPath(int stage, const std::string& vehicle);

bool WriteBestRun(FILE* file, const CBestRun& run);
//! Reads and checks a whole file against the key; false with the refusal line.
bool ReadBestRun(FILE* file, const char* path, const SBestRunKey& key, CBestRun& out);
//! Opens and reads the file; false without a line when it does not exist.
bool LoadBestRun(const char* path, const SBestRunKey& key, CBestRun& out);
//! Writes the file durably (its folder made first); false with a console line on failure.
bool SaveBestRun(const char* path, const CBestRun& run);

//! The gap text of a checkpoint: "-00:12" ahead, "+00:05" behind.
irr::core::stringw GapText(irr::u32 now, irr::u32 best);

//! The best run of one stage start: the one kept in its file, and the player's run recorded
//! against it. A finish with a better time (or the first finish) from a run recorded from the
//! start replaces the file; any other finish leaves it.
class CBestRunKeeper
{
public:
    //! Loads the kept run (a refused file counts as none) and starts a new recording.
    void Begin(const SBestRunKey& key, const std::string& path);
    bool HasKept() const { return hasKept; }
    const CBestRun& Kept() const { return kept; }
    CRunRecorder& Recorder() { return recorder; }
    //! The line added to a checkpoint's message: the gap to the kept run there, or empty.
    irr::core::stringw CheckpointText(irr::u32 index, irr::u32 seconds) const;
    //! The lines added to the finish message; a better run is written to the file here.
    irr::core::stringw FinishText(irr::u32 seconds, const irr::u32* cpTimes, irr::u32 count);

private:
    std::string filePath;
    CBestRun kept;
    bool hasKept = false;
    CRunRecorder recorder;
};

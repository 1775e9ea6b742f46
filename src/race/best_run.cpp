/*
 * Records the driven car as samples at a fixed time step, keeps one best run per stage and vehicle
 * in a text file, and turns samples back into poses. CBestRunKeeper::Begin loads the stored run
 * and readies the recorder; Record then turns car snapshots into integer samples, and FinishText
 * compares the finish time and saves a faster, complete run. PoseAt and ComposeTyre go the other
 * way, from stored values to a pose. Writer and reader share the alphabet, the value ranges and
 * the delta coding, so a change on one side needs the same change on the other.
 */
#include "race/best_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "os_file.h"
#include "race/lists/time_text.h"

using namespace irr;

// First line of each file, compared whole by ReadHeader. Changing it makes the reader refuse the
// files already stored, which is what a change of the sample coding needs.
const char* const BEST_RUN_FORMAT = "maront best run 1";
std::string bestRunFolder = "savegames";

namespace
{
// A letter's place in this string is its value, 0 to 63. The order is part of the file format:
// reordering it would make stored delta lines read as other movements.
const char ALPHABET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
constexpr int TURN = 3600;             //!< tenths of a degree
constexpr s32 CAR_DELTA = 2048;        //!< two letters hold -2048..2047
// One delta of at most 2048 added to this still fits an s32, so ReadSamples can add first and
// check the range afterwards.
constexpr s32 MAX_POSITION_CM = 1000000000;
constexpr float MAX_TYRE_BASE = 100.0f;
// With tyre values clamped to -31..31, a stored drop reaches at most 0.62 world units either way.
constexpr float DROP_STEP = 0.02f;     //!< world units per drop value
constexpr int MAX_LINE = 1024;

int Letter(char c)
{
    // strchr also finds the terminating zero, so without the test a zero character would count as
    // value 64 instead of being refused.
    const char* at = c ? std::strchr(ALPHABET, c) : nullptr;
    return at ? static_cast<int>(at - ALPHABET) : -1;
}

s32 RoundToInt(float v) { return static_cast<s32>(std::lround(v)); }

s8 Clamp8(s32 v, s32 lo, s32 hi) { return static_cast<s8>(core::clamp(v, lo, hi)); }

//! Tenths of a degree in 0..3599.
u16 Tenths(float degrees)
{
    // The modulo comes after the rounding, so 359.97 degrees gives 3600 and then 0, never 3600
    // itself. A negative angle keeps its sign through the modulo and is lifted by a full turn:
    // -0.5 gives -5, then 3595.
    s32 t = RoundToInt(degrees * 10.0f) % TURN;
    if (t < 0)
        t += TURN;
    return static_cast<u16>(t);
}

//! The shortest turn from a to b, in -1800..1799.
s32 TurnDelta(s32 a, s32 b) { return ((b - a) % TURN + TURN + TURN / 2) % TURN - TURN / 2; }

// Brings an angle into -180 up to but not including 180, so that a difference such as 350 becomes
// -10. fmod keeps the sign of its argument, hence the added turn for negative results.
float WrapDegrees(float d)
{
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    return d - 180.0f;
}

//! Heading of the first axis of a matrix in the x-z plane, degrees.
float AxleHeading(const core::matrix4& m) { return std::atan2(m[0], m[2]) * core::RADTODEG; }
}  // namespace

// ---- the run -------------------------------------------------------------------------------

namespace
{
//! Grows a sample array by a quarter at a time, so that a long run does not hold twice what
//! it needs.
template <class T>
void Append(std::vector<T>& v, const T* from, size_t n)
{
    // The reserve applies only when the new values do not fit, so most calls just copy. The fixed
    // 1024 keeps the first, small arrays from growing at each sample.
    if (v.size() + n > v.capacity())
        v.reserve(v.size() + n + v.size() / 4 + 1024);
    v.insert(v.end(), from, from + n);
}
}  // namespace

void CBestRun::Add(const s32 p[3], const u16 r[3], const s8* tyre, bool jump)
{
    // The index is taken before the values are appended, so it names the sample being added.
    // Samples only go on at the end, which keeps jumps sorted for the binary search in IsJump.
    if (jump)
        jumps.push_back(SampleCount());
    Append(pos, p, 3);
    Append(rot, r, 3);
    Append(tyreValues, tyre, 2 * key.tyres);
}

bool CBestRun::IsJump(u32 sample) const
{
    return std::binary_search(jumps.begin(), jumps.end(), sample);
}

size_t CBestRun::MemoryBytes() const
{
    // Counts the reserved capacity of the sample arrays and not just the part in use; a tyre value
    // is a single byte and needs no factor.
    return pos.capacity() * sizeof(s32) + rot.capacity() * sizeof(u16) + tyreValues.capacity() +
           jumps.capacity() * sizeof(u32);
}

// Undoes the integer coding of one sample: centimetres to world units, tenths of a degree to
// radians, drop steps to units (5 gives 0.1). Steering stays in degrees. The index must be below
// SampleCount.
SRunPose CBestRun::SamplePose(u32 i) const
{
    SRunPose p;
    p.position.set(pos[3 * i] * 0.01f, pos[3 * i + 1] * 0.01f, pos[3 * i + 2] * 0.01f);
    p.rotation.set(core::vector3df(rot[3 * i], rot[3 * i + 1], rot[3 * i + 2]) * (0.1f * core::DEGTORAD));
    p.tyres.resize(key.tyres);
    for (u32 t = 0; t < key.tyres; ++t)
    {
        // Each tyre has a pair of values, drop then steering. The drop value doubles as the mark
        // of a lost tyre, so it must be tested before it is scaled.
        const s8 drop = tyreValues[(i * key.tyres + t) * 2];
        p.tyres[t].attached = drop != BEST_RUN_DETACHED;
        p.tyres[t].drop = p.tyres[t].attached ? drop * DROP_STEP : 0.0f;
        p.tyres[t].steer = tyreValues[(i * key.tyres + t) * 2 + 1];
    }
    return p;
}

// Gives the pose at any stage time, blended between the two samples around it. An empty run gives
// a default pose, and a time at or past the last sample holds the last pose.
SRunPose CBestRun::PoseAt(u32 stageMs) const
{
    const u32 n = SampleCount();
    if (n == 0)
        return SRunPose();
    // Sample i belongs to the time i * BEST_RUN_STEP_MS, so the division finds the sample before
    // stageMs and the remainder, divided by the step, is the share of the way to the next one.
    const u32 i = stageMs / BEST_RUN_STEP_MS;
    if (i + 1 >= n)
        return SamplePose(n - 1);
    SRunPose a = SamplePose(i);
    if (IsJump(i + 1))
        return a;  // a jump is shown as it happened, at its own sample
    const SRunPose b = SamplePose(i + 1);
    const float f = static_cast<float>(stageMs % BEST_RUN_STEP_MS) / BEST_RUN_STEP_MS;
    a.position = a.position + (b.position - a.position) * f;
    core::quaternion q;
    q.slerp(a.rotation, b.rotation, f);
    a.rotation = q;
    for (u32 t = 0; t < key.tyres; ++t)
    {
        SRunTyrePose& ta = a.tyres[t];
        const SRunTyrePose& tb = b.tyres[t];
        // A tyre that is missing in either sample has no drop to blend with; it keeps the state of
        // the earlier sample until the next one is reached.
        if (!ta.attached || !tb.attached)
            continue;
        ta.drop += (tb.drop - ta.drop) * f;
        ta.steer += (tb.steer - ta.steer) * f;
    }
    return a;
}

// ---- recording -----------------------------------------------------------------------------

void CRunRecorder::Begin(const SBestRunKey& key)
{
    run = CBestRun();
    run.key = key;
    run.checkpoints.assign(key.checkpoints, 0);
    started = complete = false;
}

// Called with the stage clock and the car's present state; adds as many samples as have fallen due
// since the last call, which may be none. The first call after Begin decides for the whole run
// whether it is recorded at all.
void CRunRecorder::Record(u32 stageMs, const SCarSnapshot& car, bool jumped)
{
    if (!started)
    {
        // Only a run recorded from the start can be replayed: a run resumed from a saved game
        // is driven but not kept.
        started = true;
        // A first call within the first ten steps still counts as a start from the beginning; the
        // sample loop below fills the steps already gone with the present pose.
        complete = stageMs < 10 * BEST_RUN_STEP_MS;
    }
    if (!complete)
        return;
    const u32 tyres = run.key.tyres;
    core::matrix4 toCar;
    car.car.getInverse(toCar);
    // True for one call only, because sample 0 is due at any stage time and is added by the loop
    // below. The tyre bases and headings are therefore pushed once per tyre.
    const bool first = run.SampleCount() == 0;
    std::vector<s8> values(2 * tyres, 0);
    for (u32 t = 0; t < tyres; ++t)
    {
        const bool attached = t < car.tyres.size() && t < car.attached.size() && car.attached[t];
        core::matrix4 unrotate;
        if (t < car.tyreRotations.size())
            car.tyreRotations[t].getInverse(unrotate);
        // The tyre's place relative to the car, with its own rotation taken off on the side where
        // ComposeTyre multiplies a rotation back in. A tyre without a matrix gets the identity.
        const core::matrix4 local = t < car.tyres.size() ? toCar * car.tyres[t] * unrotate : core::matrix4();
        if (first)
        {
            // Pushed for missing tyres too: WriteBestRun requires one base and one heading per
            // tyre of the key.
            run.tyreBase.push_back(local.getTranslation());
            // The axle's rest heading is rounded to a quarter turn, so that steering at the start
            // is not taken for the rest position: 84 degrees gives 90, and the remaining -6 is
            // stored as steering. ReadHeader accepts only multiples of 90.
            run.tyreHeading.push_back(90 * RoundToInt(AxleHeading(local) / 90.0f));
        }
        if (!attached)
        {
            values[2 * t] = BEST_RUN_DETACHED;
            continue;
        }
        // Stopping at -31 leaves -32, the lowest value a letter can carry, outside the measured
        // range. A tyre below its base has a positive drop.
        values[2 * t] = Clamp8(RoundToInt((run.tyreBase[t].Y - local.getTranslation().Y) / DROP_STEP), -31, 31);
        values[2 * t + 1] = Clamp8(RoundToInt(WrapDegrees(AxleHeading(local) - run.tyreHeading[t])), -31, 31);
    }
    const core::vector3df p = car.car.getTranslation() + car.origin;
    const s32 cm[3] = {RoundToInt(p.X * 100.0f), RoundToInt(p.Y * 100.0f), RoundToInt(p.Z * 100.0f)};
    const core::vector3df r = car.car.getRotationDegrees();
    const u16 tenths[3] = {Tenths(r.X), Tenths(r.Y), Tenths(r.Z)};
    // The first sample has nothing before it to jump from.
    bool jump = jumped && !first;
    // Keeps the sample index tied to the stage clock. After a long frame the same pose is added
    // for each step that was missed; in a short frame the next sample is not yet due and nothing
    // is added. Only the first of repeated samples carries the jump, since the others do not move.
    while (run.SampleCount() < BEST_RUN_MAX_SAMPLES && run.SampleCount() * BEST_RUN_STEP_MS <= stageMs)
    {
        run.Add(cm, tenths, values.data(), jump);
        jump = false;
    }
}

// Adds the milliseconds since the last whole second to the race clock. They are held at 999, so a
// late second step cannot push the result into the next second: with currentTime 12 and
// lastClockSecond 100, now 100250 gives 12250 and 101400 gives 12999. A time before that second
// counts as 0.
u32 StageClockMs(u32 currentTime, u32 lastClockSecond, u32 nowMs)
{
    const u64 since = nowMs >= lastClockSecond * 1000ull ? nowMs - lastClockSecond * 1000ull : 0;
    return currentTime * 1000u + static_cast<u32>(std::min<u64>(since, 999));
}

// ---- tyres ---------------------------------------------------------------------------------

core::vector3df TyreAxle(float headingDegrees)
{
    const float h = headingDegrees * core::DEGTORAD;
    return core::vector3df(std::sin(h), 0.0f, std::cos(h));
}

// Only movement across the axle turns the tyre; sliding along it gives 0. With the axle along x, a
// radius of 0.5 and a move of 1 along z the result is 2 radians. The radius must not be 0.
float RollAngle(const core::vector3df& move, const core::vector3df& axle, float radius)
{
    // The contact point stands still: the tyre turns about its axle by (up x move) / radius.
    return core::vector3df(move.Z, 0.0f, -move.X).dotProduct(axle) / radius;
}

// Builds the tyre's matrix relative to the car from the stored drop and steering, the run's base
// and heading, and a spin in radians that is not stored but given by the caller.
core::matrix4 ComposeTyre(const SRunTyrePose& tyre, const core::vector3df& base, s32 heading,
                          const core::matrix4& rotation, float spin)
{
    const core::vector3df a = TyreAxle(static_cast<float>(heading) + tyre.steer);
    const core::vector3df up(0.0f, 1.0f, 0.0f);
    // The spin turns the tyre's up axis about its axle.
    const core::vector3df u = up * std::cos(spin) + a.crossProduct(up) * std::sin(spin);
    // Axle, turned up axis and their cross product are the matrix rows. Heading 90 without
    // steering or spin gives the identity, which is why 90 is the heading of an unturned tyre.
    const core::vector3df w = a.crossProduct(u);
    core::matrix4 m;
    const float rows[3][3] = {{a.X, a.Y, a.Z}, {u.X, u.Y, u.Z}, {w.X, w.Y, w.Z}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = rows[r][c];
    m.setTranslation(base - core::vector3df(0.0f, tyre.drop, 0.0f));
    return m * rotation;
}

// ---- names ---------------------------------------------------------------------------------

std::string BestRunVehicleName(const wchar_t* typeName)
{
    // The result goes into a file name, so anything but ASCII letters and digits becomes an
    // underscore: "Car 2" gives "Car_2". It is cut at 64 characters, and a null or empty name
    // gives "vehicle".
    std::string out;
    for (const wchar_t* c = typeName; c && *c && out.size() < 64; ++c)
        out += (*c < 128 && std::iswalnum(static_cast<wint_t>(*c))) ? static_cast<char>(*c) : '_';
    return out.empty() ? std::string("vehicle") : out;
}

std::string BestRunPath(int stage, const std::string& vehicle)
{
    return bestRunFolder + "/best_" + std::to_string(stage) + "_" + vehicle + ".txt";
}

core::stringw GapText(u32 now, u32 best)
{
    // The times are unsigned, so the smaller is taken from the larger and the sign is written
    // separately. Equal times show a plus.
    core::stringw text(now < best ? L"-" : L"+");
    AddTimeToString(text, now < best ? best - now : now - best);
    return text;
}

// ---- writing -------------------------------------------------------------------------------

namespace
{
// Writes a sample in full as decimal numbers. The leading letter is the only record of a jump in
// the file.
bool WriteAbsolute(FILE* f, const CBestRun& run, u32 i, bool jump)
{
    if (std::fprintf(f, "%c %d %d %d %u %u %u", jump ? 'j' : 'a', run.pos[3 * i], run.pos[3 * i + 1],
                     run.pos[3 * i + 2], run.rot[3 * i], run.rot[3 * i + 1], run.rot[3 * i + 2]) < 0)
        return false;
    for (u32 v = 0; v < 2 * run.key.tyres; ++v)
        if (std::fprintf(f, " %d", run.tyreValues[2 * run.key.tyres * i + v]) < 0)
            return false;
    return std::fputc('\n', f) != EOF;
}

//! The delta line of sample i, or false when a change does not fit.
bool DeltaLine(const CBestRun& run, u32 i, std::string& line)
{
    line = "d";
    for (int k = 0; k < 6; ++k)
    {
        // Headings take the short way round, so a turn from 3590 to 10 is a change of 20 and not
        // -3580.
        const s32 d = k < 3 ? run.pos[3 * i + k] - run.pos[3 * (i - 1) + k]
                            : TurnDelta(run.rot[3 * (i - 1) + k - 3], run.rot[3 * i + k - 3]);
        if (d < -CAR_DELTA || d >= CAR_DELTA)
            return false;
        // The change is shifted to 0..4095 and split into two base-64 digits: 100 becomes 2148,
        // which is 33 and 36, written "Xa".
        line += ALPHABET[(d + CAR_DELTA) / 64];
        line += ALPHABET[(d + CAR_DELTA) % 64];
    }
    // Tyre values are written as they are, not as changes. They must lie in -32..31, or the index
    // leaves the alphabet.
    for (u32 v = 0; v < 2 * run.key.tyres; ++v)
        line += ALPHABET[run.tyreValues[2 * run.key.tyres * i + v] + 32];
    line += '\n';
    return true;
}

// The order of the fields is fixed, since ReadHeader expects them one after another. After a
// failed write ok stays false and the remaining writes are skipped.
bool WriteHeader(FILE* f, const CBestRun& run)
{
    bool ok = std::fprintf(f, "%s\nstage: %d\nvehicle: %s\ntime: %u\ncheckpoints: %u", BEST_RUN_FORMAT,
                           run.key.stage, run.key.vehicle.c_str(), run.time,
                           static_cast<u32>(run.checkpoints.size())) >= 0;
    for (u32 t : run.checkpoints)
        ok = ok && std::fprintf(f, " %u", t) >= 0;
    ok = ok && std::fprintf(f, "\ntyres: %u\n", run.key.tyres) >= 0;
    for (u32 t = 0; t < run.key.tyres; ++t)
        ok = ok && std::fprintf(f, "tyre: %.4f %.4f %.4f %d\n", run.tyreBase[t].X, run.tyreBase[t].Y,
                                run.tyreBase[t].Z, run.tyreHeading[t]) >= 0;
    return ok && std::fprintf(f, "samples: %u\n", run.SampleCount()) >= 0;
}
}  // namespace

bool WriteBestRun(FILE* f, const CBestRun& run)
{
    if (run.tyreBase.size() != run.key.tyres || run.tyreHeading.size() != run.key.tyres || !WriteHeader(f, run))
        return false;
    std::string line;
    for (u32 i = 0; i < run.SampleCount(); ++i)
    {
        const bool jump = run.IsJump(i);
        // Jumps are written in full even when the change is small, because a delta line cannot
        // mark them. The test of i comes before DeltaLine, which reads sample i - 1.
        if (!jump && i > 0 && DeltaLine(run, i, line))
        {
            if (std::fputs(line.c_str(), f) == EOF)
                return false;
        }
        else if (!WriteAbsolute(f, run, i, jump))
            return false;
    }
    // The end line lets the reader tell a complete file from one that was cut off between two
    // samples.
    return std::fputs("end\n", f) != EOF;
}

bool SaveBestRun(const char* path, const CBestRun& run)
{
    const char* slash = std::strrchr(path, '/');
    if (slash && slash != path)
        mkdir(std::string(path, static_cast<size_t>(slash - path)).c_str(), 0755);
    if (OsWriteFileDurably(path, [&run](FILE* f) { return WriteBestRun(f, run); }))
        return true;
    printf("best run %s not written: %s\n", path, std::strerror(errno));
    return false;
}

// ---- reading -------------------------------------------------------------------------------

namespace
{
//! A line-by-line reader that names the first fault.
class CRunReader
{
public:
    CRunReader(FILE* f, const char* path) : file(f), path(path) {}

    // Returns false so that a caller can report and leave in one statement.
    bool Refuse(const char* why)
    {
        printf("best run %s refused: %s\n", path, why);
        return false;
    }
    bool RefuseLine(const char* why)
    {
        printf("best run %s refused: line %u %s\n", path, lineNumber, why);
        return false;
    }
    //! The next line without its line break; false at the end or on a line that is too long.
    bool Next()
    {
        ++lineNumber;
        if (!std::fgets(line, sizeof line, file))
        {
            atEnd = true;
            return false;
        }
        const size_t n = std::strlen(line);
        if (n == 0 || line[n - 1] != '\n')
        {
            // A line without its break either filled the buffer (1023 characters) or is the last
            // of a file that stops in mid-line. The flag lets Cut name the right reason.
            tooLong = n + 1 >= sizeof line;
            atEnd = !tooLong;
            return false;
        }
        line[n - 1] = '\0';
        return true;
    }
    //! The next line, which must start with "<name>: "; its rest in `at`.
    bool Field(const char* name)
    {
        if (!Next())
            return Cut();
        const size_t n = std::strlen(name);
        // Tested from left to right, so a line that ends right after the name fails at the colon
        // and is not read further.
        if (std::strncmp(line, name, n) != 0 || line[n] != ':' || line[n + 1] != ' ')
            return RefuseLine("is not the expected field");
        at = line + n + 2;
        return true;
    }
    bool Cut() { return tooLong ? RefuseLine("is too long") : Refuse("it is cut short"); }
    //! One whole number in [lo, hi] at `at`.
    bool Int(long long lo, long long hi, long long& v)
    {
        // strtoll skips the blank before the number and does not clear errno on success, hence the
        // reset. The number must end at a blank or the line's end, so "12x" fails. The cursor
        // moves on only after success.
        char* end = nullptr;
        errno = 0;
        v = std::strtoll(at, &end, 10);
        if (end == at || errno != 0 || v < lo || v > hi || (*end != ' ' && *end != '\0'))
            return false;
        at = end;
        return true;
    }
    bool Float(float& v)
    {
        char* end = nullptr;
        v = std::strtof(at, &end);
        if (end == at || (*end != ' ' && *end != '\0'))
            return false;
        at = end;
        return true;
    }
    bool LineEnds() const { return *at == '\0'; }

    FILE* file;
    const char* path;
    char line[MAX_LINE] = {};
    // The read position shared by Field, Int, Float and LineEnds. Next does not move it, so after
    // a bare Next it must be set before a number is read, as ReadSamples does.
    const char* at = line;
    u32 lineNumber = 0;
    bool atEnd = false;
    bool tooLong = false;
};

bool ReadHeader(CRunReader& r, const SBestRunKey& key, CBestRun& out, u32& samples)
{
    if (!r.Next() || std::strcmp(r.line, BEST_RUN_FORMAT) != 0)
        return r.Refuse("it is not a best-run file of this game");
    long long v = 0;
    if (!r.Field("stage"))
        return false;
    if (!r.Int(1, 1000, v) || !r.LineEnds())
        return r.RefuseLine("does not give the stage");
    if (v != key.stage)
        return r.Refuse("it is of another stage");
    if (!r.Field("vehicle"))
        return false;
    if (key.vehicle != r.at)
        return r.Refuse("it is of another vehicle");
    out.key = key;
    if (!r.Field("time"))
        return false;
    if (!r.Int(1, 0xffffffffLL, v) || !r.LineEnds())
        return r.RefuseLine("does not give the time");
    out.time = static_cast<u32>(v);
    if (!r.Field("checkpoints"))
        return false;
    if (!r.Int(0, BEST_RUN_MAX_CHECKPOINTS, v))
        return r.RefuseLine("does not give the checkpoints");
    if (static_cast<u32>(v) != key.checkpoints)
        return r.Refuse("its checkpoints do not match the stage");
    for (u32 i = 0; i < key.checkpoints; ++i)
    {
        // A checkpoint may not lie past the finish, so the time has to be read before. 0 is
        // allowed and stands for a checkpoint without a time.
        if (!r.Int(0, out.time, v))
            return r.RefuseLine("holds a checkpoint time that does not read or is past the finish");
        out.checkpoints.push_back(static_cast<u32>(v));
    }
    if (!r.LineEnds())
        return r.RefuseLine("has more checkpoint times than checkpoints");
    if (!r.Field("tyres"))
        return false;
    if (!r.Int(0, BEST_RUN_MAX_TYRES, v) || !r.LineEnds())
        return r.RefuseLine("does not give the tyres");
    if (static_cast<u32>(v) != key.tyres)
        return r.Refuse("its tyres do not match the vehicle");
    for (u32 t = 0; t < key.tyres; ++t)
    {
        core::vector3df b;
        if (!r.Field("tyre"))
            return false;
        if (!r.Float(b.X) || !r.Float(b.Y) || !r.Float(b.Z) || !r.Int(-360, 360, v) || !r.LineEnds() || v % 90 != 0)
            return r.RefuseLine("does not give a tyre");
        // strtof also accepts "nan" and "inf". The size check below would let a NaN through,
        // because its comparisons are false.
        if (!std::isfinite(b.X) || !std::isfinite(b.Y) || !std::isfinite(b.Z))
            return r.RefuseLine("holds a number that is not finite");
        if (std::fabs(b.X) > MAX_TYRE_BASE || std::fabs(b.Y) > MAX_TYRE_BASE || std::fabs(b.Z) > MAX_TYRE_BASE)
            return r.RefuseLine("puts a tyre far off the car");
        out.tyreBase.push_back(b);
        out.tyreHeading.push_back(static_cast<s32>(v));
    }
    if (!r.Field("samples"))
        return false;
    if (!r.Int(1, BEST_RUN_MAX_SAMPLES, v) || !r.LineEnds())
        return r.RefuseLine("does not give the samples");
    samples = static_cast<u32>(v);
    // Allows two seconds more than the finish time, which is in whole seconds: a run of 60 may
    // hold samples for 62. The 64-bit sum cannot wrap for very large times.
    if (samples > (out.time + 2ull) * (1000 / BEST_RUN_STEP_MS))
        return r.Refuse("it has more samples than its time");
    return true;
}

bool ReadAbsolute(CRunReader& r, u32 tyres, s32 p[3], u16 q[3], s8* tv)
{
    long long v = 0;
    for (int k = 0; k < 3; ++k)
    {
        if (!r.Int(-MAX_POSITION_CM, MAX_POSITION_CM, v))
            return false;
        p[k] = static_cast<s32>(v);
    }
    for (int k = 0; k < 3; ++k)
    {
        if (!r.Int(0, TURN - 1, v))
            return false;
        q[k] = static_cast<u16>(v);
    }
    for (u32 k = 0; k < 2 * tyres; ++k)
    {
        if (!r.Int(-32, 31, v))
            return false;
        tv[k] = static_cast<s8>(v);
    }
    return r.LineEnds();
}

bool ReadDelta(const char* d, u32 tyres, s32 p[3], u16 q[3], s8* tv)
{
    // The exact length is checked first, so that all the indexing below stays inside the line.
    if (std::strlen(d) != 12 + 2 * tyres)
        return false;
    for (int k = 0; k < 6; ++k)
    {
        const int hi = Letter(d[2 * k]), lo = Letter(d[2 * k + 1]);
        if (hi < 0 || lo < 0)
            return false;
        const s32 delta = hi * 64 + lo - CAR_DELTA;
        // p and q come in holding the previous sample and are changed in place. Headings wrap both
        // ways: 3590 plus 20 gives 10, and 10 minus 20 gives 3590.
        if (k < 3)
            p[k] += delta;
        else
            q[k - 3] = static_cast<u16>(((q[k - 3] + delta) % TURN + TURN) % TURN);
    }
    for (u32 k = 0; k < 2 * tyres; ++k)
    {
        const int v = Letter(d[12 + k]);
        if (v < 0)
            return false;
        tv[k] = static_cast<s8>(v - 32);
    }
    return true;
}

bool ReadSamples(CRunReader& r, u32 samples, CBestRun& out)
{
    const u32 tyres = out.key.tyres;
    // Carried from line to line, since a delta line builds on the sample before it.
    s32 p[3] = {};
    u16 q[3] = {};
    std::vector<s8> tv(2 * tyres);
    for (u32 i = 0; i < samples; ++i)
    {
        if (!r.Next())
            return r.Cut();
        const char kind = r.line[0];
        bool ok;
        // The first sample cannot be a delta, as there is nothing to add it to.
        if (kind == 'd' && i > 0)
            ok = ReadDelta(r.line + 1, tyres, p, q, tv.data());
        else if ((kind == 'a' || kind == 'j') && r.line[1] == ' ')
        {
            r.at = r.line + 1;
            ok = ReadAbsolute(r, tyres, p, q, tv.data());
        }
        else
            ok = false;
        if (!ok)
            return r.RefuseLine("is not a sample");
        // Needed after deltas as well: many small steps could otherwise add up past the range that
        // ReadAbsolute enforces.
        for (int k = 0; k < 3; ++k)
            if (p[k] < -MAX_POSITION_CM || p[k] > MAX_POSITION_CM)
                return r.RefuseLine("moves the car off any stage");
        out.Add(p, q, tv.data(), kind == 'j' && i > 0);
    }
    if (!r.Next())
        return r.Cut();
    if (std::strcmp(r.line, "end") != 0)
        return r.RefuseLine("is not the end line");
    if (std::fgetc(r.file) != EOF)
        return r.Refuse("it goes on after its end line");
    return true;
}
}  // namespace

bool ReadBestRun(FILE* file, const char* path, const SBestRunKey& key, CBestRun& out)
{
    // Reads into a run of its own, so that out is left untouched when the file is refused half
    // way.
    CBestRun run;
    CRunReader r(file, path);
    u32 samples = 0;
    if (!ReadHeader(r, key, run, samples) || !ReadSamples(r, samples, run))
        return false;
    out = std::move(run);
    return true;
}

bool LoadBestRun(const char* path, const SBestRunKey& key, CBestRun& out)
{
    FILE* f = std::fopen(path, "rb");
    // No message here: a stage not yet driven with this vehicle has no file.
    if (!f)
        return false;
    const bool ok = ReadBestRun(f, path, key, out);
    std::fclose(f);
    return ok;
}

// ---- the keeper ----------------------------------------------------------------------------

void CBestRunKeeper::Begin(const SBestRunKey& key, const std::string& path)
{
    filePath = path;
    kept = CBestRun();
    hasKept = LoadBestRun(path.c_str(), key, kept);
    recorder.Begin(key);
}

core::stringw CBestRunKeeper::CheckpointText(u32 index, u32 seconds) const
{
    // No text without a kept run, for an index it does not have, or where its time is 0.
    if (!hasKept || index >= kept.checkpoints.size() || kept.checkpoints[index] == 0)
        return core::stringw();
    core::stringw text(L"Gap to your best run: ");
    text += GapText(seconds, kept.checkpoints[index]);
    text += L"\n";
    return text;
}

// Call it once at the finish: it may write the file and change the kept times. A time that only
// equals the best does not replace it. That test comes first, so a slower resumed run is shown the
// best time and not the note about resumed runs.
core::stringw CBestRunKeeper::FinishText(u32 seconds, const u32* cpTimes, u32 count)
{
    core::stringw text(L"\n\n");
    if (hasKept && seconds >= kept.time)
    {
        text += L"Your best run on this stage: ";
        AddTimeToString(text, kept.time);
        return text;
    }
    if (!recorder.Complete())
        return text + L"A run resumed from a saved game is not kept as your best run.";
    CBestRun& run = recorder.Run();
    run.time = seconds;
    run.checkpoints.assign(cpTimes, cpTimes + count);
    // Brings the list to the count in the key, padding with 0 or cutting, because ReadHeader
    // refuses a file whose count differs.
    run.checkpoints.resize(run.key.checkpoints, 0);
    if (!SaveBestRun(filePath.c_str(), run))
        return text + L"Your best run could not be kept.";
    text += L"A new best run on this stage";
    // The old time has to go into the text before kept.time is overwritten below.
    if (hasKept)
    {
        text += L", before ";
        AddTimeToString(text, kept.time);
    }
    text += L"!";
    // The ghost of this stage start keeps driving the run it started with; the new one is
    // only timed against from now on.
    kept.time = seconds;
    kept.checkpoints = run.checkpoints;
    // Without a loaded file, kept now has times but no samples; PoseAt answers that with a default
    // pose.
    hasKept = true;
    return text;
}

/*
 * Turns a stage's objects file into wrappers and shows or hides them by grid cell as the viewpoint
 * moves. The reader creates the wrappers and enters them in the grid; the grid's visibility update
 * then calls their SetVisible, which borrows a pool object or gives it back, or for itinerary
 * points updates the owner's active list. Random entries are only collected as type and count
 * pairs. The route computation relies on the order in which the reader appended the AI points.
 */
#include "world/map_objects.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/base/data_scan.h"
#include "shell/base/settings.h"
#include "world/stage_map.h"
#include "world/pools.h"

using namespace irr;

// ---- wrappers ---------------------------------------------------------------------------------

SObjectWrapper::SObjectWrapper(const core::vector3df& p, u32 t, IStageMap* o)
    : position(p), type(t), owner(o)
{
}

// A wrapper deleted while shown still returns its pool object, so the pools must be usable until
// the last wrapper is gone.
SObjectWrapper::~SObjectWrapper()
{
    if (instance)
        PutObject((int)type, instance);
    instance = nullptr;
}

void SObjectWrapper::SetVisible(bool v)
{
    // Repeated calls are harmless, so a forced grid update borrows no second object. It also means
    // that a wrapper that met an empty pool tries again only after it has been hidden and shown.
    if (v == visible)
        return;
    visible = v;
    if (v)
    {
        // The file gives only X and Z, so the height is looked up each time the object is shown.
        position.Y = owner ? owner->GetHeight(position.X, position.Z) : 0.0f;
        // An empty pool leaves the wrapper visible without a scene object.
        instance = GetObject((int)type, position);
    }
    else if (instance)
    {
        PutObject((int)type, instance);
        instance = nullptr;
    }
}

SItinerPoint::SItinerPoint(const core::vector3df& p, u32 t, IStageMap* o) : SObjectWrapper(p, t, o) {}

// The stage world empties its list of active points itself (DestroyObjects).
SItinerPoint::~SItinerPoint() {}

// Takes nothing from the pools: being visible means standing in the owner's list of active points.
// The flag changes even without an owner.
void SItinerPoint::SetVisible(bool v)
{
    if (v == visible)
        return;
    visible = v;
    if (!owner)
        return;
    if (v)
        owner->AddActiveItinerPoint(this);
    else
        owner->RemoveActiveItinerPoint(this);
}

SAIPoint::SAIPoint(const core::vector3df& p, u32 t, IStageMap* o) : SObjectWrapper(p, t, o) {}
SAIPoint::~SAIPoint() {}
// Does nothing, so AI points can sit in the grid like other wrappers without borrowing a pool
// object.
void SAIPoint::SetVisible(bool) {}

// ---- visibility grid --------------------------------------------------------------------------

namespace
{
//! Cells per axis are capped so that a tiny cell size cannot allocate without bound.
const float MIN_CELL_SIZE = 32.0f;
const float DEFAULT_CELL_SIZE = 128.0f;

//! Cell index of a coordinate, truncated toward zero, kept well inside the int range.
int CellIndex(float coordinate, float origin, float size)
{
    const float f = (coordinate - origin) / size;
    // The negated comparison also catches NaN, which fails every ordering test; converting it or a
    // huge value to int would be undefined.
    if (!(f > -1.0e6f))
        return -1000000;
    if (!(f < 1.0e6f))
        return 1000000;
    // Truncation makes cell 0 reach below the origin: with cells of 128, a coordinate 100 below it
    // gives -0.78 and so index 0, while 130 below gives -1.
    return (int)f;
}
}  // namespace

// Evaluated again on each call, whereas a grid fixes its cell counts when built, so obj_wire_size
// must not change while grids exist. A setting of 10 gives 32, and 0 gives 128.
float ObjectWire::CellSize()
{
    // A cell size of zero, below zero or not a number would divide by zero or flood memory.
    if (!(obj_wire_size > 0.0f) || !std::isfinite(obj_wire_size))
        return DEFAULT_CELL_SIZE;
    return obj_wire_size < MIN_CELL_SIZE ? MIN_CELL_SIZE : obj_wire_size;
}

namespace
{
//! The obj_wire_size last reported as replaced (its bits, with bit 32 set); 0 for none.
std::atomic<u64> reportedCellSize{0};

//! Says once per setting value that the grids use another cell size than obj_wire_size.
void ReportReplacedCellSize(float used)
{
    const float wanted = obj_wire_size;
    if (wanted == used)
        return;
    u32 bits = 0;
    std::memcpy(&bits, &wanted, sizeof bits);
    // Bit 32 keeps the key of a 0.0 setting, whose bits are all zero, apart from the initial
    // "none". Comparing bits rather than floats also lets a NaN setting match itself.
    const u64 key = (1ull << 32) | bits;
    // The exchange stores and compares in one step, so when several threads build grids with the
    // same setting only one of them prints.
    if (reportedCellSize.exchange(key) == key)
        return;
    if (wanted > 0.0f && std::isfinite(wanted))
        printf("obj_wire_size %g is below %g: the visibility grids use cells of %g\n", wanted,
               MIN_CELL_SIZE, used);
    else
        printf("obj_wire_size %g is zero, negative or not finite: the visibility grids use "
               "cells of %g\n",
               wanted, used);
}
}  // namespace

ObjectWire::ObjectWire(float width, float depth, float ox, float oz) : originX(ox), originZ(oz)
{
    const float size = CellSize();
    ReportReplacedCellSize(size);
    // The extra cell takes positions exactly on the far edge: a width of 2560 with cells of 128
    // gives 21 columns, and X = 2560 from the origin falls in column 20.
    cellsX = CellIndex(width, 0.0f, size) + 1;
    cellsZ = CellIndex(depth, 0.0f, size) + 1;
    if (cellsX < 1)
        cellsX = 1;
    if (cellsZ < 1)
        cellsZ = 1;
    cellCount = cellsX * cellsZ;
    cells = new ObjectWireCell[cellCount];
}

ObjectWire::~ObjectWire()
{
    delete[] cells;
}

// Files the wrapper under the given position; false means it lies outside the grid.
// ReadObjectsFile ignores the result, so such an object stays in its list but the grid does not
// show it.
bool ObjectWire::AddObject(const core::vector3df& position, SObjectWrapper* wrapper)
{
    const float size = CellSize();
    const int column = CellIndex(position.X, originX, size);
    const int row = CellIndex(position.Z, originZ, size);
    // Column and row are checked apart: a column past the last must not spill into the next row.
    if (column < 0 || column >= cellsX || row < 0 || row >= cellsZ)
        return false;
    cells[column + row * cellsX].objects.push_back(wrapper);
    return true;
}

void ObjectWire::UpdateVisibility(float x, float z, float radius, bool force)
{
    const float size = CellSize();
    const int cx = CellIndex(x, originX, size);
    const int cz = CellIndex(z, originZ, size);
    if (cx == centreX && cz == centreZ && !force)
        return;
    centreX = cx;
    centreZ = cz;
    // The radius becomes a whole number of cells: 300 with cells of 128 gives 301 / 128, so r is 2
    // and a square of 5 x 5 cells is shown.
    int r = CellIndex(radius + 1.0f, 0.0f, size);
    if (r < 0)
        r = 0;

    // One ring beyond the shown square is scanned to hide what a one-cell move leaves behind: with
    // r = 2 and the centre going from 10 to 11, column 8 is now 3 away. A centre far off the grid
    // leaves the range empty.
    const int i0 = core::max_(0, cx - r - 1), i1 = core::min_(cx + r + 1, cellsX - 1);
    const int j0 = core::max_(0, cz - r - 1), j1 = core::min_(cz + r + 1, cellsZ - 1);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
        {
            ObjectWireCell& cell = cells[i + j * cellsX];
            const bool show = std::abs(i - cx) <= r && std::abs(j - cz) <= r;
            // With force, cells already marked visible are walked again, which shows wrappers
            // added to them since the last update.
            if (show && (!cell.visible || force))
            {
                cell.visible = true;
                for (u32 k = 0; k < cell.objects.size(); ++k)
                    cell.objects[k]->SetVisible(true);
            }
            else if (!show && (cell.visible || force))
            {
                cell.visible = false;
                for (u32 k = 0; k < cell.objects.size(); ++k)
                    cell.objects[k]->SetVisible(false);
            }
        }
}

// ---- objects file -----------------------------------------------------------------------------

void ReadObjectsFile(const char* file, IStageMap* owner, ObjectWire* wire,
                     core::array<SObjectWrapper*>& fixedObjects, core::array<SAIPoint*>& aiPoints,
                     core::array<SObjectPoolIdRepPair>& randomObjects)
{
    FILE* f = fopen(file, "r");
    if (!f)
    {
        printf("objects file unable to open: %s\n", file);
        return;
    }
    char tag[256], name[256];
    while (MoreData(f))
    {
        if (fscanf(f, "%255s %255s", tag, name) != 2)
        {
            printf("objects file unexpectedly ended: %s\n", file);
            break;
        }
        bool ok;
        if (strcmp(tag, "fix:") == 0 || strcmp(tag, "iti:") == 0)
        {
            float x = 0.0f, z = 0.0f;
            const bool placed = ScanFinite(f, "%f %f", &x, &z) == 2;
            // A position that is not a finite number places nothing; the records after it stay.
            const bool notFinite = !placed && ScanMetNotFinite();
            // Only a failure other than a non-finite number clears ok and ends the reading below.
            ok = placed || notFinite;
            if (notFinite)
                printf("objects file %s: %s %s skipped\n", file, tag, name);
            if (placed && tag[0] == 'f')
            {
                const int type = FindObjectType(name);
                // An unknown name is dropped silently; its numbers are already consumed, so the
                // next record still lines up.
                if (type >= 0)
                {
                    const core::vector3df p(x, 0.0f, z);
                    SObjectWrapper* w;
                    // Type 0 goes to aiPoints alone, in file order, and not to fixedObjects; the
                    // grid receives either kind.
                    if (type == 0)
                    {
                        SAIPoint* a = new SAIPoint(p, 0, owner);
                        aiPoints.push_back(a);
                        w = a;
                    }
                    else
                    {
                        w = new SObjectWrapper(p, (u32)type, owner);
                        fixedObjects.push_back(w);
                    }
                    if (wire)
                        wire->AddObject(p, w);
                }
            }
            else if (placed)
            {
                const int type = FindItinerType(name);
                if (type >= 0)
                {
                    const core::vector3df p(x, 0.0f, z);
                    SItinerPoint* w = new SItinerPoint(p, (u32)type, owner);
                    fixedObjects.push_back(w);
                    if (wire)
                        wire->AddObject(p, w);
                }
            }
        }
        else
        {
            // Read wide, so that a count beyond the int range is bounded like any other.
            long long count = 0;
            ok = fscanf(f, "%lld", &count) == 1;
            // Bounding comes before the cast to int further down. A count of -5 becomes 0 and
            // still adds a pair, with no repetitions.
            if (ok && (count < 0 || count > MAX_RANDOM_OBJECTS_PER_TILE))
            {
                const int bounded = count < 0 ? 0 : MAX_RANDOM_OBJECTS_PER_TILE;
                printf("objects file %s: %s asks for %lld random objects per tile, using %d\n",
                       file, name, count, bounded);
                count = bounded;
            }
            if (ok)
            {
                const int type = FindObjectType(name);
                if (type >= 0)
                {
                    SObjectPoolIdRepPair pair;
                    pair.poolId = type;
                    pair.repetitions = (int)count;
                    randomObjects.push_back(pair);
                }
            }
        }
        if (!ok)
        {
            printf("objects file unexpectedly ended: %s\n", file);
            break;
        }
    }
    fclose(f);
}

// Spreads the stage time over the points in proportion to the ground distance travelled, and
// returns the route length. Points at (0, 0), (300, 400) and (300, 900) get distances 0, 500 and
// 1000; a stage time of 60 gives them times 0, 30 and 60.
float ComputeAIRoute(core::array<SAIPoint*>& aiPoints, u32 aiStageTime)
{
    if (aiPoints.empty())
        return 0.0f;
    aiPoints[0]->distance = 0.0f;
    aiPoints[0]->time = 0;
    for (u32 i = 1; i < aiPoints.size(); ++i)
    {
        const core::vector3df& a = aiPoints[i - 1]->position;
        const core::vector3df& b = aiPoints[i]->position;
        const float dx = b.X - a.X, dz = b.Z - a.Z;
        aiPoints[i]->distance = aiPoints[i - 1]->distance + std::sqrt(dx * dx + dz * dz);
    }
    const float length = aiPoints.size() > 1 ? aiPoints[aiPoints.size() - 1]->distance : 0.0f;
    // A second pass is needed because the shares depend on the full length. If all points coincide
    // the length is 0 and each time stays 0.
    for (u32 i = 1; i < aiPoints.size(); ++i)
    {
        // Kept within [0, 1] so that a route of endless length cannot give a time out of range.
        double share = length > 0.0f ? (double)aiPoints[i]->distance / (double)length : 0.0;
        // Written negated to catch NaN, which an infinite distance divided by an infinite length
        // produces.
        if (!(share >= 0.0))
            share = 0.0;
        if (share > 1.0)
            share = 1.0;
        aiPoints[i]->time = (u32)(share * (double)aiStageTime);
    }
    return length;
}

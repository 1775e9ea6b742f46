// Car file reading and car construction; the car's and the tyres' destructors.
#include "vehicle/NewtonRaceCar.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "effects/shaders.h"
#include "race/lists/node_lists.h"
#include "shell/base/data_scan.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "vehicle/car_sounds.h"
#include "vehicle/CustomDGRayCastCar.h"
#include "world/material_groups.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr int NAME_SIZE = 256;
constexpr int MAX_GEARS = 32;  //!< gear lines a car file may have
constexpr int MAX_TYRES = 32;  //!< tyre blocks a car file may have

void SetMaterialType(scene::ISceneNode* n, int type)
{
    // The type is a plain int because Irrlicht hands out shader material numbers as integers at
    // run time, beyond the built-in enumerators.
    for (u32 i = 0; i < n->getMaterialCount(); ++i)
        n->getMaterial(i).MaterialType = static_cast<video::E_MATERIAL_TYPE>(type);
}

void SetLayer(scene::ISceneNode* n, u32 layer, video::ITexture* texture)
{
    for (u32 i = 0; i < n->getMaterialCount(); ++i)
        n->getMaterial(i).setTexture(layer, texture);
}

//! Lighting, and with `light` a shadow volume and normal normalisation, as cars and tyres share.
scene::IShadowVolumeSceneNode* SetUpLighting(scene::IAnimatedMeshSceneNode* n, bool lightingOff)
{
    for (u32 i = 0; i < n->getMaterialCount(); ++i)
        n->getMaterial(i).Lighting = lightingOff ? false : light;
    if (!light)
        return nullptr;
    // The null mesh makes Irrlicht build the shadow from the node's own mesh. The shadow becomes a
    // child of n, so it goes away with it.
    scene::IShadowVolumeSceneNode* shadow = n->addShadowVolumeSceneNode(nullptr, -1, true, 10000.0f);
    // Car and tyre nodes are scaled from the file, which also scales their normals; without
    // renormalising, lighting would come out too bright or too dark.
    for (u32 i = 0; i < n->getMaterialCount(); ++i)
        n->getMaterial(i).NormalizeNormals = true;
    return shadow;
}

core::matrix4 RotationDegrees(const core::vector3df& degrees)
{
    core::matrix4 m;
    m.setRotationRadians(degrees * DEG_TO_RAD);
    return m;
}

void OffsetMoved(void* owner, const core::vector3df& position)
{
    NewtonRaceCar::ApplyOffset(static_cast<NewtonRaceCar*>(owner), position);
}

void ReportError(const char* path, int ret)
{
    printf("error reading %s ret %d errno %d\n", path, ret, errno);
}

//! Takes a car's or a tyre's mesh node (and its shadow) off the render lists and the scene.
void RemoveMeshNode(scene::IAnimatedMeshSceneNode*& n, scene::IShadowVolumeSceneNode*& shadow)
{
    if (!n)
        return;
    // A node set up without light has no shadow volume, so the node itself is then the key handed
    // to RemoveShadowNode.
    RemoveShadowNode(shadow ? static_cast<scene::ISceneNode*>(shadow) : n);
    RemoveDepthNode(n);
    // The lists are cleared first because remove() may free the node, and its shadow child with
    // it. Both parameters are references, so the owner's pointers become null and a second call
    // does nothing.
    n->remove();
    n = nullptr;
    shadow = nullptr;
}
}  // namespace

// ---- pure rules ------------------------------------------------------------------------------

core::array<SGear> BuildGearTable(const float* a, const float* b, int gearCount, float mass)
{
    // Speeds follow from torque over mass, and neighbouring gears overlap by 10. With a = {3000,
    // 2000} and mass 1000, gear 1 gets minSpeed -3000/2 * 10/1000 - 5 = -20 and maxSpeed 3000/3 *
    // 10/1000 + 5 = 15. Gear 2 starts at 10 - 5 = 5, ends at about 18.3 and has maxTorque 2000/2 =
    // 1000. The caller must pass a positive gearCount and a nonzero mass.
    core::array<SGear> table;
    float p = 0.0f;
    const float G = static_cast<float>(gearCount);
    for (int i = 0; i < gearCount; ++i)
    {
        const float n = static_cast<float>(i + 1);
        SGear g;
        // p still holds the previous gear's unwidened top speed. It is 0 for the first gear, which
        // therefore takes the negative formula and covers rolling backwards.
        g.minSpeed = (p != 0.0f ? p : a[i] / G * n * (-10.0f) / mass) - 5.0f;
        p = n * (a[i] / (G + 1.0f)) * 10.0f / mass;
        g.maxSpeed = p + 5.0f;
        g.maxTorque = a[i] / n;
        g.torqueRate = b[i];
        table.push_back(g);
    }
    return table;
}

core::stringc BrakeLightTextureName(const core::stringc& name)
{
    // "_b" goes before the extension; a name without one gets it at its end.
    const s32 dot = name.findLast('.');
    const s32 slash = core::max_(name.findLast('/'), name.findLast('\\'));
    // The slash test keeps a dot in a folder name from counting as an extension: "my.cars/red"
    // becomes "my.cars/red_b", while "cars/red.png" becomes "cars/red_b.png". A leading dot at
    // index 0 is not an extension either.
    if (dot <= 0 || dot < slash)
        return name + "_b";
    return name.subString(0, dot) + "_b" + name.subString(dot, name.size() - dot);
}

int DrivenTyreTorqueFactor(unsigned drivenTyres)
{
    if (drivenTyres == 0)
        return 1;
    // Integer division: one driven tyre gives 4 and so factor 5, two give 2 and so factor 3, three
    // or four give 1 and so factor 1. Above four the quotient is 0, which also ends as 1.
    const unsigned k = 4u / drivenTyres;
    return k > 1 ? static_cast<int>(k + 1) : 1;
}

u32 CountStandardVertices(scene::IMesh* mesh, bool& allStandard)
{
    allStandard = true;
    u32 count = 0;
    for (u32 i = 0; mesh && i < mesh->getMeshBufferCount(); ++i)
    {
        scene::IMeshBuffer* mb = mesh->getMeshBuffer(i);
        // Callers read the buffers as S3DVertex, so one buffer of another vertex type rejects the
        // whole mesh, whatever was counted before it. A null mesh gives 0 with allStandard still
        // true.
        if (mb->getVertexType() != video::EVT_STANDARD)
        {
            allStandard = false;
            return 0;
        }
        count += mb->getVertexCount();
    }
    return count;
}

// ---- the car ---------------------------------------------------------------------------------

NewtonRaceCar::NewtonRaceCar(IrrlichtDevice* device_, scene::ISceneManager* smgr_,
                             video::IVideoDriver* driver_, NewtonWorld* world_,
                             GameSoundEngine* soundEngine_, NewtonCollision*& hull,
                             NewtonCollision*& box, video::S3DVertex*& shared, int typeIndex_,
                             const char* carFile, bool automatic)
    : automaticGearbox(automatic), device(device_), smgr(smgr_), driver(driver_), world(world_),
      soundEngine(soundEngine_), typeIndex(typeIndex_)
{
    // hull, box and shared are references to the caller's variables. They may be null for the
    // first car of a type; TakeShapes then fills them and copies them to the members again.
    hullCollision = hull;
    boxCollision = box;
    savedVertices = shared;
    for (int i = 0; i < VIEW_POINT_COUNT; ++i)
    {
        viewTargets[i].makeIdentity();
        viewPositions[i].makeIdentity();
    }
    soundMatrix.makeIdentity();
    soundMatrix.setTranslation(core::vector3df(1.0f, 0.0f, 0.0f));

    FILE* file = fopen(carFile, "r");
    if (!file)
    {
        printf("car file unable to open: %s\n", carFile);
        return;
    }
    // Two kinds of failure are kept apart. If ReadCar returns false, construction stops here; a
    // bad tyre block clears tyresRead alone, so the light and smoke slots are still made and the
    // car ends up not usable.
    bool tyresRead = true;
    if (!ReadCar(file, carFile, hull, box, shared, tyresRead))
        return;  // the reader closed the file; the car stays as far as it was built

    // The headlight: one spot light per car, left to the scene manager.
    spotLight = smgr->addLightSceneNode(nullptr, core::vector3df(0, 0, 0),
                                        video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), 100.0f, -1);
    if (spotLight)
    {
        spotLight->setLightType(video::ELT_SPOT);
        spotLight->setRotation(core::vector3df(90.0f, 0.0f, 0.0f));
        video::SLight& l = spotLight->getLightData();
        l.DiffuseColor = l.AmbientColor = l.SpecularColor = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f);
        l.InnerCone = 10.0f;
        l.OuterCone = 25.0f;
    }

    // Smoke slots.
    smokeSlots = new SmokePuff*[SMOKE_SLOT_COUNT];
    for (int i = 0; i < SMOKE_SLOT_COUNT; ++i)
        smokeSlots[i] = nullptr;

    // Fewer driven tyres get more torque each.
    const int k = DrivenTyreTorqueFactor(torqueTyres.size());
    for (u32 i = 0; i < gears.size(); ++i)
    {
        gears[i].maxTorque *= static_cast<float>(k);
        gears[i].torqueRate *= static_cast<float>(k);
    }
    usable = tyresRead && node && hullCollision && !gears.empty();
}

namespace
{
//! One value of a car file line: its format and where it goes (a float or an int).
struct SCarFileValue
{
    // Exactly one of f and i is set in an entry; ScanValues takes the float target when f is not
    // null and the int target otherwise.
    const char* format;
    float* f;
    int* i;
};

//! Scans the values in their order; false, with the failing scan's result reported, at the
//! first line that does not deliver its value.
bool ScanValues(FILE* file, const char* carFile, const SCarFileValue* values, size_t count)
{
    for (size_t k = 0; k < count; ++k)
    {
        const int ret = values[k].f ? ScanFinite(file, values[k].format, values[k].f)
                                    : ScanFinite(file, values[k].format, values[k].i);
        if (ret != 1)
        {
            ReportError(carFile, ret);
            return false;
        }
    }
    return true;
}

//! Scans a line of n values; false, with the result reported, when it delivers fewer.
template <class... A>
bool ScanLine(FILE* file, const char* carFile, int n, const char* format, A... values)
{
    // n must equal the number of conversions in format, and values are pointers to their targets.
    // Values scanned before a failure have already been stored.
    const int ret = ScanFinite(file, format, values...);
    if (ret == n)
        return true;
    ReportError(carFile, ret);
    return false;
}
}  // namespace

// Runs the readers in the order of the file's lines and decides who closes the file. The && chain
// stops at the first failure, and its order also matters for data: TakeShapes needs the mesh and
// node scale from ReadBody, and ReadTyres needs num_of_tyres from ReadChassisAndGears.
bool NewtonRaceCar::ReadCar(FILE* file, const char* carFile, NewtonCollision*& hull,
                            NewtonCollision*& box, video::S3DVertex*& shared, bool& tyresRead)
{
    const bool read = ReadBody(file, carFile) && TakeShapes(hull, box, shared) &&
                      ReadChassisAndGears(file, carFile) && ReadSteering(file, carFile) &&
                      ReadViewPoints(file, carFile);
    if (!read)
    {
        fclose(file);
        return false;
    }
    // A failed tyre block ends the reading, and its reader closed the file.
    tyresRead = ReadTyres(file, carFile);
    // A failing RaceCarTire constructor has already closed the file, so closing it here as well
    // would be a double fclose.
    if (tyresRead)
        fclose(file);
    return true;
}

//! The mesh, texture and engine sound names, the body node on its own copy of the mesh with its
//! materials, shadow and textures, hidden, the engine sound, the scale and base rotation, and the
//! floating-origin entry (registered by Activate).
bool NewtonRaceCar::ReadBody(FILE* file, const char* carFile)
{
    char meshName[NAME_SIZE] = {}, textureName[NAME_SIZE] = {}, soundName[NAME_SIZE] = {};
    // The width 255 leaves room for the terminating zero in the NAME_SIZE buffers. %s stops at
    // white space, so these names cannot contain blanks.
    if (!ScanLine(file, carFile, 3, "mesh: %255s\ntexture: %255s\nenginesound: %255s\n", meshName,
                  textureName, soundName))
        return false;
    scene::IAnimatedMesh* cached = smgr->getMesh(meshName);
    if (!cached || !cached->getMesh(0))
    {
        printf("car mesh unable to load: %s\n", meshName);
        return false;
    }
    // Every car dents a copy of its own; the cached mesh stays as built.
    scene::SMesh* copy = smgr->getMeshManipulator()->createMeshCopy(cached->getMesh(0));
    ownMesh = new scene::SAnimatedMesh(copy);
    // The animated mesh has taken its own reference to copy, so this gives up the creating one.
    // ownMesh itself is kept referenced by the car until the destructor drops it.
    copy->drop();
    ownMesh->recalculateBoundingBox();
    node = smgr->addAnimatedMeshSceneNode(ownMesh, nullptr, -1);
    shadowNode = SetUpLighting(node, shaders);
    // The word "null" in the file stands for a body without texture; the brake light texture is
    // then not looked up either.
    if (strcmp(textureName, "null") == 0)
    {
        SetMaterialType(node, lightNotexCarMaterial);
    }
    else
    {
        bodyTextures[0] = driver->getTexture(textureName);
        bodyTextures[1] = driver->getTexture(BrakeLightTextureName(textureName).c_str());
        SetLayer(node, 0, bodyTextures[0]);
        SetMaterialType(node, lightTexSCarMaterial);
    }
    node->setVisible(false);
    engineSound = MakeCarSound(soundEngine, CAR_SOUND_ENGINE, soundName, core::vector3df(0, 0, 0));

    core::vector3df v;
    if (!ScanLine(file, carFile, 3, "scale: %f, %f, %f\n", &v.X, &v.Y, &v.Z))
        return false;
    node->setScale(v);
    if (!ScanLine(file, carFile, 3, "rotation: %f, %f, %f\n", &v.X, &v.Y, &v.Z))
        return false;
    baseMatrix = RotationDegrees(v);
    offsetObject = NewOffsetEntry(node, nullptr, true);
    // owner and callback let a move of the origin reach the car as well as the node: OffsetMoved
    // casts owner back and ApplyOffset updates carMatrix.
    offsetObject->owner = this;
    offsetObject->callback = OffsetMoved;
    // No bilinear filtering for the shader materials.
    if (cg_shaders && node->getMaterialCount() > 0)
        for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
            node->getMaterial(0).TextureLayer[layer].BilinearFilter = false;
    return true;
}

//! The collision shapes shared by the cars of the type, built by its first car.
bool NewtonRaceCar::TakeShapes(NewtonCollision*& hull, NewtonCollision*& box, video::S3DVertex*& shared)
{
    // Building happens when all three are still null. Later cars of the type arrive with them
    // filled and share the same shapes and vertex copy.
    if (!hull && !box && !shared && !BuildShapes(hull, box, shared))
        return false;
    hullCollision = hull;
    boxCollision = box;
    savedVertices = shared;
    bool allStandard = true;
    // Counted for each car, because a car that took over existing shapes never ran BuildShapes and
    // receives the vertices without their number.
    savedVertexCount = CountStandardVertices(ownMesh->getMesh(0), allStandard);
    return true;
}

//! The chassis values, in range, and the gear table.
bool NewtonRaceCar::ReadChassisAndGears(FILE* file, const char* carFile)
{
    int gearCount = 0;
    const SCarFileValue chassis[] = {
        {"mass: %f\n", &mass, nullptr},
        {"engine_centre_of_mass: %f\n", &engine_centre_of_mass, nullptr},
        {"centre_of_mass: %f\n", &centre_of_mass, nullptr},
        {"num_of_tyres: %d\n", nullptr, &num_of_tyres},
        {"chassis_rotation_limit: %f\n", &chassis_rotation_limit, nullptr},
        {"chassis_rotation_rate: %f\n", &chassis_rotation_rate, nullptr},
        {"max_brake_force: %f\n", &max_brake_force, nullptr},
        {"max_gears: %d\n", nullptr, &gearCount},
    };
    if (!ScanValues(file, carFile, chassis, sizeof chassis / sizeof chassis[0]))
        return false;
    // These checks guard the code below: gearCount bounds the writes to a and b, and
    // BuildGearTable divides by mass. Writing the mass test as a negated comparison also turns
    // away NaN. A car with no tyres passes.
    if (num_of_tyres < 0 || num_of_tyres > MAX_TYRES || gearCount < 1 || gearCount > MAX_GEARS ||
        !(mass > 0.0f))
    {
        printf("car file %s: num_of_tyres %d, max_gears %d or mass %f out of range\n", carFile,
               num_of_tyres, gearCount, mass);
        // No tyre has been built yet, so the count is reset to match the empty list instead of
        // keeping the rejected number.
        num_of_tyres = 0;
        return false;
    }
    float a[MAX_GEARS], b[MAX_GEARS];
    for (int i = 0; i < gearCount; ++i)
        if (!ScanLine(file, carFile, 2, "gear: %f %f\n", &a[i], &b[i]))
            return false;
    gears = BuildGearTable(a, b, gearCount, mass);
    return true;
}

//! The gear change time, the steering and the engine's share of it, and the torque multiplier.
bool NewtonRaceCar::ReadSteering(FILE* file, const char* carFile)
{
    const SCarFileValue steering[] = {
        {"change_gear_time: %d\n", nullptr, &change_gear_time},
        {"max_steer_angle: %f\n", &max_steer_angle, nullptr},
        {"max_steer_rate: %f\n", &max_steer_rate, nullptr},
    };
    if (!ScanValues(file, carFile, steering, 3))
        return false;
    // A quarter of the rate just read: 0.8 gives a step of 0.2. It is set between the two scans,
    // so it holds even if the engine lines fail.
    steerStep = max_steer_rate * 0.25f;
    const SCarFileValue engine[] = {
        {"engine_steer_div: %f\n", &engine_steer_div, nullptr},
        {"torque_multi: %f\n", &torque_multi, nullptr},
    };
    return ScanValues(file, carFile, engine, 2);
}

//! The camera view points: a position offset, then a target offset, each after a label.
bool NewtonRaceCar::ReadViewPoints(FILE* file, const char* carFile)
{
    for (int i = 0; i < VIEW_POINT_COUNT; ++i)
    {
        char label[NAME_SIZE];
        core::vector3df p;
        // The label has to be scanned to get past it, but its text is not compared, so the order
        // of the lines alone decides which view point is filled.
        if (!ScanLine(file, carFile, 4, "%255s %f %f %f\n", label, &p.X, &p.Y, &p.Z))
            return false;
        // Replaces the translation only; the rotation part stays the identity set in the
        // constructor.
        viewPositions[i].setTranslation(p);
        if (!ScanLine(file, carFile, 4, "%255s %f %f %f\n", label, &p.X, &p.Y, &p.Z))
            return false;
        viewTargets[i].setTranslation(p);
    }
    return true;
}

//! The tyre blocks; false at the first that fails (its reader closed the file).
bool NewtonRaceCar::ReadTyres(FILE* file, const char* carFile)
{
    for (int i = 0; i < num_of_tyres; ++i)
    {
        bool ok = false;
        // The tyre is stored before ok is looked at, so a half-read tyre is owned by the list too
        // and the car's destructor deletes it. Its constructor also enters it in the steer,
        // torque, smoke and handbrake lists.
        tyres.push_back(new RaceCarTire(smgr, driver, this, i, file, ok));
        if (!ok)
        {
            // The tyre's own line has no path: this one names the file.
            printf("error reading %s: tyre block %d\n", carFile, i + 1);
            return false;
        }
    }
    return true;
}

bool NewtonRaceCar::BuildShapes(NewtonCollision*& hull, NewtonCollision*& box,
                                video::S3DVertex*& shared)
{
    scene::IMesh* mesh = ownMesh->getMesh(0);
    bool allStandard = true;
    const u32 count = CountStandardVertices(mesh, allStandard);
    // Leaves before any output is written, so on failure the caller's three pointers are still
    // null.
    if (!allStandard || count == 0)
        return false;
    shared = new video::S3DVertex[count];
    u32 at = 0;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
    {
        scene::IMeshBuffer* mb = mesh->getMeshBuffer(i);
        const video::S3DVertex* v = static_cast<const video::S3DVertex*>(mb->getVertices());
        // The mesh buffers are laid end to end in buffer order, so a vertex is found at the sum of
        // the earlier buffers' counts plus its own index.
        std::copy(v, v + mb->getVertexCount(), shared + at);
        at += mb->getVertexCount();
    }
    const core::vector3df s = node->getScale();
    const core::vector3df e = node->getBoundingBox().getExtent();
    // The node's bounding box ignores its scale, so the scale is multiplied in: an extent of 2 at
    // scale 1.5 gives a box side of 3.
    box = NewtonCreateBox(world, e.X * s.X, e.Y * s.Y, e.Z * s.Z, vehicleMaterialGroupID, nullptr);
    float* points = new float[count * 3];
    for (u32 i = 0; i < count; ++i)
    {
        // The hull is made from scaled points, while the shared copy keeps the unscaled mesh
        // positions.
        points[i * 3 + 0] = shared[i].Pos.X * s.X;
        points[i * 3 + 1] = shared[i].Pos.Y * s.Y;
        points[i * 3 + 2] = shared[i].Pos.Z * s.Z;
    }
    // The stride of 12 bytes is three packed floats per point, and 0.1 is the tolerance with which
    // the library may simplify the hull.
    hull = NewtonCreateConvexHull(world, static_cast<int>(count), points, 12, 0.1f,
                                  vehicleMaterialGroupID, nullptr);
    delete[] points;
    // A hull can fail, for example when the points have no volume. The fallback is a second box of
    // the same size, separate from the one in box, so the two can be released independently.
    if (!hull)
    {
        hull = NewtonCreateBox(world, e.X * s.X, e.Y * s.Y, e.Z * s.Z, vehicleMaterialGroupID, nullptr);
        printf("vehicle collision zero, create box instead %p\n", static_cast<void*>(hull));
    }
    return true;
}

NewtonRaceCar::~NewtonRaceCar()
{
    puts("release racecar reset");
    puts("release racecar repair");
    // Runs first, while the mesh, the node and the saved vertices are all still in place.
    Repair();
    if (joint)
    {
        puts("release racecar joint");
        void* former = joint;
        // The joint must go before the body. Destroying the body first would make the library
        // destroy the joint and delete this object through DestructorCallback, leaving the member
        // pointing at freed memory.
        delete joint;
        printf("release racecar joint end %p\n", former);
        joint = nullptr;
    }
    printf("release racecar body %p\n", static_cast<void*>(body));
    DestroyBody();
    printf("release racecar body end %p\n", static_cast<void*>(body));
    puts("delete engine sound");
    // The shapes are shared by the cars of the type, so a single car just forgets its pointers and
    // does not release them.
    hullCollision = nullptr;
    boxCollision = nullptr;
    PauseSounds();
    DeleteOffsetEntry(offsetObject);
    DropCarSound(engineSound);
    DropCarSound(rollingSound);
    DropCarSound(skidSound);
    DropCarSound(landingSound);
    puts("NewtonVehicle drop");
    RemoveMeshNode(node, shadowNode);
    if (ownMesh)
    {
        // Gives back the reference kept since ReadBody; the scene node held its own and has been
        // removed above.
        ownMesh->drop();
        ownMesh = nullptr;
    }
    puts("delete smokes");
    // The array is missing when the constructor returned early on an unreadable file, and slots
    // without smoke are null.
    if (smokeSlots)
    {
        for (int i = 0; i < SMOKE_SLOT_COUNT; ++i)
        {
            if (!smokeSlots[i])
                continue;
            if (smokeSlots[i]->node)
                smokeSlots[i]->node->remove();
            delete smokeSlots[i];
        }
        delete[] smokeSlots;
        smokeSlots = nullptr;
    }
    puts("delete omb");
    // The array belongs to the car type and other cars may still use it, so it is not deleted
    // here.
    savedVertices = nullptr;
    // tyres is the owning list. The four lists cleared below hold the same pointers, and a tyre
    // can be in several of them, so deleting through those would free it twice.
    for (u32 i = 0; i < tyres.size(); ++i)
        delete tyres[i];
    tyres.clear();
    steerTyres.clear();
    torqueTyres.clear();
    smokeTyres.clear();
    handbrakeTyres.clear();
}

void NewtonRaceCar::DestroyBody()
{
    if (!body)
        return;
    // The callbacks and user data are cleared before the body is destroyed, so the library cannot
    // call back into a car that is being taken apart. Setting body to null at the end makes a
    // repeated call do nothing.
    NewtonBodySetDestructorCallback(body, nullptr);
    NewtonBodySetTransformCallback(body, nullptr);
    NewtonBodySetForceAndTorqueCallback(body, nullptr);
    NewtonBodySetUserData(body, nullptr);
    NewtonDestroyBody(world, body);
    body = nullptr;
}

void NewtonRaceCar::ApplyOffset(NewtonRaceCar* c, const core::vector3df& position)
{
    if (c)
        c->carMatrix.setTranslation(position);
}

template <class F>
void NewtonRaceCar::ForEachNode(F f)
{
    if (node)
        f(node);
    for (u32 i = 0; i < tyres.size(); ++i)
        if (tyres[i]->node)
            f(tyres[i]->node);
}

void NewtonRaceCar::RegisterNodes()
{
    ForEachNode([](scene::ISceneNode* n) { n->OnRegisterSceneNode(); });
}

void NewtonRaceCar::RenderNodes()
{
    ForEachNode([](scene::ISceneNode* n) { n->render(); });
}

// ---- tyres -----------------------------------------------------------------------------------

NewtonRaceCar::RaceCarTire::RaceCarTire(scene::ISceneManager* smgr, video::IVideoDriver* driver,
                                        NewtonRaceCar* car_, int index_, FILE* file, bool& ok)
    : index(index_), car(car_)
{
    // Stays false through every early return and becomes true on the last line, so a caller can
    // rely on it for the whole block.
    ok = false;
    tyreMatrix.makeIdentity();
    rotation.makeIdentity();
    // Closes the file as well as reporting, so each use must be followed by a return, and the
    // caller must not close the file again.
    auto fail = [&](int ret, int step) {
        printf("error reading car file ret %d errno %d %d\n", ret, errno, step);
        fclose(file);
    };

    char label[NAME_SIZE] = {}, name[NAME_SIZE] = {};
    int ret = ScanFinite(file, "%255s\n", label);
    if (ret != 1)
        { fail(ret, 1); return; }
    ret = ScanFinite(file, "tyre_mesh: %255s\n", name);
    if (ret != 1)
        { fail(ret, 2); return; }
    scene::IAnimatedMesh* mesh = smgr->getMesh(name);
    if (!mesh)
    {
        // Not a scan error, so fail is not used, but the rule that a failing tyre closes the file
        // still has to be kept here.
        printf("tyre mesh unable to load: %s\n", name);
        fclose(file);
        return;
    }
    // Tyres use the cached mesh directly, unlike the body, which gets its own copy to dent.
    node = smgr->addAnimatedMeshSceneNode(mesh, nullptr, -1);
    shadowNode = SetUpLighting(node, cg_shaders);
    node->setVisible(false);
    offsetObject = NewOffsetEntry(node, nullptr, true);

    ret = ScanFinite(file, "tyre_texture: %255s\n", name);
    if (ret != 1)
        { fail(ret, 3); return; }
    if (cg_shaders)
        SetMaterialType(node, lightTexSCarTyreMaterial);
    SetLayer(node, 0, driver->getTexture(name));
    // Layer 1 carries the dirt over the tyre texture in layer 0. The clamp keeps the index inside
    // 0 .. MAX_DIRT_LEVEL.
    SetLayer(node, 1, dirtTextures[core::clamp(car->dirtLevel, 0, MAX_DIRT_LEVEL)]);

    core::vector3df v;
    ret = ScanFinite(file, "tyre_scale: %f, %f, %f\n", &v.X, &v.Y, &v.Z);
    if (ret != 3)
        { fail(ret, 4); return; }
    node->setScale(v);
    ret = ScanFinite(file, "tyre_rotation: %f, %f, %f\n", &v.X, &v.Y, &v.Z);
    if (ret != 3)
        { fail(ret, 7); return; }
    rotation = RotationDegrees(v);

    // The size comes from the model, not from a line in the file: width along Z and radius as half
    // the Y extent. The box is unscaled, so the scale must have been read first; a box 1 high at
    // scale 0.7 gives radius 0.35.
    const core::aabbox3df& bb = node->getBoundingBox();
    width = (bb.MaxEdge.Z - bb.MinEdge.Z) * node->getScale().Z;
    radius = (bb.MaxEdge.Y - bb.MinEdge.Y) * node->getScale().Y * 0.5f;

    ret = ScanFinite(file, "tyre_local_position: %f, %f, %f\n", &localPosition.X, &localPosition.Y,
                 &localPosition.Z);
    if (ret != 3)
        { fail(ret, 5); return; }
    ret = ScanFinite(file,
                 "tyre_mass: %f\nfriction: %f\nsuspension_length: %f\nsuspension_spring: %f\n"
                 "suspension_damper: %f\n",
                 &tyre_mass, &fileFriction, &fileSuspensionLength, &suspension_spring,
                 &suspension_damper);
    if (ret != 5)
        { fail(ret, 6); return; }
    friction = fileFriction;
    suspensionLength = fileSuspensionLength;
    // The file gives the upper end of the suspension; the stored position is at full extension. A
    // height of 0.2 with length 0.3 becomes -0.1.
    localPosition.Y -= fileSuspensionLength;

    const char* const lines[4] = {"steer_tyres: %d\n", "torque_tyres: %d\n", "smoke_tyres: %d\n",
                                  "hb_tyres: %d\n"};
    // Entry i must match line i above, since the loop uses one index for both. A value above 0
    // adds the tyre, and the four flags are independent of each other.
    core::array<RaceCarTire*>* lists[4] = {&car->steerTyres, &car->torqueTyres, &car->smokeTyres,
                                           &car->handbrakeTyres};
    for (int i = 0; i < 4; ++i)
    {
        int member = 0;
        ret = ScanFinite(file, lines[i], &member);
        if (ret != 1)
            { fail(ret, 5); return; }
        if (member > 0)
            lists[i]->push_back(this);
    }
    ok = true;
}

NewtonRaceCar::RaceCarTire::~RaceCarTire()
{
    printf("tire drop %d node %p body %p\n", index, static_cast<void*>(node), static_cast<void*>(body));
    if (body)
    {
        NewtonBodySetDestructorCallback(body, nullptr);
        NewtonBodySetTransformCallback(body, nullptr);
        NewtonBodySetForceAndTorqueCallback(body, nullptr);
    }
    // Does nothing when the mesh never loaded, because node is then null.
    RemoveMeshNode(node, shadowNode);
    DeleteOffsetEntry(offsetObject);
    printf("tire drop %d end\n", index);
}

// NewtonRaceCar: one drivable car.
//
// A car is a mesh scene node with one node per tyre, a physics chassis body driven by the raycast
// vehicle joint (CustomDGRayCastCar), the driver's inputs, a gearbox, health, dirt, smoke puffs
// and sounds. Every car is built once at start-up by its vehicle type (CVehicleType, which owns
// it while it is free) from a car file, and stays inactive (hidden, no body, no joint) until
// Activate places it in the physics world; Deactivate parks it again. The vehicle pool lends
// cars out and pushes their inputs into the joint once per physics step (ApplyInputs); the
// physics library calls the car's force, transform and destructor callbacks from inside
// NewtonUpdate; the contact rules (materials.h) call ApplyDamage.
//
// The car file is a plain text file of fixed lines ("mesh: ...", "scale: ...", ..., the gear
// lines, twelve pairs of camera view points, then one block per tyre), read top to bottom; a
// line that does not scan, or gives a number that is not finite (nan, inf), ends the reading
// with a console line naming the file and leaves the car unusable.
//
// Ownership: the car owns its tyres, its sounds, its smoke puffs, its joint and body, its offset
// objects and its own copy of the mesh (so one car's dents are its own). The hull and box
// collisions and the saved vertices belong to the vehicle type and outlive every car of it.
#pragma once

#include <irrlicht.h>

#include <cstdio>
#include <vector>

#include "Newton.h"
#include "vehicle/mesh_normals.h"

class CustomDGRayCastCar;
#include "shell/sound/game_sound.h"
struct OffsetObject;

//! The Euler angles in degrees (as the engine's matrix gives them) of a rotation without scale.
irr::core::vector3df RigidRotationDegrees(const irr::core::matrix4& m);
//! a * r for a rigid a (16 floats in the engine's order) and a rotation r without translation:
//! the nine products of the turning parts and a's position, what the whole product gives.
irr::core::matrix4 RigidTimesRotation(const float* a, const irr::core::matrix4& r);

//! Smoke puff slots per car.
constexpr int SMOKE_SLOT_COUNT = 50;
//! Highest dirt level (dirtTextures has one texture per level 0..14).
constexpr int MAX_DIRT_LEVEL = 14;
//! Camera view points of a car.
constexpr int VIEW_POINT_COUNT = 12;

//! One gear of the gear table.
struct SGear
{
    float minSpeed;
    float maxSpeed;
    float maxTorque;
    float torqueRate;
};

//! Builds the gear table from the car file's gear lines (a = torque figure, b = torque rate).
irr::core::array<SGear> BuildGearTable(const float* a, const float* b, int gearCount, float mass);
//! The brake-light texture name: "_b" before the extension (car.png: car_b.png); a name without
//! an extension gets "_b" at its end.
irr::core::stringc BrakeLightTextureName(const irr::core::stringc& textureName);
//! Multiplier of the gear torques for n driven tyres: 4 / n (unsigned) + 1 when that quotient is
//! above 1, else 1.
int DrivenTyreTorqueFactor(unsigned drivenTyres);

//! One dust or splash puff raised by a smoke tyre.
struct SmokePuff
{
    //! A new puff: a billboard at p (with a random offset), dust or splash by the water level.
    SmokePuff(irr::scene::ISceneManager* smgr, float size, const irr::core::vector3df& p,
              float tyreRadius, float waterLevel);
    //! Starts a free puff again with the same arguments.
    void Restart(float size, const irr::core::vector3df& p, float tyreRadius, float waterLevel);
    //! One frame of growth and fading; the seventeenth update frees the puff.
    void Update();
    //! Update of a live puff; false once it is freed.
    bool Grow()
    {
        if (age >= 16)
        {
            age = -1;
            node->setVisible(false);
            return false;
        }
        const int a = age++;
        // The engine turns a size of 0 into 1: the first frame's puff is kept just above 0.
        const float edge = irr::core::max_(growth * static_cast<float>(a), 0.001f);
        node->setSize(irr::core::dimension2df(edge, edge));
        fade->MaterialTypeParam2 = 1.0f - static_cast<float>(a + 1) * 0.0625f;
        return true;
    }

    irr::scene::IBillboardSceneNode* node = nullptr;
    irr::video::SMaterial* fade = nullptr;  //!< the node's material, whose second parameter fades it
    float size = 0.0f;    //!< final size factor: the car's speed when raised
    float growth = 0.0f;  //!< size / 100: the edge's growth a frame
    int age = -1;         //!< 0..16 live, -1 free
};

class NewtonRaceCar
{
public:
    class RaceCarTire
    {
    public:
        //! Reads one tyre block from the open car file and builds the tyre; ok tells the outcome.
        RaceCarTire(irr::scene::ISceneManager* smgr, irr::video::IVideoDriver* driver,
                    NewtonRaceCar* car, int index, FILE* file, bool& ok);
        virtual ~RaceCarTire();

        //! Joins the car's joint; poses the node at the car.
        void Activate(bool registerOffset);
        //! Turns an attached tyre into a loose body moving with the car's velocity.
        void Detach(const irr::core::vector3df& velocity, NewtonWorld* world);
        //! Where a tyre of radius r and width w in frame starts once loose from owner: clear of
        //! the car's box and standing above the ground, whatever the car's pose.
        static irr::core::vector3df ClearStart(const NewtonRaceCar& owner, const irr::core::matrix4& frame,
                                               float r, float w, NewtonWorld* world);
        //! Puts the tyre pose on the node.
        void PlaceNode();

        float width = 0.0f;
        float radius = 0.0f;
        irr::core::matrix4 tyreMatrix;
        irr::scene::IAnimatedMeshSceneNode* node = nullptr;
        irr::scene::IShadowVolumeSceneNode* shadowNode = nullptr;
        int index = 0;
        irr::core::matrix4 rotation;  //!< the tyre_rotation line
        bool attached = false;
        float health = 0.0f;
        NewtonBody* body = nullptr;  //!< loose tyre's body, or null
        float tyre_mass = 0.0f;
        float suspensionLength = 0.0f;
        NewtonRaceCar* car = nullptr;
        irr::core::vector3df localPosition;
        float friction = 0.0f;
        float suspension_spring = 0.0f;
        float suspension_damper = 0.0f;
        bool onRoad = false;
        OffsetObject* offsetObject = nullptr;
        float fileSuspensionLength = 0.0f;
        float fileFriction = 0.0f;
    };

    //! Builds an inactive car from the car file. hull, box and savedVertices are the vehicle
    //! type's shared slots: null for its first car, which fills them.
    NewtonRaceCar(irr::IrrlichtDevice* device, irr::scene::ISceneManager* smgr,
                  irr::video::IVideoDriver* driver, NewtonWorld* world,
                  GameSoundEngine* soundEngine, NewtonCollision*& hull, NewtonCollision*& box,
                  irr::video::S3DVertex*& savedVertices, int typeIndex, const char* carFile,
                  bool automaticGearbox);
    virtual ~NewtonRaceCar();
    NewtonRaceCar(const NewtonRaceCar&) = delete;
    NewtonRaceCar& operator=(const NewtonRaceCar&) = delete;

    // ---- stored inputs (set at any time; applied once per physics step) ----
    virtual void SetSteer(float value) { steer = value; }
    virtual void SetSteerTarget(float value) { steerTarget = value; }
    virtual void SetThrottle(float value)
    {
        throttleInput = value;
        throttle = value * torque_multi;
    }
    virtual void SetHandbrake(float value) { handbrake = value; }
    // ---- actuators (CVehiclePool::ApplyInputs) ----
    virtual void ApplySteer(float value);
    virtual void ApplyThrottle(float value);
    virtual void ApplyHandbrake(float value);
    virtual void SwitchLightNode();

    float GetSteer() const { return steer; }
    float GetSteerTarget() const { return steerTarget; }
    float GetSteerStep() const { return steerStep; }
    float GetThrottle() const { return throttleInput; }
    float GetHandbrake() const { return handbrake; }

    //! A gear 1..G, 0 or less for neutral, -2 for one automatic step.
    void SetGear(int gear, bool clutch);
    //! Velocity along the car's front axis; 0 while inactive.
    float GetSpeed() const;
    void SetSuspensionSpring(float x);
    void SetSuspensionDamper(float x);
    void SetSuspensionLength(float x);
    void SetTirePressure(float x);
    void StartEngine();
    void StopEngine();

    // ---- activation (stage start, race engine, menus) ----
    void Activate(const irr::core::vector3df& position, const irr::core::vector3df& rotation,
                  const char* rollingSound, const char* landingSound, const char* skidSound,
                  float groundFriction, irr::scene::ISceneNode* skyDomeNode,
                  irr::video::ITexture* shadowTexture, float waterLevel, bool registerOffset,
                  int dirt, float tyrePressure, float spring, float damper, float length);
    void Deactivate();
    //! Puts the driver's state back to a new car's: automatic gearbox, first gear, no clutch,
    //! handbrake, throttle or steering, lights off. The pool does it before it lends a car.
    void ResetDriverState();
    bool IsActive() const { return body != nullptr; }
    //! The car file was read completely: the car may be lent and activated.
    bool IsUsable() const { return usable; }

    // ---- physics callbacks ----
    static void ApplyForceAndTorque(const NewtonBody* body, float timestep, int threadIndex);
    static void SetTransform(const NewtonBody* body, const float* matrix, int threadIndex);
    static void SetTireTransform(const NewtonBody* body, const float* matrix, int threadIndex);
    static void DestroyVehicle(const NewtonBody* body);
    static void DestroyTire(const NewtonBody* body);

    // ---- damage, repair and pose ----
    void ApplyDamage(const irr::core::vector3df& point, const irr::core::vector3df& normal,
                     float speed, float engineFactor, float dentFactor);
    void DropTire(unsigned index);
    void Repair();
    float GetHeading() const;
    void SetMatrix(const irr::core::matrix4& m);
    void UpdateNodeTransform(const irr::core::matrix4& m);
    void Reset(const irr::core::vector3df& position);

    // ---- sounds, smoke, dirt, lights ----
    void PauseSounds();
    void ResumeSounds();
    void PlaySoundAt(GameSound* sound, const irr::core::vector3df& position);
    void UpdateSmokes();
    //! Raises a puff in the first free slot; false when every slot is live.
    bool RaisePuff(const irr::core::vector3df& position, float tyreRadius);
    void AddDirt();
    void SwitchLights() { headlights = 1 - headlights; }

    NewtonBody* GetBody() const { return body; }
    irr::core::matrix4& GetMatrix() { return carMatrix; }
    const irr::core::matrix4& GetMatrix() const { return carMatrix; }
    //! The offset manager's callback after it moved the mesh node.
    static void ApplyOffset(NewtonRaceCar* car, const irr::core::vector3df& position);
    void RegisterNodes();
    void RenderNodes();
    CustomDGRayCastCar* GetJoint() const { return joint; }
    const irr::core::array<SGear>& GetGears() const { return gears; }
    //! Index of the vehicle type that built the car.
    int GetTypeIndex() const { return typeIndex; }

    // ---- state the race, the menus and the shell read and set ----
    irr::scene::IAnimatedMeshSceneNode* node = nullptr;
    int gear = 1;
    float clutch = 0.0f;
    bool automaticGearbox = true;
    bool engineRunning = false;
    float enginePitch = 0.0f;
    float engineHealth = 1.0f;
    int headlights = 0;
    int dirtLevel = 0;
    irr::scene::ISceneNode* nameLabel = nullptr;
    irr::core::matrix4 viewTargets[VIEW_POINT_COUNT];
    irr::core::matrix4 viewPositions[VIEW_POINT_COUNT];
    irr::core::array<RaceCarTire*> tyres;
    irr::u32 poseJumps = 0;  //!< counts the resets and repairs: where the car's pose jumped

private:
    friend class RaceCarTestView;  //!< the car tests' view (tests/race_car_view.h)

    // ---- own state (order as the data model) ----
    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    NewtonWorld* world = nullptr;
    GameSoundEngine* soundEngine = nullptr;
    GameSound* engineSound = nullptr;
    GameSound* rollingSound = nullptr;
    GameSound* landingSound = nullptr;
    GameSound* skidSound = nullptr;
    NewtonBody* body = nullptr;
    CustomDGRayCastCar* joint = nullptr;
    SmokePuff** smokeSlots = nullptr;
    //! Bit j set while slot j holds a growing puff (neither empty nor free).
    unsigned long long smokeBusy = 0;
    static_assert(SMOKE_SLOT_COUNT <= 64, "one bit a smoke slot");
    irr::core::matrix4 carMatrix;
    irr::core::matrix4 baseMatrix;
    irr::scene::IShadowVolumeSceneNode* shadowNode = nullptr;
    irr::scene::ISceneNode* lightFollowNode = nullptr;
    irr::u32 lastTouchTick = 0;
    irr::u32 lastAirborneTick = 0;
    irr::u32 frameTick = 0;
    irr::u32 lastGearChangeTick = 0;
    int change_gear_time = 10;
    irr::u32 lastSoundUpdate = 0;
    bool wasTouching = false;
    float steer = 0.0f;
    float steerStep = 0.0f;
    float steerTarget = 0.0f;
    float throttle = 0.0f;
    float throttleInput = 0.0f;
    float handbrake = 0.0f;
    int lightNode = 0;
    float torque_multi = 1.0f;
    float groundFriction = 0.8f;
    int typeIndex = 0;
    irr::core::array<SGear> gears;
    irr::video::ITexture* bodyTextures[4] = {};
    int textureSlot = 0;
    bool brakeLight = false;
    irr::scene::ILightSceneNode* spotLight = nullptr;
    irr::video::S3DVertex* savedVertices = nullptr;
    NewtonCollision* hullCollision = nullptr;
    NewtonCollision* boxCollision = nullptr;
    int num_of_tyres = 4;
    irr::core::array<RaceCarTire*> steerTyres;
    irr::core::array<RaceCarTire*> torqueTyres;
    irr::core::array<RaceCarTire*> smokeTyres;
    irr::core::array<RaceCarTire*> handbrakeTyres;
    float mass = 0.0f;
    float engine_centre_of_mass = 0.0f;
    float centre_of_mass = 0.0f;
    float chassis_rotation_limit = 0.0f;
    float chassis_rotation_rate = 0.0f;
    float max_brake_force = 0.0f;
    float max_steer_angle = 0.0f;
    float max_steer_rate = 0.0f;
    float engine_steer_div = 0.0f;
    float waterLevel = 30.3f;
    OffsetObject* offsetObject = nullptr;
    irr::core::matrix4 soundMatrix;

    bool usable = false;                          //!< the whole car file was read
    irr::scene::SAnimatedMesh* ownMesh = nullptr; //!< this car's copy of the mesh (dents)
    irr::u32 savedVertexCount = 0;                //!< vertices in savedVertices
    std::vector<VertexTriangles> dentTables;      //!< corner tables of ownMesh's buffers (first dent)
    std::vector<irr::u32> dentMoved;              //!< scratch: the vertices one dent moved in a buffer

    bool ReadCar(FILE* file, const char* carFile, NewtonCollision*& hull, NewtonCollision*& box,
                 irr::video::S3DVertex*& shared, bool& tyresRead);
    bool ReadBody(FILE* file, const char* carFile);
    bool TakeShapes(NewtonCollision*& hull, NewtonCollision*& box, irr::video::S3DVertex*& shared);
    bool ReadChassisAndGears(FILE* file, const char* carFile);
    bool ReadSteering(FILE* file, const char* carFile);
    bool ReadViewPoints(FILE* file, const char* carFile);
    bool ReadTyres(FILE* file, const char* carFile);
    bool BuildShapes(NewtonCollision*& hull, NewtonCollision*& box,
                     irr::video::S3DVertex*& shared);
    void SetBodyTexture(int slot);
    //! Clears the body's callbacks and user data and destroys it; null body: nothing.
    void DestroyBody();
    // Activate's steps, in the order it calls them.
    void TakeStageValues(float friction, float water, int dirt);
    //! The dirt, sky and shadow layers of the body's materials, as the shaders in use take them.
    void SetStageTextureLayers(irr::scene::ISceneNode* skyDomeNode, irr::video::ITexture* shadowTexture);
    //! The rolling, landing and skid sounds of the stage; an empty or null name makes none.
    void MakeStageSounds(const char* rollingFile, const char* landingFile, const char* skidFile,
                         const irr::core::vector3df& position);
    void AddToRenderLists();
    //! The chassis body with its mass, inertia and centre of mass.
    void CreateBody();
    //! The raycast vehicle joint with the car file's chassis, brake, first-gear and steer values.
    void CreateJoint();
    void PlaceAt(const irr::core::vector3df& position, const irr::core::vector3df& rotationDeg);
    //! The tyres on the joint, and the car and its tyres on the floating origin when asked.
    void AttachTyres(bool registerOffset);
    void SetBodyCallbacks();
    //! Calls f with the car's mesh node and each tyre's, where there is one.
    template <class F>
    void ForEachNode(F f);
    // The transform callback's steps, in the order it calls them.
    void FollowBody(const irr::core::matrix4& m);
    void PlaceNameLabel(const irr::core::matrix4& m);
    //! Sets enginePitch (0 while the engine is off) and answers the pitch the revs give.
    float UpdateEnginePitch(float speed);
    void UpdateEngineSound(const irr::core::vector3df& soundPoint, float pitch, bool refresh);
    //! Poses the attached tyres' nodes on the body's matrix as the transform callback gives it.
    void PoseAttachedTyres(const irr::core::matrix4& body);
    //! Friction of each touching tyre by ground and road; true when any tyre touches.
    bool UpdateTyreFriction();
    //! Landing, rolling and skid sounds; P and Q are the skid measure.
    void UpdateContactSounds(bool touching, float absSpeed, float P, float Q,
                             const irr::core::vector3df& soundPoint, bool refresh);
    void RaiseTyreSmoke(float absSpeed);
    irr::scene::IMesh* DentMesh() const;
};

//! Number of standard vertices in every buffer of the mesh (0 when a buffer is not standard).
irr::u32 CountStandardVertices(irr::scene::IMesh* mesh, bool& allStandard);

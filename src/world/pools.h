// Object types and their pools of ready instances: mesh objects, grass, generated trees and
// the game's own two-part trees, and the itinerary sign symbols.
//
// A stage holds far more map objects than are ever visible. At start-up the entry function
// reads the type files (object, grass, tree, my-tree and itinerary types) and builds for every
// type a fixed number of hidden instances, each a scene node with its collision prepared. Map
// objects (map_objects.h) borrow an instance with GetObject while they are in sight and give it
// back with PutObject. The index of a type in `objectPools` is the object type used by the
// objects file, the map objects and the random objects of the tiles. All of this runs on the
// main thread; bodies are created and destroyed under the physics world's critical section,
// because the map-reader thread may be building a tile at the same time.
//
// Ownership: the registries own their types, designs and instances; ReleasePools frees them all
// at shutdown, when every instance is back in its pool.
#pragma once

#include <irrlicht.h>

struct NewtonBody;
struct NewtonCollision;
struct NewtonWorld;
struct OffsetObject;
class CTreeGenerator;

//! Kinds of pooled instance (SPoolObject::kind).
enum
{
    POOL_KIND_OBJECT = 0,  //!< mesh object or my tree
    POOL_KIND_GRASS = 1,
    POOL_KIND_TREE = 2,
};

//! Kinds of type passed to RegisterObjectType.
enum
{
    TYPE_KIND_OBJECT = 0,
    TYPE_KIND_GRASS = 1,
    TYPE_KIND_TREE = 2,
    TYPE_KIND_MY_TREE = 3,
};

//! One pooled instance.
struct SPoolObject
{
    irr::scene::ISceneNode* node = nullptr;           //!< main node
    irr::scene::ISceneNode* secondaryNode = nullptr;  //!< shadow volume node, or null
    bool shadowFlag = false;                          //!< casts a shadow-map shadow
    int kind = POOL_KIND_OBJECT;
    NewtonCollision* collision = nullptr;             //!< the type's; not owned
    bool active = false;                              //!< lent out and shown
    NewtonBody* body = nullptr;                       //!< static body while active
    NewtonWorld* world = nullptr;
    OffsetObject* offsetObject = nullptr;             //!< floating-origin entry while active; owned

    //! Switches between lent out and shown (body, origin entry, node lists) and hidden.
    void SetActive(bool active);
};

//! A node of a type's free list.
struct SPoolListNode
{
    SPoolObject* object = nullptr;
    SPoolListNode* prev = nullptr;
    SPoolListNode* next = nullptr;
};

//! One object type with its pool of instances.
class nameNum
{
public:
    nameNum(const char* name, NewtonWorld* world, int category);
    virtual ~nameNum();  //!< releases the collision

    //! Makes the type's convex-hull collision from its mesh, scaled by sca; nothing without a
    //! mesh or with a zero box.
    void BuildHullCollision(const irr::core::vector3df& box, const irr::core::vector3df& sca);

    //! Puts an instance in at the front (start-up) or the back (returned) of the free list.
    void PushFront(SPoolObject* object);
    void PushBack(SPoolObject* object);
    //! Takes the instance at the back; null when the list is empty.
    SPoolObject* PopBack();

    char name[256];
    SPoolListNode* first = nullptr;
    SPoolListNode* last = nullptr;
    int freeCount = 0;
    irr::scene::IAnimatedMesh* mesh = nullptr;
    int category = 0;
    NewtonCollision* collision = nullptr;
    NewtonWorld* world = nullptr;
};

//! One tree type: the generator holding its design and its three textures.
struct STreeDesign
{
    CTreeGenerator* generator = nullptr;
    irr::video::ITexture* barkTexture = nullptr;
    irr::video::ITexture* leafTexture = nullptr;
    irr::video::ITexture* billboardTexture = nullptr;
};

//! One my-tree type: a trunk mesh with a leaf billboard.
struct SMyTreeDesign
{
    irr::video::ITexture* trunkTexture = nullptr;
    irr::video::ITexture* leafTexture = nullptr;
    irr::core::vector3df leafOffset;
    irr::core::dimension2df leafSize;
};

//! One itinerary sign symbol.
struct SItinerNameTexture
{
    char name[256];
    irr::video::ITexture* texture = nullptr;
};

extern irr::core::array<nameNum*> objectPools;
extern irr::core::array<STreeDesign*> treeDesigns;
extern irr::core::array<SMyTreeDesign*> myTreeDesigns;
extern irr::core::array<SItinerNameTexture*> itinerTypes;

//! Number of itinerary type 0; type numbers are 1000 + the index in itinerTypes.
const int ITINER_TYPE_BASE = 1000;

void ReadObjectTypes(const char* file, irr::scene::ISceneManager* smgr,
                     irr::video::IVideoDriver* driver, NewtonWorld* world);
void ReadGrassTypes(const char* file, irr::scene::ISceneManager* smgr,
                    irr::video::IVideoDriver* driver, NewtonWorld* world);
void ReadTreeTypes(const char* file, irr::scene::ISceneManager* smgr,
                   irr::video::IVideoDriver* driver, irr::IrrlichtDevice* device, NewtonWorld* world);
void ReadMyTreeTypes(const char* file, irr::scene::ISceneManager* smgr,
                     irr::video::IVideoDriver* driver, irr::IrrlichtDevice* device,
                     NewtonWorld* world);
void ReadItinerTypes(const char* file, irr::scene::ISceneManager* smgr,
                     irr::video::IVideoDriver* driver);

//! Pool size of object-type record `index` with the file's `rep`.
int ObjectPoolSize(int index, int rep, int poolSize);

//! Finds or makes the type of that name with count instances; returns its index (an existing
//! type of the same name is returned unchanged). texture is the texture file name for kinds 0
//! and 1 and the design number (as text is not used) for kinds 2 and 3: see designNumber.
int RegisterObjectType(const char* name, irr::scene::ISceneManager* smgr,
                       irr::video::IVideoDriver* driver, NewtonWorld* world, int count, int kind,
                       const char* texture, int designNumber, const irr::core::vector3df& rot,
                       const irr::core::vector3df& sca, const irr::core::vector3df& box,
                       const irr::core::vector3df& ofs, int cat, bool wrp);

//! Lends an instance of type placed at an absolute position and shown; null for an unknown
//! type or an empty pool.
SPoolObject* GetObject(int type, const irr::core::vector3df& position);
//! Takes an instance back; nothing for an unknown type or null.
void PutObject(int type, SPoolObject* instance);

//! Index of the first type whose name contains text; -1 when none.
int FindObjectType(const char* text);
//! 1000 + index of the first itinerary type whose name contains text; -1 when none.
int FindItinerType(const char* text);
//! Category of a type; -1 for an unknown type.
int GetObjectTypeCategory(int type);
//! Texture of itinerary type number type; null when it names none.
irr::video::ITexture* GetItinerTexture(int type);

//! Prints the pool sizes and every pool's free count.
void PrintPools();
//! Frees every type, instance, design and itinerary type (shutdown).
void ReleasePools();
void ReleaseItinerTypes();

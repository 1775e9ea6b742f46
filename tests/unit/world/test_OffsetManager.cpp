// The floating origin: moves by whole tiles, static and dynamic entries, bodies, callbacks.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Newton.h"
#include "world/OffsetManager.h"
#include "null_device_fixture.h"

using namespace irr;

namespace
{
// Holds a Newton world, one shared collision box and a manager of its own for each test. Tests
// create entries through the helpers and must take them out of the manager, destroy the body and
// delete the entry themselves, except where Clear is left to delete them.
class FloatingOrigin : public NullDeviceTest
{
protected:
    void SetUpScene() override
    {
        world = NewtonCreate(nullptr, nullptr);
        box = NewtonCreateBox(world, 1, 1, 1, 0, nullptr);
    }
    void TearDownScene() override
    {
        // Clear runs while the Newton world still exists, because entries a test left behind may
        // still have bodies in it.
        manager.Clear();
        NewtonReleaseCollision(world, box);
        NewtonDestroy(world);
    }

    //! A static entry of a new node (and body) at an absolute position.
    OffsetObject* Static(const core::vector3df& pos, bool withBody)
    {
        OffsetObject* o = new OffsetObject();
        o->node = smgr->addEmptySceneNode(nullptr, -1);
        o->node->setPosition(pos);
        o->body = withBody ? NewtonCreateBody(world, box) : nullptr;
        // This is the absolute position and stays so. A registered static node stands at pos minus
        // the current offset, so the two differ once the origin has moved.
        o->pos = pos;
        return o;
    }
    OffsetObject* Dynamic(const core::vector3df& pos, bool withBody)
    {
        OffsetObject* o = Static(pos, withBody);
        o->dynamic = true;
        return o;
    }
    static core::vector3df BodyPos(NewtonBody* b)
    {
        float m[16];
        NewtonBodyGetMatrix(b, m);
        // Newton keeps the translation in elements 12 to 14 of the 16-float matrix.
        return core::vector3df(m[12], m[13], m[14]);
    }

    NewtonWorld* world = nullptr;
    NewtonCollision* box = nullptr;
    OffsetManager manager;
};

void ExpectNear(const core::vector3df& a, const core::vector3df& b)
{
    EXPECT_NEAR(a.X, b.X, 1e-3f);
    EXPECT_NEAR(a.Y, b.Y, 1e-3f);
    EXPECT_NEAR(a.Z, b.Z, 1e-3f);
}
}  // namespace

TEST(OffsetManagerTiles, TileIndexIsRoundedTowardZero)
{
    // Truncation makes tile 0 twice as wide as the others: it spans everything strictly between
    // -2560 and 2560. For example, -2559 / 2560 is -0.9996, which gives 0, and 10300 / 2560 is
    // 4.02, which gives 4.
    const struct { float x; int tile; } cases[] = {
        {-100.0f, 0}, {-2559.0f, 0}, {-2560.0f, -1}, {0.0f, 0}, {2559.9f, 0}, {2560.0f, 1}, {10300.0f, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OffsetManager::TileOf(c.x), c.tile) << c.x;

    OffsetManager m;
    // Both axes stay in tile 0, where a new manager starts, so an unforced update reports no move.
    EXPECT_FALSE(m.UpdateOffset(core::vector3df(-100, 0, -100), false));
    // Here -2600 / 2560 is -1.02, so X goes to tile -1 and the offset to -2560, while Z stays in
    // tile 0.
    EXPECT_TRUE(m.UpdateOffset(core::vector3df(-2600, 0, 100), false));
    EXPECT_EQ(m.GetTileX(), -1);
    ExpectNear(m.GetOffset(), core::vector3df(-2560, 0, 0));
}

TEST_F(FloatingOrigin, StaticEntryLandsAtItsPositionMinusTheOffset)
{
    // The origin moves before the entry is registered, so AddObject itself has to apply the
    // offset: 5000 - 2560 = 2440 and 7000 - 5120 = 1880. Height is not shifted.
    manager.UpdateOffset(core::vector3df(2600, 0, 5200), true);  // tile (1, 2)
    ExpectNear(manager.GetOffset(), core::vector3df(2560, 0, 5120));
    OffsetObject* o = Static(core::vector3df(5000, 40, 7000), true);
    manager.AddObject(o);
    ExpectNear(o->node->getPosition(), core::vector3df(2440, 40, 1880));
    ExpectNear(BodyPos(o->body), core::vector3df(2440, 40, 1880));
    // Removal comes before the delete, since deleting a registered entry prints a line and leaves
    // an empty entry in the list.
    manager.RemoveObject(o);
    NewtonDestroyBody(world, o->body);
    delete o;
}

TEST_F(FloatingOrigin, MovingOneTileShiftsStaticAndDynamicEntriesByTheStep)
{
    // Tile (3, 5) gives the offset (7680, 0, 12800), so the static node starts at (320, 5, 200)
    // and the dynamic one at (420, 7, 300).
    manager.UpdateOffset(core::vector3df(3 * 2560 + 10, 0, 5 * 2560 + 10), true);
    OffsetObject* s = Static(core::vector3df(8000, 5, 13000), true);
    OffsetObject* d = Dynamic(core::vector3df(8100, 7, 13100), true);
    manager.AddObject(s);
    manager.AddObject(d);
    const core::vector3df s0 = s->node->getPosition(), d0 = d->node->getPosition();
    ExpectNear(d0, core::vector3df(8100 - 7680, 7, 13100 - 12800));

    // A dynamic object moves by itself in the frame; the shift keeps its motion.
    d->node->setPosition(d0 + core::vector3df(30, 0, 0));
    EXPECT_TRUE(manager.UpdateOffset(core::vector3df(4 * 2560 + 1, 0, 5 * 2560 + 1), false));
    ExpectNear(manager.GetOffset(), core::vector3df(10240, 0, 12800));
    ExpectNear(s->node->getPosition(), s0 - core::vector3df(2560, 0, 0));
    ExpectNear(BodyPos(s->body), s0 - core::vector3df(2560, 0, 0));
    // The dynamic node moves by the step alone: 420 + 30 - 2560 = -2110. Recomputing it from pos
    // would give 8100 - 10240 = -2140 and lose the 30 units it drove.
    ExpectNear(d->node->getPosition(), d0 + core::vector3df(30 - 2560, 0, 0));
    // The body was never given those 30 units, so it must be placed from the node and not shifted
    // by the step on its own.
    ExpectNear(BodyPos(d->body), d->node->getPosition());

    // The same tile again: nothing moves.
    const core::vector3df s1 = s->node->getPosition();
    EXPECT_FALSE(manager.UpdateOffset(core::vector3df(4 * 2560 + 2000, 0, 5 * 2560 + 9), false));
    ExpectNear(s->node->getPosition(), s1);

    for (OffsetObject* o : {s, d})
    {
        manager.RemoveObject(o);
        NewtonDestroyBody(world, o->body);
        delete o;
    }
    EXPECT_TRUE(manager.empty());
}

namespace
{
// Serves two purposes: its value counts the calls, and its address is the owner that the manager
// has to hand back unchanged.
int calls = 0;
core::vector3df lastCallbackPosition;
void Callback(void* owner, const core::vector3df& p)
{
    ++calls;
    lastCallbackPosition = p;
    EXPECT_EQ(owner, (void*)&calls);
}
}  // namespace

TEST_F(FloatingOrigin, ForcedMoveInTheSameTileRestoresStaticsAndPlacesDynamicBodiesAtTheirNodes)
{
    OffsetObject* s = Static(core::vector3df(100, 0, 200), false);
    OffsetObject* d = Dynamic(core::vector3df(300, 1, 400), true);
    d->owner = &calls;
    d->callback = Callback;
    manager.AddObject(s);
    manager.AddObject(d);
    // A static node is recomputed from pos on a move, so a stray position set from outside does
    // not last.
    s->node->setPosition(core::vector3df(-1, -1, -1));   // pushed away by someone
    d->node->setPosition(core::vector3df(310, 2, 420));  // the car drove on; the body lags
    // Reset here so that the count covers the forced move alone, whatever registration did.
    calls = 0;
    // The tile is (0, 0) before and after, so the step is zero. Force alone makes the update visit
    // the entries and return true.
    EXPECT_TRUE(manager.UpdateOffset(core::vector3df(50, 0, 50), true));
    ExpectNear(s->node->getPosition(), core::vector3df(100, 0, 200));
    ExpectNear(d->node->getPosition(), core::vector3df(310, 2, 420));
    ExpectNear(BodyPos(d->body), core::vector3df(310, 2, 420));
    EXPECT_EQ(calls, 1);
    // The callback receives the node's position after the move, not the registered pos of (300, 1,
    // 400).
    ExpectNear(lastCallbackPosition, core::vector3df(310, 2, 420));
    manager.RemoveObject(s);
    manager.RemoveObject(d);
    NewtonDestroyBody(world, d->body);
    delete s;
    delete d;
}

TEST_F(FloatingOrigin, RemovingTwiceOrUnregisteredChangesNothing)
{
    OffsetObject* o = Static(core::vector3df(1, 2, 3), false);
    manager.RemoveObject(o);
    EXPECT_TRUE(manager.empty());
    manager.AddObject(o);
    manager.AddObject(o);  // a second registration is refused
    EXPECT_EQ(manager.GetEntryCount(), 1u);
    manager.RemoveObject(o);
    manager.RemoveObject(o);
    EXPECT_TRUE(manager.empty());
    // A null listEntry marks an entry as unregistered, so removal has to reset it.
    EXPECT_EQ(o->listEntry, nullptr);
    delete o;
}

TEST_F(FloatingOrigin, DeletedWhileRegisteredLeavesAnEmptyEntryThatMovesSkipAndClearErases)
{
    OffsetObject* gone = Static(core::vector3df(1, 0, 1), false);
    OffsetObject* kept = Static(core::vector3df(6000, 0, 6000), false);
    manager.AddObject(kept);
    manager.AddObject(gone);
    testing::internal::CaptureStdout();
    delete gone;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "offsetObject is in list but under deletion\n");
    // The object is gone but its slot stays in the list, so the manager does not count as empty
    // until Clear.
    EXPECT_FALSE(manager.empty());
    EXPECT_TRUE(manager.UpdateOffset(core::vector3df(6000, 0, 6000), false));
    ExpectNear(kept->node->getPosition(), core::vector3df(6000 - 5120, 0, 6000 - 5120));

    // Clear deletes what is still registered (reporting it) and resets the origin.
    testing::internal::CaptureStdout();
    manager.Clear();
    // One line only: the slot left by the first entry has no object to delete. The test must not
    // delete the second entry after this.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "offsetObject is in list but under deletion\n");
    EXPECT_TRUE(manager.empty());
    ExpectNear(manager.GetOffset(), core::vector3df(0, 0, 0));
    EXPECT_EQ(manager.GetTileX(), 0);
    EXPECT_EQ(manager.GetTileZ(), 0);
    manager.Clear();
    EXPECT_TRUE(manager.empty());
}

TEST_F(FloatingOrigin, RegistrationFromAnotherThreadDoesNotRaceWithOriginMoves)
{
    // The map-reader thread registers tile objects while the main thread moves the origin.
    std::vector<OffsetObject*> objs;
    // Nodes and bodies are all created here on the main thread; the worker does nothing but
    // register them.
    for (int i = 0; i < 200; ++i)
        objs.push_back(Static(core::vector3df((f32)i, 0, 0), true));
    std::thread worker([&] {
        for (OffsetObject* o : objs)
            manager.AddObject(o);
    });
    // The tile cycles through 0, 1 and 2, so each call after the first really changes the origin
    // while entries arrive.
    for (int i = 0; i < 200; ++i)
        manager.UpdateOffset(core::vector3df((f32)(i % 3) * 2560.0f, 0, 0), false);
    worker.join();
    // A forced move back to tile 0 makes the expected position equal pos, however the two threads
    // interleaved.
    manager.UpdateOffset(core::vector3df(0, 0, 0), true);
    for (OffsetObject* o : objs)
    {
        ExpectNear(o->node->getPosition(), o->pos);
        ExpectNear(BodyPos(o->body), o->pos);
        manager.RemoveObject(o);
        NewtonDestroyBody(world, o->body);
        delete o;
    }
    EXPECT_TRUE(manager.empty());
}

TEST(OffsetManagerWorld, AnEmptiedManagerOutlivesThePhysicsWorld)
{
    // Shutdown order: the world goes before the cameras' entries and the manager.
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    NewtonWorld* world = NewtonCreate(nullptr, nullptr);
    NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, 0, nullptr);
    OffsetManager m;
    // Lives on the stack, so it must be out of the list before Clear, which deletes the entries it
    // finds.
    OffsetObject body;
    body.node = device->getSceneManager()->addEmptySceneNode();
    body.body = NewtonCreateBody(world, box);
    OffsetObject* camera = new OffsetObject();
    camera->node = device->getSceneManager()->addEmptySceneNode();
    camera->dynamic = true;
    m.AddObject(&body);
    m.AddObject(camera);
    m.UpdateOffset(core::vector3df(6000, 0, 0), false);
    m.RemoveObject(&body);
    m.RemoveObject(camera);
    NewtonDestroyBody(world, body.body);
    NewtonReleaseCollision(world, box);
    NewtonDestroy(world);
    m.AddObject(camera);  // no body: the world is not asked
    testing::internal::CaptureStdout();
    offsetManager = &m;
    delete camera;
    // The global must not keep pointing at a local manager after this test returns.
    offsetManager = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "offsetObject is in list but under deletion\n");
    m.Clear();
    EXPECT_TRUE(m.empty());
    device->drop();
}

TEST_F(FloatingOrigin, EntryHelpersFillEntriesAndRegisterAndDeleteThemWithTheGlobalManager)
{
    scene::ISceneNode* node = smgr->addEmptySceneNode(nullptr, -1);
    node->setPosition(core::vector3df(3000, 7, 100));
    OffsetObject* dynamic = NewOffsetEntry(node, nullptr, true);
    EXPECT_TRUE(dynamic->dynamic);
    // This helper does not read the node's position; AddOffsetEntry, tested below, does copy it
    // into pos.
    EXPECT_EQ(dynamic->pos, core::vector3df(0, 0, 0));
    EXPECT_EQ(dynamic->listEntry, nullptr);

    // A reused entry keeps its registration and loses owner and callback.
    manager.AddObject(dynamic);
    dynamic->owner = this;
    dynamic->callback = [](void*, const core::vector3df&) {};
    // Every field is refilled except listEntry. The entry stays in the list with a null node, and
    // is still removed before its delete.
    SetOffsetEntry(*dynamic, nullptr);
    EXPECT_NE(dynamic->listEntry, nullptr);
    EXPECT_FALSE(dynamic->dynamic);
    EXPECT_EQ(dynamic->node, nullptr);
    EXPECT_EQ(dynamic->owner, nullptr);
    EXPECT_EQ(dynamic->callback, nullptr);
    manager.RemoveObject(dynamic);
    delete dynamic;

    OffsetManager* saved = offsetManager;
    offsetManager = nullptr;
    // Without a global manager the helper still returns a filled entry, which the caller can
    // delete directly.
    OffsetObject* unregistered = AddOffsetEntry(node);
    EXPECT_EQ(unregistered->listEntry, nullptr);
    delete unregistered;

    manager.UpdateOffset(core::vector3df(2600, 0, 0), true);  // tile (1, 0)
    offsetManager = &manager;
    OffsetObject* registered = AddOffsetEntry(node);
    EXPECT_EQ(registered->pos, core::vector3df(3000, 7, 100));
    EXPECT_NE(registered->listEntry, nullptr);
    // The node now stands at 3000 - 2560 = 440 while pos keeps 3000, so pos has to be read before
    // registration moves the node.
    ExpectNear(node->getPosition(), core::vector3df(440, 7, 100));
    DeleteOffsetEntry(registered);
    // The helper sets the caller's pointer to null, which makes the second call below a harmless
    // no-op.
    EXPECT_EQ(registered, nullptr);
    EXPECT_TRUE(manager.empty());
    DeleteOffsetEntry(registered);
    offsetManager = saved;
}

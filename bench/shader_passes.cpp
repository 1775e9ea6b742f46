// Frame cost of the shader passes on OpenGL (under Xvfb: Mesa's software renderer) against the
// same scene drawn with the fixed-function materials in the same run. The "primitives" counter
// is what the frame drew: the shadow casters once into the map and the scene once. Arguments: screen width
// and shadow-map side. Needs a display (run under xvfb-run); skips without one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "effects/CScreenQuad.h"
#include "effects/shaders.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"

using namespace irr;

namespace {

// What one benchmark run draws with. nodes holds only the cubes, which cast shadows; the ground is
// kept apart and is never drawn into the shadow map. The scene manager owns the nodes, while quad
// is deleted by Frames.
struct SScene
{
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* smgr = nullptr;
    core::array<scene::ISceneNode*> nodes;
    scene::ISceneNode* ground = nullptr;
    CScreenQuad* quad = nullptr;
};

// Builds the device, settings, shaders and scene for one run. Each way to return false comes
// before a device exists, so the caller then has nothing to release.
bool MakeScene(SScene& s, u32 width, u32 shadowSide, bool withShaders)
{
    if (!std::getenv("DISPLAY") || chdir(MARONT_SOURCE_DIR) != 0)
        return false;
    // Keeps the screen at 4:3: 800 gives 600 and 1024 gives 768.
    const u32 height = width * 3 / 4;
    s.device = createDevice(video::EDT_OPENGL, core::dimension2du(width, height));
    if (!s.device)
        return false;
    s.device->getLogger()->setLogLevel(ELL_NONE);
    s.driver = s.device->getVideoDriver();
    s.smgr = s.device->getSceneManager();
    // The reset comes first because it would otherwise undo the values set below, and those are in
    // place before the shaders and render targets are set up.
    ResetSettingsToDefaults();
    shadow_map_size = static_cast<int>(shadowSide);
    screenWidth = width;
    screenHeight = height;
    adv_cg_shaders = true;
    cg_shaders = withShaders;
    scene::ICameraSceneNode* camera = s.smgr->addCameraSceneNode(nullptr, core::vector3df(0, 6, -30), core::vector3df(0, 0, 0));
    lightCamera = s.smgr->addCameraSceneNode(nullptr, core::vector3df(2, 150, 20), core::vector3df(0, 0, 0));
    // A newly added camera becomes the active one, so adding the light's camera took over the
    // view; this gives it back.
    s.smgr->setActiveCamera(camera);
    sunLight = s.smgr->addLightSceneNode(nullptr, core::vector3df(2, 150, 20), video::SColorf(1, 1, 1, 1));
    SetupShaders(s.device, s.driver, video::EDT_OPENGL, s.smgr, camera, sunLight);
    SetupRenderTargets(s.driver);
    video::ITexture* tex = s.driver->getTexture("data/objects/textures/house.jpg");
    scene::IAnimatedMesh* hill = s.smgr->addHillPlaneMesh("ground", core::dimension2df(8, 8), core::dimension2du(32, 32));
    s.ground = s.smgr->addMeshSceneNode(hill->getMesh(0));
    s.ground->setMaterialTexture(0, tex);
    s.ground->setMaterialTexture(1, currentShadowMap);
    // The material numbers and currentShadowMap are globals, read here only after SetupShaders and
    // SetupRenderTargets have run. Both benchmarks use the same lines, so their scenes differ only
    // in what the setup put there.
    s.ground->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(roadMaterial));
    s.ground->setMaterialFlag(video::EMF_LIGHTING, false);
    for (int i = 0; i < 30; ++i)
    {
        // A grid of 6 by 5 cubes, 8 units apart: cube 29 is in column 5, row 4, at x = 20, z = 22.
        // At a height of 1.5 a cube of side 3 rests on y = 0.
        scene::ISceneNode* n = s.smgr->addCubeSceneNode(3.0f, nullptr, -1, core::vector3df((i % 6) * 8.0f - 20, 1.5f, (i / 6) * 8.0f - 10));
        n->setMaterialTexture(0, tex);
        n->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(lightTexSMaterial));
        n->setMaterialFlag(video::EMF_LIGHTING, false);
        s.nodes.push_back(n);
    }
    s.quad = new CScreenQuad(true, false);
    return true;
}

// Draws one frame. With passes it goes shadow map, scene, blur, final picture, each step reading
// what earlier ones drew; without them, or without a shadow map, the scene goes straight to the
// screen.
void DrawFrame(SScene& s, bool passes)
{
    video::IVideoDriver* d = s.driver;
    d->beginScene(true, true, video::SColor(255, 0, 0, 255));
    if (passes && shadowMap)
    {
        scene::ICameraSceneNode* camera = s.smgr->getActiveCamera();
        s.smgr->setActiveCamera(lightCamera);
        // The casters are rendered without drawAll, so the light's camera has to be updated and
        // rendered by hand to load its view and projection into the driver.
        lightCamera->OnAnimate(0);
        lightCamera->render();
        d->setRenderTarget(shadowMap, true, true, video::SColor(0, 0, 0, 0));
        for (u32 i = 0; i < s.nodes.size(); ++i)
        {
            // Each cube's own material is put back after the shadow pass, since drawAll below
            // draws the same nodes again.
            const video::E_MATERIAL_TYPE kept = s.nodes[i]->getMaterial(0).MaterialType;
            s.nodes[i]->getMaterial(0).MaterialType = static_cast<video::E_MATERIAL_TYPE>(shadowMaterial);
            // Drawn directly, as the game's shadow pass does: registering the caster would leave it
            // in the scene manager's render list and drawAll would draw it a second time.
            s.nodes[i]->OnAnimate(0);
            s.nodes[i]->render();
            s.nodes[i]->getMaterial(0).MaterialType = kept;
        }
        s.smgr->setActiveCamera(camera);
        d->setRenderTarget(mrtTargets, true, true, video::SColor(0, 255, 255, 0));
        s.smgr->drawAll();
        // The blur pass has to precede the final one, which reads blurTarget on layer 3.
        d->setRenderTarget(blurTarget, true, true, video::SColor(0, 0, 0, 0));
        s.quad->material.setTexture(0, screenTarget2);
        s.quad->material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(palcaMaterial);
        s.quad->Render(d);
        d->setRenderTarget(video::ERT_FRAME_BUFFER, true, true, video::SColor(0, 255, 0, 0));
        s.quad->material.setTexture(0, screenTarget);
        s.quad->material.setTexture(1, depthTarget);
        s.quad->material.setTexture(3, blurTarget);
        s.quad->material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(screenRttMaterial);
        s.quad->Render(d);
    }
    else
    {
        s.smgr->drawAll();
    }
    d->endScene();
}

// Runs one benchmark with its own device, set up and torn down outside the timed loop. Range 0 is
// the screen width, range 1 the side of the shadow map.
void Frames(benchmark::State& state, bool withShaders)
{
    SScene s;
    if (!MakeScene(s, static_cast<u32>(state.range(0)), static_cast<u32>(state.range(1)), withShaders))
    {
        state.SkipWithError("needs a display");
        return;
    }
    for (auto _ : state)
        DrawFrame(s, withShaders);
    // The driver reports the last frame only, so this is a count per frame and not a sum. It must
    // be read while the driver still exists.
    state.counters["primitives"] = static_cast<double>(s.driver->getPrimitiveCountDrawn());
    delete s.quad;
    ReleaseShaders(s.driver);
    // These globals point at objects that go away with the device. They are cleared so that the
    // next run, which creates a new device, does not find old pointers; DrawFrame tests shadowMap,
    // for one.
    lightCamera = nullptr;
    sunLight = nullptr;
    shadowMap = shadowMap2 = currentShadowMap = menuShadowTexture = nullptr;
    screenTarget = screenTarget2 = blurTarget = depthTarget = nullptr;
    mrtTargets.clear();
    s.device->closeDevice();
    s.device->run();
    s.device->drop();
}

void BM_FixedFunctionFrame(benchmark::State& state) { Frames(state, false); }
void BM_ShaderPassesFrame(benchmark::State& state) { Frames(state, true); }

}  // namespace

// Both sizes here also appear in the shader list, so each has a direct counterpart. Real time is
// used because rendering work may run outside the calling thread.
BENCHMARK(BM_FixedFunctionFrame)->Args({800, 256})->Args({1024, 2048})->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// The three entries at width 1024 change only the shadow map's side, which shows its cost
// separately from that of the screen size.
BENCHMARK(BM_ShaderPassesFrame)
    ->Args({800, 256})
    ->Args({1024, 256})
    ->Args({1024, 1024})
    ->Args({1024, 2048})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_MAIN();

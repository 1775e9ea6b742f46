/*
 * Draws a rectangle given directly in device coordinates. The constructor fills in the corners,
 * indices and material flags, SetCorners later moves positions while leaving texture coordinates
 * alone, and Render draws the current state.
 */
#include "effects/CScreenQuad.h"

using namespace irr;

CScreenQuad::CScreenQuad(bool openGL, bool flipVert)
{
    // With openGL set and flipVert clear, the bottom-left corner's v goes from 1 to 0; with both
    // set it stays 1.
    const bool flipped = openGL != flipVert;
    const video::SColor none(0);
    const f32 pos[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    const f32 uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        vertices[i] = video::S3DVertex(pos[i][0], pos[i][1], 0.0f, 0, 0, 1, none, uv[i][0],
                                       flipped ? 1.0f - uv[i][1] : uv[i][1]);
    // The two triangles share the diagonal between corners 0 and 2.
    const u16 order[6] = {0, 1, 2, 3, 0, 2};
    for (int i = 0; i < 6; ++i)
        indices[i] = order[i];
    material.Lighting = false;
    // The quad neither tests against the depth buffer nor writes to it, so draw order alone
    // decides what it covers.
    material.ZWriteEnable = false;
    material.BackfaceCulling = false;
    material.ZBuffer = video::ECFN_ALWAYS;
}

void CScreenQuad::SetCorners(const core::vector2df& v0, const core::vector2df& v1, const core::vector2df& v2,
                             const core::vector2df& v3)
{
    vertices[0].Pos.set(v0.X, v0.Y, 0.0f);
    vertices[1].Pos.set(v1.X, v1.Y, 0.0f);
    vertices[2].Pos.set(v2.X, v2.Y, 0.0f);
    vertices[3].Pos.set(v3.X, v3.Y, 0.0f);
}

void CScreenQuad::Render(video::IVideoDriver* driver)
{
    driver->setMaterial(material);
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    // The shader materials pass the corners through unchanged; the fixed-function fallbacks
    // need identity view and projection for the same result, so those are set around the draw
    // and put back afterwards.
    const bool fixedFunction = material.MaterialType <= video::EMT_ONETEXTURE_BLEND;
    // EMT_ONETEXTURE_BLEND is the last built-in material type, so types registered at run time
    // compare greater and skip the save and restore.
    core::matrix4 view, projection;
    if (fixedFunction)
    {
        view = driver->getTransform(video::ETS_VIEW);
        projection = driver->getTransform(video::ETS_PROJECTION);
        driver->setTransform(video::ETS_VIEW, core::matrix4());
        driver->setTransform(video::ETS_PROJECTION, core::matrix4());
    }
    // The 2 counts triangles, not indices; six indices are read.
    driver->drawVertexPrimitiveList(vertices, 4, indices, 2, video::EVT_STANDARD, scene::EPT_TRIANGLES,
                                    video::EIT_16BIT);
    if (fixedFunction)
    {
        driver->setTransform(video::ETS_VIEW, view);
        driver->setTransform(video::ETS_PROJECTION, projection);
    }
    driver->setMaterial(video::SMaterial());
}

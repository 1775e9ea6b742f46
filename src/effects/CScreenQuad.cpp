#include "effects/CScreenQuad.h"

using namespace irr;

CScreenQuad::CScreenQuad(bool openGL, bool flip)
{
    const bool flipped = openGL != flip;
    const f32 top = flipped ? 1.0f : 0.0f;
    const f32 bottom = flipped ? 0.0f : 1.0f;
    const video::SColor white(255, 255, 255, 255);
    vertices[0] = video::S3DVertex(-1.0f, 1.0f, 0.0f, 0, 0, 1, white, 0.0f, top);
    vertices[1] = video::S3DVertex(1.0f, 1.0f, 0.0f, 0, 0, 1, white, 1.0f, top);
    vertices[2] = video::S3DVertex(1.0f, -1.0f, 0.0f, 0, 0, 1, white, 1.0f, bottom);
    vertices[3] = video::S3DVertex(-1.0f, -1.0f, 0.0f, 0, 0, 1, white, 0.0f, bottom);
    const u16 quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices[i] = quad[i];
    material.Lighting = false;
    material.ZBuffer = video::ECFN_NEVER;
    material.ZWriteEnable = false;
    material.BackfaceCulling = false;
}

void CScreenQuad::SetCorners(const core::vector2df& topLeft, const core::vector2df& topRight,
                             const core::vector2df& bottomRight, const core::vector2df& bottomLeft)
{
    vertices[0].Pos.set(topLeft.X, topLeft.Y, 0.0f);
    vertices[1].Pos.set(topRight.X, topRight.Y, 0.0f);
    vertices[2].Pos.set(bottomRight.X, bottomRight.Y, 0.0f);
    vertices[3].Pos.set(bottomLeft.X, bottomLeft.Y, 0.0f);
}

void CScreenQuad::Render(video::IVideoDriver* driver)
{
    // The vertices are already in device coordinates: draw with identity transforms.
    driver->setMaterial(material);
    const core::matrix4 identity;
    const core::matrix4 view = driver->getTransform(video::ETS_VIEW);
    const core::matrix4 projection = driver->getTransform(video::ETS_PROJECTION);
    driver->setTransform(video::ETS_WORLD, identity);
    driver->setTransform(video::ETS_VIEW, identity);
    driver->setTransform(video::ETS_PROJECTION, identity);
    driver->drawIndexedTriangleList(vertices, 4, indices, 2);
    driver->setTransform(video::ETS_VIEW, view);
    driver->setTransform(video::ETS_PROJECTION, projection);
    driver->setMaterial(video::SMaterial());
}

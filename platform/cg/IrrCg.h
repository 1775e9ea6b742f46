// Shader materials from program files, bound to engine materials, with per-draw constant
// callbacks.
//
// The shader effects make every shader material through one services object
// (ICgProgrammingServices, made by createCgProgrammingServices for the engine device). Each
// material comes from one program file that holds both stages: the layer reads it once and
// compiles it twice through the engine's GLSL services, with the stage define VERTEX or
// FRAGMENT set and the stage's entry function renamed to main. `#include "file"` lines are
// resolved against the including file's folder.
//
// Texture layers: a sampler uniform whose name ends in a digit N samples the material's
// texture layer N (for example "tex0", "shadowMap7"); the layer binds them before the game's
// callback runs, so callbacks never send textures.
//
// Every material creation registers exactly one material renderer with the video driver, so the
// ids of one run are consecutive; a creation that fails (no services for the driver, a missing
// file, a compile error) registers a renderer that draws nothing, prints why on the console and
// returns 0.
//
// Ownership: the services object is the caller's (delete it). The engine driver keeps every
// renderer listed until the driver itself is destroyed; deleting the services releases the
// services' own hold on them and stops their callbacks, so each renderer is released exactly
// once. Callback objects are never owned by the layer: one may serve several materials.
#pragma once

#include <irrlicht.h>

#include "Cg.h"

namespace IrrCg
{

//! Per-driver services: profile query and the parameter setters. A set on a null handle, or
//! outside a callback, changes nothing.
class ICgServices
{
public:
    virtual ~ICgServices() {}

    //! The driver these services drive.
    virtual irr::video::E_DRIVER_TYPE getDriverType() const = 0;
    //! Whether a profile ("arbvp1", "glslf", "ps_3_0", ...) is supported.
    virtual bool isProfileSupported(const char* profile) const = 0;

    //! One float.
    virtual void setParameter1f(CGparameter parameter, float value) = 0;
    //! Three floats.
    virtual void setParameter3f(CGparameter parameter, float x, float y, float z) = 0;
    //! A 4x4 matrix in the engine's layout; the program sees it as the engine does (a point p
    //! is transformed as M * p in GLSL).
    virtual void setMatrix(CGparameter parameter, const irr::core::matrix4& matrix) = 0;
};

//! Per-draw constant callback of a shader material.
class ICgShaderConstantSetCallBack
{
public:
    virtual ~ICgShaderConstantSetCallBack() {}

    //! Called when one of the callback's materials is set; does nothing by default.
    virtual void OnSetMaterial(const irr::video::SMaterial& material) {}

    //! Called once per draw after both programs are bound: send the constants through services.
    //! effect and pass are always null here; material is the renderer's copy of the material
    //! being drawn.
    virtual void SetShaderConstants(ICgServices* services, const CGeffect& effect, const CGpass& pass,
                                    const CGprogram& vertexProgram, const CGprogram& fragmentProgram,
                                    const irr::video::SMaterial& material) = 0;
};

//! The shader services of one engine device.
class ICgProgrammingServices
{
public:
    virtual ~ICgProgrammingServices() {}

    //! The per-driver services; null for a driver without them.
    virtual ICgServices* getCgServices() = 0;

    //! Makes a material from program files. sourceType must be CG_SOURCE; the profiles are those
    //! of OpenGL and of Direct3D 9; compilerArgs (null-terminated list or null) are ignored.
    //! Returns the new material-type id, or 0 on failure (see above).
    virtual irr::s32 addCgShaderMaterialFromFiles(CGenum sourceType, const char* vertexFile, const char* vertexEntry,
                                                  const char* vertexProfileGL, const char* vertexProfileD3D9,
                                                  const char* fragmentFile, const char* fragmentEntry,
                                                  const char* fragmentProfileGL, const char* fragmentProfileD3D9,
                                                  ICgShaderConstantSetCallBack* callback,
                                                  irr::video::E_MATERIAL_TYPE baseMaterial,
                                                  const char** compilerArgs) = 0;

    //! Every material-type id this object registered, in creation order (failed ones included).
    virtual const irr::core::array<irr::s32>& getMaterialIds() const = 0;
};

//! Makes the services for the device. registerStates and manageTextureParameters must be
//! false (this layer has neither); settingMode CG_IMMEDIATE_PARAMETER_SETTING. Only OpenGL gets
//! per-driver services; for any other driver the object exists but every creation fails.
ICgProgrammingServices* createCgProgrammingServices(irr::IrrlichtDevice* device, bool registerStates,
                                                    bool manageTextureParameters, CGenum settingMode);

//! Builds the text of one stage from a program file's text: the version line, the stage
//! define, the entry renamed to main, then the file. Exposed for tests.
irr::core::stringc buildStageSource(const irr::core::stringc& fileText, ECgStage stage, const char* entry);

//! Reads a program file with its includes resolved; false (and a console line) on failure.
bool readProgramFile(const char* path, irr::core::stringc& text);

}  // namespace IrrCg

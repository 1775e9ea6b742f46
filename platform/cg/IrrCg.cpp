/*
 * Turns program files into engine materials and, at draw time, lets the game's callback set their
 * uniforms by handle. A creation reads the files with their includes, builds one source per stage
 * and passes both to the engine's compiler, with a CMaterialBinding as the engine's constant
 * callback. When the material is first drawn, the binding lists the bound program's uniforms and
 * sets the sampler layers; after that it only runs the game's callback. All bindings share one
 * CCgOGLServices, which forwards values only while OnSetConstants has its Current pointer set. The
 * bindings hold plain pointers to it, so they must be detached before it is deleted.
 */
#include "IrrCg.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

using namespace irr;

namespace IrrCg
{

namespace
{

// ---- GL queries of a linked program ---------------------------------------------------------
// The engine compiles, links and binds the programs; the layer only asks the bound program which
// uniforms each stage uses.

struct SProgramQueries
{
    // Set after the first lookup, so that the function pointers are fetched once and then shared
    // by all materials.
    bool loaded = false;
    PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
    PFNGLGETACTIVEUNIFORMPROC getActiveUniform = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
    PFNGLGETPROGRAMRESOURCEINDEXPROC getResourceIndex = nullptr;  // GL 4.3; null when missing
    PFNGLGETPROGRAMRESOURCEIVPROC getResourceiv = nullptr;
};

// Fetches one GL function by name and casts the generic pointer to the type of the variable that
// receives it, so the variable's type must match the named function.
template <typename F>
void Load(F& f, const char* name)
{
    f = reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

const SProgramQueries& Queries()
{
    static SProgramQueries q;
    if (!q.loaded)
    {
        Load(q.getProgramiv, "glGetProgramiv");
        Load(q.getActiveUniform, "glGetActiveUniform");
        Load(q.getUniformLocation, "glGetUniformLocation");
        Load(q.getResourceIndex, "glGetProgramResourceIndex");
        Load(q.getResourceiv, "glGetProgramResourceiv");
        q.loaded = true;
    }
    return q;
}

// These are the sampler types of GLSL 1.20, the version buildStageSource asks for. A uniform of
// another type is listed as an ordinary parameter instead of being tied to a texture layer.
bool IsSampler(GLenum type)
{
    switch (type)
    {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_1D_SHADOW:
    case GL_SAMPLER_2D_SHADOW:
        return true;
    default:
        return false;
    }
}

//! Texture layer of a sampler by the naming convention (trailing digit), or -1.
int SamplerLayer(const char* name)
{
    // Only the last character counts: "shadowMap7" gives '7' - '0' = 7, and "tex12" gives 2. A
    // name without a final digit, or a digit at or above the engine's texture limit, gives -1 and
    // the sampler is left unset.
    const size_t n = std::strlen(name);
    if (n == 0 || !std::isdigit(static_cast<unsigned char>(name[n - 1])))
        return -1;
    const int layer = name[n - 1] - '0';
    return layer < static_cast<int>(video::MATERIAL_MAX_TEXTURES) ? layer : -1;
}

// ---- per-driver services --------------------------------------------------------------------

class CCgOGLServices : public ICgServices
{
public:
    explicit CCgOGLServices(video::IVideoDriver* driver) : Driver(driver) {}

    video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_OPENGL; }

    // The four accepted names all depend on the same driver feature, GLSL support. Null or another
    // name, such as "ps_3_0", gives false.
    bool isProfileSupported(const char* profile) const override
    {
        if (!profile)
            return false;
        static const char* const supported[] = {"arbvp1", "arbfp1", "glslv", "glslf"};
        for (const char* p : supported)
            if (std::strcmp(p, profile) == 0)
                return Driver->queryFeature(video::EVDF_ARB_GLSL);
        return false;
    }

    // Goes through the vertex constant call even for a fragment parameter: a linked GLSL program
    // has one set of uniforms for both stages, and the name finds the right one.
    void setParameter1f(CGparameter parameter, float value) override
    {
        if (parameter && Current)
            Current->setVertexShaderConstant(parameter->name, &value, 1);
    }

    void setParameter3f(CGparameter parameter, float x, float y, float z) override
    {
        if (!parameter || !Current)
            return;
        const f32 v[3] = {x, y, z};
        Current->setVertexShaderConstant(parameter->name, v, 3);
    }

    void setMatrix(CGparameter parameter, const core::matrix4& matrix) override
    {
        // GLSL reads the engine's element order as columns: translation in column 3.
        if (parameter && Current)
            Current->setVertexShaderConstant(parameter->name, matrix.pointer(), 16);
    }

    // Takes a name rather than a handle, because samplers are never added to the parameter lists.
    // The value sent is the integer number of the texture layer.
    void setSampler(const char* name, s32 layer)
    {
        if (Current)
            Current->setPixelShaderConstant(name, &layer, 1);
    }

    //! The engine's renderer services of the draw being prepared (null outside one).
    video::IMaterialRendererServices* Current = nullptr;

private:
    video::IVideoDriver* Driver;
};

// ---- one material: the engine's callback that runs the game's ------------------------------

class CMaterialBinding : public video::IShaderConstantSetCallBack
{
public:
    // Neither pointer is owned. The services object and the callback must stay alive until Detach
    // clears both.
    CMaterialBinding(CCgOGLServices* services, ICgShaderConstantSetCallBack* callback)
        : Services(services), Callback(callback)
    {
        Vertex.stage = ECS_VERTEX;
        Fragment.stage = ECS_FRAGMENT;
    }

    // The copy is kept because OnSetConstants gets no material of its own; it passes this one to
    // the game's callback.
    void OnSetMaterial(const video::SMaterial& material) override
    {
        Material = material;
        if (Services && Callback)
            Callback->OnSetMaterial(material);
    }

    // Runs while the engine prepares a draw, with the program already bound. After Detach it
    // returns at once.
    void OnSetConstants(video::IMaterialRendererServices* services, s32) override
    {
        if (!Services || !Callback)
            return;
        // Must come before BuildTables, which sends the sampler layers through setSampler; with
        // Current null those calls would do nothing.
        Services->Current = services;
        // The tables can't be filled at creation, since they are read from the currently bound
        // program. If no program is bound or a GL query is missing, Built stays false, the game's
        // callback is skipped for this draw and the next draw tries again.
        if (!Built)
            BuildTables();
        if (Built)
        {
            CGprogram vertex = &Vertex;
            CGprogram fragment = &Fragment;
            const CGeffect effect = nullptr;
            const CGpass pass = nullptr;
            Callback->SetShaderConstants(Services, effect, pass, vertex, fragment, Material);
        }
        // From here on a setter called outside a draw finds no engine services and changes
        // nothing.
        Services->Current = nullptr;
    }

    //! The services are going away: from now on the material draws with no constants.
    void Detach()
    {
        Services = nullptr;
        Callback = nullptr;
    }

private:
    //! Lists each stage's uniforms from the bound program and binds the samplers to layers.
    void BuildTables()
    {
        const SProgramQueries& q = Queries();
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (program == 0 || !q.getProgramiv || !q.getActiveUniform)
            return;
        // Uniforms are listed for the whole linked program, not per stage; the loop sorts them
        // into the two lists.
        GLint count = 0;
        q.getProgramiv(static_cast<GLuint>(program), GL_ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i)
        {
            char name[CgParameterRecord::NAME_SIZE] = {};
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            q.getActiveUniform(static_cast<GLuint>(program), static_cast<GLuint>(i), sizeof name, &length, &size,
                               &type, name);
            // GL reports an array as "weights[0]"; cutting at the bracket lets callbacks look it
            // up as "weights".
            if (char* bracket = std::strchr(name, '['))
                *bracket = 0;
            // Names starting with "gl_" are GLSL built-ins, which can't be set as ordinary
            // uniforms.
            if (std::strncmp(name, "gl_", 3) == 0)
                continue;
            // Sampler layers are sent only here, on the draw that builds the tables. That is
            // enough because a GL program object keeps its uniform values between draws.
            if (IsSampler(type))
            {
                const int layer = SamplerLayer(name);
                if (layer >= 0)
                    Services->setSampler(name, layer);
                continue;
            }
            // Without the resource query a uniform counts as used by both stages, so a lookup may
            // then succeed for a stage that doesn't read it.
            bool inVertex = true, inFragment = true;
            if (q.getResourceIndex && q.getResourceiv)
            {
                const GLuint index = q.getResourceIndex(static_cast<GLuint>(program), GL_UNIFORM, name);
                if (index != GL_INVALID_INDEX)
                {
                    const GLenum props[2] = {GL_REFERENCED_BY_VERTEX_SHADER, GL_REFERENCED_BY_FRAGMENT_SHADER};
                    // Starting at 1 keeps the uniform in both lists if the query writes nothing.
                    GLint values[2] = {1, 1};
                    q.getResourceiv(static_cast<GLuint>(program), GL_UNIFORM, index, 2, props, 2, nullptr, values);
                    inVertex = values[0] != 0;
                    inFragment = values[1] != 0;
                }
            }
            const GLint location = q.getUniformLocation ? q.getUniformLocation(program, name) : -1;
            // A uniform read by both stages gets a record in each list, with the same location.
            // Once a list is full, further uniforms are left out and their lookup gives null.
            if (inVertex)
                cgAddProgramParameter(&Vertex, name, static_cast<int>(type), location);
            if (inFragment)
                cgAddProgramParameter(&Fragment, name, static_cast<int>(type), location);
        }
        Built = true;
    }

    // Null after Detach, and checked before each use of the services by the engine's two
    // callbacks.
    CCgOGLServices* Services;
    ICgShaderConstantSetCallBack* Callback;
    video::SMaterial Material;
    CgProgramRecord Vertex;
    CgProgramRecord Fragment;
    bool Built = false;
};

//! Takes a failed material's id; that id is never handed out (the creation returns 0).
class CPlaceholderRenderer : public video::IMaterialRenderer
{
};

// ---- program files ---------------------------------------------------------------------------

bool ReadWholeFile(const std::string& path, std::string& out)
{
    // Binary mode keeps the bytes as they are on disk. An empty file succeeds with empty text;
    // only a failed open or read gives false.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[4096];
    size_t n;
    out.clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    // The error flag belongs to the open stream, so it has to be read before fclose.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/water.cg" gives
// "fx/", and "water.cg" gives an empty string.
std::string Folder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Appends the file's text to out line by line and calls itself for an include, so the included
// text lands exactly where its line stood. On failure out may already hold part of the text;
// readProgramFile passes a local string for that reason.
bool ReadWithIncludes(const std::string& path, std::string& out, int depth)
{
    std::string text;
    if (!ReadWholeFile(path, text))
    {
        printf("Cg: cannot read program file %s\n", path.c_str());
        return false;
    }
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        // Steps past the line break. For a last line without one, pos becomes size + 1 and the
        // loop ends.
        pos = end + 1;
        size_t i = line.find_first_not_of(" \t");
        if (i != std::string::npos && line.compare(i, 8, "#include") == 0)
        {
            // For #include "a.inc" the quotes are at 9 and 15, so the name is substr(10, 5). In
            // "fx/water.cg" that opens "fx/a.inc".
            const size_t a = line.find('"', i + 8);
            const size_t b = a == std::string::npos ? a : line.find('"', a + 1);
            // Refuses a missing quote, which covers the angle-bracket form, an empty name and an
            // absolute path.
            if (b == std::string::npos || b == a + 1 || line[a + 1] == '/')
            {
                printf("Cg: bad include line in %s: %s\n", path.c_str(), line.c_str());
                return false;
            }
            // The first file has depth 0, so includes may go eight levels down. This limit also
            // ends the recursion when a file includes itself.
            if (depth >= 8)
            {
                printf("Cg: includes nested too deep in %s\n", path.c_str());
                return false;
            }
            if (!ReadWithIncludes(Folder(path) + line.substr(a + 1, b - a - 1), out, depth + 1))
                return false;
            out += '\n';
            continue;
        }
        out += line;
        out += '\n';
    }
    return true;
}

// The entry name is pasted into a #define line, where a space or line break would change the
// source. Null and the empty string fail on the first character; the casts are needed because the
// character tests are undefined for negative values.
bool IsIdentifier(const char* s)
{
    if (!s || !(std::isalpha(static_cast<unsigned char>(*s)) || *s == '_'))
        return false;
    for (; *s; ++s)
        if (!(std::isalnum(static_cast<unsigned char>(*s)) || *s == '_'))
            return false;
    return true;
}

// ---- the services object ---------------------------------------------------------------------

class CCgProgrammingServices : public ICgProgrammingServices
{
public:
    // The driver isn't grabbed, so it must still exist whenever a material is created. OGL stays
    // null for a driver other than OpenGL, which makes later creations fail.
    explicit CCgProgrammingServices(IrrlichtDevice* device)
        : Driver(device->getVideoDriver())
    {
        if (Driver->getDriverType() == video::EDT_OPENGL)
            OGL = new CCgOGLServices(Driver);
    }

    ~CCgProgrammingServices() override
    {
        for (u32 i = 0; i < Bindings.size(); ++i)
        {
            // The engine's renderer can hold its own reference to the binding, so drop need not
            // destroy it. Detaching first keeps a later draw from reaching the deleted services or
            // the game's callback.
            Bindings[i]->Detach();
            Bindings[i]->drop();
        }
        for (u32 i = 0; i < Renderers.size(); ++i)
            Renderers[i]->drop();
        delete OGL;
    }

    ICgServices* getCgServices() override { return OGL; }

    // Checks run from cheap to costly, and each failure goes through Fail so that it still uses up
    // one id. The Direct3D profiles and the compiler arguments are ignored.
    s32 addCgShaderMaterialFromFiles(CGenum sourceType, const char* vertexFile, const char* vertexEntry,
                                     const char* vertexProfileGL, const char*, const char* fragmentFile,
                                     const char* fragmentEntry, const char* fragmentProfileGL, const char*,
                                     ICgShaderConstantSetCallBack* callback, video::E_MATERIAL_TYPE baseMaterial,
                                     const char**) override
    {
        const char* name = fragmentFile ? fragmentFile : "(null)";
        if (!OGL)
            return Fail("no shader services for this driver", name);
        if (sourceType != CG_SOURCE)
            return Fail("only source programs are supported", name);
        if (!OGL->isProfileSupported(vertexProfileGL) || !OGL->isProfileSupported(fragmentProfileGL))
            return Fail("profile not supported", name);
        if (!IsIdentifier(vertexEntry) || !IsIdentifier(fragmentEntry))
            return Fail("bad entry name", name);
        core::stringc vertexText, fragmentText;
        if (!vertexFile || !readProgramFile(vertexFile, vertexText))
            return Fail("missing vertex program", name);
        if (!readProgramFile(fragmentFile, fragmentText))
            return Fail("missing fragment program", name);
        // Both stages can come from the same file: the stage define selects the code, and the
        // entry rename is why the engine is given "main" below.
        const core::stringc vs = buildStageSource(vertexText, ECS_VERTEX, vertexEntry);
        const core::stringc fs = buildStageSource(fragmentText, ECS_FRAGMENT, fragmentEntry);

        video::IGPUProgrammingServices* gpu = Driver->getGPUProgrammingServices();
        if (!gpu)
            return Fail("the driver has no shader programs", name);
        // Created only after the last check that needs no compile, so the earlier failures have no
        // binding to release.
        CMaterialBinding* binding = new CMaterialBinding(OGL, callback);
        const s32 id = gpu->addHighLevelShaderMaterial(vs.c_str(), "main", video::EVST_VS_2_0, fs.c_str(), "main",
                                                       video::EPST_PS_2_0, binding, baseMaterial, 0);
        if (id < 0)
        {
            // Releases the reference from new; on success Bindings keeps it until the destructor.
            binding->drop();
            return Fail("the program does not compile", name);
        }
        Bindings.push_back(binding);
        Keep(id);
        return id;
    }

    const core::array<s32>& getMaterialIds() const override { return Ids; }

private:
    //! A failed creation still takes one id: a renderer that draws nothing.
    s32 Fail(const char* why, const char* file)
    {
        printf("Cg: cannot create shader material from %s: %s\n", file, why);
        video::IMaterialRenderer* placeholder = new CPlaceholderRenderer();
        const s32 id = Driver->addMaterialRenderer(placeholder);
        // The driver holds its own reference to a renderer it has added, so this one can go.
        placeholder->drop();
        if (id >= 0)
            Keep(id);
        // The placeholder's id is recorded but not returned. In Irrlicht, 0 is the plain solid
        // material.
        return 0;
    }

    // The id is recorded even if the driver returns no renderer for it, so Renderers can be
    // shorter than Ids. The grab here is matched by the drop in the destructor.
    void Keep(s32 id)
    {
        Ids.push_back(id);
        if (video::IMaterialRenderer* r = Driver->getMaterialRenderer(static_cast<u32>(id)))
        {
            r->grab();
            Renderers.push_back(r);
        }
    }

    video::IVideoDriver* Driver;
    CCgOGLServices* OGL = nullptr;
    core::array<s32> Ids;
    core::array<video::IMaterialRenderer*> Renderers;
    core::array<CMaterialBinding*> Bindings;
};

}  // namespace

core::stringc buildStageSource(const core::stringc& fileText, ECgStage stage, const char* entry)
{
    core::stringc s = "#version 120\n";
    s += stage == ECS_VERTEX ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    s += "#define ";
    s += entry;
    s += " main\n";
    s += fileText;
    return s;
}

bool readProgramFile(const char* path, core::stringc& text)
{
    // A local buffer leaves the caller's text unchanged when reading fails.
    std::string out;
    if (!path || !ReadWithIncludes(path, out, 0))
        return false;
    text = out.c_str();
    return true;
}

ICgProgrammingServices* createCgProgrammingServices(IrrlichtDevice* device, bool registerStates,
                                                    bool manageTextureParameters, CGenum settingMode)
{
    if (!device || !device->getVideoDriver())
        return nullptr;
    // Unsupported options only print a message; the object is still made and works in immediate
    // mode.
    if (registerStates || manageTextureParameters || settingMode != CG_IMMEDIATE_PARAMETER_SETTING)
        printf("Cg: only immediate parameter setting without state registration is supported\n");
    return new CCgProgrammingServices(device);
}

}  // namespace IrrCg

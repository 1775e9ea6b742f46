// The shader layer without a GPU: parameter lists, stage sources, program files with includes,
// and material creation on a driver without shader services (every creation fails, still takes
// one id, and the release lets go of exactly those renderers).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "IrrCg.h"

using namespace irr;

namespace {

// Creating a material takes a callback, so the test needs one; it sends nothing, as no material is
// drawn here.
class NoCallback : public IrrCg::ICgShaderConstantSetCallBack
{
public:
    void SetShaderConstants(IrrCg::ICgServices*, const CGeffect&, const CGpass&, const CGprogram&, const CGprogram&,
                            const video::SMaterial&) override
    {
    }
};

std::string TempDir()
{
    // mkdtemp writes the chosen name over the X's, so pattern must be a writable array. The return
    // copies it into a string before the array goes out of scope; a failure gives "".
    char pattern[] = "/tmp/cg_layer_XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "";
}

void Write(const std::string& path, const std::string& text)
{
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next read opens it.
    std::ofstream(path) << text;
}

}  // namespace

TEST(CgLayer, ParameterLists)
{
    CgProgramRecord program;
    EXPECT_EQ(cgGetNamedParameter(&program, "mWorld"), nullptr);
    EXPECT_EQ(cgGetNamedParameter(nullptr, "mWorld"), nullptr);
    EXPECT_TRUE(cgAddProgramParameter(&program, "mWorld"));
    EXPECT_FALSE(cgAddProgramParameter(&program, "mWorld"));
    EXPECT_FALSE(cgAddProgramParameter(&program, ""));
    // A name of NAME_SIZE characters is already too long.
    EXPECT_FALSE(cgAddProgramParameter(&program, std::string(CgParameterRecord::NAME_SIZE, 'x').c_str()));
    CGparameter p = cgGetNamedParameter(&program, "mWorld");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(cgGetParameterName(p), "mWorld");
    EXPECT_STREQ(cgGetParameterName(nullptr), "");
    // Starts at 1 because "mWorld" already holds one place, so the loop adds MAX_PARAMETERS - 1
    // names and fills the list exactly; the next one must be refused.
    for (int i = 1; i < CgProgramRecord::MAX_PARAMETERS; ++i)
        EXPECT_TRUE(cgAddProgramParameter(&program, ("p" + std::to_string(i)).c_str()));
    EXPECT_FALSE(cgAddProgramParameter(&program, "one_too_many"));
    cgClearProgramParameters(&program);
    EXPECT_EQ(cgGetNamedParameter(&program, "mWorld"), nullptr);
}

TEST(CgLayer, StageSourcesRenameTheEntry)
{
    // GLSL wants #version before other code and an entry called main. The define renames main_v
    // without touching the source, so one file can hold the entries of both stages.
    const core::stringc v = IrrCg::buildStageSource("void main_v() {}\n", ECS_VERTEX, "main_v");
    EXPECT_STREQ(v.c_str(), "#version 120\n#define VERTEX 1\n#define main_v main\nvoid main_v() {}\n");
    const core::stringc f = IrrCg::buildStageSource("x", ECS_FRAGMENT, "main_f");
    EXPECT_STREQ(f.c_str(), "#version 120\n#define FRAGMENT 1\n#define main_f main\nx");
}

TEST(CgLayer, ProgramFilesWithIncludes)
{
    const std::string dir = TempDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
    Write(dir + "/lib.glsl", "float lib;\n");
    // The include is indented and climbs one folder, so this covers leading spaces and paths taken
    // from the including file's folder. The directive is replaced but its line break stays, which
    // is why the expected text has a blank line after "float lib;".
    Write(dir + "/sub/a.cg", "#define A\n  #include \"../lib.glsl\"\nvoid main_v() {}\n");
    core::stringc text;
    ASSERT_TRUE(IrrCg::readProgramFile((dir + "/sub/a.cg").c_str(), text));
    EXPECT_STREQ(text.c_str(), "#define A\nfloat lib;\n\nvoid main_v() {}\n");

    testing::internal::CaptureStdout();
    Write(dir + "/abs.cg", "#include \"/etc/passwd\"\n");
    EXPECT_FALSE(IrrCg::readProgramFile((dir + "/abs.cg").c_str(), text));
    Write(dir + "/missing.cg", "#include \"nothing.glsl\"\n");
    EXPECT_FALSE(IrrCg::readProgramFile((dir + "/missing.cg").c_str(), text));
    // The file includes itself; without a depth limit the reading would not end.
    Write(dir + "/loop.cg", "#include \"loop.cg\"\n");
    EXPECT_FALSE(IrrCg::readProgramFile((dir + "/loop.cg").c_str(), text));
    EXPECT_FALSE(IrrCg::readProgramFile((dir + "/none.cg").c_str(), text));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bad include line"), std::string::npos);
    EXPECT_NE(out.find("nested too deep"), std::string::npos);
    EXPECT_NE(out.find("cannot read program file " + dir + "/none.cg"), std::string::npos);
    std::system(("rm -rf " + dir).c_str());
}

TEST(CgLayer, FailedCreationsTakeOneIdEachAndReleaseOnlyTheirRenderers)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(64, 64));
    ASSERT_NE(device, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    const u32 builtIn = driver->getMaterialRendererCount();
    // A failed creation returns 0, which is also the index of the driver's first renderer. Its
    // count is noted here to show at the end that the release does not drop that one by mistake.
    const s32 solidRefs = driver->getMaterialRenderer(0)->getReferenceCount();

    IrrCg::ICgProgrammingServices* services =
        IrrCg::createCgProgrammingServices(device, false, false, CG_IMMEDIATE_PARAMETER_SETTING);
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->getCgServices(), nullptr);  // no shader services on this driver
    NoCallback callback;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(services->addCgShaderMaterialFromFiles(CG_SOURCE, "data/shaders/cg/sky.cg", "main_v", "arbvp1",
                                                         "vs_2_0", "data/shaders/cg/sky.cg", "main_f", "arbfp1",
                                                         "ps_2_0", &callback, video::EMT_SOLID, nullptr),
                  0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Cg: cannot create shader material from data/shaders/cg/sky.cg: no shader services for this driver"),
              std::string::npos);
    ASSERT_EQ(driver->getMaterialRendererCount(), builtIn + 3);
    const core::array<s32>& ids = services->getMaterialIds();
    ASSERT_EQ(ids.size(), 3u);
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ids[i], static_cast<s32>(builtIn + i));
        EXPECT_EQ(driver->getMaterialRenderer(builtIn + i)->getReferenceCount(), 2);  // driver and services
    }

    // Each of the three renderers loses the reference held by the services and goes from 2 to 1.
    // ids was handed out by services, so the loop below works from builtIn instead.
    delete services;
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(driver->getMaterialRenderer(builtIn + i)->getReferenceCount(), 1);  // the driver's own
    EXPECT_EQ(driver->getMaterialRenderer(0)->getReferenceCount(), solidRefs);
    device->drop();
}

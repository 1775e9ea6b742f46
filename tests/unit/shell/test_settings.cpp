/*
 * Checks how the settings text file is read into global variables and written back from them. Most
 * tests put a short text into a temporary folder, let ReadSettings parse it, and then look at the
 * globals, the console output or the file that WriteSettings makes. Because the settings are
 * shared by the whole process, the fixture resets them around each test, and loops over many cases
 * reset them again before each read. The full text of the default file serves as the reference
 * wherever a test has to show that nothing else changed.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "fsync_probe.h"
#include "shell/base/settings.h"

namespace
{

// The file WriteSettings makes from the built-in defaults, line by line.
const char* const DEFAULT_FILE =
    "camera_speed: 0.040000\n"
    "joy_dead_zone: 0.020000\n"
    "object_visibility_limit: 512.000000\n"
    "far_value: 2400.000000\n"
    "near_value: 0.500000\n"
    "gravity: -30.000000\n"
    "hud_speed_multiplier: 2.850000\n"
    "obj_wire_size: 128.000000\n"
    "obj_wire_mult: 4.000000\n"
    "resolution: 800x600\n"
    "shadow_map_size: 2048\n"
    "LOD_distance: 17\n"
    "density_objects: 6\n"
    "object_pool_size: 100\n"
    "grass_pool_size: 900\n"
    "grass_type: 0\n"
    "display_bits: 32\n"
    "joy_accel: -1\n"
    "joy_brake: -1\n"
    "joy_handbrake: -1\n"
    "joy_left: -1\n"
    "joy_right: -1\n"
    "joy_look_left: -1\n"
    "joy_look_right: -1\n"
    "joy_reset_car: -1\n"
    "joy_repair_car: -1\n"
    "joy_change_view: -1\n"
    "joy_change_light: -1\n"
    "joy_show_map: -1\n"
    "joy_gear_up: -1\n"
    "joy_gear_down: -1\n"
    "joy_gear1: -1\n"
    "joy_gear2: -1\n"
    "joy_gear3: -1\n"
    "joy_gear4: -1\n"
    "joy_gear5: -1\n"
    "joy_gear6: -1\n"
    "joy_menu: -1\n"
    "joy_axis_accel: 1\n"
    "joy_axis_steer: 0\n"
    "joy_axis_clutch: -1\n"
    "skin_type: 2\n"
    "difficulty: 2\n"
    "send_server_delay: 20\n"
    "server_port: 22010\n"
    "server_name: localhost\n"
    "player_name: Player\n"
    "team_name: Players_Team\n"
    "gear_type: a\n"
    "full_screen: no\n"
    "auto_resolution: 2\n"
    "light: yes\n"
    "shadows: yes\n"
    "stencil_shadows: no\n"
    "use_mipmaps: yes\n"
    "depth_effect: no\n"
    "show_reinitialize_button: no\n"
    "use_screen_rtt: no\n"
    "flip_vert: no\n"
    "shaders: yes\n"
    "cg_shaders: yes\n"
    "adv_cg_shaders: yes\n"
    "use_highres_textures: yes\n"
    "start_with_mainmenu: yes\n"
    "display_extra_info: no\n"
    "info_bg: yes\n"
    "message_bg: yes\n"
    "anti_aliasing: 0\n"
    "vsync: no\n"
    "high_precision_fpu: no\n"
    "this_will_display: no\n"
    "joy_steer_linear: yes\n"
    "draw_hud: yes\n"
    "show_names: yes\n"
    "editor_mode: no\n"
    "follow_tavel: no\n"
    "use_threads: no\n"
    "use_damage: yes\n"
    "fps_compensation: yes\n"
    "trace_net: yes\n"
    "smokes: yes\n"
    "ghost_car: yes\n"
    "driver_type: opengl\n";

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so a comparison with expected text then fails.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream closes when the function returns, so the text is on
// hand for a ReadSettings call right after it. Binary mode lets tests store carriage returns and
// zero bytes unchanged.
void WriteWhole(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Gives each test its own new folder and default settings. The globals are reset after the test as
// well, so that values it set do not reach whatever runs next in the same process.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/maront_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/settings.txt";
        ResetSettingsToDefaults();
    }
    void TearDown() override
    {
        ResetSettingsToDefaults();
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }

    //! Reads text as a settings file.
    void Read(const std::string& text)
    {
        WriteWhole(path, text);
        ReadSettings(path.c_str());
    }

    std::string dir;
    // The settings file inside dir. It does not exist until a test writes it.
    std::string path;
};

// Compares the whole text, so a change to a key, the order of the lines, a number format or a
// built-in default shows up here. The last check expects the temporary file beside the target to
// be gone after a successful write.
TEST_F(Settings, DefaultsAreWrittenAsTheFixedEightyTwoLines)
{
    ASSERT_TRUE(WriteSettings(path.c_str()));
    EXPECT_EQ(ReadWhole(path), DEFAULT_FILE);
    EXPECT_FALSE(Exists(path + ".tmp"));
}

TEST_F(Settings, MissingFileKeepsEveryDefaultAndSaysSo)
{
    // With 3 here a derived limit would be 128 * 3 = 384, so the 512 checked below shows that the
    // product was not computed.
    obj_wire_mult = 3.0f;  // nothing is derived when there is no file
    const std::string missing = dir + "/none.txt";
    testing::internal::CaptureStdout();
    ReadSettings(missing.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "settings file unable to open for read: " + missing + "\n");
    EXPECT_EQ(object_visibility_limit, 512.0f);

    // Putting back the one value changed above lets the comparison with the default file cover all
    // that the failed read could have touched.
    obj_wire_mult = 4.0f;
    ASSERT_TRUE(WriteSettings(path.c_str()));
    EXPECT_EQ(ReadWhole(path), DEFAULT_FILE);
}

TEST_F(Settings, ResetRestoresEveryDefault)
{
    Read("difficulty: 0\nplayer_name: Someone\ndriver_type: d3d9\nlight: no\nresolution: 1x2\n"
         "gear_type: m\nserver_port: 1\ncamera_speed: 9\n");
    // Shows that the read did change the globals; otherwise the reset would have nothing to undo
    // and the test would pass for no reason.
    ASSERT_EQ(difficulty, 0);
    ResetSettingsToDefaults();
    ASSERT_TRUE(WriteSettings(path.c_str()));
    EXPECT_EQ(ReadWhole(path), DEFAULT_FILE);
}

// One settings text and the condition that must hold after it is read. The conditions capture
// nothing, since they look at the global settings at the time they are called; what labels the
// case in a failure message.
struct ReadCase
{
    const char* text;
    std::function<bool()> holds;
    const char* what;
};

// Values out of range are treated in different ways. Some move to the nearest limit: difficulty 9
// becomes 4 and -3 becomes 0. Others fall back to the default: joy_axis_accel 9 becomes 1 and
// joy_gear1 40 becomes -1, though joy_gear1 -7 is kept. Anti-aliasing drops to the next lower
// supported step, so 3 gives 2, 15 gives 8, 100 gives 16, and 1 gives 0.
TEST_F(Settings, ValuesAreClampedAsRead)
{
    // Two cases rest on the derived limit, obj_wire_size * obj_wire_mult. A multiplier of 1.5 is
    // raised to 2, so a size of 100 gives 200; a limit of 999 in the file is overwritten by the
    // default product, 128 * 4 = 512. Words are compared exactly and with case: "Yes" and "yess"
    // both count as no, and "OpenGL" does not select the OpenGL driver. Numbers too large for
    // their type end at a limit, as port 70000 does at 32767.
    const ReadCase cases[] = {
        {"difficulty: 9\n", [] { return difficulty == 4; }, "difficulty 9"},
        {"difficulty: -3\n", [] { return difficulty == 0; }, "difficulty -3"},
        {"auto_resolution: 5\n", [] { return auto_resolution == 2; }, "auto_resolution 5"},
        {"auto_resolution: -1\n", [] { return auto_resolution == 0; }, "auto_resolution -1"},
        {"density_objects: 101\n", [] { return density_objects == 100; }, "density 101"},
        {"density_objects: -4\n", [] { return density_objects == 0; }, "density -4"},
        {"anti_aliasing: 6\n", [] { return anti_aliasing == 4; }, "aa 6"},
        {"anti_aliasing: 1\n", [] { return anti_aliasing == 0; }, "aa 1"},
        {"anti_aliasing: 3\n", [] { return anti_aliasing == 2; }, "aa 3"},
        {"anti_aliasing: 15\n", [] { return anti_aliasing == 8; }, "aa 15"},
        {"anti_aliasing: 100\n", [] { return anti_aliasing == 16; }, "aa 100"},
        {"joy_axis_steer: -1\n", [] { return joy_axis_steer == 0; }, "steer -1"},
        {"joy_axis_steer: 5\n", [] { return joy_axis_steer == 5; }, "steer 5"},
        {"joy_axis_accel: 9\n", [] { return joy_axis_accel == 1; }, "accel 9"},
        {"joy_axis_accel: -2\n", [] { return joy_axis_accel == 1; }, "accel -2"},
        {"joy_axis_clutch: 7\n", [] { return joy_axis_clutch == -1; }, "clutch 7"},
        {"joy_axis_clutch: 3\n", [] { return joy_axis_clutch == 3; }, "clutch 3"},
        {"joy_gear1: 40\n", [] { return joy_gear1 == -1; }, "gear1 40"},
        {"joy_gear1: -7\n", [] { return joy_gear1 == -7; }, "gear1 -7"},
        {"joy_menu: 31\n", [] { return joy_menu == 31; }, "menu 31"},
        {"joy_menu: 32\n", [] { return joy_menu == -1; }, "menu 32"},
        {"grass_type: 6\n", [] { return grass_type == 2; }, "grass 6"},
        {"grass_type: -5\n", [] { return grass_type == -1; }, "grass -5"},
        {"obj_wire_mult: 1.5\nobj_wire_size: 100\n",
         [] { return obj_wire_mult == 2.0f && object_visibility_limit == 200.0f; }, "mult 1.5"},
        {"object_visibility_limit: 999\n", [] { return object_visibility_limit == 512.0f; },
         "limit is derived"},
        {"full_screen: Yes\n", [] { return !full_screen; }, "Yes is not yes"},
        {"full_screen: yes\n", [] { return full_screen; }, "yes"},
        {"light: yess\n", [] { return !light; }, "yess"},
        {"driver_type: OpenGL\n", [] { return driver_type == irr::video::EDT_BURNINGSVIDEO; },
         "OpenGL"},
        {"driver_type: d3d9\n", [] { return driver_type == irr::video::EDT_OPENGL; }, "d3d9 has no driver here"},
        {"driver_type: d3d8\n", [] { return driver_type == irr::video::EDT_OPENGL; }, "d3d8 has no driver here"},
        {"driver_type: software\n", [] { return driver_type == irr::video::EDT_BURNINGSVIDEO; },
         "software"},
        {"use_demage: no\n", [] { return !use_damage; }, "use_demage alias"},
        {"resolution: 1024\n", [] { return resolution[0] == 1024 && resolution[1] == 600; },
         "width only"},
        {"resolution: 1024x768\n", [] { return resolution[0] == 1024 && resolution[1] == 768; },
         "width and height"},
        {"gear_type:    m\n", [] { return gear_type == 'm'; }, "gear type after blanks"},
        {"server_port: 70000\n", [] { return server_port == 32767; }, "port out of range"},
        {"shadow_map_size: 99999999999\n", [] { return shadow_map_size == SHADOW_MAP_SIZE_MAX; },
         "int out of range"},
        {"shadow_map_size: -256\n", [] { return shadow_map_size == SHADOW_MAP_SIZE_MIN; }, "negative map"},
        {"shadow_map_size: 1000\n", [] { return shadow_map_size == 1000; }, "map within range"},
        {"display_bits: 300\n", [] { return display_bits == 32; }, "300 bits"},
        {"display_bits: -1\n", [] { return display_bits == 16; }, "-1 bits"},
        {"display_bits: 24\n", [] { return display_bits == 24; }, "24 bits"},
        {"camera_speed: 1.5e1\n", [] { return camera_speed == 15.0f; }, "float exponent"},
    };
    for (const ReadCase& c : cases)
    {
        // Without this a value left by the case before could satisfy the next condition.
        ResetSettingsToDefaults();
        Read(c.text);
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

// What the engine cannot take is replaced on reading, each with one console line, and the
// file written next holds the replacement.
TEST_F(Settings, ValuesTheEngineCannotTakeAreReplacedWithAConsoleLine)
{
    testing::internal::CaptureStdout();
    Read("driver_type: d3d9\nshadow_map_size: -5\ndisplay_bits: 64\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "settings: driver_type d3d9 has no driver here, using opengl\n"
              "settings: shadow_map_size -5 is out of range (64 to 8192), using 64\n"
              "settings: display_bits 64 is out of range (16 to 32), using 32\n");
    testing::internal::CaptureStdout();
    // 2048 and 16 lie within their ranges, 16 being the lowest display_bits allowed, so the driver
    // line is the only one expected.
    Read("driver_type: d3d8\nshadow_map_size: 2048\ndisplay_bits: 16\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "settings: driver_type d3d8 has no driver here, using opengl\n");
    ASSERT_TRUE(WriteSettings(path.c_str()));
    EXPECT_NE(ReadWhole(path).find("driver_type: opengl\n"), std::string::npos);
}

// The camera planes: a view distance too short to show the stage, a far plane before the near
// one, a near plane at or behind the eye: each is replaced by the nearest value the stage plays
// at, with a console line; what is not a number keeps the value in force.
TEST_F(Settings, CameraPlanesAreKeptWhereTheStagePlays)
{
    const struct
    {
        const char* text;
        // The planes expected after the read. For a text that gives just one of them, the other is
        // its default.
        float far, near;
        // An empty string demands that nothing is printed, while nullptr leaves the output
        // unchecked, as in the case with inf and nan.
        const char* console;
    } cases[] = {
        {"far_value: 1.5\n", VIEW_DISTANCE_MIN, 0.5f, "settings: far_value 1.5 is below 500, using 500\n"},
        {"far_value: 0.2\nnear_value: 0.5\n", VIEW_DISTANCE_MIN, 0.5f,
         "settings: far_value 0.2 is below 500, using 500\n"},
        {"near_value: 3000\nfar_value: 2400\n", 2400.0f, NEAR_VALUE_MAX,
         "settings: near_value 3000 is out of range (0.05 to 1), using 1\n"},
        {"far_value: 0\nnear_value: 0\n", VIEW_DISTANCE_MIN, NEAR_VALUE_MIN,
         "settings: far_value 0 is below 500, using 500\n"
         "settings: near_value 0 is out of range (0.05 to 1), using 0.05\n"},
        {"far_value: -800\nnear_value: -1\n", VIEW_DISTANCE_MIN, NEAR_VALUE_MIN,
         "settings: far_value -800 is below 500, using 500\n"
         "settings: near_value -1 is out of range (0.05 to 1), using 0.05\n"},
        {"far_value: inf\nnear_value: nan\n", 2400.0f, 0.5f, nullptr},
        {"far_value: 500\nnear_value: 0.05\n", 500.0f, 0.05f, ""},
        {"far_value: 9000\nnear_value: 0.8\n", 9000.0f, 0.8f, ""},
    };
    for (const auto& c : cases)
    {
        ResetSettingsToDefaults();
        testing::internal::CaptureStdout();
        Read(c.text);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(far_value, c.far) << c.text;
        EXPECT_EQ(near_value, c.near) << c.text;
        EXPECT_GT(near_value, 0.0f) << c.text;
        // The limits alone keep this order: the lowest far plane, 500, is well above the highest
        // near plane, 1. That is why near_value 3000 becomes 1 whatever far_value says.
        EXPECT_LT(near_value, far_value) << c.text;
        if (c.console)
        {
            EXPECT_EQ(out, c.console) << c.text;
        }
    }
}

TEST_F(Settings, ToleratesOrderBlanksForeignKeysAndMissingColons)
{
    Read("\n\n   difficulty:    3   \n\n"
         "no_such_key: 42\n"
         "camera_speed 0.5\n"  // no colon: the key loses a letter and matches nothing
         "\tfar_value:\t1000\r\n"
         "gravity: -9.5\n");
    // The values after the unknown key and after the line without a colon must still arrive, which
    // shows that neither of them throws the reader out of step. camera_speed keeps its default of
    // 0.04.
    EXPECT_EQ(difficulty, 3);
    EXPECT_EQ(camera_speed, 0.04f);
    EXPECT_EQ(far_value, 1000.0f);
    EXPECT_EQ(gravity, -9.5f);
}

TEST_F(Settings, WindowsLineEndingsReadTheSame)
{
    // A carriage return left on a value would show up at once in the name, which would read as
    // "Bob" plus one more character.
    Read("difficulty: 1\r\nplayer_name: Bob\r\nlight: no\r\nresolution: 640x480\r\n");
    EXPECT_EQ(difficulty, 1);
    EXPECT_STREQ(player_name, "Bob");
    EXPECT_FALSE(light);
    EXPECT_EQ(resolution[1], 480);
}

TEST_F(Settings, UnparsableValueEndsTheReadingButStillDerives)
{
    // The text stops being read at "far", so the second difficulty and the name are not applied,
    // while what came before stays. The limit is still derived from the multiplier already read:
    // 128 * 3 = 384.
    Read("obj_wire_mult: 3\n"
         "difficulty: 1\n"
         "far_value: far\n"
         "difficulty: 4\n"
         "player_name: Late\n");
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(far_value, 2400.0f);
    EXPECT_STREQ(player_name, "Player");
    EXPECT_EQ(object_visibility_limit, 384.0f);

    ResetSettingsToDefaults();
    // The width already fails to parse, so resolution keeps 800 and the difficulty of 3 behind it
    // is not reached.
    Read("difficulty: 1\nresolution: wide\ndifficulty: 3\n");
    EXPECT_EQ(difficulty, 1);
    EXPECT_EQ(resolution[0], 800);

    ResetSettingsToDefaults();
    Read("difficulty: 1\nfull_screen:");  // the file ends where the value should be
    EXPECT_EQ(difficulty, 1);
    EXPECT_FALSE(full_screen);
}

// nan and inf are numbers to the reader but would reach the camera planes, the physics and
// the visibility grid as they are: each keeps the value in force, says so, and reading goes on.
TEST_F(Settings, NumbersThatAreNotFiniteKeepTheValueInForceAndReadingGoesOn)
{
    struct
    {
        const char* text;
        // Points at the global itself, so the check below sees its value after the read and not a
        // copy taken when the table was built.
        const float* value;
        float expected;
    } cases[] = {
        {"far_value: nan\ndifficulty: 3\n", &far_value, 2400.0f},
        {"gravity: inf\ndifficulty: 3\n", &gravity, -30.0f},
        {"obj_wire_size: -inf\ndifficulty: 3\n", &obj_wire_size, 128.0f},
        {"obj_wire_mult: nan\ndifficulty: 3\n", &obj_wire_mult, 4.0f},
        {"near_value: 0.25\nnear_value: NAN\ndifficulty: 3\n", &near_value, 0.25f},
    };
    // The value in force is the last one accepted, not always the default: near_value takes 0.25
    // and then keeps it when NAN follows. Each text ends with difficulty 3, which differs from the
    // default 2 and so proves that the reading went on.
    for (const auto& c : cases)
    {
        ResetSettingsToDefaults();
        testing::internal::CaptureStdout();
        Read(c.text);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(*c.value, c.expected) << c.text;
        EXPECT_EQ(difficulty, 3) << c.text;
        EXPECT_NE(out.find("is not a finite number"), std::string::npos) << c.text << out;
        // The limit is a product of two settings, so an inf or nan let into either of them would
        // spread to it.
        EXPECT_TRUE(std::isfinite(object_visibility_limit)) << c.text;
    }
}

TEST_F(Settings, AliasAndCaseChangesAreWrittenInTheirOwnForm)
{
    // The reader accepts the spelling use_demage, but the writer knows only use_damage. "OpenGL"
    // is read as the software driver, so that is the name written back.
    Read("use_demage: no\ndriver_type: OpenGL\n");
    ASSERT_TRUE(WriteSettings(path.c_str()));
    const std::string text = ReadWhole(path);
    EXPECT_NE(text.find("use_damage: no\n"), std::string::npos);
    EXPECT_EQ(text.find("use_demage"), std::string::npos);
    EXPECT_NE(text.find("driver_type: software\n"), std::string::npos);
}

// Moves settings away from their defaults, writes them, resets, reads them back and writes again.
// Comparing the two files covers all the written keys without a check for each.
TEST_F(Settings, EveryValueSurvivesAWriteAndARead)
{
    // The fractions here are exact in binary and need at most six decimals, so printing and
    // parsing them loses nothing. A value such as 0.1234567 would come back changed.
    camera_speed = 0.125f;
    joy_dead_zone = 0.5f;
    far_value = 1234.5f;
    near_value = 0.25f;
    gravity = -9.75f;
    hud_speed_multiplier = 1.5f;
    obj_wire_size = 64.0f;
    obj_wire_mult = 3.0f;
    // Must equal obj_wire_size * obj_wire_mult, here 64 * 3. The reader derives the limit afresh,
    // so any other number would make the second file differ from the first.
    object_visibility_limit = 192.0f;
    resolution[0] = 1280;
    resolution[1] = 720;
    shadow_map_size = 512;
    LOD_distance = 3;
    density_objects = 55;
    object_pool_size = 7;
    grass_pool_size = 8;
    grass_type = -2;
    display_bits = 16;
    // The buttons get the numbers 0 to 20, all different and below the highest accepted one, 31.
    // Two keys mixed up would therefore show, and joy_gear6, the twentieth entry, must read back
    // as 19.
    int* buttons[] = {&joy_accel,       &joy_brake,        &joy_handbrake,  &joy_left,
                      &joy_right,       &joy_look_left,    &joy_look_right, &joy_reset_car,
                      &joy_repair_car,  &joy_change_view,  &joy_change_light, &joy_show_map,
                      &joy_gear_up,     &joy_gear_down,    &joy_gear1,      &joy_gear2,
                      &joy_gear3,       &joy_gear4,        &joy_gear5,      &joy_gear6,
                      &joy_menu};
    int b = 0;
    for (int* button : buttons)
        *button = b++;
    joy_axis_accel = 4;
    joy_axis_steer = 3;
    joy_axis_clutch = 2;
    skin_type = 7;
    difficulty = 0;
    send_server_delay = 99;
    server_port = -5;
    std::strcpy(server_name, "127.0.0.1");
    std::strcpy(player_name, "Some_Body");
    std::strcpy(team_name, "The_Team");
    gear_type = 'm';
    bool* flags[] = {&full_screen, &light, &shadows, &stencil_shadows, &use_mipmaps,
                     &depth_effect, &show_reinitialize_button, &use_screen_rtt, &flip_vert,
                     &shaders, &cg_shaders, &adv_cg_shaders, &use_highres_textures,
                     &start_with_mainmenu, &display_extra_info, &info_bg, &message_bg, &vsync,
                     &high_precision_fpu, &this_will_display, &joy_steer_linear, &draw_hud,
                     &show_names, &editor_mode, &follow_tavel, &use_threads, &use_damage,
                     &fps_compensation, &trace_net, &smokes};
    // Flipping works for either default, so no list of expected values has to be kept in step with
    // the defaults.
    for (bool* flag : flags)
        *flag = !*flag;
    auto_resolution = 1;
    anti_aliasing = 8;
    driver_type = irr::video::EDT_BURNINGSVIDEO;

    ASSERT_TRUE(WriteSettings(path.c_str()));
    const std::string first = ReadWhole(path);
    // If the first file equalled the defaults, the reset and the second write would match it even
    // with a reader that did nothing.
    ASSERT_NE(first, DEFAULT_FILE);

    ResetSettingsToDefaults();
    ReadSettings(path.c_str());
    EXPECT_EQ(joy_gear6, 19);
    EXPECT_STREQ(team_name, "The_Team");
    EXPECT_FALSE(smokes);
    ASSERT_TRUE(WriteSettings(path.c_str()));
    EXPECT_EQ(ReadWhole(path), first);
}

TEST_F(Settings, EmptyNamesReadBackEmptyAndTakeNoOtherKey)
{
    player_name[0] = '\0';
    team_name[0] = '\0';
    // These two are the lines right after the names in the file. Their values differ from the
    // defaults, so a reader that took the next key as an empty name would lose its place and fail
    // the checks on them.
    gear_type = 'm';
    full_screen = true;
    ASSERT_TRUE(WriteSettings(path.c_str()));

    ResetSettingsToDefaults();
    ReadSettings(path.c_str());
    EXPECT_STREQ(player_name, "");
    EXPECT_STREQ(team_name, "");
    EXPECT_EQ(gear_type, 'm');
    EXPECT_TRUE(full_screen);
    EXPECT_EQ(driver_type, irr::video::EDT_OPENGL);  // the last line was still reached

    // A file that ends where the name should be has no value: the name stays.
    ResetSettingsToDefaults();
    Read("team_name: Crew\nplayer_name:");
    EXPECT_STREQ(team_name, "Crew");
    EXPECT_STREQ(player_name, "Player");
}

TEST_F(Settings, OverLongTokensAreBoundedAndReadingGoesOn)
{
    // Each text is longer than the reader keeps. The name is cut to 255 characters and its other
    // 45 must be dropped, not taken for the next key; the server name of exactly 255 fits whole.
    const std::string longName(300, 'n');
    const std::string longKey(1000, 'k');
    const std::string longWord(5000, 'y');
    Read("player_name: " + longName + "\n" + longKey + ": 5\n" + "light: " + longWord + "\n" +
         "server_name: " + std::string(255, 's') + "\n" + "far_value: 1" +
         std::string(400, '0') + "\n" + "difficulty: 1\n");
    EXPECT_EQ(std::string(player_name), std::string(255, 'n'));
    EXPECT_EQ(std::string(server_name), std::string(255, 's'));
    // The default is yes, so false shows that the long word was read and found not to be "yes".
    EXPECT_FALSE(light);
    EXPECT_EQ(far_value, 2400.0f);  // 1e400 overflows to inf: the value in force stays
    EXPECT_EQ(difficulty, 1);
}

// Feeds the reader 200 texts made of keys, broken values and raw bytes. What comes out is unknown,
// so the test checks only rules that hold for any input: bounded names, values in range and a
// derived limit that fits its factors.
TEST_F(Settings, GarbledFilesNeverBreakTheReader)
{
    // The fixed seed makes the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(2011);
    // The last entry is built with a length because the literal "\0" would convert to an empty
    // string, and no zero byte would get into the text.
    const std::string words[] = {"difficulty:", "player_name:", "resolution:", "light:",
                                 "gear_type:", "x", "yes", "-", "1e40", "nan", "\n", " ",
                                 ":", "0x", "800x", "\r\n", std::string(1, '\0')};
    for (int round = 0; round < 200; ++round)
    {
        std::string text;
        // From 0 to 59 pieces, so an empty file can occur too.
        const int n = static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i)
        {
            if (random() % 3 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += words[random() % (sizeof words / sizeof words[0])];
        }
        ResetSettingsToDefaults();
        Read(text);
        ASSERT_LT(std::strlen(player_name), static_cast<size_t>(SETTINGS_TEXT_SIZE));
        ASSERT_LT(std::strlen(team_name), static_cast<size_t>(SETTINGS_TEXT_SIZE));
        ASSERT_TRUE(difficulty >= 0 && difficulty <= 4);
        ASSERT_TRUE(joy_axis_steer >= 0 && joy_axis_steer <= 5);
        // Holds even when a bad value ended the reading early, since the product is computed
        // afterwards. A nan would fail here, as it is not equal to itself.
        ASSERT_EQ(object_visibility_limit, obj_wire_size * obj_wire_mult);
    }
}

// The settings replace their file durably: written whole, and the folder synced after the rename.
TEST_F(Settings, WriteSyncsTheFolderAfterTheRename)
{
    // This text is never read, so the globals still hold the defaults and the write has to replace
    // it completely.
    WriteWhole(path, "difficulty: 3\n");
    // The counter runs on through the whole process, so only its increase tells what this one
    // write did.
    const int synced = fsync_probe::foldersSynced;
    ASSERT_TRUE(WriteSettings(path.c_str()));
    EXPECT_EQ(fsync_probe::foldersSynced, synced + 1);
    EXPECT_EQ(ReadWhole(path), DEFAULT_FILE);
    EXPECT_FALSE(Exists(path + ".tmp"));
}

TEST_F(Settings, UnopenableFileReportsFalse)
{
    // The parent folder is missing, so no file can be created there, whatever rights the user
    // running the tests has. The message must name the path that was asked for.
    const std::string nowhere = dir + "/no/such/dir/settings.txt";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(WriteSettings(nowhere.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "settings file unable to open for write: " + nowhere + "\n");
}

// A write that fails half-way (the file size limit of the process is hit) reports false and
// leaves the old file as it was, with no temporary file beside it.
TEST_F(Settings, FailedWriteKeepsTheOldFile)
{
    const std::string old = "difficulty: 3\nplayer_name: Keeper\n";
    WriteWhole(path, old);

    // A child process takes the lowered limit, which leaves the test program itself able to write
    // files afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // By default this signal ends the process. When it is ignored, the write beyond the limit
        // fails with an error that WriteSettings can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // 100 bytes end inside the fourth line of the settings: the first three take 23 + 24 + 36
        // = 83, and the far_value line would reach 106. So the file opens and starts well, and the
        // failure comes later.
        rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = WriteSettings(path.c_str());
        // _exit leaves without running exit handlers or flushing stream buffers copied from the
        // parent, which could print its output twice. Code 3 stands for the expected false.
        _exit(written ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to look at, so this comes before the code is
    // compared.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadWhole(path), old);
    EXPECT_FALSE(Exists(path + ".tmp"));

    ReadSettings(path.c_str());
    EXPECT_EQ(difficulty, 3);
    EXPECT_STREQ(player_name, "Keeper");
}

}  // namespace

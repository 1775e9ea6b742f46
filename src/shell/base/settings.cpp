#include "shell/base/settings.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "os_file.h"

using irr::video::E_DRIVER_TYPE;

// Every key in the order WriteSettings writes them:
//   X(kind, name, default, rule, ruleAlsoOnFailedRead)
// The rule is applied to the value after reading it. For the joystick keys and grass_type the
// rule also runs when the value could not be read, on whatever the global then holds.
#define MARONT_SETTINGS(X)                                               \
    X(FLOAT, camera_speed, 0.04f, KeepFloat, false)                      \
    X(FLOAT, joy_dead_zone, 0.02f, KeepFloat, false)                     \
    X(FLOAT, object_visibility_limit, 512.0f, KeepFloat, false)          \
    X(FLOAT, far_value, 2400.0f, ViewDistance, false)                    \
    X(FLOAT, near_value, 0.5f, NearPlane, false)                         \
    X(FLOAT, gravity, -30.0f, KeepFloat, false)                          \
    X(FLOAT, hud_speed_multiplier, 2.85f, KeepFloat, false)              \
    X(FLOAT, obj_wire_size, 128.0f, KeepFloat, false)                    \
    X(FLOAT, obj_wire_mult, 4.0f, AtLeastTwo, false)                     \
    X(RESOLUTION, resolution, 0, KeepInt, false)                         \
    X(INT, shadow_map_size, 2048, ShadowMapSize, false)                  \
    X(INT, LOD_distance, 17, KeepInt, false)                             \
    X(INT, density_objects, 6, Percent, false)                           \
    X(INT, object_pool_size, 100, KeepInt, false)                        \
    X(INT, grass_pool_size, 900, KeepInt, false)                         \
    X(INT, grass_type, 0, GrassType, true)                               \
    X(INT, display_bits, 32, DisplayBits, false)                         \
    X(INT, joy_accel, -1, JoyButton, true)                               \
    X(INT, joy_brake, -1, JoyButton, true)                               \
    X(INT, joy_handbrake, -1, JoyButton, true)                           \
    X(INT, joy_left, -1, JoyButton, true)                                \
    X(INT, joy_right, -1, JoyButton, true)                               \
    X(INT, joy_look_left, -1, JoyButton, true)                           \
    X(INT, joy_look_right, -1, JoyButton, true)                          \
    X(INT, joy_reset_car, -1, JoyButton, true)                           \
    X(INT, joy_repair_car, -1, JoyButton, true)                          \
    X(INT, joy_change_view, -1, JoyButton, true)                         \
    X(INT, joy_change_light, -1, JoyButton, true)                        \
    X(INT, joy_show_map, -1, JoyButton, true)                            \
    X(INT, joy_gear_up, -1, JoyButton, true)                             \
    X(INT, joy_gear_down, -1, JoyButton, true)                           \
    X(INT, joy_gear1, -1, JoyButton, true)                               \
    X(INT, joy_gear2, -1, JoyButton, true)                               \
    X(INT, joy_gear3, -1, JoyButton, true)                               \
    X(INT, joy_gear4, -1, JoyButton, true)                               \
    X(INT, joy_gear5, -1, JoyButton, true)                               \
    X(INT, joy_gear6, -1, JoyButton, true)                               \
    X(INT, joy_menu, -1, JoyButton, true)                                \
    X(INT, joy_axis_accel, 1, AxisAccel, true)                           \
    X(INT, joy_axis_steer, 0, AxisSteer, true)                           \
    X(INT, joy_axis_clutch, -1, AxisClutch, true)                        \
    X(INT, skin_type, 2, KeepInt, false)                                 \
    X(INT, difficulty, 2, Difficulty, false)                             \
    X(INT, send_server_delay, 20, KeepInt, false)                        \
    X(SHORT, server_port, 22010, KeepInt, false)                         \
    X(TEXT, server_name, "localhost", KeepInt, false)                    \
    X(TEXT, player_name, "Player", KeepInt, false)                       \
    X(TEXT, team_name, "Players_Team", KeepInt, false)                   \
    X(CHAR, gear_type, 'a', KeepInt, false)                              \
    X(FLAG, full_screen, false, KeepInt, false)                          \
    X(INT, auto_resolution, 2, AutoResolution, false)                    \
    X(FLAG, light, true, KeepInt, false)                                 \
    X(FLAG, shadows, true, KeepInt, false)                               \
    X(FLAG, stencil_shadows, false, KeepInt, false)                      \
    X(FLAG, use_mipmaps, true, KeepInt, false)                           \
    X(FLAG, depth_effect, false, KeepInt, false)                         \
    X(FLAG, show_reinitialize_button, false, KeepInt, false)             \
    X(FLAG, use_screen_rtt, false, KeepInt, false)                       \
    X(FLAG, flip_vert, false, KeepInt, false)                            \
    X(FLAG, shaders, true, KeepInt, false)                               \
    X(FLAG, cg_shaders, true, KeepInt, false)                            \
    X(FLAG, adv_cg_shaders, true, KeepInt, false)                        \
    X(FLAG, use_highres_textures, true, KeepInt, false)                  \
    X(FLAG, start_with_mainmenu, true, KeepInt, false)                   \
    X(FLAG, display_extra_info, false, KeepInt, false)                   \
    X(FLAG, info_bg, true, KeepInt, false)                               \
    X(FLAG, message_bg, true, KeepInt, false)                            \
    X(INT, anti_aliasing, 0, AntiAliasing, false)                        \
    X(FLAG, vsync, false, KeepInt, false)                                \
    X(FLAG, high_precision_fpu, false, KeepInt, false)                   \
    X(FLAG, this_will_display, false, KeepInt, false)                    \
    X(FLAG, joy_steer_linear, true, KeepInt, false)                      \
    X(FLAG, draw_hud, true, KeepInt, false)                              \
    X(FLAG, show_names, true, KeepInt, false)                            \
    X(FLAG, editor_mode, false, KeepInt, false)                          \
    X(FLAG, follow_tavel, false, KeepInt, false)                         \
    X(FLAG, use_threads, false, KeepInt, false)                          \
    X(FLAG, use_damage, true, KeepInt, false)                            \
    X(FLAG, fps_compensation, true, KeepInt, false)                      \
    X(FLAG, trace_net, true, KeepInt, false)                             \
    X(FLAG, smokes, true, KeepInt, false)                                \
    X(FLAG, ghost_car, true, KeepInt, false)                             \
    X(DRIVER, driver_type, irr::video::EDT_OPENGL, KeepInt, false)

// ---- the globals --------------------------------------------------------------------------

#define DEFINE_FLOAT(name, def) float name = def;
#define DEFINE_INT(name, def) int name = def;
#define DEFINE_SHORT(name, def) short name = def;
#define DEFINE_TEXT(name, def) char name[SETTINGS_TEXT_SIZE] = def;
#define DEFINE_CHAR(name, def) char name = def;
#define DEFINE_FLAG(name, def) bool name = def;
#define DEFINE_RESOLUTION(name, def) int name[2] = {800, 600};
#define DEFINE_DRIVER(name, def) E_DRIVER_TYPE name = def;
#define DEFINE_SETTING(kind, name, def, rule, always) DEFINE_##kind(name, def)
MARONT_SETTINGS(DEFINE_SETTING)

void ResetSettingsToDefaults()
{
#define RESET_FLOAT(name, def) name = def;
#define RESET_INT(name, def) name = def;
#define RESET_SHORT(name, def) name = def;
#define RESET_TEXT(name, def) std::snprintf(name, SETTINGS_TEXT_SIZE, "%s", def);
#define RESET_CHAR(name, def) name = def;
#define RESET_FLAG(name, def) name = def;
#define RESET_RESOLUTION(name, def) name[0] = 800, name[1] = 600;
#define RESET_DRIVER(name, def) name = def;
#define RESET_SETTING(kind, name, def, rule, always) RESET_##kind(name, def)
    MARONT_SETTINGS(RESET_SETTING)
}

// ---- rules applied after reading ----------------------------------------------------------

namespace {

int KeepInt(int v)
{
    return v;
}
float KeepFloat(float v)
{
    return v;
}
float AtLeastTwo(float v)
{
    return v < 2.0f ? 2.0f : v;
}
int Percent(int v)
{
    return v < 0 ? 0 : (v > 100 ? 100 : v);
}
int GrassType(int v)
{
    return v % 4;  // truncated toward zero: -5 gives -1
}
int JoyButton(int v)
{
    return v > 31 ? -1 : v;
}
int AxisAccel(int v)
{
    return (v < 0 || v > 5) ? 1 : v;
}
int AxisSteer(int v)
{
    return (v < 0 || v > 5) ? 0 : v;
}
int AxisClutch(int v)
{
    return (v < 0 || v > 5) ? -1 : v;
}
int Difficulty(int v)
{
    return v < 0 ? 0 : (v > 4 ? 4 : v);
}
int AutoResolution(int v)
{
    return v < 0 ? 0 : (v > 2 ? 2 : v);
}
//! v within [low, high]; a value outside is told on the console with the one used instead.
int InRange(const char* key, int v, int low, int high)
{
    const int used = v < low ? low : (v > high ? high : v);
    if (used != v)
        std::printf("settings: %s %d is out of range (%d to %d), using %d\n", key, v, low, high, used);
    return used;
}
//! v at least low; a smaller value is told on the console with the one used instead.
float AtLeast(const char* key, float v, float low)
{
    if (v >= low)
        return v;
    std::printf("settings: %s %g is below %g, using %g\n", key, static_cast<double>(v), static_cast<double>(low),
                static_cast<double>(low));
    return low;
}
float InRange(const char* key, float v, float low, float high)
{
    const float used = v < low ? low : (v > high ? high : v);
    if (used != v)
        std::printf("settings: %s %g is out of range (%g to %g), using %g\n", key, static_cast<double>(v),
                    static_cast<double>(low), static_cast<double>(high), static_cast<double>(used));
    return used;
}
// A shorter view distance leaves the stage without its ground and the car; the near plane's
// range keeps it below every far plane allowed, so the two keys can come in either order.
float ViewDistance(float v)
{
    return AtLeast("far_value", v, VIEW_DISTANCE_MIN);
}
float NearPlane(float v)
{
    return InRange("near_value", v, NEAR_VALUE_MIN, NEAR_VALUE_MAX);
}
// The side of the square shadow-map target: the engine takes an unsigned size, so a negative
// value would become a texture of four thousand million texels a side.
int ShadowMapSize(int v)
{
    return InRange("shadow_map_size", v, SHADOW_MAP_SIZE_MIN, SHADOW_MAP_SIZE_MAX);
}
// The engine keeps the colour depth in one byte and knows 16 to 32 bits.
int DisplayBits(int v)
{
    return InRange("display_bits", v, 16, 32);
}
int AntiAliasing(int v)
{
    if (v < 2)
        return 0;
    if (v < 4)
        return 2;
    if (v < 8)
        return 4;
    if (v < 16)
        return 8;
    return 16;
}

enum class Kind { FLOAT, INT, SHORT, TEXT, CHAR, FLAG, RESOLUTION, DRIVER };

struct SettingEntry
{
    const char* key;
    Kind kind;
    void* value;
    int (*intRule)(int);
    float (*floatRule)(float);
    bool ruleOnFailure;
};


#define RULES_FLOAT(rule) nullptr, rule
#define RULES_INT(rule) rule, nullptr
#define RULES_SHORT(rule) rule, nullptr
#define RULES_TEXT(rule) nullptr, nullptr
#define RULES_CHAR(rule) nullptr, nullptr
#define RULES_FLAG(rule) nullptr, nullptr
#define RULES_RESOLUTION(rule) nullptr, nullptr
#define RULES_DRIVER(rule) nullptr, nullptr
#define ENTRY(kind, name, def, rule, always) \
    {#name, Kind::kind, static_cast<void*>(&name), RULES_##kind(rule), always},

const SettingEntry SETTINGS[] = {MARONT_SETTINGS(ENTRY)};
static_assert(sizeof(SETTINGS) / sizeof(SETTINGS[0]) == SETTINGS_KEY_COUNT,
              "the settings file has a fixed number of lines");

const SettingEntry* FindSetting(const std::string& key)
{
    const std::string name = key == "use_demage" ? std::string("use_damage") : key;
    for (const SettingEntry& e : SETTINGS)
        if (name == e.key)
            return &e;
    return nullptr;
}

// Runs a block with the C locale, so numbers always use a decimal point.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (cLocale)
            previous = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (cLocale) {
            uselocale(previous);
            freelocale(cLocale);
        }
    }

private:
    locale_t cLocale = static_cast<locale_t>(0);
    locale_t previous = static_cast<locale_t>(0);
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the file's text the way the game's scan formats do: tokens are runs of non-blank
// characters, numbers take the longest prefix of the next token that converts, and what a
// conversion leaves of a token is read next. Nothing has a fixed size.
class SettingsScanner
{
public:
    explicit SettingsScanner(std::string text) : text(std::move(text)) {}

    //! "%s": the next token; false at the end of the text.
    bool Token(std::string& out)
    {
        SkipBlanks();
        if (pos >= text.size())
            return false;
        const size_t start = pos;
        while (pos < text.size() && !IsBlank(text[pos]))
            ++pos;
        out.assign(text, start, pos - start);
        return true;
    }

    //! The text value: the next token on the key's own line, or an empty text when the line
    //! ends first (so an empty name never takes the next line's key); false at the end of the
    //! text, where there is no value to read.
    bool LineToken(std::string& out)
    {
        while (pos < text.size() && text[pos] != '\n' && IsBlank(text[pos]))
            ++pos;
        if (pos >= text.size())
            return false;
        if (text[pos] == '\n') {
            out.clear();
            return true;
        }
        return Token(out);
    }

    //! "%f"
    bool Float(float& out)
    {
        std::string token;
        if (!PeekToken(token))
            return false;
        char* end = nullptr;
        const float v = std::strtof(token.c_str(), &end);
        if (end == token.c_str())
            return false;
        pos += static_cast<size_t>(end - token.c_str());
        out = v;
        return true;
    }

    //! "%d" (and "%hd" with the narrower limits); out-of-range values take the nearest limit.
    bool Int(long minValue, long maxValue, long& out)
    {
        std::string token;
        if (!PeekToken(token))
            return false;
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(token.c_str(), &end, 10);
        if (end == token.c_str())
            return false;
        pos += static_cast<size_t>(end - token.c_str());
        out = v < minValue ? minValue : (v > maxValue ? maxValue : v);
        return true;
    }

    //! " %c"
    bool Char(char& out)
    {
        SkipBlanks();
        if (pos >= text.size())
            return false;
        out = text[pos++];
        return true;
    }

    //! A literal character of a format: consumed only when it is next.
    bool Literal(char c)
    {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }

private:
    void SkipBlanks()
    {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
    }

    bool PeekToken(std::string& out)
    {
        SkipBlanks();
        if (pos >= text.size())
            return false;
        size_t end = pos;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        out.assign(text, pos, end - pos);
        return true;
    }

    std::string text;
    size_t pos = 0;
};

bool ReadFile(FILE* f, std::string& out)
{
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.append(chunk, n);
    return !std::ferror(f);
}

void CopyText(char* buffer, const std::string& value)
{
    // At most 255 characters; a longer token is cut.
    const size_t n = value.size() < SETTINGS_TEXT_SIZE - 1 ? value.size() : SETTINGS_TEXT_SIZE - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
}

E_DRIVER_TYPE DriverFromWord(const std::string& word)
{
    if (word == "opengl")
        return irr::video::EDT_OPENGL;
    if (word == "d3d9")
        return irr::video::EDT_DIRECT3D9;
    if (word == "d3d8")
        return irr::video::EDT_DIRECT3D8;
    return irr::video::EDT_BURNINGSVIDEO;
}

const char* DriverWord(E_DRIVER_TYPE type)
{
    switch (type) {
    case irr::video::EDT_OPENGL: return "opengl";
    case irr::video::EDT_DIRECT3D9: return "d3d9";
    case irr::video::EDT_DIRECT3D8: return "d3d8";
    default: return "software";
    }
}

// Reads the value of one known key; false when nothing could be converted.
bool ReadValue(SettingsScanner& scan, const SettingEntry& e, const char* path)
{
    switch (e.kind) {
    case Kind::FLOAT: {
        float* value = static_cast<float*>(e.value);
        float v;
        if (!scan.Float(v))
            return false;
        if (!std::isfinite(v)) {
            // nan or inf would pass every rule below and reach the camera, the physics or
            // the visibility grid; the value in force stays and reading goes on.
            std::printf("settings file %s: %s is not a finite number, keeping %g\n", path, e.key,
                        static_cast<double>(*value));
            return true;
        }
        *value = e.floatRule(v);
        return true;
    }
    case Kind::INT:
    case Kind::SHORT: {
        const bool isShort = e.kind == Kind::SHORT;
        long v = 0;
        const bool ok = isShort ? scan.Int(SHRT_MIN, SHRT_MAX, v) : scan.Int(INT_MIN, INT_MAX, v);
        if (isShort) {
            short* value = static_cast<short*>(e.value);
            if (ok)
                *value = static_cast<short>(e.intRule(static_cast<int>(v)));
            return ok;
        }
        int* value = static_cast<int*>(e.value);
        if (ok)
            *value = e.intRule(static_cast<int>(v));
        else if (e.ruleOnFailure)
            *value = e.intRule(*value);
        return ok;
    }
    case Kind::TEXT: {
        std::string token;
        if (!scan.LineToken(token))
            return false;
        CopyText(static_cast<char*>(e.value), token);
        return true;
    }
    case Kind::CHAR: {
        char c;
        if (!scan.Char(c))
            return false;
        *static_cast<char*>(e.value) = c;
        return true;
    }
    case Kind::FLAG: {
        std::string token;
        if (!scan.Token(token))
            return false;
        *static_cast<bool*>(e.value) = token == "yes";
        return true;
    }
    case Kind::RESOLUTION: {
        int* value = static_cast<int*>(e.value);
        long v = 0;
        if (!scan.Int(INT_MIN, INT_MAX, v))
            return false;
        value[0] = static_cast<int>(v);
        if (scan.Literal('x') && scan.Int(INT_MIN, INT_MAX, v))
            value[1] = static_cast<int>(v);
        return true;
    }
    case Kind::DRIVER: {
        std::string token;
        if (!scan.Token(token))
            return false;
        E_DRIVER_TYPE type = DriverFromWord(token);
        if (type == irr::video::EDT_DIRECT3D9 || type == irr::video::EDT_DIRECT3D8) {
            // No Direct3D driver exists on this platform; a file carried over from another one
            // would otherwise end every start without a device.
            std::printf("settings: driver_type %s has no driver here, using opengl\n", token.c_str());
            type = irr::video::EDT_OPENGL;
        }
        *static_cast<E_DRIVER_TYPE*>(e.value) = type;
        return true;
    }
    }
    return false;
}

// Writes one line; false when the stream took nothing.
bool WriteLine(FILE* f, const SettingEntry& e)
{
    int n = 0;
    switch (e.kind) {
    case Kind::FLOAT:
        n = std::fprintf(f, "%s: %f\n", e.key, static_cast<double>(*static_cast<float*>(e.value)));
        break;
    case Kind::INT: n = std::fprintf(f, "%s: %d\n", e.key, *static_cast<int*>(e.value)); break;
    case Kind::SHORT: n = std::fprintf(f, "%s: %hd\n", e.key, *static_cast<short*>(e.value)); break;
    case Kind::TEXT: {
        // The buffer may lack its terminator if a caller filled it whole.
        const char* text = static_cast<const char*>(e.value);
        n = std::fprintf(f, "%s: %.*s\n", e.key, SETTINGS_TEXT_SIZE - 1, text);
        break;
    }
    case Kind::CHAR: n = std::fprintf(f, "%s: %c\n", e.key, *static_cast<char*>(e.value)); break;
    case Kind::FLAG:
        n = std::fprintf(f, "%s: %s\n", e.key, *static_cast<bool*>(e.value) ? "yes" : "no");
        break;
    case Kind::RESOLUTION: {
        const int* value = static_cast<const int*>(e.value);
        n = std::fprintf(f, "%s: %dx%d\n", e.key, value[0], value[1]);
        break;
    }
    case Kind::DRIVER:
        n = std::fprintf(f, "%s: %s\n", e.key, DriverWord(*static_cast<E_DRIVER_TYPE*>(e.value)));
        break;
    }
    return n > 0;
}

} // namespace

// ---- reading and writing ------------------------------------------------------------------

void ReadSettings(const char* path)
{
    FILE* f = path ? std::fopen(path, "r") : nullptr;
    if (!f) {
        std::printf("settings file unable to open for read: %s\n", path ? path : "(null)");
        return;
    }
    std::string text;
    ReadFile(f, text);  // a read error keeps what was read before it
    std::fclose(f);

    CLocaleScope cLocale;
    SettingsScanner scan(std::move(text));
    std::string token;
    while (scan.Token(token)) {
        // The last character is the colon; a token without one loses a letter and matches
        // no key.
        token.pop_back();
        const SettingEntry* entry = FindSetting(token);
        if (!entry)
            continue;  // the value token is taken as the next key and skipped the same way
        if (!ReadValue(scan, *entry, path))
            break;
    }
    object_visibility_limit = obj_wire_size * obj_wire_mult;
}

bool WriteSettings(const char* path)
{
    if (!path) {
        std::printf("settings file unable to open for write: %s\n", "(null)");
        return false;
    }
    // The new file replaces the old one only when complete and on the disk, so a failed write
    // never loses the settings already saved.
    bool opened = false;
    const bool ok = OsWriteFileDurably(path, [&opened](FILE* f) {
        opened = true;
        CLocaleScope cLocale;
        for (const SettingEntry& e : SETTINGS)
            if (!WriteLine(f, e))
                return false;
        return true;
    });
    if (!opened)
        std::printf("settings file unable to open for write: %s\n", path);
    else if (!ok)
        std::printf("settings file unable to write: %s\n", path);
    return ok;
}

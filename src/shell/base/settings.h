// The settings: one global per key of "data/settings.txt", read once at start-up.
//
// Every subsystem reads these globals directly; only the options window changes them during
// a run, and only its "Save settings" button writes them back. The globals start with their
// built-in defaults, so the game runs without the file. ReadSettings is tolerant: a missing
// file keeps the defaults, an unparsable value stops the reading at that line.
#pragma once

#include <irrlicht.h>

//! Size of the text settings' buffers (255 characters and the terminating zero).
constexpr int SETTINGS_TEXT_SIZE = 256;

//! Number of keys, and of lines in the file WriteSettings writes.
constexpr int SETTINGS_KEY_COUNT = 83;

extern float camera_speed;
extern float joy_dead_zone;
extern float object_visibility_limit;  //!< always obj_wire_size * obj_wire_mult after reading
extern float far_value;   //!< at least VIEW_DISTANCE_MIN after reading
extern float near_value;  //!< NEAR_VALUE_MIN..NEAR_VALUE_MAX after reading, so below far_value
//! The shortest view distance the game plays at: the car, the road and the ground around it are
//! drawn, and rivals within a third of it take their cars. The options window goes no lower.
constexpr float VIEW_DISTANCE_MIN = 500.0f;
//! The near plane: above 0 (the projection needs it), and close enough that the nearest view
//! (the bonnet views, about 1.3 above the ground) still sees the ground in front of the car.
constexpr float NEAR_VALUE_MIN = 0.05f;
constexpr float NEAR_VALUE_MAX = 1.0f;
extern float gravity;
extern float hud_speed_multiplier;
extern float obj_wire_size;
extern float obj_wire_mult;
extern int resolution[2];  //!< width, height
extern int shadow_map_size;  //!< SHADOW_MAP_SIZE_MIN..SHADOW_MAP_SIZE_MAX after reading
constexpr int SHADOW_MAP_SIZE_MIN = 64;
constexpr int SHADOW_MAP_SIZE_MAX = 8192;
extern int LOD_distance;
extern int density_objects;
extern int object_pool_size;
extern int grass_pool_size;
extern int grass_type;
extern int display_bits;  //!< 16..32 after reading
extern int joy_accel;
extern int joy_brake;
extern int joy_handbrake;
extern int joy_left;
extern int joy_right;
extern int joy_look_left;
extern int joy_look_right;
extern int joy_reset_car;
extern int joy_repair_car;
extern int joy_change_view;
extern int joy_change_light;
extern int joy_show_map;
extern int joy_gear_up;
extern int joy_gear_down;
extern int joy_gear1;
extern int joy_gear2;
extern int joy_gear3;
extern int joy_gear4;
extern int joy_gear5;
extern int joy_gear6;
extern int joy_menu;
extern int joy_axis_accel;
extern int joy_axis_steer;
extern int joy_axis_clutch;
extern int skin_type;
extern int difficulty;
extern int send_server_delay;
extern short server_port;
extern char server_name[SETTINGS_TEXT_SIZE];
extern char player_name[SETTINGS_TEXT_SIZE];
extern char team_name[SETTINGS_TEXT_SIZE];
extern char gear_type;
extern bool full_screen;
extern int auto_resolution;
extern bool light;
extern bool shadows;
extern bool stencil_shadows;
extern bool use_mipmaps;
extern bool depth_effect;
extern bool show_reinitialize_button;
extern bool use_screen_rtt;
extern bool flip_vert;
extern bool shaders;
extern bool cg_shaders;
extern bool adv_cg_shaders;
extern bool use_highres_textures;
extern bool start_with_mainmenu;
extern bool display_extra_info;
extern bool info_bg;
extern bool message_bg;
extern int anti_aliasing;
extern bool vsync;
extern bool high_precision_fpu;
extern bool this_will_display;
extern bool joy_steer_linear;
extern bool draw_hud;
extern bool ghost_car;  //!< draw the best run's ghost car and give the gaps to it
extern bool show_names;
extern bool editor_mode;
extern bool follow_tavel;
extern bool use_threads;
extern bool use_damage;
extern bool fps_compensation;
extern bool trace_net;
extern bool smokes;
extern irr::video::E_DRIVER_TYPE driver_type;

//! Fills the globals from the file; a missing file keeps every default (one console line).
void ReadSettings(const char* path);

//! Writes every global as one line; true when all lines were written. The old file is
//! replaced only when the new one is complete.
bool WriteSettings(const char* path);

//! Puts every global back to its built-in default (start of the run, and tests).
void ResetSettingsToDefaults();

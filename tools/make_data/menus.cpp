// Menu pictures: the main menu and vehicle choice frames, the picture buttons, the preview's
// shadow texture, and the pane textures of the two GUI skins (the textured skin's dark steel
// and the image skin's sand look). The skin files that name the panes are hand-written:
// data/menu_textures/guiskin.xml and data/menu_textures/ui/guiskin.cfg.
//
// The frames are laid over the whole screen, scaled; the button column sits in the left third
// (50 to 562 of 1368 screen-height units from the left), so the frames darken that band and
// leave the rest clear.
#include "make_data.h"

#include <cmath>
#include <string>

namespace md {

namespace {

//! A full-screen frame: a translucent band on the left with the title, clear elsewhere.
Canvas frame(int w, int h, const std::string& title, const std::string& subtitle, bool previewBox) {
  Canvas c(w, h);
  const float s = h / 1368.f;
  const float band = 612.f * s;  // right edge of the band: the column's right edge plus a margin
  c.paint(0, 0, w - 1, h - 1, [&](float x, float y) {
    RGBA col = rgb8(0, 0, 0, 0);
    if (x < band && y > 315.f * s) {
      float t = y / h;
      col = mix(rgb8(28, 24, 18), rgb8(10, 9, 8), t);
      col.a = 0.78f;
      float edge = band - x;
      if (edge < 3.f * s + 1.f) col = mix(rgb8(210, 160, 60), col, edge / (3.f * s + 1.f)), col.a = 0.95f;
    }
    return col;
  });
  // The band's top rule, with the window's name above it (the background carries the title).
  fillRoundRect(c, 0.f, 315.f * s, band, 321.f * s, 2.f, rgb8(210, 160, 60, 230));
  Face small(fontPath("DejaVuSans-Bold.ttf"), int(44 * s) > 6 ? int(44 * s) : 6);
  drawText(c, small, title, 54.f * s, 300.f * s, rgb8(240, 225, 190));
  (void)subtitle;
  if (previewBox) {
    // Thin frame around the preview (its place: band to the right edge, top 330 s to bottom).
    const float x0 = band - 4.f, y0 = 326.f * s, x1 = w - 46.f * s, y1 = h - 46.f * s;
    for (float t = 0; t < 3.f; t += 1.f) {
      drawLine(c, x0 - t, y0 - t, x1 + t, y0 - t, 1.2f, rgb8(210, 160, 60, 200));
      drawLine(c, x0 - t, y1 + t, x1 + t, y1 + t, 1.2f, rgb8(210, 160, 60, 200));
      drawLine(c, x0 - t, y0 - t, x0 - t, y1 + t, 1.2f, rgb8(210, 160, 60, 200));
      drawLine(c, x1 + t, y0 - t, x1 + t, y1 + t, 1.2f, rgb8(210, 160, 60, 200));
    }
  }
  return c;
}

//! A picture button: a bevelled plate with the caption; accent picks the plate colour.
Canvas button(const std::string& caption, const RGBA& accent) {
  const int w = 512, h = 90;
  Canvas c(w, h);
  fillRoundRect(c, 2.f, 2.f, w - 2.f, h - 2.f, 14.f, rgb8(20, 18, 14, 235));
  c.paint(0, 0, w - 1, h - 1, [&](float x, float y) {
    float inside = std::fmin(std::fmin(x - 6.f, w - 6.f - x), std::fmin(y - 6.f, h - 6.f - y));
    if (inside < 0.f) return RGBA{0, 0, 0, 0};
    float t = y / h;
    RGBA col = mix(shade(accent, 1.25f), shade(accent, 0.55f), t);
    col = shade(col, 0.95f + 0.08f * fbm(x * 0.02f, y * 0.3f, 3, 91u));
    col.a = clamp01(inside + 0.5f) * 0.92f;
    return col;
  });
  drawLine(c, 16.f, 9.f, w - 16.f, 9.f, 2.f, rgb8(255, 240, 200, 120));
  Face f(fontPath("DejaVuSans-Bold.ttf"), 38);
  drawTextCentred(c, f, caption, w / 2.f + 2.f, h / 2.f + 15.f, rgb8(0, 0, 0, 160));
  drawTextCentred(c, f, caption, w / 2.f, h / 2.f + 13.f, rgb8(250, 240, 215));
  return c;
}

struct PaneStyle {
  RGBA face, light, dark, trim;
  uint32_t seed;
  float accent;  //!< how much of the trim colour the active tab and the title bar take
};

//! One skin pane, 64 x 64, drawn for nine-slice scaling with 10-pixel borders.
Canvas pane(const PaneStyle& st, const std::string& role) {
  const int n = 64;
  Canvas c(n, n);
  const bool sunken = role == "sunken" || role == "button_pressed";
  const bool tab = role == "tab" || role == "tab_active";
  RGBA face = st.face;
  if (role == "button_pressed") face = shade(face, 0.8f);
  if (role == "tab") face = shade(face, 0.85f);
  if (role == "tab_active" || role == "titlebar") face = mix(face, st.trim, st.accent);
  if (role == "sunken") face = shade(face, 0.6f);
  const float alpha = role == "window" || role == "tab_body" ? 0.9f : 1.f;
  c.paint(0, 0, n - 1, n - 1, [&](float x, float y) {
    float inside = std::fmin(std::fmin(x, n - x), std::fmin(y, tab ? 1e6f : n - y));
    float t = y / n;
    RGBA col = mix(shade(face, 1.12f), shade(face, 0.88f), t);
    col = shade(col, 0.94f + 0.12f * fbm(x * 0.15f, y * 0.15f, 3, st.seed));
    if (inside < 2.f) col = sunken ? st.dark : st.light;
    else if (inside < 4.f) col = sunken ? st.light : st.dark;
    if (inside < 1.f) col = st.trim;
    col.a = alpha;
    return col;
  });
  return c;
}

const char* const paneRoles[] = {"button", "button_pressed", "sunken", "window", "titlebar",
                                 "menu",   "toolbar",        "tab",    "tab_active", "tab_body"};

}  // namespace

bool makeMenuTextures(Context& ctx) {
  struct B {
    const char* file;
    const char* caption;
    RGBA accent;
  };
  const RGBA amber = rgb8(170, 110, 30), steel = rgb8(80, 90, 105), green = rgb8(60, 120, 55),
             red = rgb8(150, 45, 35);
  const B buttons[] = {
      {"button_bg_next.png", "NEXT STAGE", green},     {"button_bg_resume.png", "RESUME", green},
      {"button_bg_restart.png", "RESTART", amber},     {"button_bg_continue.png", "CONTINUE", green},
      {"button_bg_new.png", "NEW GAME", amber},        {"button_bg_load.png", "LOAD GAME", steel},
      {"button_bg_save.png", "SAVE GAME", steel},      {"button_bg_options.png", "OPTIONS", steel},
      {"button_bg_help.png", "HELP", steel},           {"button_bg_standings.png", "STANDINGS", steel},
      {"button_bg_quit.png", "QUIT", red},             {"button_bg_sel_new.png", "START", green},
      {"button_bg_sel_next.png", "NEXT VEHICLE", amber}, {"button_bg_sel_prev.png", "PREVIOUS VEHICLE", amber},
      {"button_bg_sel_back.png", "BACK", steel},
  };
  ctx.beginGroup("menu_textures", 5 + int(sizeof buttons / sizeof buttons[0]));
  const std::string dir = "menu_textures/";
  if (!ctx.saveImage(dir + "bg_frame_main.png", frame(1920, 1200, "MAIN MENU", "", false)) ||
      !ctx.saveImage(dir + "bg_frame_main_1280.png", frame(1280, 1024, "MAIN MENU", "", false)) ||
      !ctx.saveImage(dir + "bg_frame_select.png", frame(1920, 1200, "CHOOSE YOUR VEHICLE", "", true)) ||
      !ctx.saveImage(dir + "bg_frame_select_1280.png", frame(1280, 1024, "CHOOSE YOUR VEHICLE", "", true)))
    return false;
  for (const B& b : buttons)
    if (!ctx.saveImage(dir + b.file, button(b.caption, b.accent))) return false;
  // The preview's shadow map: fully lit (white is the far depth, nothing in shadow).
  return ctx.saveImage(dir + "menu_shadow.png", Canvas(64, 64, RGBA{1, 1, 1, 1}));
}

bool makeGuiSkins(Context& ctx) {
  const int roles = int(sizeof paneRoles / sizeof paneRoles[0]);
  ctx.beginGroup("gui_skins", 2 * roles);
  // Dark steel under the light texts of the textured skin, the game's skin: its texts keep a
  // contrast of 4.5 : 1 or more on every pane, translucent as the menus start, over any scene.
  const PaneStyle steel{rgb8(54, 60, 70), rgb8(120, 128, 140), rgb8(16, 18, 22), rgb8(200, 150, 60), 301u, 0.2f};
  const PaneStyle sand{rgb8(196, 170, 128), rgb8(240, 224, 190), rgb8(120, 96, 62), rgb8(110, 70, 30), 302u, 0.35f};
  for (const char* role : paneRoles) {
    if (!ctx.saveImage(std::string("menu_textures/skin/") + role + ".png", pane(steel, role))) return false;
    if (!ctx.saveImage(std::string("menu_textures/ui/") + role + ".png", pane(sand, role))) return false;
  }
  return true;
}

}  // namespace md

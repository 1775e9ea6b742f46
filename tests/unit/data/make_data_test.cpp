// The generated sample data: make_data runs into a fresh folder once, then the engine (null
// device) loads what it wrote: every font slot, the start-up pictures, the menu sounds.
#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/base/settings.h"

using namespace irr;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact for the size, header and before/after comparisons below. A
// file that cannot be opened gives an empty string, not an error, so callers check the size or
// existence themselves.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

//! Runs make_data on the folder; returns its exit code and fills the console output.
int runMakeData(const fs::path& dir, std::string& output) {
  // The tool's path is relative, so it resolves against the working directory. The folder goes to
  // the shell in single quotes and must not contain one itself. Folding stderr into the pipe puts
  // the tool's error messages into the text that failing assertions print.
  const std::string cmd = "tools/make_data '" + dir.string() + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output.clear();
  while (fgets(buf, sizeof buf, p)) output += buf;
  // The loop above reads to end of file first, so the tool can write all its output before it is
  // waited for. pclose returns a wait status, not an exit code; a tool ended by a signal gives -1,
  // the same as a pipe that could not be opened.
  int rc = pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The folder is static and shared by the whole suite, because it is generated once; the device is
// made anew for each test. A test that alters the folder must therefore leave it complete for the
// others.
class GeneratedData : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/maront_data_XXXXXX";
    const char* made = mkdtemp(tmpl);
    ASSERT_NE(made, nullptr);
    dir_ = new fs::path(made);
    ASSERT_TRUE(fs::exists("tools/make_data")) << "build the make_data target first (tests run in the build dir)";
    std::string out;
    firstRc_ = runMakeData(*dir_, out);
    firstOutput_ = new std::string(out);
  }
  static void TearDownTestSuite() {
    // The folder pointer is still null if no temporary folder could be made, and then there is
    // nothing to remove.
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    delete firstOutput_;
    dir_ = nullptr;
    firstOutput_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(dir_, nullptr);
    // A failed generator run stops each test here, before its body, and shows what the tool
    // printed.
    ASSERT_EQ(firstRc_, 0) << *firstOutput_;
    device_ = createDevice(video::EDT_NULL);
    ASSERT_NE(device_, nullptr);
    device_->getLogger()->setLogLevel(ELL_NONE);
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, when there may be no device yet.
    if (device_) device_->drop();
  }
  std::string path(const std::string& rel) const { return (*dir_ / rel).string(); }

  static fs::path* dir_;
  static std::string* firstOutput_;
  static int firstRc_;
  IrrlichtDevice* device_ = nullptr;
};

fs::path* GeneratedData::dir_ = nullptr;
std::string* GeneratedData::firstOutput_ = nullptr;
int GeneratedData::firstRc_ = -1;

TEST_F(GeneratedData, EveryFontSlotLoadsWithSaneMetrics) {
  struct Slot {
    const char* file;
    int px;
  };
  // px is the nominal glyph height from which the size limits below are scaled.
  const Slot slots[] = {
      {"fontlucida.png", 13},  {"fontcourier.bmp", 13}, {"fonthaettenschweiler.bmp", 20},
      {"verdana_8px.xml", 8},  {"verdana_10px.xml", 10}, {"verdana_12px.xml", 12}, {"verdana_14px.xml", 14},
      {"verdana_8px_b.xml", 8}, {"verdana_10px_b.xml", 10}, {"verdana_12px_b.xml", 12},
      {"verdana_14px_b.xml", 14}, {"comic_8px.xml", 8}, {"comic_10px.xml", 10}, {"comic_12px.xml", 12},
      {"comic_14px.xml", 14}, {"comic_8px_b.xml", 8}, {"comic_10px_b.xml", 10}, {"comic_12px_b.xml", 12},
      {"comic_14px_b.xml", 14}, {"verdana_14px_b_a.xml", 14}, {"verdana_16px_b_a.xml", 16},
      {"verdana_18px_b_a.xml", 18},
  };
  gui::IGUIEnvironment* env = device_->getGUIEnvironment();
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.file);
    // The GUI environment keeps ownership of the font, so it is not dropped here, unlike the
    // images in the later tests.
    gui::IGUIFont* f = env->getFont(path(std::string("fonts/") + s.file).c_str());
    ASSERT_NE(f, nullptr);
    core::dimension2du d = f->getDimension(L"Maront 2011");
    // The sample text has 11 characters, so the upper width limit means an average advance below
    // px. For px 13 the height must be 13 to 26 and the width 40 to 142.
    EXPECT_GE(d.Height, u32(s.px));
    EXPECT_LE(d.Height, u32(s.px * 2));
    EXPECT_GT(d.Width, u32(s.px * 3));
    EXPECT_LT(d.Width, u32(s.px * 11));
    // Real glyphs, not the space that stands in for unknown characters.
    if (std::string(s.file).find("courier") == std::string::npos) {  // courier is monospaced
      EXPECT_GT(f->getDimension(L"WWWW").Width, f->getDimension(L"iiii").Width);
    }
    EXPECT_GT(f->getDimension(L"~").Width, 0u);
    // The line break must start a second line of equal height and not be measured as a glyph.
    EXPECT_EQ(f->getDimension(L"ab\ncd").Height, 2 * d.Height);
    if (std::string(s.file).find(".xml") != std::string::npos) {
      // The XML fonts also carry Latin-1: an accented letter is as wide as its base letter.
      EXPECT_EQ(f->getDimension(L"\u00e9").Width, f->getDimension(L"e").Width);
      // An unknown character would measure as a space, so this shows that the accented letter has
      // a glyph of its own.
      EXPECT_NE(f->getDimension(L"\u00e9").Width, f->getDimension(L" ").Width);
      // These five characters have to be escaped in XML, so they show whether the character table
      // survives being written and parsed.
      EXPECT_EQ(f->getDimension(L"\"&<>'").Width > 5u, true);
    }
  }
}

//! Mean and spread of a channel (0 = luminance, 1 = alpha) over the image.
void channelStats(video::IImage* img, int channel, double& mean, double& spread) {
  const core::dimension2du d = img->getDimension();
  double sum = 0, sq = 0;
  const double n = double(d.Width) * d.Height;
  for (u32 y = 0; y < d.Height; ++y)
    for (u32 x = 0; x < d.Width; ++x) {
      video::SColor c = img->getPixel(x, y);
      double v = channel == 0 ? (0.3 * c.getRed() + 0.59 * c.getGreen() + 0.11 * c.getBlue()) : c.getAlpha();
      sum += v;
      sq += v * v;
    }
  mean = sum / n;
  // Standard deviation as the root of the mean square less the squared mean: half the pixels at 0
  // and half at 100 give 5000 - 2500, so 50. On a flat picture rounding can push the difference
  // just below zero, and the clamp keeps the root from becoming NaN.
  spread = std::sqrt(std::max(0.0, sq / n - mean * mean));
}

TEST_F(GeneratedData, StartUpPicturesHaveSizeAlphaAndContent) {
  struct Pic {
    std::string file;
    u32 w, h;  // 0: any size
    // Chooses both the checks and the channel: true demands a 32-bit format with alpha and
    // measures the spread of alpha, false measures luminance.
    bool alpha;
  };
  std::vector<Pic> pics = {
      {"bg/maront_bg1.jpg", 1920, 1200, false},
      {"hud/hudr.png", 512, 512, true},
      {"hud/useronmap.png", 0, 0, true},
      {"hud/palca.png", 0, 0, true},
      {"hud/palca_e.png", 0, 0, true},
      {"hud/cross.png", 20, 20, true},
      {"hud/info_bg.png", 350, 80, true},
      {"posteffects/motiondir_center_gl.png", 0, 0, false},
      {"posteffects/motiondir_center.png", 0, 0, false},
      {"posteffects/motiondir_sideLeft.png", 0, 0, false},
      {"posteffects/motiondir_sideRight.png", 0, 0, false},
      {"skys/skydome.jpg", 0, 0, false},
      {"skys/skystars.jpg", 0, 0, false},
      {"bigterrains/smoke/dirt.png", 0, 0, true},
      {"bigterrains/smoke/dirt_water.png", 0, 0, true},
  };
  for (int i = 1; i <= 10; ++i) {
    pics.push_back({"bg/maront_bg1_pos" + std::to_string(i) + ".jpg", 1920, 1200, false});
    pics.push_back({"bg/maront_bg1_pos" + std::to_string(i) + "_1280.jpg", 1280, 960, false});
  }
  pics.push_back({"bg/maront_bg1_kb.jpg", 1920, 1200, false});
  pics.push_back({"bg/maront_bg1_kb_1280.jpg", 1280, 960, false});
  for (int g = 0; g <= 6; ++g) pics.push_back({"hud/hud" + std::to_string(g) + ".png", 512, 512, true});
  for (int f = 0; f <= 4; ++f) pics.push_back({"posteffects/flare" + std::to_string(f) + ".png", 0, 0, true});

  video::IVideoDriver* driver = device_->getVideoDriver();
  for (const Pic& p : pics) {
    SCOPED_TRACE(p.file);
    video::IImage* img = driver->createImageFromFile(path(p.file).c_str());
    ASSERT_NE(img, nullptr);
    if (p.w) {
      EXPECT_EQ(img->getDimension().Width, p.w);
      EXPECT_EQ(img->getDimension().Height, p.h);
    }
    if (p.alpha) {
      EXPECT_EQ(img->getColorFormat(), video::ECF_A8R8G8B8);
    }
    double mean, spread;
    channelStats(img, p.alpha ? 1 : 0, mean, spread);
    // On the 0 to 255 scale, a picture split evenly between 100 and 116 has a spread of exactly 8
    // and still fails.
    EXPECT_GT(spread, 8.0) << "flat picture";
    img->drop();
  }
}

TEST_F(GeneratedData, DirtTexturesGrowFromCleanToCovered) {
  video::IVideoDriver* driver = device_->getVideoDriver();
  // Starts below zero so that level 0, whose mean alpha must be exactly 0, passes the strict
  // comparison in the loop.
  double last = -1.0;
  for (int level = 0; level <= 14; ++level) {
    SCOPED_TRACE(level);
    video::IImage* img = driver->createImageFromFile(path("vehicles/texture/dirt" + std::to_string(level) + ".png").c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getColorFormat(), video::ECF_A8R8G8B8);
    double mean, spread;
    channelStats(img, 1, mean, spread);
    if (level == 0) {
      EXPECT_EQ(mean, 0.0);
    }
    EXPECT_GT(mean, last);
    last = mean;
    img->drop();
  }
  EXPECT_GT(last, 128.0);
}

TEST_F(GeneratedData, MenuSoundsAreShortMono16BitPcm) {
  for (const char* name : {"open_window.wav", "click.wav", "close_window.wav"}) {
    SCOPED_TRACE(name);
    const std::string w = readFile(path(std::string("menu_sounds/") + name));
    // The fixed offsets below assume a 44-byte header, so a shorter file must stop the test before
    // it is indexed.
    ASSERT_GE(w.size(), 44u);
    // WAV fields are little-endian: bytes 0x22 0x56 give 0x5622, which is 22050. The uint8_t cast
    // stops bytes above 0x7f from being sign-extended where char is signed.
    auto u16 = [&](size_t o) { return unsigned(uint8_t(w[o])) | unsigned(uint8_t(w[o + 1])) << 8; };
    auto u32v = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
    // The RIFF size leaves out the first 8 bytes, the tag and the size field itself.
    EXPECT_EQ(u32v(4), w.size() - 8);
    EXPECT_EQ(u16(20), 1u);  // PCM
    EXPECT_EQ(u16(22), 1u);  // mono
    EXPECT_EQ(u32v(24), 22050u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(w.substr(36, 4), "data");
    const unsigned bytes = u32v(40);
    ASSERT_EQ(bytes + 44, w.size());
    // Two bytes make one mono sample, so 22050 data bytes are 11025 samples, or 0.5 s.
    const double seconds = bytes / 2 / 22050.0;
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, 1.0);
    int peak = 0;
    // The int16_t cast restores the sign, and widening to int before abs lets -32768 become 32768.
    for (size_t o = 44; o + 1 < w.size(); o += 2) peak = std::max(peak, std::abs(int(int16_t(u16(o)))));
    EXPECT_GT(peak, 3000);  // audible
    EXPECT_LT(peak, 32767); // not clipped
  }
}

TEST_F(GeneratedData, SecondRunIsUpToDateAndRemakesMissingFilesByteForByte) {
  const std::vector<std::string> probes = {"fonts/verdana_10px.xml", "fonts/verdana_10px.png",
                                           "fonts/fontcourier.bmp", "hud/hud3.png",
                                           "bg/maront_bg1_pos6_1280.jpg", "menu_sounds/click.wav"};
  std::vector<std::string> before;
  for (const std::string& p : probes) before.push_back(readFile(path(p)));
  // The time of the stamp file shows whether a later run rewrote it.
  const auto stampTime = fs::last_write_time(*dir_ / ".generated");

  std::string out;
  ASSERT_EQ(runMakeData(*dir_, out), 0) << out;
  EXPECT_NE(out.find("up to date"), std::string::npos) << out;
  EXPECT_EQ(fs::last_write_time(*dir_ / ".generated"), stampTime);

  // Only the probes go and the stamp stays, so the tool has to notice the missing files despite
  // it.
  for (const std::string& p : probes) fs::remove(*dir_ / p);
  ASSERT_EQ(runMakeData(*dir_, out), 0) << out;
  EXPECT_EQ(out.find("up to date"), std::string::npos) << out;
  for (size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(probes[i]);
    ASSERT_TRUE(fs::exists(*dir_ / probes[i]));
    // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files.
    EXPECT_TRUE(readFile(path(probes[i])) == before[i]) << "output differs between runs";
  }
}

// Uses no fixture: it reads the settings file from the source tree, not the generated folder.
TEST(CommittedSettings, HoldsEveryKeyOnceInTheWritersFormat) {
  std::ifstream in(std::string(MARONT_SOURCE_DIR) + "/data/settings.txt");
  ASSERT_TRUE(in.good());
  std::string line, last;
  std::set<std::string> keys;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    const size_t colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << line;
    // The value starts two past the colon, at index 13 in "driver_type: opengl"; a space from
    // there on, even a trailing one, fails.
    EXPECT_EQ(line.find(' ', colon + 2), std::string::npos) << "value must be one token: " << line;
    EXPECT_TRUE(keys.insert(line.substr(0, colon)).second) << "repeated key: " << line;
    last = line;
  }
  // As every line must hold a key and none may repeat, the line count equals the number of
  // distinct keys.
  EXPECT_EQ(lines, SETTINGS_KEY_COUNT);
  EXPECT_EQ(last, "driver_type: opengl");
  EXPECT_TRUE(keys.count("resolution") && keys.count("full_screen") && keys.count("use_damage"));
}

}  // namespace

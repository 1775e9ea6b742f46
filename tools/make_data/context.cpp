// Writing the generated files: folders, the engine's image writers, progress on the console.
#include "make_data.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace md {

using namespace irr;

Context::Context(video::IVideoDriver* driver, std::string dataDir)
    : driver_(driver), dataDir_(std::move(dataDir)), tty_(isatty(fileno(stdout)) != 0) {}

// Sets full to the path under the data folder and makes its parent folders. Folders that already
// exist are no error.
bool Context::prepare(const std::string& rel, std::string& full) {
  full = dataDir_ + "/" + rel;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
  if (ec) {
    // The leading newline keeps the message off the progress line, which step leaves unfinished.
    std::printf("\nmake_data: cannot create the folder of %s: %s\n", full.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// Restarts the count for the progress display; total is only shown there and limits nothing. The
// list of written files carries on across groups.
void Context::beginGroup(const std::string& name, int total) {
  group_ = name;
  total_ = total;
  done_ = 0;
}

// Called after a file has been written successfully, so failed files are neither listed nor
// counted.
void Context::step(const std::string& rel) {
  written_.push_back(rel);
  ++done_;
  if (tty_) {
    std::printf("\r  %-12s [%3d/%3d] %-48s", group_.c_str(), done_, total_, rel.c_str());
    std::fflush(stdout);
  }
}

// Clamps before rounding, because shading can leave channels above 1; 0.5 becomes 128.
static u8 to8(float v) { return u8(std::lround(clamp01(v) * 255.f)); }

// The extension, compared in lower case, decides the format: only "png" keeps alpha, and the
// quality is passed on only for "jpg".
bool Context::saveImage(const std::string& rel, const Canvas& c, int jpegQuality) {
  std::string full;
  if (!prepare(rel, full)) return false;
  std::string ext = rel.substr(rel.find_last_of('.') + 1);
  bool alpha = ext == "png";
  video::IImage* img = driver_->createImage(alpha ? video::ECF_A8R8G8B8 : video::ECF_R8G8B8,
                                            core::dimension2du(u32(c.width()), u32(c.height())));
  if (!img) {
    std::printf("\nmake_data: cannot make an image for %s\n", rel.c_str());
    return false;
  }
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const RGBA& p = c.at(x, y);
      img->setPixel(u32(x), u32(y), video::SColor(alpha ? to8(p.a) : 255, to8(p.r), to8(p.g), to8(p.b)));
    }
  bool ok = driver_->writeImageToFile(img, full.c_str(), ext == "jpg" ? u32(jpegQuality) : 0);
  // Releases the image before the result is checked, so a failed write does not leak it.
  img->drop();
  if (!ok) {
    std::printf("\nmake_data: cannot write %s\n", full.c_str());
    return false;
  }
  step(rel);
  return true;
}

bool Context::saveBytes(const std::string& rel, const std::string& bytes) {
  std::string full;
  if (!prepare(rel, full)) return false;
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so the check below also catches errors that appear only then, such
  // as a full disk.
  out.close();
  if (!out) {
    std::printf("\nmake_data: cannot write %s\n", full.c_str());
    return false;
  }
  step(rel);
  return true;
}

}  // namespace md

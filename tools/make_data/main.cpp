// make_data <data dir> [--force]
//
// Runs every group of the registry whose files are stale. The stamp file "<data dir>/.generated"
// records, per group, the version it was made with and the files it wrote; a group whose stamp
// version matches and whose files all exist is skipped. A new family of assets adds a source
// file with its group function and one line to the registry; a changed generator bumps its
// version, so only that group is made again.
#include "make_data.h"
#include "stage.h"
#include "os_file.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The name is also the key in the stamp file, where it is read back with >>, so it must be one
// word without spaces. Renaming a group makes it stale.
struct Group {
  const char* name;
  int version;  //!< bump when the group's output changes
  bool (*make)(md::Context&);
};

// Table order is both the order in which stale groups run and the order of their records in the
// stamp.
const Group registry[] = {
    {"fonts", 1, md::makeFonts},
    {"hud", 1, md::makeHud},
    {"backgrounds", 1, md::makeBackgrounds},
    {"sky", 1, md::makeSky},
    {"posteffects", 1, md::makePostEffects},
    {"smoke_dirt", 2, md::makeSmokeAndDirt},
    {"menu_sounds", 1, md::makeMenuSounds},
    {"menu_textures", 3, md::makeMenuTextures},
    {"gui_skins", 4, md::makeGuiSkins},
    {"world_objects", 2, md::makeWorldObjects},
    {"itiner", 1, md::makeItinerSigns},
    {"gates", 2, md::makeGates},
    {"ocean", 1, md::makeOcean},
    {"road_textures", 1, md::makeRoadTextures},
    {"detail_textures", 1, md::makeDetailTextures},
    {"test_stage", 4, md::makeTestStage},
    {"long_stage", 4, md::makeLongStage},
    {"vehicles", 4, md::makeVehicles},
};

const char* const stampName = ".generated";
// Compared with the whole first line of the stamp, so changing this text makes every group stale.
const char* const stampHeader = "make_data stamp 1";

// What one group left behind; file paths are relative to the data folder.
struct StampEntry {
  int version = -1;
  std::vector<std::string> files;
};

//! Reads the stamp; an absent or foreign file gives an empty map.
std::map<std::string, StampEntry> readStamp(const std::string& path) {
  std::map<std::string, StampEntry> out;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line != stampHeader) return out;
  // Points into the map. Later insertions do not move std::map elements, so it stays valid while
  // groups are added.
  StampEntry* cur = nullptr;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string kind;
    ls >> kind;
    if (kind == "group") {
      std::string name;
      int version = -1;
      ls >> name >> version;
      // A repeated group name reuses its entry, and the clear below lets the last record win.
      cur = &out[name];
      cur->version = version;
      cur->files.clear();
    } else if (kind == "file" && cur && line.size() > 5) {
      // Takes the rest of the line after "file ", so "file hud/cross.png" gives "hud/cross.png"
      // and spaces in a path survive.
      cur->files.push_back(line.substr(5));
    }
  }
  return out;
}

// Checks that the files exist, not what they contain: an edited file is kept, a deleted one makes
// the whole group stale. A group recorded with no files also counts as stale.
bool upToDate(const std::string& dataDir, const Group& g, const std::map<std::string, StampEntry>& stamp) {
  auto it = stamp.find(g.name);
  if (it == stamp.end() || it->second.version != g.version || it->second.files.empty()) return false;
  for (const std::string& f : it->second.files)
    if (!std::filesystem::exists(dataDir + "/" + f)) return false;
  return true;
}

bool writeStamp(const std::string& path, const std::map<std::string, StampEntry>& stamp) {
  std::ostringstream out;
  out << stampHeader << "\n";
  // Walks the registry, not the map, so records of groups no longer registered drop out of the
  // stamp.
  for (const Group& g : registry) {
    auto it = stamp.find(g.name);
    if (it == stamp.end()) continue;
    out << "group " << g.name << " " << it->second.version << "\n";
    for (const std::string& f : it->second.files) out << "file " << f << "\n";
  }
  const std::string text = out.str();
  // A short write makes the callback return false.
  return OsWriteFileDurably(path.c_str(),
                            [&](FILE* f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); });
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--force") == 0)
      force = true;
    else if (dataDir.empty())
      dataDir = argv[i];
    else
      dataDir.clear(), i = argc;
  }
  if (dataDir.empty()) {
    std::fprintf(stderr, "usage: make_data <data dir> [--force]\n");
    return 2;
  }
  while (dataDir.size() > 1 && dataDir.back() == '/') dataDir.pop_back();

  std::error_code ec;
  // The result is ignored because it is also false for a folder that already exists; ec tells the
  // real failures.
  std::filesystem::create_directories(dataDir, ec);
  if (ec || !std::filesystem::is_directory(dataDir)) {
    std::fprintf(stderr, "make_data: cannot use the data folder %s\n", dataDir.c_str());
    return 1;
  }
  const std::string stampPath = dataDir + "/" + stampName;
  // With --force the empty map makes every group stale.
  std::map<std::string, StampEntry> stamp = force ? std::map<std::string, StampEntry>{} : readStamp(stampPath);

  std::vector<const Group*> todo;
  for (const Group& g : registry)
    if (!upToDate(dataDir, g, stamp)) todo.push_back(&g);
  if (todo.empty()) {
    std::printf("make_data: %s is up to date\n", dataDir.c_str());
    return 0;
  }

  // The null driver opens no window; it is here for the image writers that Context uses. It is
  // created only once there is work to do.
  irr::SIrrlichtCreationParameters params;
  params.DriverType = irr::video::EDT_NULL;
  params.LoggingLevel = irr::ELL_WARNING;
  irr::IrrlichtDevice* device = irr::createDeviceEx(params);
  if (!device) {
    std::fprintf(stderr, "make_data: cannot create the engine's null device\n");
    return 1;
  }
  md::Context ctx(device->getVideoDriver(), dataDir);

  auto t0 = std::chrono::steady_clock::now();
  bool allOk = true;
  for (const Group* g : todo) {
    std::printf("make_data: %s ...\n", g->name);
    std::fflush(stdout);
    auto g0 = std::chrono::steady_clock::now();
    // The list grows with each saved file, so it must be emptied or this group's record would
    // include the previous group's files.
    ctx.clearWritten();
    // Dropped before the run, so a group that fails has no record and is tried again next time.
    stamp.erase(g->name);
    bool ok = g->make(ctx);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - g0).count();
    // The carriage return goes back over the progress line, and the 40 padding blanks wipe what is
    // left of it.
    std::printf("\r  %-12s %s: %zu files in %.2f s%-40s\n", g->name, ok ? "done" : "FAILED",
                ctx.written().size(), secs, "");
    if (ok) {
      StampEntry& e = stamp[g->name];
      e.version = g->version;
      e.files = ctx.written();
    }
    // A failure is remembered but does not stop the remaining groups.
    allOk = allOk && ok;
  }
  double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The driver goes with the device, so no image may be saved through ctx after this.
  device->drop();

  // Written even after a failure, so the groups that succeeded are not made again.
  if (!writeStamp(stampPath, stamp)) {
    std::fprintf(stderr, "make_data: cannot write %s\n", stampPath.c_str());
    return 1;
  }
  std::printf("make_data: %s in %.1f s\n", allOk ? "finished" : "finished with errors", total);
  return allOk ? 0 : 1;
}

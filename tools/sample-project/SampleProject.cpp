// The sample project's plan, its files and its check-in through the simulated client's core.
#include "SampleProject.h"

#include "Output.h"
#include "ShellCommands.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace sampleproject {

namespace {

namespace fs = std::filesystem;

// The hierarchy folders every project has, each with its default work unit.
constexpr std::array<const char*, 8> Hierarchies{
    "Actor-Mixer Hierarchy",
    "Events",
    "Interactive Music Hierarchy",
    "Master-Mixer Hierarchy",
    "SoundBanks",
    "Switches",
    "States",
    "Game Parameters",
};

// Folders hold at most this many files; more go into numbered group folders, as large projects do.
constexpr std::size_t FilesPerFolder = 500;

// One folder of sounds with the base names that PlanSounds cycles through. Both lists must be
// non-empty, because their sizes are used as divisors.
struct Category {
  const char* folder;
  std::vector<const char*> variants;
};

// The order is part of the plan: the position of a category or variant decides which file names a
// given count produces, so moving an entry changes the generated project.
const std::vector<Category>& SfxCategories() {
  static const std::vector<Category> categories{
      {"Footsteps",
       {"footstep_grass", "footstep_gravel", "footstep_wood", "footstep_stone", "footstep_snow"}},
      {"Doors", {"door_creak", "door_slam", "door_open"}},
      {"Weapons", {"sword_swing", "bow_release", "shield_block"}},
      {"Ambience", {"forest_birds", "cave_drips", "river_flow"}},
      {"UI", {"ui_click", "ui_hover", "ui_confirm"}},
  };
  return categories;
}

const std::vector<Category>& MusicThemes() {
  static const std::vector<Category> themes{
      {"Exploration", {"exploration_intro", "exploration_loop", "exploration_outro"}},
      {"Combat", {"combat_intro", "combat_loop", "combat_stinger"}},
      {"Town", {"town_day", "town_night"}},
  };
  return themes;
}

const std::vector<Category>& VoiceCharacters() {
  static const std::vector<Category> characters{
      {"Narrator", {"narrator_line"}},
      {"Guard", {"guard_line"}},
      {"Merchant", {"merchant_line"}},
  };
  return characters;
}

// Extra work units beside the default ones, in the hierarchies where projects split their content.
const std::vector<std::pair<const char*, const char*>>& ExtraWorkUnits() {
  static const std::vector<std::pair<const char*, const char*>> units{
      {"Actor-Mixer Hierarchy", "Footsteps"},
      {"Actor-Mixer Hierarchy", "Doors"},
      {"Events", "Gameplay"},
      {"Interactive Music Hierarchy", "Exploration"},
      {"Actor-Mixer Hierarchy", "Weapons"},
      {"Events", "Dialogue"},
      {"Actor-Mixer Hierarchy", "Voices"},
      {"Interactive Music Hierarchy", "Combat"},
  };
  return units;
}

// `format` must consume exactly one std::size_t. The width in it is a minimum, so "%03zu" gives
// "007" for 7 and "1000" for 1000; the result is cut at 31 characters.
std::string Numbered(const char* format, std::size_t number) {
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// The folder of the index-th file among `count` of one kind: a group folder when there are many.
std::string GroupFolder(const std::string& folder, std::size_t index, std::size_t count) {
  // The count, not the index, decides, so that files of one kind are either all in groups or all
  // directly in the folder. With 501 files, indexes 0 to 499 go to "Group 001" and index 500 to
  // "Group 002"; with 500 there are no groups.
  if (count <= FilesPerFolder) {
    return folder;
  }
  return folder + "/Group " + Numbered("%03zu", index / FilesPerFolder + 1);
}

// The sounds of one kind: the k-th goes to category k modulo their number, and within it cycles
// through the variants, each round a new take number.
void PlanSounds(const std::string& base, const std::vector<Category>& categories, std::size_t count,
                const char* takeFormat, std::vector<std::string>& files) {
  const std::size_t kinds = categories.size();
  for (std::size_t k = 0; k < count; ++k) {
    const Category& category = categories[k % kinds];
    const std::size_t inCategory = k / kinds;
    const std::size_t perCategory = count / kinds + (k % kinds < count % kinds ? 1 : 0);
    const std::size_t variants = category.variants.size();
    std::string file = base;
    file.append("/").append(category.folder);
    file = GroupFolder(file, inCategory, perCategory);
    file.append("/").append(category.variants[inCategory % variants]);
    file.append(Numbered(takeFormat, inCategory / variants + 1)).append(".wav");
    files.push_back(std::move(file));
  }
}

// Writes the lowest `size` bytes, low byte first, whatever the machine's own order: 48000 is
// 0xBB80 and becomes 80 BB 00 00 in four bytes. `size` may be at most 4, the width of the value.
void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
  }
}

// `tag` must have at least four characters; the terminating zero is not written, as RIFF tags have
// none.
void PutTag(std::vector<std::uint8_t>& bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(tag[i]));
  }
}

// Goes through u8string because a path's plain string() on Windows uses the system's code page,
// which would damage names outside it. PathOf is the way back.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A path below `root` from a `/`-separated relative one, in the platform's form.
std::string Below(const std::string& root, const std::string& relative) {
  // An absolute `relative` would replace `root` instead of being joined to it, so callers pass
  // relative paths.
  return Utf8((PathOf(root) / PathOf(relative)).make_preferred());
}

// Replaces an existing file. It makes no folders, so the parent must exist; if opening fails, the
// stream stays in its failed state and the result is false.
bool WriteFile(const fs::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// Writes every planned file, making each folder once.
bool WriteProject(const Options& options, const std::string& project, const std::vector<std::string>& files,
                  Layout& layout, std::string& error) {
  std::set<std::string> made;
  const std::string projectFile = options.name + ".wproj";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& relative = files[i];
    const fs::path path = PathOf(Below(project, relative));
    // The project file has no slash, so npos + 1 wraps to 0 and the key is the empty text, which
    // stands for the project folder itself. Other keys keep their trailing slash.
    const std::string folder = relative.substr(0, relative.find_last_of('/') + 1);
    if (made.insert(folder).second) {
      std::error_code code;
      fs::create_directories(path.parent_path(), code);
      if (code) {
        error = "cannot make the folder " + Utf8(path.parent_path()) + ": " + code.message();
        return false;
      }
    }
    bool written = false;
    if (relative == projectFile) {
      const std::string text =
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WwiseDocument Type=\"Project\" Name=\"" +
          options.name + "\">\r\n</WwiseDocument>\r\n";
      written = WriteFile(path, text.data(), text.size());
    } else if (relative.ends_with(".wwu")) {
      const auto slash = relative.find('/');
      // In "Events/Group 002/Gameplay 003.wwu" the part before the first slash is the hierarchy,
      // whatever group folder follows, and the name behind the last slash loses the four
      // characters of ".wwu" to become "Gameplay 003".
      const std::string unit = relative.substr(relative.find_last_of('/') + 1);
      const std::string text = WorkUnitText(relative.substr(0, slash), unit.substr(0, unit.size() - 4));
      written = WriteFile(path, text.data(), text.size());
      ++layout.workUnits;
    } else {
      // The position in the plan is the seed, so neighbouring sounds differ in content and the
      // same plan gives the same bytes again.
      const auto wav = TinyWav(static_cast<std::uint32_t>(i));
      written = WriteFile(path, wav.data(), wav.size());
      ++layout.sounds;
    }
    if (!written) {
      error = "cannot write " + Utf8(path);
      return false;
    }
  }
  return true;
}

// Runs one set-up command in `cwd` with a context of its own. `arguments` needs at least two
// entries, since the first two name the command in the error; the last line the command put out,
// if there is one, follows as the reason.
bool Setup(const std::string& cwd, const std::vector<std::string>& arguments, std::string& error) {
  trcsim::Context context;
  context.cwd = cwd;
  trcsim::CollectingSink sink;
  if (trcsim::RunSetup(context, arguments, sink) == 0) {
    return true;
  }
  error = arguments[0] + " " + arguments[1] + " failed" +
          (sink.lines().empty() ? "" : ": " + sink.lines().back());
  return false;
}

// Takes a whole command line rather than separate arguments, so paths with blanks must go through
// Quoted() first. The error shows just the command's first word: "add -R ..." becomes "add
// failed".
bool Client(const std::string& workspace, const std::string& line, std::string& error) {
  trcsim::Context context;
  context.cwd = workspace;
  trcsim::CollectingSink sink;
  if (trcsim::RunCommandLine(context, line, sink).code == 0) {
    return true;
  }
  error =
      line.substr(0, line.find(' ')) + " failed" + (sink.lines().empty() ? "" : ": " + sink.lines().back());
  return false;
}

// A quote inside the path is doubled, so a"b becomes "a""b".
std::string Quoted(const std::string& path) {
  std::string text = "\"";
  for (const char c : path) {
    text += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return text + "\"";
}

// Changes ASCII letters alone; the bytes of other UTF-8 characters fall outside A to Z and pass
// through unchanged.
std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

// The names become folder or file names below the root, so separators, the characters Windows
// forbids and the two dot names are refused; "..", for example, would lead out of the folder.
bool ValidName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:*?\"<>|") == std::string::npos && name != "." &&
         name != "..";
}

} // namespace

std::size_t MinimumFiles() {
  // The project file and one default work unit per hierarchy: 1 + 8 = 9.
  return 1 + Hierarchies.size();
}

// Plans exactly options.files paths relative to the project folder, with `/` between the parts, or
// none if the number is below the minimum. For 109 files, 100 remain after the fixed nine: 10
// extra work units and 90 sounds, of which 13 are music, 22 voices and 55 effects.
std::vector<std::string> PlanFiles(const Options& options) {
  std::vector<std::string> files;
  if (options.files < MinimumFiles()) {
    return files;
  }
  files.reserve(options.files);
  files.push_back(options.name + ".wproj");
  for (const char* hierarchy : Hierarchies) {
    files.push_back(std::string(hierarchy) + "/Default Work Unit.wwu");
  }
  const std::size_t rest = options.files - MinimumFiles();
  const std::size_t extraUnits = rest / 10;
  // Several unit names share a hierarchy folder, so the folder's count decides its groups.
  const auto& units = ExtraWorkUnits();
  // A first pass counts the units per hierarchy, since GroupFolder needs the final number before
  // the first unit is placed.
  std::map<std::string, std::size_t> inHierarchy;
  for (std::size_t k = 0; k < extraUnits; ++k) {
    ++inHierarchy[units[k % units.size()].first];
  }
  std::map<std::string, std::size_t> placed;
  for (std::size_t k = 0; k < extraUnits; ++k) {
    const auto& [hierarchy, name] = units[k % units.size()];
    // The names repeat after one pass through the list, so later rounds carry a number: with eight
    // names, k = 8 is in round 1 and gives "Footsteps 002".
    const std::size_t round = k / units.size();
    const std::string unit =
        round == 0 ? std::string(name) : std::string(name) + Numbered(" %03zu", round + 1);
    const std::size_t index = placed[hierarchy]++;
    files.push_back(GroupFolder(hierarchy, index, inHierarchy[hierarchy]) + "/" + unit + ".wwu");
  }
  const std::size_t sounds = rest - extraUnits;
  const std::size_t music = sounds * 15 / 100;
  const std::size_t voices = sounds / 4;
  // Effects take what is left after music and voices, so the fractions lost in the two divisions
  // end up here and the total comes out exact.
  PlanSounds("Originals/SFX", SfxCategories(), sounds - music - voices, "_%02zu", files);
  PlanSounds("Originals/Music", MusicThemes(), music, "_%02zu", files);
  PlanSounds("Originals/Voices/" + options.language, VoiceCharacters(), voices, "_%03zu", files);
  return files;
}

// Builds a complete WAV file in memory: 44 bytes of header, then two bytes per sample. The same
// seed and length give the same bytes.
std::vector<std::uint8_t> TinyWav(std::uint32_t seed, std::size_t samples) {
  constexpr std::uint32_t SampleRate = 48000;
  constexpr std::uint32_t BytesPerSample = 2;
  const auto dataBytes = static_cast<std::uint32_t>(samples * BytesPerSample);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out the eight bytes of the tag and the size field itself: 44 - 8 = 36
  // plus the data. For 4800 samples that is 36 + 9600 = 9636.
  PutLittleEndian(bytes, 36 + dataBytes, 4);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  PutLittleEndian(bytes, 16, 4);
  PutLittleEndian(bytes, 1, 2); // PCM
  PutLittleEndian(bytes, 1, 2); // mono
  PutLittleEndian(bytes, SampleRate, 4);
  PutLittleEndian(bytes, SampleRate * BytesPerSample, 4);
  PutLittleEndian(bytes, BytesPerSample, 2);
  PutLittleEndian(bytes, 16, 2);
  PutTag(bytes, "data");
  PutLittleEndian(bytes, dataBytes, 4);
  // A tone between 220 and 1200 Hz that the seed picks, at a quarter of full scale.
  const double frequency = 220.0 + static_cast<double>(seed % 981);
  // The peak of 8192 is well inside the 16-bit range, so the narrowing below loses nothing. The
  // step through uint16_t keeps the bit pattern of negative samples: -1 is written as FF FF.
  for (std::size_t i = 0; i < samples; ++i) {
    const double value =
        8192.0 * std::sin(2.0 * 3.14159265358979 * frequency * static_cast<double>(i) / SampleRate);
    const auto sample = static_cast<std::int16_t>(std::lround(value));
    PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
  }
  return bytes;
}

std::string WorkUnitText(const std::string& hierarchy, const std::string& unitName) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WwiseDocument Type=\"WorkUnit\" Hierarchy=\"" +
         hierarchy + "\">\r\n  <WorkUnit Name=\"" + unitName +
         "\" PersistMode=\"Standalone\"/>\r\n</WwiseDocument>\r\n";
}

// Checks the options before touching the disk, then makes the repository, the workspace, the files
// and, if asked for, the check-in and a second workspace. Nothing is removed when a later step
// fails, so `layout` and the folder may be left half filled, and another try needs an empty folder
// again.
bool Generate(const Options& options, Layout& layout, std::string& error) {
  layout = Layout{};
  if (!ValidName(options.name) || !ValidName(options.user) ||
      (!options.teammate.empty() && (!ValidName(options.teammate) || options.teammate == options.user)) ||
      !ValidName(options.language)) {
    error = "the project, user, teammate and language names must be plain, different folder names";
    return false;
  }
  if (options.files < MinimumFiles()) {
    error = "a project has at least " + std::to_string(MinimumFiles()) + " files";
    return false;
  }
  std::error_code code;
  const fs::path root = fs::absolute(PathOf(options.root), code).lexically_normal();
  if (code || options.root.empty()) {
    error = "no folder to make the project in";
    return false;
  }
  // An existing folder is accepted if it is empty, so existing content is not mixed with the
  // project.
  if (fs::exists(root, code) && !fs::is_empty(root, code)) {
    error = "the folder " + Utf8(root) + " is not empty";
    return false;
  }
  fs::create_directories(root, code);
  if (code) {
    error = "cannot make the folder " + Utf8(root) + ": " + code.message();
    return false;
  }
  // A root given with a trailing separator keeps it through lexically_normal; parent_path then
  // drops just that, turning "/tmp/demo/" into "/tmp/demo".
  const std::string top =
      Utf8(root.native().back() == fs::path::preferred_separator ? root.parent_path() : root);
  layout.repository = Below(top, "server");
  layout.workspace = Below(top, options.user);
  layout.project = Below(layout.workspace, options.name);
  // The order matters: the second command names the repository that the first one creates.
  if (!Setup(top,
             {"repository", "create", layout.repository, "--name=" + Lowered(options.name),
              "--lockable=*.wav;*.wwu"},
             error) ||
      !Setup(top, {"workspace", "create", layout.workspace, layout.repository, "--user=" + options.user},
             error)) {
    return false;
  }
  // Backups that the authoring tool leaves beside the project file are never worth checking in.
  const std::string ignore = "*.bak\n";
  // The .trcsim folder must be there by now, since WriteFile makes none. The list is written
  // before the add below, so that it is in place when the files are collected.
  if (!WriteFile(PathOf(Below(layout.workspace, ".trcsim/ignore.conf")), ignore.data(), ignore.size())) {
    error = "cannot write the workspace's ignore list";
    return false;
  }
  layout.relativePaths = PlanFiles(options);
  if (!WriteProject(options, layout.project, layout.relativePaths, layout, error)) {
    return false;
  }
  // The files are added first and then checked in, and a failed add skips the check-in. The
  // project name can stand inside the quoted comment as it is, because ValidName allows no quote
  // in it.
  if (options.checkIn && (!Client(layout.workspace, "add -R " + Quoted(layout.project), error) ||
                          !Client(layout.workspace,
                                  "checkin " + Quoted(layout.project) + " -c=\"First version of the " +
                                      options.name + " project\"",
                                  error))) {
    return false;
  }
  // This workspace is made after the check-in step, from the same repository, and also when no
  // check-in was asked for.
  if (!options.teammate.empty()) {
    layout.teammateWorkspace = Below(top, options.teammate);
    if (!Setup(top,
               {"workspace", "create", layout.teammateWorkspace, layout.repository,
                "--user=" + options.teammate},
               error)) {
      return false;
    }
  }
  return true;
}

} // namespace sampleproject

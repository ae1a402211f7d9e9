// icon-gen: writes the six status icons of the plug-in as status-<resource id>.ico into a folder.
// It runs on the build machine, so it uses nothing but the standard library.
#include <cstdio>
#include <fstream>
#include <string>

#include "IconImage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon-gen <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const auto& icon : icongen::StatusIconSpecs) {
    const std::string path = folder + "/status-" + std::to_string(icon.resourceId) + ".ico";
    const auto bytes = icongen::EncodeIcon(icongen::DrawStatusIcon(icon.colour));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "icon-gen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

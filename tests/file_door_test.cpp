// Every file of the class folder and every output file a user names is opened through
// one door (services/class_folder, over the sequential file and the file rules): the
// sources are searched for the calls that open, make or rename files anywhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace mixdesk {
namespace {

// The door itself: the only sources that may open files.
const std::set<std::string> kDoor = {
    "src/services/class_folder.cpp",
    "src/services/sequential_file.cpp",
    "src/services/file_safety.cpp",
};

// The text of a source without its comments and string literals, line ends kept.
std::string codeOf(const std::string& text) {
  std::string code;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "//") == 0) {
      while (at < text.size() && text[at] != '\n') ++at;
      code += '\n';
    } else if (text.compare(at, 2, "/*") == 0) {
      const auto end = text.find("*/", at + 2);
      at = end == std::string::npos ? text.size() : end + 1;
      code += ' ';
    } else if (text.compare(at, 2, "R\"") == 0) {
      const auto open = text.find('(', at);
      const std::string close = ")" + text.substr(at + 2, open - at - 2) + "\"";
      const auto end = text.find(close, open);
      at = end == std::string::npos ? text.size() : end + close.size() - 1;
      code += "\"\"";
    } else if (text[at] == '"' || text[at] == '\'') {
      const char quote = text[at];
      for (++at; at < text.size() && text[at] != quote; ++at) {
        if (text[at] == '\\') ++at;
      }
      code += "\"\"";
    } else {
      code += text[at];
    }
  }
  return code;
}

// What opens, makes or renames a file.
const std::regex kOpening(
    R"((^|[^A-Za-z0-9_])(fopen|freopen|fdopen|popen|open|openat|creat|opendir|mkstemp|mkostemp|)"
    R"(mkdtemp|rename|renameat|renameat2|truncate|cairo_pdf_surface_create|cairo_svg_surface_create|)"
    R"(cairo_ps_surface_create|cairo_surface_write_to_png)\s*\(|std::(i|o)?fstream|std::filesystem::)"
    R"((copy|copy_file|rename|remove|remove_all|create_directory|create_directories|resize_file))");

TEST(FileDoor, NoSourceOutsideTheDoorOpensAFile) {
  namespace fs = std::filesystem;
  const fs::path root = MIXDESK_SOURCE_DIR;
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (!entry.is_regular_file() || name.ends_with("_test.cpp") || kDoor.contains(name)) continue;
    if (!name.ends_with(".cpp") && !name.ends_with(".h")) continue;
    std::ifstream in(entry.path());
    const std::string code = codeOf({std::istreambuf_iterator<char>(in), {}});
    int line = 1;
    std::size_t lineStart = 0;
    for (auto match = std::sregex_iterator(code.begin(), code.end(), kOpening);
         match != std::sregex_iterator(); ++match) {
      for (; lineStart < static_cast<std::size_t>(match->position()); ++lineStart) {
        if (code[lineStart] == '\n') ++line;
      }
      found.push_back(name + ":" + std::to_string(line) + ": " + match->str());
    }
  }
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(FileDoor, TheSearchSeesWhatItLooksFor) {
  // The search itself: calls are found, the same words in comments and texts are not.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"int fd = open(path, O_RDONLY);", true},
      {"int fd = ::open(path, O_RDONLY);", true},
      {"std::FILE* f = std::fopen(p, \"rb\");", true},
      {"std::ifstream in(name);", true},
      {"std::ofstream(name) << text;", true},
      {"mkdtemp(pattern.data());", true},
      {"rename(a, b);", true},
      {"cairo_pdf_surface_create(name, w, h);", true},
      {"cairo_pdf_surface_create_for_stream(write, &out, w, h);", false},
      {"std::filesystem::remove_all(path);", true},
      {"// open(path) in a comment", false},
      {"tr(\"could not open (%s)\");", false},
      {"reopen(x); isOpen(y); file.opened();", false},
      {"R\"(open(x))\";", false},
  };
  for (const auto& [text, opens] : cases) {
    EXPECT_EQ(std::regex_search(codeOf(text), kOpening), opens) << text;
  }
}

}  // namespace
}  // namespace mixdesk

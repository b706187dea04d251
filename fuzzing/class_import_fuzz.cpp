// Fuzzes the class list import over arbitrary file bytes: it never crashes, and either
// refuses with at least one failure, or gives a class that the roster file holds and
// reads back name for name, and whose export imports again to the same class.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "classlist/class_import.h"
#include "commands/roster_command.h"
#include "roster/roster_file.h"
#include "services/fatal.h"

namespace {

using namespace mixdesk;

void requireSameClass(const ClassImport& imported, const ProgramState& state) {
  if (state.studentCount != static_cast<float>(imported.students.size())) __builtin_trap();
  for (std::size_t k = 0; k < imported.students.size(); ++k) {
    if (state.fullName[k + 1] != imported.students[k].fullNameSjis ||
        state.displayName[k + 1] != imported.students[k].displayNameSjis) {
      __builtin_trap();
    }
  }
}

void check(std::string_view bytes, std::optional<Encoding> encoding) {
  const ClassImport imported = importClassList(bytes, encoding);
  if (!imported.accepted()) {
    if (!imported.students.empty()) __builtin_trap();
    for (const Problem& problem : imported.errors) {
      if (describeProblem(problem).empty() || problem.what.empty()) __builtin_trap();
    }
    return;
  }
  if (imported.students.empty() || imported.students.size() > kMaxStudents) __builtin_trap();
  auto written = std::make_unique<ProgramState>();
  fillRoster(imported, *written);
  auto read = std::make_unique<ProgramState>();
  try {
    writeRosterFile(*written);
    readRosterFile(*read);
  } catch (const FatalError&) {
    __builtin_trap();  // an accepted class the roster file cannot hold
  }
  requireSameClass(imported, *read);
  for (const Encoding exported : {Encoding::Utf8, Encoding::Cp932}) {
    const ClassImport again = importClassList(exportClassList(*read, exported), std::nullopt);
    if (!again.accepted()) __builtin_trap();
    requireSameClass(again, *read);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char pattern[] = "/tmp/mixdesk-fuzz-XXXXXX";
    std::string made = mkdtemp(pattern);
    if (chdir(made.c_str()) != 0) __builtin_trap();
    return made;
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes, std::nullopt);
  check(bytes, Encoding::Cp932);
  return 0;
}

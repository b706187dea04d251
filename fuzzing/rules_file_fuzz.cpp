// Fuzzes the rules file reader: any bytes give rules or the problems found, never a
// crash or undefined behaviour in the TOML parser; rules read without a problem are
// written back to a rules file that reads as the same rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/rules_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const mixdesk::RulesFile read = mixdesk::parseRules(text);
  if (!read.problems.empty()) return 0;
  const std::string json = mixdesk::rulesToJson(read.rules);
  const mixdesk::RulesFile again = mixdesk::parseRules(mixdesk::rulesToToml(read.rules));
  if (!again.problems.empty() || mixdesk::rulesToJson(again.rules) != json) __builtin_trap();
  return 0;
}

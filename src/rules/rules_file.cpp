// toml++ is used as a header-only library in this one source: the program then needs
// no shared library of its own for it and keeps a single C++ runtime.
#define TOML_HEADER_ONLY 1
// toml++ 3.3 asserts on a table header that does not start with a key ("[[# 固定席",
// "[.a]"), where its parser then reports the error itself: without NDEBUG the
// assertion would end the program, so it is left out as a release build leaves it out.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include "rules/rules_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <tuple>
#include <utility>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "rules/rules_text.h"
#include "services/class_folder.h"

namespace mixdesk {

RuleProblem problemAt(int line, ProblemKind kind, long long a, long long b, long long c,
                      int otherLine) {
  RuleProblem problem;
  problem.line = line;
  problem.kind = kind;
  problem.a = a;
  problem.b = b;
  problem.c = c;
  problem.otherLine = otherLine;
  return problem;
}

void sortProblems(std::vector<RuleProblem>& problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const RuleProblem& x, const RuleProblem& y) { return x.line < y.line; });
}

namespace {

struct KindKey {
  RuleKind kind;
  const char* key;
};
// The file's keys of the rule kinds, in the order the journal and the written file use.
constexpr KindKey kKindKeys[] = {
    {RuleKind::Assigned, "fixed"},  {RuleKind::Front, "front"},   {RuleKind::Back, "back"},
    {RuleKind::Apart, "apart"},     {RuleKind::Near, "near"},     {RuleKind::Move, "move"},
    {RuleKind::Pattern, "seating"}, {RuleKind::Groups, "groups"}, {RuleKind::Spread, "spread"}};

// The kinds given as one [key] table; the others are [[key]] lists of tables.
bool singleTable(RuleKind kind) {
  return kind == RuleKind::Move || kind == RuleKind::Pattern || kind == RuleKind::Groups;
}

struct PatternName {
  BoysAndGirls pattern;
  const char* name;
};
constexpr PatternName kPatternNames[] = {{BoysAndGirls::Alternate, "alternate"},
                                         {BoysAndGirls::Checkerboard, "checkerboard"},
                                         {BoysAndGirls::Pairs, "pairs"},
                                         {BoysAndGirls::Columns, "columns"}};

const char* patternName(BoysAndGirls pattern) {
  for (const PatternName& entry : kPatternNames) {
    if (entry.pattern == pattern) return entry.name;
  }
  return "";
}

const char* keyOf(RuleKind kind) {
  for (const KindKey& entry : kKindKeys) {
    if (entry.kind == kind) return entry.key;
  }
  return "";
}

// The keys each kind's table may hold.
std::vector<std::string_view> keysOf(RuleKind kind) {
  switch (kind) {
    case RuleKind::Assigned:
      return {"student", "row", "column"};
    case RuleKind::Front:
    case RuleKind::Back:
      return {"students", "rows"};
    case RuleKind::Apart:
    case RuleKind::Near:
      return {"students", "distance"};
    case RuleKind::Move:
      return {"neighbours"};
    case RuleKind::Pattern:
      return {"boys_and_girls"};
    case RuleKind::Groups:
      return {"rows", "columns", "mixed"};
    case RuleKind::Spread:
      return {"students"};
  }
  return {};
}

std::string fromParser(std::string_view text);

int lineOf(const toml::node& node) {
  return static_cast<int>(node.source().begin.line);
}
int lineOf(const toml::key& key) {
  return static_cast<int>(key.source().begin.line);
}

class Reader {
 public:
  explicit Reader(RulesFile& out) : out_(out) {}

  void readRoot(const toml::table& root) {
    for (auto&& [key, node] : root) {
      const KindKey* kind = nullptr;
      for (const KindKey& entry : kKindKeys) {
        if (key.str() == entry.key) kind = &entry;
      }
      if (kind == nullptr) {
        problem(lineOf(key), ProblemKind::UnknownKey, fromParser(key.str()));
      } else if (singleTable(kind->kind)) {
        if (const toml::table* table = node.as_table()) {
          readRule(kind->kind, *table);
        } else {
          problem(lineOf(key), ProblemKind::NotTable, kind->key);
        }
      } else if (const toml::array* list = node.as_array(); list && list->is_array_of_tables()) {
        for (const toml::node& element : *list) readRule(kind->kind, *element.as_table());
      } else {
        problem(lineOf(key), ProblemKind::NotTableList, kind->key);
      }
    }
    // Tables are held by key; the rules go back into the order of the file.
    std::stable_sort(order_.begin(), order_.end());
    std::vector<SeatRule> rules;
    for (const auto& entry : order_) rules.push_back(read_[entry.second]);
    if (rules.size() > static_cast<std::size_t>(kMaxSeatRules)) {
      problem(0, ProblemKind::TooManyRules, {}, static_cast<long long>(rules.size()),
              kMaxSeatRules);
    }
    out_.rules.rules = std::move(rules);
    sortProblems(out_.problems);
  }

 private:
  void problem(int line, ProblemKind kind, std::string key = {}, long long a = 0, long long b = 0,
               long long c = 0) {
    RuleProblem p;
    p.line = line;
    p.kind = kind;
    p.key = std::move(key);
    p.a = a;
    p.b = b;
    p.c = c;
    out_.problems.push_back(std::move(p));
  }

  // A whole number in low..high (high 0: no upper bound); false after the problem.
  bool whole(const toml::table& table, int line, std::string_view key, long long low,
             long long high, long long& value, bool required = true) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
      if (required) problem(line, ProblemKind::MissingKey, std::string(key));
      return false;
    }
    std::optional<std::int64_t> number = node->value_exact<std::int64_t>();
    if (!number) {
      problem(lineOf(*node), ProblemKind::NotWhole, std::string(key));
      return false;
    }
    if (*number < low || (high != 0 && *number > high)) {
      problem(lineOf(*node), ProblemKind::OutOfRange, std::string(key), *number, low, high);
      return false;
    }
    value = *number;
    return true;
  }

  // The list of students: whole numbers (their range is the class's, checked apart).
  bool students(const toml::table& table, int line, std::size_t fewest, SeatRule& rule) {
    const toml::node* node = table.get("students");
    if (node == nullptr) {
      problem(line, ProblemKind::MissingKey, "students");
      return false;
    }
    const toml::array* list = node->as_array();
    bool good = list != nullptr;
    if (good) {
      for (const toml::node& element : *list) good = good && element.is_integer();
    }
    if (!good) {
      problem(lineOf(*node), ProblemKind::NotWholeList, "students");
      return false;
    }
    if (list->size() < fewest) {
      problem(lineOf(*node), ProblemKind::TooFewStudents, keyOf(rule.kind),
              static_cast<long long>(fewest));
      return false;
    }
    for (const toml::node& element : *list) {
      rule.students.push_back(*element.value<std::int64_t>());
      rule.studentLines.push_back(lineOf(element));
    }
    return true;
  }

  // An optional true or false; false after the problem.
  bool flag(const toml::table& table, std::string_view key, bool& value) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return true;
    if (std::optional<bool> read = node->value_exact<bool>()) {
      value = *read;
      return true;
    }
    problem(lineOf(*node), ProblemKind::NotTrueFalse, std::string(key));
    return false;
  }

  void readRule(RuleKind kind, const toml::table& table) {
    SeatRule rule;
    rule.kind = kind;
    rule.line = lineOf(table);
    const std::vector<std::string_view> allowed = keysOf(kind);
    for (auto&& [key, node] : table) {
      if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
        problem(lineOf(key), ProblemKind::UnknownKey, fromParser(key.str()), 0, 0, 0);
        out_.problems.back().text = keyOf(kind);
      }
    }
    bool good = true;
    switch (kind) {
      case RuleKind::Assigned: {
        long long student = 0;
        if (whole(table, rule.line, "student", LLONG_MIN, 0, student)) {
          rule.students.push_back(student);
          rule.studentLines.push_back(lineOf(*table.get("student")));
        } else {
          good = false;
        }
        good = whole(table, rule.line, "row", 1, kRuleRows, rule.row) && good;
        if (const toml::node* row = table.get("row")) rule.seatLine = lineOf(*row);
        good = whole(table, rule.line, "column", 1, kRuleColumns, rule.column) && good;
        break;
      }
      case RuleKind::Front:
      case RuleKind::Back:
        good = students(table, rule.line, 1, rule);
        good = whole(table, rule.line, "rows", 1, kRuleRows, rule.rows) && good;
        break;
      case RuleKind::Apart:
      case RuleKind::Near:
        good = students(table, rule.line, 2, rule);
        // No two seats are more than 7 apart: "apart" beyond 6 could never be kept.
        good = whole(table, rule.line, "distance", 1, kind == RuleKind::Apart ? 6 : 7,
                     rule.distance) &&
               good;
        break;
      case RuleKind::Move:
        good = flag(table, "neighbours", rule.neighbours);
        break;
      case RuleKind::Pattern: {
        const toml::node* node = table.get("boys_and_girls");
        if (node == nullptr) {
          problem(rule.line, ProblemKind::MissingKey, "boys_and_girls");
          good = false;
          break;
        }
        const std::optional<std::string> name = node->value_exact<std::string>();
        const PatternName* found = nullptr;
        for (const PatternName& entry : kPatternNames) {
          if (name && *name == entry.name) found = &entry;
        }
        if (found == nullptr) {
          problem(lineOf(*node), ProblemKind::NotPattern, "boys_and_girls");
          good = false;
        } else {
          rule.pattern = found->pattern;
        }
        break;
      }
      case RuleKind::Groups:
        good = whole(table, rule.line, "rows", 1, kRuleRows, rule.groupRows);
        good = whole(table, rule.line, "columns", 1, kRuleColumns, rule.groupColumns) && good;
        good = flag(table, "mixed", rule.mixed) && good;
        break;
      case RuleKind::Spread:
        good = students(table, rule.line, 2, rule);
        break;
    }
    if (!good) return;
    order_.emplace_back(std::make_pair(rule.line, table.source().begin.column), read_.size());
    read_.push_back(std::move(rule));
  }

  RulesFile& out_;
  std::vector<SeatRule> read_;
  std::vector<std::pair<std::pair<int, int>, std::size_t>> order_;
};

// The length of the UTF-8 character at text[i] and the character, or 0 when the bytes
// there are no well-formed UTF-8 (an overlong form, a surrogate, beyond U+10FFFF, cut).
std::size_t utf8CharacterAt(std::string_view text, std::size_t i, char32_t& c) {
  const unsigned char byte = static_cast<unsigned char>(text[i]);
  const std::size_t length = byte < 0x80                    ? 1
                             : byte >= 0xC2 && byte <= 0xDF ? 2
                             : byte >= 0xE0 && byte <= 0xEF ? 3
                             : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || i + length > text.size()) return 0;
  c = length == 1 ? byte : byte & (0x7F >> length);
  for (std::size_t j = 1; j < length; ++j) {
    const unsigned char next = static_cast<unsigned char>(text[i + j]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

// The line of the first byte that does not belong to UTF-8, or 0 when all do.
int firstLineNotUtf8(std::string_view text) {
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = utf8CharacterAt(text, i, c);
    if (length == 0) return line;
    if (c == '\n') ++line;
    i += length;
  }
  return 0;
}

// The first control character other than a tab and the line ends (C0, DEL, C1) of the
// UTF-8 text, which TOML allows nowhere, as a problem with its line and column; false
// when there is none.
bool findControlCharacter(std::string_view text, RuleProblem& problem) {
  int line = 1;
  long long column = 1;
  for (std::size_t i = 0; i < text.size(); ++column) {
    char32_t c = 0;
    const std::size_t length = utf8CharacterAt(text, i, c);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F)) {
      char code[8];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      problem.line = line;
      problem.kind = ProblemKind::ControlCharacter;
      problem.a = column;
      problem.text = code;
      return true;
    }
    if (c == '\n') ++line, column = 0;
    i += length;
  }
  return false;
}

// The text as the TOML parser is given it: every character that is not ASCII (only in
// comments and strings by now) moved up by kParserShift, to the private use plane, where
// it keeps its line and column. toml++ 3.3 reaches undefined behaviour in its Unicode
// tables on many characters of the Basic Multilingual Plane where it looks ahead for the
// end of a value, in places a reading of strings cannot foresee; it never does above
// U+FFFF. A character there already (no school text has one) becomes a '?'.
constexpr char32_t kParserShift = 0x100000;

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string forParser(std::string_view text) {
  std::string shifted;
  shifted.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = utf8CharacterAt(text, i, c);
    if (c < 0x80) {
      shifted += static_cast<char>(c);
    } else if (c < 0x10000) {
      appendUtf8(shifted, c + kParserShift);
    } else {
      shifted += '?';
    }
    i += length;
  }
  return shifted;
}

// A key as the file writes it, from the parser's form of it.
std::string fromParser(std::string_view text) {
  std::string original;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = std::max<std::size_t>(utf8CharacterAt(text, i, c), 1);
    if (c >= kParserShift && c < kParserShift + 0x10000) {
      appendUtf8(original, c - kParserShift);
    } else {
      original.append(text.substr(i, length));
    }
    i += length;
  }
  return original;
}

// The line of the first character outside comments and strings that is not ASCII, or 0;
// offset: where it is. The rules need none there, and toml++ 3.3 reaches undefined behaviour
// on some (kana, "、", Latin letters) where it looks for whitespace: they are told here
// instead.
int firstLineNotAscii(std::string_view text, std::size_t& offset) {
  enum class In { Text, Comment, Basic, Literal, MultiBasic, MultiLiteral } in = In::Text;
  int line = 1;
  auto at = [&](std::size_t i, std::string_view what) {
    return text.substr(i, what.size()) == what;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      if (in == In::Comment || in == In::Basic || in == In::Literal) in = In::Text;
      continue;
    }
    switch (in) {
      case In::Text:
        if (c == '#') {
          in = In::Comment;
        } else if (at(i, "\"\"\"")) {
          in = In::MultiBasic, i += 2;
        } else if (at(i, "'''")) {
          in = In::MultiLiteral, i += 2;
        } else if (c == '"') {
          in = In::Basic;
        } else if (c == '\'') {
          in = In::Literal;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
          offset = i;
          return line;
        }
        break;
      case In::Comment:
        break;
      case In::Basic:
      case In::MultiBasic:
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          ++i;
        } else if (in == In::Basic ? c == '"' : at(i, "\"\"\"")) {
          if (in == In::MultiBasic) i += 2;
          in = In::Text;
        }
        break;
      case In::Literal:
      case In::MultiLiteral:
        if (in == In::Literal ? c == '\'' : at(i, "'''")) {
          if (in == In::MultiLiteral) i += 2;
          in = In::Text;
        }
        break;
    }
  }
  return 0;
}

}  // namespace

// The run of characters that are not ASCII from at on, and its half-width form ("１５"
// and "15", "　" and " ", "、" and ","): "" for the form when a character has none.
std::pair<std::string, std::string> fullWidthRun(std::string_view text, std::size_t at) {
  std::string run, fix;
  bool fixable = true;
  while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (at + length > text.size()) break;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (text[at + k] & 0x3F);
    run += text.substr(at, length);
    if (c >= 0xFF01 && c <= 0xFF5E) {
      fix += static_cast<char>(c - 0xFF01 + 0x21);
    } else if (c == 0x3000) {
      fix += ' ';
    } else if (c == 0x3001) {
      fix += ',';
    } else {
      fixable = false;
    }
    at += length;
  }
  return {run, fixable ? fix : std::string()};
}

// Line number line of the text (from 1), without its line end.
std::string lineAt(std::string_view text, int line) {
  std::size_t start = 0;
  for (int n = 1; n < line && start != std::string_view::npos; ++n) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos || start > text.size()) return {};
  const std::size_t end = text.find('\n', start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

RulesFile parseRules(std::string_view text) {
  RulesFile out;
  // A byte order mark, which some editors put at the start of a UTF-8 file, is no part of
  // the rules.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // A file saved in Shift-JIS is the likely mistake: say so rather than "not TOML".
  if (int line = firstLineNotUtf8(text); line > 0) {
    RuleProblem problem;
    problem.line = line;
    problem.kind = ProblemKind::NotUtf8;
    out.problems.push_back(std::move(problem));
    return out;
  }
  std::size_t notAscii = 0;
  if (int line = firstLineNotAscii(text, notAscii); line > 0) {
    RuleProblem problem;
    problem.line = line;
    problem.kind = ProblemKind::NotAscii;
    std::tie(problem.text, problem.fix) = fullWidthRun(text, notAscii);
    out.problems.push_back(std::move(problem));
    return out;
  }
  if (RuleProblem problem; findControlCharacter(text, problem)) {
    out.problems.push_back(std::move(problem));
    return out;
  }
  toml::table root;
  try {
    root = toml::parse(forParser(text), std::string_view(kRulesFileName));
  } catch (const toml::parse_error& error) {
    RuleProblem problem;
    problem.line = static_cast<int>(error.source().begin.line);
    problem.kind = ProblemKind::Syntax;
    problem.a = static_cast<long long>(error.source().begin.column);
    problem.text = lineAt(text, problem.line);
    out.problems.push_back(std::move(problem));
    return out;
  }
  Reader(out).readRoot(root);
  return out;
}

std::optional<RulesFile> readRulesFile() {
  auto unreadable = [](const std::string& why) {
    RulesFile out;
    RuleProblem problem;
    problem.kind = ProblemKind::Unreadable;
    problem.text = why;
    out.problems.push_back(std::move(problem));
    return out;
  };
  std::string text;
  try {
    text = readWholeFile(kRulesFileName, kMaxRulesFileBytes);
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::no_such_file_or_directory) return std::nullopt;
    if (error.code() == std::error_code(FileRule::TooLarge)) {
      return unreadable(formatMessage(tr("it is larger than %d KiB"),
                                      static_cast<int>(kMaxRulesFileBytes / 1024)));
    }
    return unreadable(tr(error.code().message().c_str()));
  }
  return parseRules(text);
}

std::string rulesToJson(const SeatRules& rules) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const KindKey& entry : kKindKeys) {
    for (const SeatRule& rule : rules.rules) {
      if (rule.kind != entry.kind) continue;
      nlohmann::ordered_json item = nlohmann::ordered_json::object();
      switch (rule.kind) {
        case RuleKind::Assigned:
          item["student"] = rule.students.front();
          item["row"] = rule.row;
          item["column"] = rule.column;
          break;
        case RuleKind::Front:
        case RuleKind::Back:
          item["students"] = rule.students;
          item["rows"] = rule.rows;
          break;
        case RuleKind::Apart:
        case RuleKind::Near:
          item["students"] = rule.students;
          item["distance"] = rule.distance;
          break;
        case RuleKind::Move:
          item["neighbours"] = rule.neighbours;
          break;
        case RuleKind::Pattern:
          item["boys_and_girls"] = patternName(rule.pattern);
          break;
        case RuleKind::Groups:
          item["rows"] = rule.groupRows;
          item["columns"] = rule.groupColumns;
          item["mixed"] = rule.mixed;
          break;
        case RuleKind::Spread:
          item["students"] = rule.students;
          break;
      }
      if (singleTable(rule.kind)) {
        json[entry.key] = item;
      } else {
        json[entry.key].push_back(item);
      }
    }
  }
  return json.dump();
}

std::optional<SeatRules> rulesFromJson(std::string_view text, std::string& error) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  // The JSON holds what the TOML held: write it as TOML and read it the usual way, so
  // that both forms are held to the same rules.
  std::ostringstream toml;
  for (const KindKey& entry : kKindKeys) {
    if (!json.contains(entry.key)) continue;
    const nlohmann::json& value = json[entry.key];
    const bool single = singleTable(entry.kind);
    if (single ? !value.is_object() : !value.is_array()) {
      error = std::string("\"") + entry.key + "\" has the wrong form";
      return std::nullopt;
    }
    auto writeTable = [&](const nlohmann::json& item) {
      if (!item.is_object()) return false;
      toml << (single ? "[" : "[[") << entry.key << (single ? "]" : "]]") << "\n";
      for (const auto& [key, field] : item.items()) {
        // Keys are bare lower-case words: anything else written into the TOML could make
        // rules of its own (a key holding a line break and "student = 1").
        if (key.empty() ||
            key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) {
          return false;
        }
        if (field.is_boolean()) {
          toml << key << " = " << (field.get<bool>() ? "true" : "false") << "\n";
        } else if (field.is_number_integer()) {
          toml << key << " = " << field.get<long long>() << "\n";
        } else if (field.is_string()) {
          // Pattern names are plain ASCII words; anything else does not read back.
          const std::string text = field.get<std::string>();
          for (char c : text) {
            if (!(c >= 'a' && c <= 'z') && c != '_') return false;
          }
          toml << key << " = \"" << text << "\"\n";
        } else if (field.is_array()) {
          toml << key << " = [";
          for (std::size_t i = 0; i < field.size(); ++i) {
            if (!field[i].is_number_integer()) return false;
            toml << (i ? ", " : "") << field[i].get<long long>();
          }
          toml << "]\n";
        } else {
          return false;
        }
      }
      return true;
    };
    if (single) {
      if (!writeTable(value)) error = std::string("\"") + entry.key + "\" has the wrong form";
    } else {
      for (const nlohmann::json& item : value) {
        if (!writeTable(item)) error = std::string("\"") + entry.key + "\" has the wrong form";
      }
    }
    if (!error.empty()) return std::nullopt;
  }
  for (const auto& [key, value] : json.items()) {
    bool known = false;
    for (const KindKey& entry : kKindKeys) known = known || key == entry.key;
    if (!known) {
      error = "unknown key \"" + key + "\"";
      return std::nullopt;
    }
  }
  RulesFile read = parseRules(toml.str());
  if (!read.problems.empty()) {
    error = "the rules do not read back";
    return std::nullopt;
  }
  return read.rules;
}

std::string rulesToToml(const SeatRules& rules) {
  std::ostringstream out;
  for (const KindKey& entry : kKindKeys) {
    for (const SeatRule& rule : rules.rules) {
      if (rule.kind != entry.kind) continue;
      const bool single = singleTable(rule.kind);
      out << (single ? "[" : "[[") << entry.key << (single ? "]" : "]]") << "\n";
      auto list = [&] {
        out << "students = [";
        for (std::size_t i = 0; i < rule.students.size(); ++i) {
          out << (i ? ", " : "") << rule.students[i];
        }
        out << "]\n";
      };
      switch (rule.kind) {
        case RuleKind::Assigned:
          out << "student = " << rule.students.front() << "\nrow = " << rule.row
              << "\ncolumn = " << rule.column << "\n";
          break;
        case RuleKind::Front:
        case RuleKind::Back:
          list();
          out << "rows = " << rule.rows << "\n";
          break;
        case RuleKind::Apart:
        case RuleKind::Near:
          list();
          out << "distance = " << rule.distance << "\n";
          break;
        case RuleKind::Move:
          out << "neighbours = " << (rule.neighbours ? "true" : "false") << "\n";
          break;
        case RuleKind::Pattern:
          out << "boys_and_girls = \"" << patternName(rule.pattern) << "\"\n";
          break;
        case RuleKind::Groups:
          out << "rows = " << rule.groupRows << "\ncolumns = " << rule.groupColumns
              << "\nmixed = " << (rule.mixed ? "true" : "false") << "\n";
          break;
        case RuleKind::Spread:
          list();
          break;
      }
    }
  }
  return out.str();
}

}  // namespace mixdesk

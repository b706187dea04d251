#include "journal/journal.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "flow/program_state.h"
#include "services/class_folder.h"
#include "services/sequential_file.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

using Json = nlohmann::ordered_json;

// The most a record may hold. A seat change never comes near them; a line made by hand
// beyond them is refused before anything works on it, so that no reader (verify's replay
// above all) is kept busy or made to allocate by it.
constexpr std::size_t kMaxFrontAttempts = 1000;         // attempts given up and the last
constexpr std::size_t kMaxNameBytes = 1024;             // a name or label, in Shift-JIS
constexpr std::size_t kMaxShortTextBytes = 64;          // date, time, sex, draw, seed
constexpr std::size_t kMaxReadingBytes = 1024;          // a reading, in UTF-8
constexpr std::size_t kMaxRulesTextBytes = 128 * 1024;  // twice what a rules file may hold
// Objects and lists within one another: a record has five levels; a deeper line would
// have the library's recursive writer run out of stack.
constexpr int kMaxNesting = 16;

// A field that is missing or of the wrong kind: the line is not a record.
class BadField : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void putName(Json& object, const char* key, const std::string& sjis) {
  object[key] = sjisToUtf8(sjis);
  object[std::string(key) + "Sjis"] = hexOf(sjis);
}

Json textOfRules(const std::string& rules) {
  if (rules.empty()) return nullptr;
  Json parsed = Json::parse(rules, nullptr, false);
  return parsed.is_discarded() ? Json(rules) : parsed;
}

std::string fieldMessage(const std::string& key, const char* what) {
  return formatMessage(tr(what), key.c_str());
}

const Json& field(const Json& object, const std::string& key) {
  const auto found = object.find(key);
  if (found == object.end())
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is missing")));
  return *found;
}

int wholeOf(const Json& value, const std::string& key) {
  if (!value.is_number_integer()) {
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is not a whole number")));
  }
  constexpr long long kLimit = 1'000'000'000LL;
  if (value.is_number_unsigned() && value.get<unsigned long long>() > kLimit) {
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is out of range")));
  }
  const auto number = value.get<long long>();
  if (number < -kLimit || number > kLimit) {
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is out of range")));
  }
  return static_cast<int>(number);
}

int wholeField(const Json& object, const std::string& key) {
  return wholeOf(field(object, key), key);
}

[[noreturn]] void tooLong(const std::string& key, std::size_t most) {
  throw BadField(formatMessage(tr("the field \"%s\" is longer than %zu bytes"), key.c_str(), most));
}

[[noreturn]] void tooMany(const std::string& key, std::size_t most) {
  throw BadField(
      formatMessage(tr("the field \"%s\" holds more than %zu entries"), key.c_str(), most));
}

std::string textField(const Json& object, const std::string& key,
                      std::size_t most = kMaxShortTextBytes) {
  const Json& value = field(object, key);
  if (!value.is_string())
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is not a text")));
  if (value.get_ref<const std::string&>().size() > most) tooLong(key, most);
  return value.get<std::string>();
}

bool truthField(const Json& object, const std::string& key) {
  const Json& value = field(object, key);
  if (!value.is_boolean())
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is not true or false")));
  return value.get<bool>();
}

const Json& listField(const Json& object, const std::string& key, std::size_t most) {
  const Json& value = field(object, key);
  if (!value.is_array())
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is not a list")));
  if (value.size() > most) tooMany(key, most);
  return value;
}

std::vector<int> wholeList(const Json& list, const std::string& key, std::size_t most) {
  if (!list.is_array())
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is not a list")));
  if (list.size() > most) tooMany(key, most);
  std::vector<int> numbers;
  for (const Json& value : list) numbers.push_back(wholeOf(value, key));
  return numbers;
}

// A counter goes as a whole number when it is one, else as the number it is.
Json counterJson(int whole, float value) {
  if (isWholeCounter(value)) return whole;
  return static_cast<double>(value);
}

void readCounter(const Json& object, const std::string& key, int& whole, float& value) {
  const Json& number = field(object, key);
  if (number.is_number_integer()) {
    whole = wholeOf(number, key);
    value = static_cast<float>(whole);
  } else if (number.is_number_float()) {
    const double exact = number.get<double>();
    if (!(std::fabs(exact) <= std::numeric_limits<float>::max())) {
      throw BadField(fieldMessage(key, trLater("the field \"%s\" is out of range")));
    }
    value = static_cast<float>(exact);
    whole = isWholeCounter(value) ? static_cast<int>(value) : 0;
  } else {
    throw BadField(fieldMessage(key, trLater("the field \"%s\" is not a number")));
  }
}

// The Shift-JIS bytes of a name: its hex field.
std::string sjisField(const Json& object, const std::string& key) {
  std::string bytes;
  if (!bytesOfHex(textField(object, key + "Sjis", 2 * kMaxNameBytes), bytes)) {
    throw BadField(fieldMessage(key + "Sjis", trLater("the field \"%s\" is not hex bytes")));
  }
  return bytes;
}

// The UTF-8 text beside a name's hex is the conversion of its bytes, as the writer made it.
bool textAgrees(const Json& object, const std::string& key, const std::string& sjis) {
  const auto text = object.find(key);
  return text != object.end() && text->is_string() && text->get<std::string>() == sjisToUtf8(sjis);
}

JournalRecord recordOf(const Json& json, JournalLine& line) {
  JournalRecord record;
  record.version = wholeField(json, "version");
  record.date = textField(json, "date");
  record.time = textField(json, "time");
  readCounter(json, "counter", record.counter, record.counterValue);
  readCounter(json, "nextCounter", record.nextCounter, record.nextCounterValue);
  record.closedSeats =
      wholeList(listField(json, "closedSeats", kSeatCount), "closedSeats", kSeatCount);
  record.frontCount = wholeField(json, "frontCount");
  for (const Json& attempt : listField(json, "frontAttempts", kMaxFrontAttempts)) {
    if (!attempt.is_object()) {
      throw BadField(fieldMessage("frontAttempts",
                                  trLater("the field \"%s\" holds something not an attempt")));
    }
    record.frontAttemptCounts.push_back(wholeField(attempt, "count"));
    record.frontAttempts.push_back(
        wholeList(field(attempt, "students"), "students", static_cast<std::size_t>(kMaxStudents)));
  }
  for (const Json& entry : listField(json, "students", static_cast<std::size_t>(kMaxStudents))) {
    if (!entry.is_object()) {
      throw BadField(
          fieldMessage("students", trLater("the field \"%s\" holds something not a student")));
    }
    JournalStudent student;
    student.number = wholeField(entry, "number");
    student.fullName = sjisField(entry, "fullName");
    student.displayName = sjisField(entry, "displayName");
    student.seat = wholeField(entry, "seat");
    student.row = wholeField(entry, "row");
    student.column = wholeField(entry, "column");
    student.front = truthField(entry, "front");
    if (entry.contains("vacant")) student.vacant = truthField(entry, "vacant");
    if (entry.contains("sex")) student.sex = textField(entry, "sex");
    if (entry.contains("reading")) student.reading = textField(entry, "reading", kMaxReadingBytes);
    if (entry.contains("group")) student.group = wholeField(entry, "group");
    if (!textAgrees(entry, "fullName", student.fullName) ||
        !textAgrees(entry, "displayName", student.displayName)) {
      line.studentsWithOtherText.push_back(student.number);
    }
    record.students.push_back(std::move(student));
  }
  const Json& labels = listField(json, "labelsSjis", record.labels.size());
  if (labels.size() != record.labels.size()) {
    throw BadField(fieldMessage("labelsSjis", trLater("the field \"%s\" does not hold 56 labels")));
  }
  for (std::size_t seat = 0; seat < labels.size(); ++seat) {
    if (labels[seat].is_string() &&
        labels[seat].get_ref<const std::string&>().size() > 2 * kMaxNameBytes) {
      tooLong("labelsSjis", 2 * kMaxNameBytes);
    }
    if (!labels[seat].is_string() ||
        !bytesOfHex(labels[seat].get<std::string>(), record.labels[seat])) {
      throw BadField(fieldMessage("labelsSjis", trLater("the field \"%s\" is not hex bytes")));
    }
  }
  const auto labelTexts = json.find("labels");
  for (std::size_t seat = 0; seat < labels.size(); ++seat) {
    const std::string converted = sjisToUtf8(record.labels[seat]);
    if (labelTexts == json.end() || !labelTexts->is_array() || seat >= labelTexts->size() ||
        !(*labelTexts)[seat].is_string() || (*labelTexts)[seat].get<std::string>() != converted) {
      line.seatsWithOtherLabel.push_back(static_cast<int>(seat));
    }
  }
  if (const auto rules = json.find("rules"); rules != json.end() && !rules->is_null()) {
    record.rules = rules->is_string() ? rules->get<std::string>() : rules->dump();
    if (record.rules.size() > kMaxRulesTextBytes) tooLong("rules", kMaxRulesTextBytes);
  }
  if (json.contains("wholeDraws")) record.wholeDraws = wholeField(json, "wholeDraws");
  for (auto [key, text] : {std::pair{"draw", &record.draw}, {"drawSeed", &record.drawSeed}}) {
    if (const auto value = json.find(key); value != json.end()) {
      *text = textField(json, key);
    }
  }
  return record;
}

// The message of a parse error without the library's tag in front.
std::string parseMessage(const nlohmann::json::exception& error) {
  std::string message = error.what();
  if (const auto end = message.find("] "); message.starts_with("[") && end != std::string::npos) {
    message.erase(0, end + 2);
  }
  return message;
}

// True when objects and lists lie within one another deeper than the bound somewhere in
// the text (brackets inside strings are text).
bool nestedTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (inString) {
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

constexpr char kEndOfFileMark = 0x1A;

// True when the file's last byte (before end-of-file marks, which the append writes
// over) is there and is not a line end. A file the rules refuse is left to the append,
// which says so.
bool endsWithoutLineEnd(const std::string& path) {
  constexpr std::int64_t kTail = 128;
  try {
    InputFile in(path, 0);
    const std::int64_t from = in.size() > kTail ? in.size() - kTail : 0;
    char tail[kTail];
    const std::string bytes(tail,
                            in.readAt(from, tail, static_cast<std::size_t>(in.size() - from)));
    const auto last = bytes.find_last_not_of(kEndOfFileMark);
    return last != std::string::npos && bytes[last] != '\n';
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

bool isWholeCounter(float value) {
  return std::isfinite(value) && value == std::floor(value) && value >= -2.0e9f && value <= 2.0e9f;
}

float exactCounter(int whole, float value) {
  return isWholeCounter(value) ? static_cast<float>(whole) : value;
}

std::string hexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

bool bytesOfHex(std::string_view hex, std::string& bytes) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return false;
  std::string out;
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    const int high = digit(hex[at]), low = digit(hex[at + 1]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
  }
  bytes = std::move(out);
  return true;
}

std::string journalTextOf(const JournalRecord& record) {
  Json json;
  json["version"] = record.version;
  json["date"] = record.date;
  json["time"] = record.time;
  json["counter"] = counterJson(record.counter, record.counterValue);
  json["nextCounter"] = counterJson(record.nextCounter, record.nextCounterValue);
  json["closedSeats"] = record.closedSeats;
  json["frontCount"] = record.frontCount;
  json["frontAttempts"] = Json::array();
  for (std::size_t i = 0; i < record.frontAttempts.size(); ++i) {
    Json attempt;
    attempt["count"] = i < record.frontAttemptCounts.size()
                           ? record.frontAttemptCounts[i]
                           : static_cast<int>(record.frontAttempts[i].size());
    attempt["students"] = record.frontAttempts[i];
    json["frontAttempts"].push_back(std::move(attempt));
  }
  json["students"] = Json::array();
  for (const JournalStudent& student : record.students) {
    Json entry;
    entry["number"] = student.number;
    putName(entry, "fullName", student.fullName);
    putName(entry, "displayName", student.displayName);
    entry["seat"] = student.seat;
    entry["row"] = student.row;
    entry["column"] = student.column;
    entry["front"] = student.front;
    // Only a class with details has these: other records stay as they always were.
    if (student.vacant) entry["vacant"] = true;
    if (!student.sex.empty()) entry["sex"] = student.sex;
    if (!student.reading.empty()) entry["reading"] = student.reading;
    if (student.group > 0) entry["group"] = student.group;
    json["students"].push_back(std::move(entry));
  }
  json["labels"] = Json::array();
  json["labelsSjis"] = Json::array();
  for (const std::string& label : record.labels) {
    json["labels"].push_back(sjisToUtf8(label));
    json["labelsSjis"].push_back(hexOf(label));
  }
  json["rules"] = textOfRules(record.rules);
  json["wholeDraws"] = record.wholeDraws;
  if (!record.draw.empty()) json["draw"] = record.draw;
  if (!record.drawSeed.empty()) json["drawSeed"] = record.drawSeed;
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

JournalLine parseJournalLine(std::string_view text, int lineNumber) {
  JournalLine line;
  line.lineNumber = lineNumber;
  if (text.empty()) {
    line.error = tr("an empty line");
    return line;
  }
  if (nestedTooDeep(text)) {
    line.error = formatMessage(
        tr("not a journal record: it nests lists and objects deeper than %d"), kMaxNesting);
    return line;
  }
  Json json;
  try {
    json = Json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    // A syntax error, or a number beyond what the parser holds.
    line.error = std::string(tr("not valid JSON: ")) + parseMessage(error);
    return line;
  }
  if (!json.is_object()) {
    line.error = tr("not a journal record (not a JSON object)");
    return line;
  }
  // A line of another kind than a seat change: a hand change, a cancellation, or a kind
  // of a later mixdesk, skipped with a note.
  if (const auto kind = json.find("kind");
      kind != json.end() && !(kind->is_string() && kind->get<std::string>() == "seatChange")) {
    line.kind = kind->is_string() ? kind->get<std::string>() : kind->dump();
    if (kind->is_string() && isAmendmentKind(line.kind)) {
      line.amendment = parseAmendment(text, line.error);
    } else {
      line.unknownKind = true;
      line.error =
          std::string(tr("a line of a kind this mixdesk does not know, skipped: ")) + kind->dump();
    }
    return line;
  }
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer() ||
      version->get<long long>() != kJournalFormatVersion) {
    line.error = std::string(tr("a journal format version this mixdesk does not know: ")) +
                 (version == json.end() ? std::string(tr("none")) : version->dump());
    return line;
  }
  try {
    line.record = recordOf(json, line);
  } catch (const BadField& error) {
    line.error = std::string(tr("not a journal record: ")) + error.what();
  }
  return line;
}

RecordSummary summaryOf(const JournalRecord& record) {
  return {
      record.date,         record.time, record.counter, record.counterValue, record.students.size(),
      record.frontAttempts};
}

namespace {

// A cursor over a line's text that reads the pieces of a record as the writer lays them
// out; any other byte makes it fail.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : rest_(text) {}
  [[gnu::always_inline]] bool take(std::string_view expected) {
    if (!rest_.starts_with(expected)) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }
  // One byte, the lists' commas and closing brackets: compared as a byte.
  [[gnu::always_inline]] bool take(char expected) {
    if (rest_.empty() || rest_.front() != expected) return false;
    rest_.remove_prefix(1);
    return true;
  }
  // A text of printable ASCII without escapes, up to its closing quote.
  bool plainText(std::string& text) {
    for (std::size_t i = 0; i < rest_.size(); ++i) {
      const char c = rest_[i];
      if (c == '"') {
        text.assign(rest_.substr(0, i));
        rest_.remove_prefix(i + 1);
        return true;
      }
      if (c < 0x20 || c > 0x7E || c == '\\') return false;
    }
    return false;
  }
  // A whole number as JSON writes it, within the reader's range (nine digits).
  [[gnu::always_inline]] bool whole(int& value) {
    std::size_t i = rest_.starts_with('-') ? 1 : 0;
    const std::size_t first = i;
    while (i < rest_.size() && rest_[i] >= '0' && rest_[i] <= '9') ++i;
    const std::size_t digits = i - first;
    if (digits == 0 || digits > 9 || (digits > 1 && rest_[first] == '0')) return false;
    if (i < rest_.size() && (rest_[i] == '.' || rest_[i] == 'e' || rest_[i] == 'E')) return false;
    value = 0;
    for (std::size_t d = first; d < i; ++d) value = value * 10 + (rest_[d] - '0');
    if (first == 1) value = -value;
    rest_.remove_prefix(i);
    return true;
  }
  // Whole numbers separated by commas, up to the list's "]".
  bool wholeList(std::vector<int>* numbers) {
    if (take(']')) return true;
    for (;;) {
      int value = 0;
      if (!whole(value)) return false;
      if (numbers != nullptr) numbers->push_back(value);
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// Where `needle` first stands in `text` from `from`: each place of its byte `rare` (one
// seldom seen where it is looked for) found by memchr, then the rest compared.
std::size_t findIn(std::string_view text, std::string_view needle, std::size_t rare,
                   std::size_t from = 0) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin + from + rare; at < end;) {
    at =
        static_cast<const char*>(std::memchr(at, needle[rare], static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
    const char* start = at - rare;
    if (static_cast<std::size_t>(end - start) >= needle.size() &&
        std::memcmp(start, needle.data(), needle.size()) == 0) {
      return static_cast<std::size_t>(start - begin);
    }
    ++at;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t mostStudentsIn(std::size_t lineLength) {
  return lineLength / std::string_view(R"({"number":0},)").size();
}

namespace {

constexpr std::string_view kLabels = R"(],"labels":[)";
constexpr std::string_view kStudent = R"({"number":)";

// Whether {"number": stands at `at`: the bytes after the '{' compared as one word of eight
// and the colon.
inline bool studentAt(std::string_view text, std::size_t at) {
  static_assert(kStudent.size() == 10);
  if (text.size() - at < kStudent.size()) return false;
  std::uint64_t word = 0;
  std::uint64_t expected = 0;
  std::memcpy(&word, text.data() + at + 1, 8);
  std::memcpy(&expected, kStudent.data() + 1, 8);
  return word == expected && text[at + 9] == ':';
}

inline bool labelsAt(std::string_view text, std::size_t at) {
  return text.size() - at >= kLabels.size() &&
         std::memcmp(text.data() + at, kLabels.data(), kLabels.size()) == 0;
}

// A block of 64 bytes from `at` with the 9 bytes after it, given the bits of its bytes
// that may start {"number": (a '{' with '"' after it and ':' the ninth byte after it) and
// of its ']' bytes: its students counted, and true when the list ends in it.
inline bool takeBlock(std::string_view text, std::size_t at, std::uint64_t braces,
                      std::uint64_t brackets, StudentListSummary& list) {
  if (brackets == 0 && (braces & (braces - 1)) == 0) {
    // No ']' and at most one start, as in almost every block (a student takes more than
    // 64 bytes): the start is compared without a branch, so that blocks with and without
    // one cost the same. Without one, the block's last byte is compared (the 9 bytes after
    // the block are read all the same) and not counted.
    const auto bit = static_cast<unsigned>(__builtin_ctzll(braces | std::uint64_t{1} << 63));
    std::uint64_t word = 0;
    std::uint64_t expected = 0;
    std::memcpy(&word, text.data() + at + bit + 1, 8);
    std::memcpy(&expected, kStudent.data() + 1, 8);
    list.students += static_cast<std::size_t>((braces != 0) & (word == expected));
    return false;
  }
  for (; brackets != 0; brackets &= brackets - 1) {
    const auto bit = static_cast<unsigned>(__builtin_ctzll(brackets));
    if (labelsAt(text, at + bit)) {
      list.end = at + bit;
      braces &= (std::uint64_t{1} << bit) - 1;  // only those before the end
      break;
    }
  }
  for (; braces != 0; braces &= braces - 1) {
    if (studentAt(text, at + static_cast<unsigned>(__builtin_ctzll(braces)))) ++list.students;
  }
  return list.end != std::string_view::npos;
}

// The bytes after the last whole block, one at a time.
StudentListSummary studentListEnd(std::string_view text, std::size_t at, StudentListSummary list) {
  for (; at < text.size(); ++at) {
    if (text[at] == ']' && labelsAt(text, at)) {
      list.end = at;
      return list;
    }
    if (text[at] == '{' && studentAt(text, at)) ++list.students;
  }
  return list;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define MIXDESK_STUDENT_LIST_SIMD 1

// The blocks of 64 bytes are read with the 9 bytes after them: a byte may start
// {"number": when it is a '{', the next a '"' and the ninth after it a ':' (the rest is
// then compared). Few bytes but the students' starts pass that, and a block seldom holds
// a ']' before the list's end.
constexpr std::size_t kBlockReach = 64 + 9;

// 16 bytes at a time (every x86-64 processor has SSE2).
StudentListSummary studentListSse2(std::string_view text) {
  StudentListSummary list;
  const __m128i brace = _mm_set1_epi8('{');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i colon = _mm_set1_epi8(':');
  const __m128i bracket = _mm_set1_epi8(']');
  const auto load = [](const char* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  };
  std::size_t at = 0;
  for (; text.size() - at >= kBlockReach; at += 64) {
    std::uint64_t starts = 0;
    std::uint64_t brackets = 0;
    for (unsigned piece = 0; piece < 4; ++piece) {
      const char* const from = text.data() + at + 16 * piece;
      const __m128i bytes = load(from);
      const __m128i start = _mm_and_si128(_mm_cmpeq_epi8(bytes, brace),
                                          _mm_and_si128(_mm_cmpeq_epi8(load(from + 1), quote),
                                                        _mm_cmpeq_epi8(load(from + 9), colon)));
      starts |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(start))} << (16 * piece);
      brackets |= std::uint64_t{static_cast<std::uint16_t>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, bracket)))}
                  << (16 * piece);
    }
    if (takeBlock(text, at, starts, brackets, list)) return list;
  }
  return studentListEnd(text, at, list);
}

// The same 32 bytes at a time, on the processors that have AVX2.
__attribute__((target("avx2"))) StudentListSummary studentListAvx2(std::string_view text) {
  StudentListSummary list;
  const __m256i brace = _mm256_set1_epi8('{');
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i colon = _mm256_set1_epi8(':');
  const __m256i bracket = _mm256_set1_epi8(']');
  std::size_t at = 0;
  for (; text.size() - at >= kBlockReach; at += 64) {
    std::uint64_t starts = 0;
    std::uint64_t brackets = 0;
    for (unsigned half = 0; half < 2; ++half) {
      const char* const from = text.data() + at + 32 * half;
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
      const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1));
      const __m256i ninth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 9));
      const __m256i start = _mm256_and_si256(
          _mm256_cmpeq_epi8(bytes, brace),
          _mm256_and_si256(_mm256_cmpeq_epi8(next, quote), _mm256_cmpeq_epi8(ninth, colon)));
      starts |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(start))}
                << (32 * half);
      brackets |= std::uint64_t{static_cast<std::uint32_t>(
                      _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, bracket)))}
                  << (32 * half);
    }
    if (takeBlock(text, at, starts, brackets, list)) return list;
  }
  return studentListEnd(text, at, list);
}
#endif

}  // namespace

// The list of students from `text`'s start (just after its "["), in one pass over its
// bytes that finds both the '{' of each student and the ']' of the list's end (the list
// is most of a record, and it is read for every record of a journal). A '{' counts when
// {"number": stands there: no byte of that after its '{' is a '{' or a ']', so the places
// cannot overlap one another nor the list's end.
StudentListSummary studentListOf(std::string_view text, StudentListScan scan) {
  StudentListSummary list;
#ifdef MIXDESK_STUDENT_LIST_SIMD
  static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
  if (scan == StudentListScan::Best) scan = avx2 ? StudentListScan::Avx2 : StudentListScan::Sse2;
  if (scan == StudentListScan::Avx2 && avx2) {
    list = studentListAvx2(text);
  } else if (scan != StudentListScan::Bytes) {
    list = studentListSse2(text);
  } else {
    list = studentListEnd(text, 0, {});
  }
#else
  list = studentListEnd(text, 0, {});
#endif
  return list;
}

std::optional<RecordSummary> quickSummaryOf(std::string_view text, bool countStudents) {
  RecordSummary summary;
  if (!quickSummaryOf(text, summary, countStudents)) return std::nullopt;
  return summary;
}

bool quickSummaryOf(std::string_view text, RecordSummary& summary, bool countStudents) {
  QuickReader reader(text);
  int unused = 0;
  if (!reader.take(R"({"version":1,"date":")") || !reader.plainText(summary.date) ||
      !reader.take(R"(,"time":")") || !reader.plainText(summary.time) ||
      !reader.take(R"(,"counter":)") || !reader.whole(summary.counter) ||
      !reader.take(R"(,"nextCounter":)") || !reader.whole(unused) ||
      !reader.take(R"(,"closedSeats":[)") || !reader.wholeList(nullptr) ||
      !reader.take(R"(,"frontCount":)") || !reader.whole(unused) ||
      !reader.take(R"(,"frontAttempts":[)")) {
    return false;
  }
  summary.counterValue = static_cast<float>(summary.counter);
  summary.students = 0;
  // The attempts' lists of an earlier summary are used again.
  std::size_t attempts = 0;
  if (!reader.take(']')) {
    for (;;) {
      if (attempts == summary.frontAttempts.size()) summary.frontAttempts.emplace_back();
      std::vector<int>& attempt = summary.frontAttempts[attempts++];
      attempt.clear();
      if (!reader.take(R"({"count":)") || !reader.whole(unused) ||
          !reader.take(R"(,"students":[)") || !reader.wholeList(&attempt) || !reader.take('}')) {
        return false;
      }
      if (reader.take(']')) break;
      if (!reader.take(',')) return false;
    }
  }
  summary.frontAttempts.resize(attempts);
  if (!reader.take(R"(,"students":[)")) return false;
  // Each student's object starts {"number": (a quote inside a text is escaped, so no text
  // holds it); the labels follow the list.
  const std::string_view rest = reader.rest();
  const StudentListSummary list = studentListOf(rest);
  const std::size_t labels = list.end;
  if (labels == std::string_view::npos) return false;
  if (labels != 0 && !rest.starts_with(kStudent)) return false;
  if (countStudents) summary.students = list.students;
  const std::string_view tail = rest.substr(labels + kLabels.size());
  const std::size_t hex = findIn(tail, R"(],"labelsSjis":[)", 0);
  if (!tail.ends_with('}') || hex == std::string_view::npos ||
      findIn(tail, R"(,"wholeDraws":)", 3, hex) == std::string_view::npos) {
    return false;
  }
  return true;
}

void appendJournalRecord(const JournalRecord& record, const std::string& path) {
  appendJournalText(journalTextOf(record), path);
}

void appendJournalText(const std::string& line, const std::string& path) {
  // A journal whose last line was cut short by hand keeps it a line of its own.
  const std::string text = (endsWithoutLineEnd(path) ? "\n" : "") + line + "\n";
  SequentialFile file(path, "A");
  file.printItems({text}, false);
  file.close();
}

}  // namespace mixdesk

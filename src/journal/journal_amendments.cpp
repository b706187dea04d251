/*
 * Turns a hand change or a cancellation into one line of JSON and back. Reading goes from the
 * parsed text through checks of the version and the kind, then field by field through small
 * helpers that throw at the first problem. The throw never leaves the reader: it is caught there
 * and becomes the error text, so a caller sees either a whole amendment or a reason. Writing and
 * reading share the row and column arithmetic of the seats, so a change to one side needs the same
 * change to the other.
 */
#include "journal/journal_amendments.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "cli/i18n.h"
#include "cli/message_format.h"
#include "journal/journal.h"
#include "journal/journal_record.h"
#include "services/sjis.h"

namespace mixdesk {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kSeats = 56;
constexpr int kColumns = 7;
constexpr int kMaxNumber = 60;  // attendance numbers 1..60

// Carries the reason a field was refused from the helpers up to parseAmendment, which puts the
// kind of line in front of it.
class BadField : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void bad(const std::string& why) {
  throw BadField(why);
}

// The reference points into the object, so it is good only as long as the parsed JSON lives.
const Json& field(const Json& object, const std::string& key) {
  const auto found = object.find(key);
  if (found == object.end()) bad(formatMessage(tr("the field \"%s\" is missing"), key.c_str()));
  return *found;
}

std::string textField(const Json& object, const std::string& key) {
  const Json& value = field(object, key);
  if (!value.is_string()) bad(formatMessage(tr("the field \"%s\" is not a text"), key.c_str()));
  return value.get<std::string>();
}

// A number written with a fraction or exponent, such as 5.0, is refused even when its value is
// whole. The high bound must not be negative, since it is compared as unsigned, and both bounds
// must fit an int for the last cast to keep the value.
int wholeField(const Json& object, const std::string& key, long long low, long long high) {
  const Json& value = field(object, key);
  if (!value.is_number_integer())
    bad(formatMessage(tr("the field \"%s\" is not a whole number"), key.c_str()));
  // Large unsigned numbers first, so that get<long long> never wraps.
  if (value.is_number_unsigned() &&
      value.get<unsigned long long>() > static_cast<unsigned long long>(high)) {
    bad(formatMessage(tr("the field \"%s\" is out of range"), key.c_str()));
  }
  if (value.get<long long>() < low || value.get<long long>() > high) {
    bad(formatMessage(tr("the field \"%s\" is out of range"), key.c_str()));
  }
  return static_cast<int>(value.get<long long>());
}

// Rows and columns count from 1 while seats count from 0: seat 10 gives row 10 / 7 + 1 = 2 and
// column 10 % 7 + 1 = 4.
Json placeJson(int seat) {
  Json place;
  place["seat"] = seat;
  place["row"] = seat / kColumns + 1;
  place["column"] = seat % kColumns + 1;
  return place;
}

// The seat index decides. Row and column are compared with it only when both are there, so seat 10
// with row 3 and column 4 is refused, but seat 10 alone is accepted.
int seatOfPlace(const Json& move, const std::string& key) {
  const Json& place = field(move, key);
  if (!place.is_object()) bad(formatMessage(tr("the field \"%s\" is not a seat"), key.c_str()));
  const int seat = wholeField(place, "seat", 0, kSeats - 1);
  if (place.contains("row") && place.contains("column") &&
      (wholeField(place, "row", 1, 8) != seat / kColumns + 1 ||
       wholeField(place, "column", 1, 7) != seat % kColumns + 1)) {
    bad(formatMessage(tr("the field \"%s\" gives a row and column of another seat"), key.c_str()));
  }
  return seat;
}

// Any kind other than "moves" is taken as a cancellation here, so the caller must have checked the
// kind with isAmendmentKind first.
JournalAmendment amendmentOf(const Json& json) {
  JournalAmendment amendment;
  const std::string kind = textField(json, "kind");
  amendment.kind =
      kind == kMovesKind ? JournalAmendment::Kind::Moves : JournalAmendment::Kind::Void;
  amendment.seatChange = wholeField(json, "seatChange", 1, 1'000'000'000);
  amendment.seatChangeDate = textField(json, "seatChangeDate");
  amendment.seatChangeTime = textField(json, "seatChangeTime");
  amendment.date = textField(json, "date");
  amendment.time = textField(json, "time");
  amendment.reason = textField(json, "reason");
  if (amendment.kind == JournalAmendment::Kind::Moves) {
    const Json& moves = field(json, "moves");
    if (!moves.is_array() || moves.empty())
      bad(formatMessage(tr("the field \"%s\" is not a list of moves"), "moves"));
    for (const Json& entry : moves) {
      if (!entry.is_object())
        bad(formatMessage(tr("the field \"%s\" is not a list of moves"), "moves"));
      HandMove move;
      move.number = wholeField(entry, "number", 1, kMaxNumber);
      // The name is taken from its hex bytes alone; the readable "fullName" beside it is not
      // looked at, as its conversion to UTF-8 may lose bytes.
      if (!bytesOfHex(textField(entry, "fullNameSjis"), move.fullName)) {
        bad(formatMessage(tr("the field \"%s\" is not hex bytes"), "fullNameSjis"));
      }
      move.from = seatOfPlace(entry, "from");
      move.to = seatOfPlace(entry, "to");
      amendment.moves.push_back(std::move(move));
    }
    // Unlike the other fields, this list may be absent, which leaves brokenRules empty.
    if (const auto broken = json.find("brokenRules"); broken != json.end()) {
      if (!broken->is_array())
        bad(formatMessage(tr("the field \"%s\" is not a list"), "brokenRules"));
      for (const Json& rule : *broken) {
        if (!rule.is_string())
          bad(formatMessage(tr("the field \"%s\" is not a list"), "brokenRules"));
        amendment.brokenRules.push_back(rule.get<std::string>());
      }
    }
  }
  return amendment;
}

}  // namespace

bool isAmendmentKind(std::string_view kind) {
  return kind == kMovesKind || kind == kVoidKind;
}

std::string amendmentTextOf(const JournalAmendment& amendment) {
  // The kind comes first, so that a reader can tell the line's kind from its start.
  Json json;
  json["kind"] = amendment.kind == JournalAmendment::Kind::Moves ? kMovesKind : kVoidKind;
  json["version"] = kJournalFormatVersion;
  json["seatChange"] = amendment.seatChange;
  json["seatChangeDate"] = amendment.seatChangeDate;
  json["seatChangeTime"] = amendment.seatChangeTime;
  json["date"] = amendment.date;
  json["time"] = amendment.time;
  // A cancellation gets neither "moves" nor "brokenRules"; a hand change gets both, even when no
  // rule was broken.
  if (amendment.kind == JournalAmendment::Kind::Moves) {
    json["moves"] = Json::array();
    for (const HandMove& move : amendment.moves) {
      Json entry;
      entry["number"] = move.number;
      entry["fullName"] = sjisToUtf8(move.fullName);
      entry["fullNameSjis"] = hexOf(move.fullName);
      entry["from"] = placeJson(move.from);
      entry["to"] = placeJson(move.to);
      json["moves"].push_back(std::move(entry));
    }
    json["brokenRules"] = amendment.brokenRules;
  }
  json["reason"] = amendment.reason;
  // The indent of -1 keeps the text on one line, and line breaks inside a reason are escaped.
  // Bytes that are not valid UTF-8 become U+FFFD, where the default handler would throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<JournalAmendment> parseAmendment(std::string_view text, std::string& error) {
  // With exceptions turned off, broken text comes back as a discarded value instead of a throw.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = tr("not valid JSON");
    return std::nullopt;
  }
  const auto version = json.find("version");
  // The version is checked before the kind, so a line with both unknown is reported for its
  // version.
  if (version == json.end() || !version->is_number_integer() ||
      version->get<long long>() != kJournalFormatVersion) {
    error = std::string(tr("a journal format version this mixdesk does not know: ")) +
            (version == json.end() ? std::string(tr("none")) : version->dump());
    return std::nullopt;
  }
  const auto kind = json.find("kind");
  if (kind == json.end() || !kind->is_string() || !isAmendmentKind(kind->get<std::string>())) {
    error = tr("not a hand change or a cancellation");
    return std::nullopt;
  }
  try {
    return amendmentOf(json);
  } catch (const BadField& failure) {
    error = std::string(kind->get<std::string>() == kMovesKind ? tr("not a hand change: ")
                                                               : tr("not a cancellation: ")) +
            failure.what();
  } catch (const nlohmann::json::exception& failure) {
    error = failure.what();
  }
  return std::nullopt;
}

}  // namespace mixdesk

/*
 * Puts seating rules, and the problems found with them, into words for people. One path describes
 * a rule that was read, as a Japanese sentence with students, seats and distances filled in; two
 * others take the same problem and word it either for the commands, through tr, or for the screen,
 * in fixed Japanese. The wording is chosen by the kind, and the kind also decides what a problem's
 * a, b, c, key and text stand for. Whoever fills in a problem and both wordings must therefore
 * agree on those fields, and a change to one has to be carried to the others. Nothing is kept
 * between calls.
 */
#include "rules/rules_text.h"

#include <string_view>

#include "cli/i18n.h"
#include "cli/message_format.h"

namespace mixdesk {

namespace {

// Numbers are turned into strings first so that the message formats need only %s, whatever the
// integer type of the field. A translation can then reorder its placeholders without having to
// match number types.
std::string number(long long value) {
  return std::to_string(value);
}

// "3番（山田太郎）、17番（佐藤花子）"
std::string studentList(const SeatRule& rule, const NameOf& names) {
  // Students stay in the order of the rule, and an empty list gives an empty string.
  std::string out;
  for (std::size_t i = 0; i < rule.students.size(); ++i) {
    if (i > 0) out += "、";
    out += number(rule.students[i]) + "番";
    // names may hold no function, and calling it then would throw if it is a std::function, so it
    // is tested first. Without a function, or when it returns an empty name, the number stands
    // alone: "3番" and no empty brackets.
    if (names) {
      std::string name = names(rule.students[i]);
      if (!name.empty()) out += "（" + name + "）";
    }
  }
  return out;
}

// The pattern's name as teachers say it.
std::string patternWords(std::string_view name) {
  // Takes the pattern names as they are written in the rules file. A name that is not listed comes
  // back unchanged, so the sentence around it still shows something.
  if (name == "alternate") return "男女交互";
  if (name == "checkerboard") return "男女の市松模様";
  if (name == "pairs") return "男女のペア";
  if (name == "columns") return "男女別の列";
  return std::string(name);
}

// A line that opens a table: its first character other than blanks is "[".
bool isHeaderLine(const std::string& line) {
  // find_first_not_of gives npos for an empty or blank line, and that must be ruled out before the
  // line is indexed. "  [[fixed]" counts as a heading; "students = [3" does not, because its first
  // character is "s".
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line[first] == '[';
}

}  // namespace

// Gives the Japanese sentence for one rule. names is consulted for the kinds that list students,
// and lastDate, the date of the last seat change, matters to a Move rule alone; an empty lastDate
// means no change has been recorded. The sentence carries no line number.
std::string ruleSentence(const SeatRule& rule, const NameOf& names, const std::string& lastDate) {
  // These are the kinds whose sentence begins with the students. A new kind that lists students
  // has to be added here too, or who stays empty and its sentence starts with "は、".
  const bool named = rule.kind == RuleKind::Assigned || rule.kind == RuleKind::Front ||
                     rule.kind == RuleKind::Back || rule.kind == RuleKind::Apart ||
                     rule.kind == RuleKind::Near || rule.kind == RuleKind::Spread;
  const std::string who = named ? studentList(rule, names) : "";
  // Added to each of the four pattern sentences. Those wrap their literal in std::string because
  // two character pointers cannot be joined with +.
  constexpr const char* kAnywhere = "性別の記録がない生徒は、どこに座ってもかまいません。";
  switch (rule.kind) {
    case RuleKind::Assigned:
      // Rows count from the front and columns from the left, both from 1: student 12 with row 1
      // and column 4 gives "12番は、前から1番目・左から4列目の席に座ります。" The temporary strings behind c_str() live
      // until the whole call has ended.
      return formatMessage("%sは、前から%s番目・左から%s列目の席に座ります。", who.c_str(),
                           number(rule.row).c_str(), number(rule.column).c_str());
    case RuleKind::Front:
      // One row reads better as "the very front" than as "up to the 1st from the front". Back does
      // the same for the last row.
      if (rule.rows == 1) return formatMessage("%sは、一番前の席に座ります。", who.c_str());
      return formatMessage("%sは、前から%s番目までの席に座ります。", who.c_str(),
                           number(rule.rows).c_str());
    case RuleKind::Back:
      if (rule.rows == 1) return formatMessage("%sは、一番後ろの席に座ります。", who.c_str());
      return formatMessage("%sは、後ろから%s番目までの席に座ります。", who.c_str(),
                           number(rule.rows).c_str());
    case RuleKind::Apart:
      // For Apart, distance is how many seats must at least lie between two students, so their
      // seats are more than distance steps apart. With 1, this just means they are not neighbours,
      // diagonals included, which has its own wording.
      if (rule.distance == 1) {
        return formatMessage("%sは、互いに隣どうし（前後・左右・斜め）にならない席に座ります。",
                             who.c_str());
      }
      return formatMessage("%sは、互いの間を%s席以上あけて座ります（前後・左右・斜めに数えて）。",
                           who.c_str(), number(rule.distance).c_str());
    case RuleKind::Near:
      // For Near, distance is the greatest number of steps allowed, so it is not the mirror of
      // Apart with the same number. Two seats 2 steps apart keep a Near of 2, but have one seat
      // between them and so break an Apart of 2.
      if (rule.distance == 1) {
        return formatMessage("%sは、互いに隣どうし（前後・左右・斜め）の席に座ります。",
                             who.c_str());
      }
      return formatMessage("%sは、互いに%s席以内の席に座ります（前後・左右・斜めに数えて）。",
                           who.c_str(), number(rule.distance).c_str());
    case RuleKind::Move: {
      // Without a seat change before, there is nothing to move from yet.
      if (lastDate.empty()) {
        // Returns before neighbours is looked at: without an earlier seating there are no earlier
        // neighbours to keep apart either.
        return "全員が、前回の席替えと違う席に座ります。まだ席替えの記録がないので、今回は"
               "どの席でもかまいません。";
      }
      std::string sentence = formatMessage(
          "全員が、前回の席替え（%s）と違う席に座ります（席を決めてある人は除きます）。",
          lastDate.c_str());
      // An addition to the sentence, not a replacement: the rule still asks everyone to change
      // seats, and neighbours = true also separates those who sat side by side.
      if (rule.neighbours) sentence += "前回左右の隣どうしだった人は、隣どうしになりません。";
      return sentence;
    }
    case RuleKind::Pattern:
      switch (rule.pattern) {
        case BoysAndGirls::Alternate:
          return std::string("男女交互に座ります：左右の隣どうしは、男子と女子です。") + kAnywhere;
        case BoysAndGirls::Checkerboard:
          return std::string(
                     "男女が市松模様に座ります：左右の隣どうしも、前後の席どうしも、男子と女子です"
                     "。") +
                 kAnywhere;
        case BoysAndGirls::Pairs:
          // The pairs are counted over the columns that have seats, from the left. With five such
          // columns, 1 and 2 form a pair, 3 and 4 form a pair, and column 5 is a row of single
          // desks.
          return std::string(
                     "机のペアごとに男子と女子が座ります。机は、席のある列を左から2列ずつ組にし、"
                     "奇数のとき右端の列は1人ずつの机です。") +
                 kAnywhere;
        case BoysAndGirls::Columns:
          return std::string("男子の列と女子の列が、左から交互に並びます。") + kAnywhere;
      }
      // Reached only when pattern holds a value outside the four above, as each of those returns.
      // The result is then an empty sentence.
      return {};
    case RuleKind::Groups: {
      // Blocks are cut from the front left, so what does not divide evenly ends up at the right
      // and the back. With groupColumns 3 and seven columns that have seats, the groups are 3, 3
      // and 1 columns wide.
      std::string sentence = formatMessage(
          "班は、席のある列を前の左から、縦%s席・横%s"
          "席ずつに区切ったまとまりです（右端と後ろの班は小さくなることがあります）。",
          number(rule.groupRows).c_str(), number(rule.groupColumns).c_str());
      if (rule.mixed)
        sentence += "どの班にも男子と女子がいます（性別の記録がない生徒はどちらにも数えます）。";
      return sentence;
    }
    case RuleKind::Spread:
      return formatMessage("%sは、それぞれ別の班になります。", who.c_str());
  }
  // Every kind listed returns inside the switch. This line covers a value outside them, since
  // running off the end of a function that returns a string is undefined behaviour.
  return {};
}

// Gives the message for the commands, its wording passed through tr for translation. p.line is not
// part of the text, unlike in problemSentence, so a caller that wants the line has to show it
// itself.
std::string problemMessage(const RuleProblem& p) {
  // Converted up front for all kinds, though each kind uses only some of them. As locals they
  // outlive the formatMessage calls that take their c_str().
  const std::string key = p.key, a = number(p.a), b = number(p.b), c = number(p.c),
                    other = number(p.otherLine);
  switch (p.kind) {
    case ProblemKind::Unreadable:
      return formatMessage(tr("cannot read the rules file: %s"), p.text.c_str());
    case ProblemKind::NotUtf8:
      return tr("the file is not in UTF-8 (was it saved in Shift-JIS?)");
    case ProblemKind::ControlCharacter:
      return formatMessage(tr("column %s: a control character (%s) has no place in a rules file: "
                              "remove it"),
                           a.c_str(), p.text.c_str());
    case ProblemKind::NotAscii:
      // An empty fix would also give npos here, so it is excluded: empty means there is no
      // half-width form. A fix made only of spaces stands for full-width spaces, which would be
      // invisible between quotes and so get a sentence of their own.
      if (p.fix.find_first_not_of(' ') == std::string::npos && !p.fix.empty()) {
        return tr("a full-width space: write a half-width space instead");
      }
      // A fix with visible characters is quoted next to what was written: text "１５" and fix "15"
      // give "'１５' is full-width: write it in half-width as '15'".
      if (!p.fix.empty()) {
        return formatMessage(tr("'%s' is full-width: write it in half-width as '%s'"),
                             p.text.c_str(), p.fix.c_str());
      }
      // No half-width form exists, as for "せき", so the advice is where such characters may stand.
      return formatMessage(tr("'%s' can stand only in a comment, after #"), p.text.c_str());
    case ProblemKind::Syntax:
      // text holds the faulty line here, and its first visible character decides which form to
      // explain. "[[fixed]" gets the advice on headings, "neighbours true" the one on name, '='
      // and value. The column in a is the same for both.
      if (isHeaderLine(p.text)) {
        return formatMessage(tr("column %s: a rule's heading is written as [[fixed]] (or [move])"),
                             a.c_str());
      }
      return formatMessage(tr("column %s: a rule is written as a name, '=' and a value, such as "
                              "student = 12"),
                           a.c_str());
    case ProblemKind::UnknownKey:
      // An empty text means the unknown name stands at the top level, as in [colour], so the
      // reader is given the rules to choose from. Otherwise text is the kind of rule the key was
      // found in. A new rule must be added to this list, and to its translations, by hand.
      if (p.text.empty()) {
        return formatMessage(
            tr("unknown key '%s' (the rules are fixed, front, back, apart, near, move, "
               "seating, groups and spread)"),
            key.c_str());
      }
      return formatMessage(tr("unknown key '%s' in a '%s' rule"), key.c_str(), p.text.c_str());
    case ProblemKind::NotTableList:
      // %1$s lets one argument fill both places: key "front" gives "'front' must be given as
      // [[front]] tables".
      return formatMessage(tr("'%1$s' must be given as [[%1$s]] tables"), key.c_str());
    case ProblemKind::NotTable:
      return formatMessage(tr("'%1$s' must be given as a [%1$s] table"), key.c_str());
    case ProblemKind::NotWhole:
      return formatMessage(tr("'%s' must be a whole number"), key.c_str());
    case ProblemKind::NotWholeList:
      return formatMessage(tr("'%s' must be a list of attendance numbers, such as [3, 17]"),
                           key.c_str());
    case ProblemKind::NotTrueFalse:
      return formatMessage(tr("'%s' must be true or false"), key.c_str());
    case ProblemKind::MissingKey:
      return formatMessage(tr("'%s' is missing"), key.c_str());
    case ProblemKind::OutOfRange:
      // a is the value found, b and c the lowest and highest allowed, both included.
      return formatMessage(tr("'%s' is %s; it must be from %s to %s"), key.c_str(), a.c_str(),
                           b.c_str(), c.c_str());
    case ProblemKind::TooFewStudents:
      // a is the least number of students the rule needs, not the number it has. Two whole
      // sentences are used so that singular and plural can each be translated.
      if (p.a <= 1)
        return formatMessage(tr("a '%s' rule must name at least one student"), key.c_str());
      return formatMessage(tr("a '%s' rule must name at least two students"), key.c_str());
    case ProblemKind::StudentRepeated:
      return formatMessage(tr("student %s is named twice in this rule"), a.c_str());
    case ProblemKind::NotInClass:
      // b is the size of the class and so its highest attendance number. An empty class needs
      // other words, or the range would read "1 to 0".
      if (p.b < 1)
        return formatMessage(tr("there is no student %s: the class has no students"), a.c_str());
      return formatMessage(tr("there is no student %s in the class (attendance numbers 1 to %s)"),
                           a.c_str(), b.c_str());
    case ProblemKind::SeatClosed:
      return formatMessage(tr("the seat in row %s, column %s is closed in the layout"), a.c_str(),
                           b.c_str());
    case ProblemKind::SeatTaken:
      // other is the line of the earlier rule that holds the seat; the line of the present rule is
      // in p.line.
      return formatMessage(tr("the seat in row %s, column %s is already given on line %s"),
                           a.c_str(), b.c_str(), other.c_str());
    case ProblemKind::StudentSeatedTwice:
      return formatMessage(tr("student %s is already given a seat on line %s"), a.c_str(),
                           other.c_str());
    case ProblemKind::AreaTooSmall:
      // a is the number of rows, b the students and c the free seats. The English names the seats
      // before the students, hence the numbered placeholders over arguments kept in the order a,
      // b, c. Any key other than "front" is worded as the back.
      if (key == "front") {
        return formatMessage(tr("the first %1$s rows have %3$s free open seats for %2$s students"),
                             a.c_str(), b.c_str(), c.c_str());
      }
      return formatMessage(tr("the last %1$s rows have %3$s free open seats for %2$s students"),
                           a.c_str(), b.c_str(), c.c_str());
    case ProblemKind::NearTooMany:
      return formatMessage(tr("%s students cannot all sit within %s seats of each other"),
                           a.c_str(), b.c_str());
    case ProblemKind::ApartAndNear:
      return formatMessage(
          tr("students %s and %s cannot be kept both apart and near (see line %s)"), a.c_str(),
          b.c_str(), other.c_str());
    case ProblemKind::SeatBreaksRule:
      return formatMessage(
          tr("the seat given to student %s breaks the rule on line %s: change that "
             "seat or that rule"),
          a.c_str(), other.c_str());
    case ProblemKind::FrontAndBack:
      return formatMessage(
          tr("student %s cannot sit both in the front rows and in the back rows (see "
             "line %s)"),
          a.c_str(), other.c_str());
    case ProblemKind::MoveWithoutJournal:
      return tr("note: no seat change yet to move from, so any seat keeps 'move' this time");
    case ProblemKind::JournalUnreadable:
      return formatMessage(tr("cannot read the journal ZASEKI.JSONL: %s"), p.text.c_str());
    case ProblemKind::NoSeatLeft:
      return formatMessage(
          tr("no seat is left to student %s: with the fixed seats, the front and back "
             "rows and the other rules, every seat breaks one"),
          a.c_str());
    case ProblemKind::TooFewSeats:
      return formatMessage(tr("%s students may sit only in the same %s seats"), a.c_str(),
                           b.c_str());
    case ProblemKind::PatternTooManyIn:
      // a students share b seats, of which the pattern lets at most c be used by that sex. Boys
      // and girls have separate full sentences because a translation may need more than one word
      // changed.
      if (key == "boys") {
        return formatMessage(tr("%s boys may sit only in the same %s seats, where the pattern "
                                "'%s' seats at most %s boys"),
                             a.c_str(), b.c_str(), p.text.c_str(), c.c_str());
      }
      return formatMessage(tr("%s girls may sit only in the same %s seats, where the pattern "
                              "'%s' seats at most %s girls"),
                           a.c_str(), b.c_str(), p.text.c_str(), c.c_str());
    case ProblemKind::NearChainApart:
      // key holds a number in this kind: the distance of the apart rule. With students 3 and 8, c
      // 4 and key "5", the near rules hold them within 4 seats, so more than 5 apart is
      // impossible.
      return formatMessage(
          tr("the near rules keep students %s and %s within %s seats of each other, "
             "so they cannot sit more than %s seats apart"),
          a.c_str(), b.c_str(), c.c_str(), key.c_str());
    case ProblemKind::ApartNoRoom:
      // The distance c is printed before the capacity b. With a 5, b 4 and c 2: 5 students cannot
      // all sit more than 2 seats from each other, as their seats hold 4 at most.
      return formatMessage(
          tr("%1$s students cannot all sit more than %3$s seats from each other: the seats "
             "they may take hold %2$s at most"),
          a.c_str(), b.c_str(), c.c_str());
    case ProblemKind::NearNoRoom:
      return formatMessage(
          tr("%s students cannot all sit within %s seats of each other in the seats "
             "they may take"),
          a.c_str(), b.c_str());
    case ProblemKind::TooTight:
      // b is the number of seatings drawn and a the number that kept the rules. This test must
      // come before the one for a, or a case with nothing drawn would be reported as "none of 0
      // seatings drawn".
      if (p.b == 0) {
        // Nothing drawn: the seats left to the students cannot take them together.
        return tr(
            "no seating keeps the rules: the students cannot all sit in the seats "
            "the rules leave them; loosen them");
      }
      // No ratio can be given when none was kept, only a bound, which text holds.
      if (p.a == 0) {
        return formatMessage(
            tr("the rules are too tight: none of %s seatings drawn kept them (fewer "
               "than one seating in %s does); loosen them, or a seat change may find "
               "none"),
            b.c_str(), p.text.c_str());
      }
      // text is the ready-made ratio and is printed first although it is the third argument. With
      // a 2, b 1000 and text "500" it reads "about one seating in 500 keeps them (2 of 1000
      // drawn)".
      return formatMessage(
          tr("the rules are too tight: about one seating in %3$s keeps them (%1$s of %2$s "
             "drawn); loosen them, or a seat change may find none"),
          a.c_str(), b.c_str(), p.text.c_str());
    case ProblemKind::NotPattern:
      return tr(
          "'boys_and_girls' must be \"alternate\", \"checkerboard\", \"pairs\" or "
          "\"columns\"");
    case ProblemKind::PatternTooMany:
      if (key == "boys") {
        return formatMessage(
            tr("the class has %s boys, but the pattern '%s' seats at most %s boys in "
               "this room"),
            a.c_str(), p.text.c_str(), b.c_str());
      }
      return formatMessage(
          tr("the class has %s girls, but the pattern '%s' seats at most %s girls in "
             "this room"),
          a.c_str(), p.text.c_str(), b.c_str());
    case ProblemKind::NoSexes:
      return formatMessage(tr("'%s' needs the students' sexes, and the class's details (SEITO.CSV) "
                              "record none"),
                           key.c_str());
    case ProblemKind::GroupsNotMixed:
      // a counts only groups of two or more, since a single student cannot be both a boy and a
      // girl. Each such group needs one of each, so 6 groups cannot be served by 5 boys, however
      // many girls there are.
      return formatMessage(
          tr("every group must have boys and girls: at least %s groups hold two or more "
             "students, but the class has %s boys and %s girls"),
          a.c_str(), b.c_str(), c.c_str());
    case ProblemKind::SpreadWithoutGroups:
      return tr("'spread' needs the groups: add a [groups] table");
    case ProblemKind::SpreadTooMany:
      return formatMessage(
          tr("%s students cannot each be in a different group: there are %s groups"), a.c_str(),
          b.c_str());
    case ProblemKind::StudentVacant:
      return formatMessage(tr("attendance number %s is vacant (SEITO.CSV)"), a.c_str());
    case ProblemKind::TooManyRules:
      return formatMessage(tr("the file holds %s rules; a rules file may hold at most %s"),
                           std::to_string(p.a).c_str(), std::to_string(p.b).c_str());
  }
  // As in ruleSentence, this is for a kind outside the cases above; the message is then empty.
  return {};
}

// Gives the sentence for the screen, in Japanese whatever the language of the commands, so tr is
// not used. The cases set text and break rather than return, because the line number is put in
// front after the switch; a return inside a case would lose it.
std::string problemSentence(const RuleProblem& p) {
  const std::string key = p.key, a = number(p.a), b = number(p.b), c = number(p.c),
                    other = number(p.otherLine);
  std::string text;
  switch (p.kind) {
    case ProblemKind::Unreadable:
      // The system's reason in p.text is left to problemMessage; the screen says only that the
      // file cannot be read. JournalUnreadable is treated the same way.
      text = "規則ファイルが読めません。";
      break;
    case ProblemKind::NotUtf8:
      text = "UTF-8 で保存されていません（Shift-JIS で保存していませんか）。";
      break;
    case ProblemKind::ControlCharacter:
      text = formatMessage(
          "%s文字目：規則ファイルに書けない制御文字（%s）があります。消してください。", a.c_str(),
          p.text.c_str());
      break;
    case ProblemKind::NotAscii:
      // The same three-way choice as in problemMessage, and it has to stay the same, or the screen
      // and the commands would give different advice for one mistake.
      if (p.fix.find_first_not_of(' ') == std::string::npos && !p.fix.empty()) {
        text = "全角の空白があります。半角の空白にしてください。";
      } else if (!p.fix.empty()) {
        text =
            formatMessage("「%s」は半角の「%s」で書いてください。", p.text.c_str(), p.fix.c_str());
      } else {
        text = formatMessage("「%s」は「#」のあとの説明にだけ書けます。", p.text.c_str());
      }
      break;
    case ProblemKind::Syntax:
      text = formatMessage(
          isHeaderLine(p.text)
              ? "%s文字目：見出しは [[fixed]] や [move] のように書いてください。"
              : "%s文字目：規則は student = 12 のように「名前 = 値」で書いてください。",
          a.c_str());
      break;
    case ProblemKind::UnknownKey:
      text = formatMessage("「%s」という項目はありません。", key.c_str());
      break;
    case ProblemKind::NotTableList:
      text = formatMessage("「%1$s」は [[%1$s]] の形で書いてください。", key.c_str());
      break;
    case ProblemKind::NotTable:
      text = formatMessage("「%1$s」は [%1$s] の形で書いてください。", key.c_str());
      break;
    case ProblemKind::NotWhole:
      text = formatMessage("「%s」には整数を書いてください。", key.c_str());
      break;
    case ProblemKind::NotWholeList:
      text = formatMessage("「%s」には出席番号の並び（例 [3, 17]）を書いてください。", key.c_str());
      break;
    case ProblemKind::NotTrueFalse:
      text = formatMessage("「%s」には true か false を書いてください。", key.c_str());
      break;
    case ProblemKind::MissingKey:
      text = formatMessage("「%s」がありません。", key.c_str());
      break;
    case ProblemKind::OutOfRange:
      text = formatMessage("「%s」の %s は %s～%s の範囲にありません。", key.c_str(), a.c_str(),
                           b.c_str(), c.c_str());
      break;
    case ProblemKind::TooFewStudents:
      // The least number goes straight into the sentence, since Japanese has no plural to respect:
      // 1 gives "1人以上", 2 gives "2人以上".
      text = formatMessage("「%s」には生徒を%s人以上書いてください。", key.c_str(), a.c_str());
      break;
    case ProblemKind::StudentRepeated:
      text = formatMessage("%s番が二度書かれています。", a.c_str());
      break;
    case ProblemKind::NotInClass:
      text = p.b < 1
                 ? formatMessage("%s番の生徒はいません（名簿に生徒がいません）。", a.c_str())
                 : formatMessage("%s番の生徒はいません（出席番号は1～%s）。", a.c_str(), b.c_str());
      break;
    case ProblemKind::SeatClosed:
      text = formatMessage("前から%s番目・左から%s列目の席は閉じています。", a.c_str(), b.c_str());
      break;
    case ProblemKind::SeatTaken:
      text = formatMessage("前から%s番目・左から%s列目の席は%s行目で決めてあります。", a.c_str(),
                           b.c_str(), other.c_str());
      break;
    case ProblemKind::StudentSeatedTwice:
      text = formatMessage("%s番の席は%s行目で決めてあります。", a.c_str(), other.c_str());
      break;
    case ProblemKind::AreaTooSmall:
      // Both formats take rows, students and free seats in the same order, so one argument list
      // serves either. A new wording must keep that order or number its placeholders.
      text = formatMessage(key == "front"
                               ? "前から%s番目までに%s人の座れる席がありません（空き%s席）。"
                               : "後ろから%s番目までに%s人の座れる席がありません（空き%s席）。",
                           a.c_str(), b.c_str(), c.c_str());
      break;
    case ProblemKind::NearTooMany:
      text = formatMessage("%s人が互いに%s席以内に座ることはできません。", a.c_str(), b.c_str());
      break;
    case ProblemKind::ApartAndNear:
      text = formatMessage("%s番と%s番を離すことと近くにすることは両立しません（%s行目）。",
                           a.c_str(), b.c_str(), other.c_str());
      break;
    case ProblemKind::SeatBreaksRule:
      text = formatMessage(
          "%1$s番に決めた席では%2$s行目の規則が守れません。%1$s番の席か%2$s行目の規則を"
          "変えてください。",
          a.c_str(), other.c_str());
      break;
    case ProblemKind::FrontAndBack:
      text = formatMessage("%s番を前の方と後ろの方の両方に座らせることはできません（%s行目）。",
                           a.c_str(), other.c_str());
      break;
    case ProblemKind::MoveWithoutJournal:
      text = "まだ席替えの記録がないので、今回の move はどの席でも守られます。";
      break;
    case ProblemKind::JournalUnreadable:
      text = "席替えの記録（ZASEKI.JSONL）が読めません。";
      break;
    case ProblemKind::NoSeatLeft:
      text = formatMessage(
          "%s番の座れる席が残りません（決めた席・前後の列・ほかの規則を合わせると、"
          "どの席でも規則が守れません）。",
          a.c_str());
      break;
    case ProblemKind::TooFewSeats:
      text = formatMessage("%s人が座れる席は同じ%s席しかありません。", a.c_str(), b.c_str());
      break;
    case ProblemKind::PatternTooManyIn: {
      // One word is all that differs between the sexes in Japanese, so a single format is filled
      // with it, where problemMessage needs two.
      const std::string who = key == "boys" ? "男子" : "女子";
      // With key "boys", a 10, b 12, c 6 and text "pairs": 10 boys have the same 12 seats, where
      // "男女のペア" seats at most 6 boys. The temporary from patternWords lasts until the call has
      // finished.
      text = formatMessage(
          "%1$s%2$s人が座れる席は同じ%3$s席だけですが、そこには「%4$s」では%1$sは%5$s人までしか"
          "座れません。",
          who.c_str(), a.c_str(), b.c_str(), patternWords(p.text).c_str(), c.c_str());
      break;
    }
    case ProblemKind::NearChainApart:
      // The last argument is key, which carries the apart rule's distance as text, as in
      // problemMessage.
      text = formatMessage(
          "%s番と%s番は近くにする規則で互いに%s席以内になるので、間を%s席以上"
          "あけることはできません。",
          a.c_str(), b.c_str(), c.c_str(), key.c_str());
      break;
    case ProblemKind::ApartNoRoom:
      text = formatMessage(
          "%1$s人を互いの間を%3$s席以上あけて座らせることはできません（座れる席には"
          "%2$s人までしか入りません）。",
          a.c_str(), b.c_str(), c.c_str());
      break;
    case ProblemKind::NearNoRoom:
      text = formatMessage("%s人が互いに%s席以内に座れるところが、座れる席の中にありません。",
                           a.c_str(), b.c_str());
      break;
    case ProblemKind::TooTight:
      // The break inside the if leaves the switch, so the sentence on drawn seatings below is
      // skipped and the line number is still added.
      if (p.b == 0) {
        text = "規則を守る席の決め方がありません（規則が生徒に残す席に、全員は座れません）。";
        break;
      }
      // The number drawn is shown only when none was kept. Otherwise the ratio in text is enough
      // for the screen, and a and b are left out.
      text = p.a == 0 ? formatMessage(
                            "規則がきびしすぎます（試した%s通りの席の決め方で、規則を守るものが"
                            "ありませんでした）。",
                            b.c_str())
                      : formatMessage(
                            "規則がきびしすぎます（規則を守る席の決め方は、およそ%s通りに1通り"
                            "です）。",
                            p.text.c_str());
      break;
    case ProblemKind::NotPattern:
      text =
          "「boys_and_girls」には \"alternate\"、\"checkerboard\"、\"pairs\"、\"columns\" "
          "のどれかを書いてください。";
      break;
    case ProblemKind::PatternTooMany: {
      const std::string who = key == "boys" ? "男子" : "女子";
      std::string why;
      // why is chosen by the file's own pattern name, not by the words from patternWords, and at
      // most one of the four tests can match. It tells the teacher what limits the number: for
      // "pairs", that each pair of desks takes one boy or one girl.
      if (p.text == "alternate") why = "左右の隣どうしに" + who + "が並べないため";
      if (p.text == "checkerboard") why = "前後左右の隣どうしに" + who + "が並べないため";
      if (p.text == "pairs") why = "机のペア1組に" + who + "は1人のため";
      if (p.text == "columns") why = who + "の列の席がそれだけのため";
      text = formatMessage(
          "%1$sが%2$s人いますが、この教室の「%3$s」では%1$sは%4$s人までしか座れません（%5$s）。",
          who.c_str(), a.c_str(), patternWords(p.text).c_str(), b.c_str(), why.c_str());
      break;
    }
    case ProblemKind::NoSexes:
      text = formatMessage("「%s」には生徒の性別が要りますが、SEITO.CSV に性別の記録がありません。",
                           key.c_str());
      break;
    case ProblemKind::GroupsNotMixed:
      text = formatMessage(
          "どの班にも男子と女子を入れるには、2人以上の班が少なくとも%s班できるのに、男子%s"
          "人・女子%s人では足りません。",
          a.c_str(), b.c_str(), c.c_str());
      break;
    case ProblemKind::SpreadWithoutGroups:
      text = "「spread」には班の決まり [groups] が要ります。";
      break;
    case ProblemKind::SpreadTooMany:
      text = formatMessage("%s人をそれぞれ別の班にすることはできません（班は%s班）。", a.c_str(),
                           b.c_str());
      break;
    case ProblemKind::StudentVacant:
      text = formatMessage("%s番は欠番です（SEITO.CSV）。", a.c_str());
      break;
    case ProblemKind::TooManyRules:
      text = formatMessage("規則が多すぎます（%s個。%s個まで）。", number(p.a).c_str(),
                           number(p.b).c_str());
      break;
  }
  return p.line > 0 ? number(p.line) + "行目：" + text : text;
}

}  // namespace mixdesk

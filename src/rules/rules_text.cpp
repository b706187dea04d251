#include "rules/rules_text.h"

#include <initializer_list>
#include <string_view>

#include "cli/i18n.h"

namespace mixdesk {

std::string fillText(std::string_view pattern, std::initializer_list<std::string> values) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < values.size()) {
        out += *(values.begin() + n);
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

namespace {

std::string fill(std::string_view pattern, std::initializer_list<std::string> values) {
  return fillText(pattern, values);
}

std::string number(long long value) {
  return std::to_string(value);
}

// "3番（山田太郎）、17番（佐藤花子）"
std::string studentList(const SeatRule& rule, const NameOf& names) {
  std::string out;
  for (std::size_t i = 0; i < rule.students.size(); ++i) {
    if (i > 0) out += "、";
    out += number(rule.students[i]) + "番";
    if (names) {
      std::string name = names(rule.students[i]);
      if (!name.empty()) out += "（" + name + "）";
    }
  }
  return out;
}

// The pattern's name as teachers say it.
std::string patternWords(std::string_view name) {
  if (name == "alternate") return "男女交互";
  if (name == "checkerboard") return "男女の市松模様";
  if (name == "pairs") return "男女のペア";
  if (name == "columns") return "男女別の列";
  return std::string(name);
}

// A line that opens a table: its first character other than blanks is "[".
bool isHeaderLine(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line[first] == '[';
}

}  // namespace

std::string ruleSentence(const SeatRule& rule, const NameOf& names, const std::string& lastDate) {
  const bool named = rule.kind == RuleKind::Assigned || rule.kind == RuleKind::Front ||
                     rule.kind == RuleKind::Back || rule.kind == RuleKind::Apart ||
                     rule.kind == RuleKind::Near || rule.kind == RuleKind::Spread;
  const std::string who = named ? studentList(rule, names) : "";
  constexpr const char* kAnywhere = "性別の記録がない生徒は、どこに座ってもかまいません。";
  switch (rule.kind) {
    case RuleKind::Assigned:
      return fill("{1}は、前から{2}番目・左から{3}列目の席に座ります。",
                  {who, number(rule.row), number(rule.column)});
    case RuleKind::Front:
      if (rule.rows == 1) return fill("{1}は、一番前の席に座ります。", {who});
      return fill("{1}は、前から{2}番目までの席に座ります。", {who, number(rule.rows)});
    case RuleKind::Back:
      if (rule.rows == 1) return fill("{1}は、一番後ろの席に座ります。", {who});
      return fill("{1}は、後ろから{2}番目までの席に座ります。", {who, number(rule.rows)});
    case RuleKind::Apart:
      if (rule.distance == 1) {
        return fill("{1}は、互いに隣どうし（前後・左右・斜め）にならない席に座ります。", {who});
      }
      return fill("{1}は、互いの間を{2}席以上あけて座ります（前後・左右・斜めに数えて）。",
                  {who, number(rule.distance)});
    case RuleKind::Near:
      if (rule.distance == 1) {
        return fill("{1}は、互いに隣どうし（前後・左右・斜め）の席に座ります。", {who});
      }
      return fill("{1}は、互いに{2}席以内の席に座ります（前後・左右・斜めに数えて）。",
                  {who, number(rule.distance)});
    case RuleKind::Move: {
      // Without a seat change before, there is nothing to move from yet.
      if (lastDate.empty()) {
        return "全員が、前回の席替えと違う席に座ります。まだ席替えの記録がないので、今回は"
               "どの席でもかまいません。";
      }
      std::string sentence =
          fill("全員が、前回の席替え（{1}）と違う席に座ります（席を決めてある人は除きます）。",
               {lastDate});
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
          return std::string(
                     "机のペアごとに男子と女子が座ります。机は、席のある列を左から2列ずつ組にし、"
                     "奇数のとき右端の列は1人ずつの机です。") +
                 kAnywhere;
        case BoysAndGirls::Columns:
          return std::string("男子の列と女子の列が、左から交互に並びます。") + kAnywhere;
      }
      return {};
    case RuleKind::Groups: {
      std::string sentence = fill(
          "班は、席のある列を前の左から、縦{1}席・横{2}"
          "席ずつに区切ったまとまりです（右端と後ろの班は小さくなることがあります）。",
          {number(rule.groupRows), number(rule.groupColumns)});
      if (rule.mixed)
        sentence += "どの班にも男子と女子がいます（性別の記録がない生徒はどちらにも数えます）。";
      return sentence;
    }
    case RuleKind::Spread:
      return fill("{1}は、それぞれ別の班になります。", {who});
  }
  return {};
}

std::string problemMessage(const RuleProblem& p) {
  const std::string key = p.key, a = number(p.a), b = number(p.b), c = number(p.c),
                    other = number(p.otherLine);
  switch (p.kind) {
    case ProblemKind::Unreadable:
      return fill(tr("cannot read the rules file: {1}"), {p.text});
    case ProblemKind::NotUtf8:
      return tr("the file is not in UTF-8 (was it saved in Shift-JIS?)");
    case ProblemKind::ControlCharacter:
      return fill(tr("column {1}: a control character ({2}) has no place in a rules file: "
                     "remove it"),
                  {a, p.text});
    case ProblemKind::NotAscii:
      if (p.fix.find_first_not_of(' ') == std::string::npos && !p.fix.empty()) {
        return tr("a full-width space: write a half-width space instead");
      }
      if (!p.fix.empty()) {
        return fill(tr("'{1}' is full-width: write it in half-width as '{2}'"), {p.text, p.fix});
      }
      return fill(tr("'{1}' can stand only in a comment, after #"), {p.text});
    case ProblemKind::Syntax:
      if (isHeaderLine(p.text)) {
        return fill(tr("column {1}: a rule's heading is written as [[fixed]] (or [move])"), {a});
      }
      return fill(tr("column {1}: a rule is written as a name, '=' and a value, such as "
                     "student = 12"),
                  {a});
    case ProblemKind::UnknownKey:
      if (p.text.empty()) {
        return fill(tr("unknown key '{1}' (the rules are fixed, front, back, apart, near, "
                       "move, seating, groups and spread)"),
                    {key});
      }
      return fill(tr("unknown key '{1}' in a '{2}' rule"), {key, p.text});
    case ProblemKind::NotTableList:
      return fill(tr("'{1}' must be given as [[{1}]] tables"), {key});
    case ProblemKind::NotTable:
      return fill(tr("'{1}' must be given as a [{1}] table"), {key});
    case ProblemKind::NotWhole:
      return fill(tr("'{1}' must be a whole number"), {key});
    case ProblemKind::NotWholeList:
      return fill(tr("'{1}' must be a list of attendance numbers, such as [3, 17]"), {key});
    case ProblemKind::NotTrueFalse:
      return fill(tr("'{1}' must be true or false"), {key});
    case ProblemKind::MissingKey:
      return fill(tr("'{1}' is missing"), {key});
    case ProblemKind::OutOfRange:
      return fill(tr("'{1}' is {2}; it must be from {3} to {4}"), {key, a, b, c});
    case ProblemKind::TooFewStudents:
      if (p.a <= 1) return fill(tr("a '{1}' rule must name at least one student"), {key});
      return fill(tr("a '{1}' rule must name at least two students"), {key});
    case ProblemKind::StudentRepeated:
      return fill(tr("student {1} is named twice in this rule"), {a});
    case ProblemKind::NotInClass:
      if (p.b < 1) return fill(tr("there is no student {1}: the class has no students"), {a});
      return fill(tr("there is no student {1} in the class (attendance numbers 1 to {2})"), {a, b});
    case ProblemKind::SeatClosed:
      return fill(tr("the seat in row {1}, column {2} is closed in the layout"), {a, b});
    case ProblemKind::SeatTaken:
      return fill(tr("the seat in row {1}, column {2} is already given on line {3}"),
                  {a, b, other});
    case ProblemKind::StudentSeatedTwice:
      return fill(tr("student {1} is already given a seat on line {2}"), {a, other});
    case ProblemKind::AreaTooSmall:
      if (key == "front") {
        return fill(tr("the first {1} rows have {3} free open seats for {2} students"), {a, b, c});
      }
      return fill(tr("the last {1} rows have {3} free open seats for {2} students"), {a, b, c});
    case ProblemKind::NearTooMany:
      return fill(tr("{1} students cannot all sit within {2} seats of each other"), {a, b});
    case ProblemKind::ApartAndNear:
      return fill(tr("students {1} and {2} cannot be kept both apart and near (see line {3})"),
                  {a, b, other});
    case ProblemKind::SeatBreaksRule:
      return fill(tr("the seat given to student {1} breaks the rule on line {2}: change that "
                     "seat or that rule"),
                  {a, other});
    case ProblemKind::FrontAndBack:
      return fill(tr("student {1} cannot sit both in the front rows and in the back rows (see "
                     "line {2})"),
                  {a, other});
    case ProblemKind::MoveWithoutJournal:
      return tr("note: no seat change yet to move from, so any seat keeps 'move' this time");
    case ProblemKind::JournalUnreadable:
      return fill(tr("cannot read the journal ZASEKI.JSONL: {1}"), {p.text});
    case ProblemKind::NoSeatLeft:
      return fill(tr("no seat is left to student {1}: with the fixed seats, the front and back "
                     "rows and the other rules, every seat breaks one"),
                  {a});
    case ProblemKind::TooFewSeats:
      return fill(tr("{1} students may sit only in the same {2} seats"), {a, b});
    case ProblemKind::NearChainApart:
      return fill(tr("the near rules keep students {1} and {2} within {3} seats of each other, "
                     "so they cannot sit more than {4} seats apart"),
                  {a, b, c, key});
    case ProblemKind::ApartNoRoom:
      return fill(tr("{1} students cannot all sit more than {3} seats from each other: the seats "
                     "they may take hold {2} at most"),
                  {a, b, c});
    case ProblemKind::NearNoRoom:
      return fill(tr("{1} students cannot all sit within {2} seats of each other in the seats "
                     "they may take"),
                  {a, b});
    case ProblemKind::TooTight:
      if (p.a == 0) {
        return fill(tr("the rules are too tight: none of {2} seatings drawn kept them (fewer "
                       "than one seating in {3} does); loosen them, or a seat change may find "
                       "none"),
                    {a, b, p.text});
      }
      return fill(tr("the rules are too tight: about one seating in {3} keeps them ({1} of {2} "
                     "drawn); loosen them, or a seat change may find none"),
                  {a, b, p.text});
    case ProblemKind::NotPattern:
      return tr(
          "'boys_and_girls' must be \"alternate\", \"checkerboard\", \"pairs\" or "
          "\"columns\"");
    case ProblemKind::PatternTooMany:
      if (key == "boys") {
        return fill(tr("the class has {1} boys, but the pattern '{2}' seats at most {3} boys in "
                       "this room"),
                    {a, p.text, b});
      }
      return fill(tr("the class has {1} girls, but the pattern '{2}' seats at most {3} girls in "
                     "this room"),
                  {a, p.text, b});
    case ProblemKind::NoSexes:
      return fill(tr("'{1}' needs the students' sexes, and the class's details (SEITO.CSV) "
                     "record none"),
                  {key});
    case ProblemKind::GroupsNotMixed:
      return fill(tr("every group must have boys and girls: at least {1} groups hold two or more "
                     "students, but the class has {2} boys and {3} girls"),
                  {a, b, c});
    case ProblemKind::SpreadWithoutGroups:
      return tr("'spread' needs the groups: add a [groups] table");
    case ProblemKind::SpreadTooMany:
      return fill(tr("{1} students cannot each be in a different group: there are {2} groups"),
                  {a, b});
    case ProblemKind::StudentVacant:
      return fill(tr("attendance number {1} is vacant (SEITO.CSV)"), {a});
    case ProblemKind::TooManyRules:
      return fill(tr("the file holds {1} rules; a rules file may hold at most {2}"),
                  {std::to_string(p.a), std::to_string(p.b)});
  }
  return {};
}

std::string problemSentence(const RuleProblem& p) {
  const std::string key = p.key, a = number(p.a), b = number(p.b), c = number(p.c),
                    other = number(p.otherLine);
  std::string text;
  switch (p.kind) {
    case ProblemKind::Unreadable:
      text = "規則ファイルが読めません。";
      break;
    case ProblemKind::NotUtf8:
      text = "UTF-8 で保存されていません（Shift-JIS で保存していませんか）。";
      break;
    case ProblemKind::ControlCharacter:
      text = fill("{1}文字目：規則ファイルに書けない制御文字（{2}）があります。消してください。",
                  {a, p.text});
      break;
    case ProblemKind::NotAscii:
      if (p.fix.find_first_not_of(' ') == std::string::npos && !p.fix.empty()) {
        text = "全角の空白があります。半角の空白にしてください。";
      } else if (!p.fix.empty()) {
        text = fill("「{1}」は半角の「{2}」で書いてください。", {p.text, p.fix});
      } else {
        text = fill("「{1}」は「#」のあとの説明にだけ書けます。", {p.text});
      }
      break;
    case ProblemKind::Syntax:
      text = fill(isHeaderLine(p.text)
                      ? "{1}文字目：見出しは [[fixed]] や [move] のように書いてください。"
                      : "{1}文字目：規則は student = 12 のように「名前 = 値」で書いてください。",
                  {a});
      break;
    case ProblemKind::UnknownKey:
      text = fill("「{1}」という項目はありません。", {key});
      break;
    case ProblemKind::NotTableList:
      text = fill("「{1}」は [[{1}]] の形で書いてください。", {key});
      break;
    case ProblemKind::NotTable:
      text = fill("「{1}」は [{1}] の形で書いてください。", {key});
      break;
    case ProblemKind::NotWhole:
      text = fill("「{1}」には整数を書いてください。", {key});
      break;
    case ProblemKind::NotWholeList:
      text = fill("「{1}」には出席番号の並び（例 [3, 17]）を書いてください。", {key});
      break;
    case ProblemKind::NotTrueFalse:
      text = fill("「{1}」には true か false を書いてください。", {key});
      break;
    case ProblemKind::MissingKey:
      text = fill("「{1}」がありません。", {key});
      break;
    case ProblemKind::OutOfRange:
      text = fill("「{1}」の {2} は {3}～{4} の範囲にありません。", {key, a, b, c});
      break;
    case ProblemKind::TooFewStudents:
      text = fill("「{1}」には生徒を{2}人以上書いてください。", {key, a});
      break;
    case ProblemKind::StudentRepeated:
      text = fill("{1}番が二度書かれています。", {a});
      break;
    case ProblemKind::NotInClass:
      text = p.b < 1 ? fill("{1}番の生徒はいません（名簿に生徒がいません）。", {a})
                     : fill("{1}番の生徒はいません（出席番号は1～{2}）。", {a, b});
      break;
    case ProblemKind::SeatClosed:
      text = fill("前から{1}番目・左から{2}列目の席は閉じています。", {a, b});
      break;
    case ProblemKind::SeatTaken:
      text = fill("前から{1}番目・左から{2}列目の席は{3}行目で決めてあります。", {a, b, other});
      break;
    case ProblemKind::StudentSeatedTwice:
      text = fill("{1}番の席は{2}行目で決めてあります。", {a, other});
      break;
    case ProblemKind::AreaTooSmall:
      text =
          fill(key == "front" ? "前から{1}番目までに{2}人の座れる席がありません（空き{3}席）。"
                              : "後ろから{1}番目までに{2}人の座れる席がありません（空き{3}席）。",
               {a, b, c});
      break;
    case ProblemKind::NearTooMany:
      text = fill("{1}人が互いに{2}席以内に座ることはできません。", {a, b});
      break;
    case ProblemKind::ApartAndNear:
      text =
          fill("{1}番と{2}番を離すことと近くにすることは両立しません（{3}行目）。", {a, b, other});
      break;
    case ProblemKind::SeatBreaksRule:
      text = fill(
          "{1}番に決めた席では{2}行目の規則が守れません。{1}番の席か{2}行目の規則を"
          "変えてください。",
          {a, other});
      break;
    case ProblemKind::FrontAndBack:
      text =
          fill("{1}番を前の方と後ろの方の両方に座らせることはできません（{2}行目）。", {a, other});
      break;
    case ProblemKind::MoveWithoutJournal:
      text = "まだ席替えの記録がないので、今回の move はどの席でも守られます。";
      break;
    case ProblemKind::JournalUnreadable:
      text = "席替えの記録（ZASEKI.JSONL）が読めません。";
      break;
    case ProblemKind::NoSeatLeft:
      text = fill(
          "{1}番の座れる席が残りません（決めた席・前後の列・ほかの規則を合わせると、"
          "どの席でも規則が守れません）。",
          {a});
      break;
    case ProblemKind::TooFewSeats:
      text = fill("{1}人が座れる席は同じ{2}席しかありません。", {a, b});
      break;
    case ProblemKind::NearChainApart:
      text = fill(
          "{1}番と{2}番は近くにする規則で互いに{3}席以内になるので、間を{4}席以上"
          "あけることはできません。",
          {a, b, c, key});
      break;
    case ProblemKind::ApartNoRoom:
      text = fill(
          "{1}人を互いの間を{3}席以上あけて座らせることはできません（座れる席には"
          "{2}人までしか入りません）。",
          {a, b, c});
      break;
    case ProblemKind::NearNoRoom:
      text = fill("{1}人が互いに{2}席以内に座れるところが、座れる席の中にありません。", {a, b});
      break;
    case ProblemKind::TooTight:
      text = p.a == 0 ? fill(
                            "規則がきびしすぎます（試した{2}通りの席の決め方で、規則を守るものが"
                            "ありませんでした）。",
                            {a, b})
                      : fill(
                            "規則がきびしすぎます（規則を守る席の決め方は、およそ{3}通りに1通り"
                            "です）。",
                            {a, b, p.text});
      break;
    case ProblemKind::NotPattern:
      text =
          "「boys_and_girls」には \"alternate\"、\"checkerboard\"、\"pairs\"、\"columns\" "
          "のどれかを書いてください。";
      break;
    case ProblemKind::PatternTooMany: {
      const std::string who = key == "boys" ? "男子" : "女子";
      std::string why;
      if (p.text == "alternate") why = "左右の隣どうしに" + who + "が並べないため";
      if (p.text == "checkerboard") why = "前後左右の隣どうしに" + who + "が並べないため";
      if (p.text == "pairs") why = "机のペア1組に" + who + "は1人のため";
      if (p.text == "columns") why = who + "の列の席がそれだけのため";
      text = fill("{1}が{2}人いますが、この教室の「{3}」では{1}は{4}人までしか座れません（{5}）。",
                  {who, a, patternWords(p.text), b, why});
      break;
    }
    case ProblemKind::NoSexes:
      text = fill("「{1}」には生徒の性別が要りますが、SEITO.CSV に性別の記録がありません。", {key});
      break;
    case ProblemKind::GroupsNotMixed:
      text = fill(
          "どの班にも男子と女子を入れるには、2人以上の班が少なくとも{1}班できるのに、男子{2}"
          "人・女子{3}人では足りません。",
          {a, b, c});
      break;
    case ProblemKind::SpreadWithoutGroups:
      text = "「spread」には班の決まり [groups] が要ります。";
      break;
    case ProblemKind::SpreadTooMany:
      text = fill("{1}人をそれぞれ別の班にすることはできません（班は{2}班）。", {a, b});
      break;
    case ProblemKind::StudentVacant:
      text = fill("{1}番は欠番です（SEITO.CSV）。", {a});
      break;
    case ProblemKind::TooManyRules:
      text = fill("規則が多すぎます（{1}個。{2}個まで）。", {number(p.a), number(p.b)});
      break;
  }
  return p.line > 0 ? number(p.line) + "行目：" + text : text;
}

}  // namespace mixdesk

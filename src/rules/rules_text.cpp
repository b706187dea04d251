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

}  // namespace

std::string ruleSentence(const SeatRule& rule, const NameOf& names, const std::string& lastDate) {
  const std::string who = rule.kind == RuleKind::Move ? "" : studentList(rule, names);
  switch (rule.kind) {
    case RuleKind::Assigned:
      return fill("{1}は、前から{2}列目・左から{3}番目の席に座ります。",
                  {who, number(rule.row), number(rule.column)});
    case RuleKind::Front:
      return fill("{1}は、前から{2}列目までの席に座ります。", {who, number(rule.rows)});
    case RuleKind::Back:
      return fill("{1}は、後ろから{2}列目までの席に座ります。", {who, number(rule.rows)});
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
      std::string sentence =
          lastDate.empty() ? std::string("全員が、前回の席替えと違う席に座ります。")
                           : fill("全員が、前回の席替え（{1}）と違う席に座ります。", {lastDate});
      if (rule.neighbours) sentence += "前回左右の隣どうしだった人は、隣どうしになりません。";
      return sentence;
    }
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
    case ProblemKind::NotAscii:
      return tr(
          "a character that is not ASCII outside a comment (Japanese, a full-width "
          "space or comma, is written only after #)");
    case ProblemKind::Syntax:
      return fill(tr("not valid TOML: {1}"), {p.text});
    case ProblemKind::UnknownKey:
      if (p.text.empty()) {
        return fill(tr("unknown key '{1}' (the rules are fixed, front, back, apart, near and "
                       "move)"),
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
      return fill(tr("the seat given to student {1} breaks the rule on line {2}"), {a, other});
    case ProblemKind::FrontAndBack:
      return fill(tr("student {1} cannot sit both in the front rows and in the back rows (see "
                     "line {2})"),
                  {a, other});
    case ProblemKind::MoveWithoutJournal:
      return tr(
          "'move' needs the last seat change in the journal ZASEKI.JSONL, and there is "
          "none");
    case ProblemKind::JournalUnreadable:
      return fill(tr("cannot read the journal ZASEKI.JSONL: {1}"), {p.text});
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
    case ProblemKind::NotAscii:
      text = "全角の文字があります（日本語はコメント「#」のあとにだけ書けます）。";
      break;
    case ProblemKind::Syntax:
      text = "TOMLの書き方に誤りがあります。";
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
      text = fill("前から{1}列目・左から{2}番目の席は閉じています。", {a, b});
      break;
    case ProblemKind::SeatTaken:
      text = fill("前から{1}列目・左から{2}番目の席は{3}行目で決めてあります。", {a, b, other});
      break;
    case ProblemKind::StudentSeatedTwice:
      text = fill("{1}番の席は{2}行目で決めてあります。", {a, other});
      break;
    case ProblemKind::AreaTooSmall:
      text =
          fill(key == "front" ? "前から{1}列目までに{2}人の座れる席がありません（空き{3}席）。"
                              : "後ろから{1}列目までに{2}人の座れる席がありません（空き{3}席）。",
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
      text = fill("{1}番の決めた席では{2}行目の規則が守れません。", {a, other});
      break;
    case ProblemKind::FrontAndBack:
      text =
          fill("{1}番を前の方と後ろの方の両方に座らせることはできません（{2}行目）。", {a, other});
      break;
    case ProblemKind::MoveWithoutJournal:
      text = "前回の席替えの記録（ZASEKI.JSONL）がないので move は使えません。";
      break;
    case ProblemKind::JournalUnreadable:
      text = "席替えの記録（ZASEKI.JSONL）が読めません。";
      break;
    case ProblemKind::TooManyRules:
      text = fill("規則が多すぎます（{1}個。{2}個まで）。", {number(p.a), number(p.b)});
      break;
  }
  return p.line > 0 ? number(p.line) + "行目：" + text : text;
}

}  // namespace mixdesk

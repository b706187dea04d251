#include "cli/common_forms.h"

#include <algorithm>
#include <iterator>

namespace mixdesk {

namespace {

struct CommonForm {
  char32_t character;
  const char* form;  // UTF-8
};

// Characters of names that CP932 lacks, with the form schools write instead: variants
// of name characters (吉 for 𠮷, 土 for 𡈽, ...) and the compatibility ideographs of
// JIS X 0213, each the same character as its unified form. Sorted by character.
constexpr CommonForm kCommonForms[] = {
    {U'\U00004FF1', "倶"},  // 俱
    {U'\U0000525D', "剥"},  // 剝
    {U'\U0000541E', "呑"},  // 吞
    {U'\U000059EC', "姫"},  // 姬
    {U'\U00007626', "痩"},  // 瘦
    {U'\U0000784F', "研"},  // 硏
    {U'\U00009830', "頬"},  // 頰
    {U'\U00009DD7', "鴎"},  // 鷗
    {U'\U0000FA30', "侮"},  // 侮
    {U'\U0000FA31', "僧"},  // 僧
    {U'\U0000FA32', "免"},  // 免
    {U'\U0000FA33', "勉"},  // 勉
    {U'\U0000FA34', "勤"},  // 勤
    {U'\U0000FA35', "卑"},  // 卑
    {U'\U0000FA36', "喝"},  // 喝
    {U'\U0000FA37', "嘆"},  // 嘆
    {U'\U0000FA38', "器"},  // 器
    {U'\U0000FA39', "塀"},  // 塀
    {U'\U0000FA3A', "墨"},  // 墨
    {U'\U0000FA3B', "層"},  // 層
    {U'\U0000FA3C', "屮"},  // 屮
    {U'\U0000FA3D', "悔"},  // 悔
    {U'\U0000FA3E', "慨"},  // 慨
    {U'\U0000FA3F', "憎"},  // 憎
    {U'\U0000FA40', "懲"},  // 懲
    {U'\U0000FA41', "敏"},  // 敏
    {U'\U0000FA42', "既"},  // 既
    {U'\U0000FA43', "暑"},  // 暑
    {U'\U0000FA44', "梅"},  // 梅
    {U'\U0000FA45', "海"},  // 海
    {U'\U0000FA46', "渚"},  // 渚
    {U'\U0000FA47', "漢"},  // 漢
    {U'\U0000FA48', "煮"},  // 煮
    {U'\U0000FA4A', "琢"},  // 琢
    {U'\U0000FA4B', "碑"},  // 碑
    {U'\U0000FA4C', "社"},  // 社
    {U'\U0000FA4D', "祉"},  // 祉
    {U'\U0000FA4E', "祈"},  // 祈
    {U'\U0000FA4F', "祐"},  // 祐
    {U'\U0000FA50', "祖"},  // 祖
    {U'\U0000FA51', "祝"},  // 祝
    {U'\U0000FA52', "禍"},  // 禍
    {U'\U0000FA53', "禎"},  // 禎
    {U'\U0000FA54', "穀"},  // 穀
    {U'\U0000FA55', "突"},  // 突
    {U'\U0000FA56', "節"},  // 節
    {U'\U0000FA57', "練"},  // 練
    {U'\U0000FA58', "縉"},  // 縉
    {U'\U0000FA59', "繁"},  // 繁
    {U'\U0000FA5A', "署"},  // 署
    {U'\U0000FA5B', "者"},  // 者
    {U'\U0000FA5C', "臭"},  // 臭
    {U'\U0000FA5F', "著"},  // 著
    {U'\U0000FA60', "褐"},  // 褐
    {U'\U0000FA61', "視"},  // 視
    {U'\U0000FA62', "謁"},  // 謁
    {U'\U0000FA63', "謹"},  // 謹
    {U'\U0000FA64', "賓"},  // 賓
    {U'\U0000FA65', "贈"},  // 贈
    {U'\U0000FA67', "逸"},  // 逸
    {U'\U0000FA68', "難"},  // 難
    {U'\U0000FA69', "響"},  // 響
    {U'\U0000FA6A', "頻"},  // 頻
    {U'\U00020B9F', "叱"},  // 𠮟
    {U'\U00020BB7', "吉"},  // 𠮷
    {U'\U0002123D', "土"},  // 𡈽
    {U'\U0002363A', "橋"},  // 𣘺
    {U'\U0002550E', "碕"},  // 𥔎
};

bool isVariationSelector(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

std::optional<std::string> commonFormOf(char32_t character) {
  if (isVariationSelector(character)) return std::string();
  const auto* end = std::end(kCommonForms);
  const auto* found =
      std::lower_bound(std::begin(kCommonForms), end, character,
                       [](const CommonForm& entry, char32_t c) { return entry.character < c; });
  if (found == end || found->character != character) return std::nullopt;
  return std::string(found->form);
}

}  // namespace mixdesk

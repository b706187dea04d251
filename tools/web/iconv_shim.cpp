// The browser's build's iconv (tools/web/compat/iconv.h): CP932 <-> UTF-32LE from the
// generated table, one character at a time, as glibc's iconv converts them.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace mixdesk {
// Each pair is a key and its value. A decode key is the byte itself or lead * 256 + trail, and its
// value a code point; an encode key is a code point, and its value the code to write.
extern const std::uint32_t kCp932Decodes[][2];
extern const std::size_t kCp932DecodeCount;
extern const std::uint32_t kCp932Encodes[][2];
extern const std::size_t kCp932EncodeCount;
}  // namespace mixdesk

namespace {

// Only the addresses of these two serve, as the descriptors handed out; the numbers in them are
// never read.
int decoding = 1;
int encoding = 2;

// The map is never freed, so the references kept by decodes() and encodes() stay valid until the
// program ends. Of two pairs with the same key, emplace keeps the first.
const std::unordered_map<std::uint32_t, std::uint32_t>& table(const std::uint32_t (*pairs)[2],
                                                              std::size_t count) {
  auto* map = new std::unordered_map<std::uint32_t, std::uint32_t>();
  for (std::size_t i = 0; i < count; ++i) map->emplace(pairs[i][0], pairs[i][1]);
  return *map;
}

const std::unordered_map<std::uint32_t, std::uint32_t>& decodes() {
  static const auto& map = table(mixdesk::kCp932Decodes, mixdesk::kCp932DecodeCount);
  return map;
}

const std::unordered_map<std::uint32_t, std::uint32_t>& encodes() {
  static const auto& map = table(mixdesk::kCp932Encodes, mixdesk::kCp932EncodeCount);
  return map;
}

// Writes all the bytes or none: on E2BIG the pointers have not moved, and the caller returns
// before advancing its input, so the same character can be tried again with more room.
bool put(char** out, std::size_t* outLeft, const unsigned char* bytes, std::size_t count) {
  if (*outLeft < count) {
    errno = E2BIG;
    return false;
  }
  std::memcpy(*out, bytes, count);
  *out += count;
  *outLeft -= count;
  return true;
}

}  // namespace

iconv_t mixdeskIconvOpen(const char* to, const char* from) {
  if (std::string_view(to) == "UTF-32LE" && std::string_view(from) == "CP932") return &decoding;
  if (std::string_view(to) == "CP932" && std::string_view(from) == "UTF-32LE") return &encoding;
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

std::size_t mixdeskIconv(iconv_t descriptor, char** in, std::size_t* inLeft, char** out,
                         std::size_t* outLeft) {
  if (in == nullptr || *in == nullptr) return 0;  // a reset: no state is kept
  while (*inLeft > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(*in);
    std::size_t used = 0;
    if (descriptor == &decoding) {
      auto found = decodes().end();
      if (*inLeft >= 2) {
        // The pair is looked up before the single byte: 0x88 0x9F asks for 0x889F, and only when
        // that is not in the table is 0x88 tried alone.
        found = decodes().find(bytes[0] * 256u + bytes[1]);
        used = 2;
      }
      if (found == decodes().end()) {
        found = decodes().find(bytes[0]);
        used = 1;
      }
      if (found == decodes().end()) {
        errno = EILSEQ;
        return static_cast<std::size_t>(-1);
      }
      const std::uint32_t codePoint = found->second;
      // Lowest byte first whatever the machine's order: U+3042 becomes 42 30 00 00.
      const unsigned char utf32[4] = {
          static_cast<unsigned char>(codePoint), static_cast<unsigned char>(codePoint >> 8),
          static_cast<unsigned char>(codePoint >> 16), static_cast<unsigned char>(codePoint >> 24)};
      if (!put(out, outLeft, utf32, 4)) return static_cast<std::size_t>(-1);
    } else {
      // A cut-off character stays unread, while those before it are already converted and counted
      // off.
      if (*inLeft < 4) {
        errno = EINVAL;
        return static_cast<std::size_t>(-1);
      }
      // The top byte is widened before its shift, as a set high bit would not fit an int.
      const std::uint32_t codePoint =
          bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
      const auto found = encodes().find(codePoint);
      if (found == encodes().end()) {
        errno = EILSEQ;
        return static_cast<std::size_t>(-1);
      }
      const std::uint32_t code = found->second;
      const unsigned char two[2] = {static_cast<unsigned char>(code >> 8),
                                    static_cast<unsigned char>(code)};
      const unsigned char one[1] = {static_cast<unsigned char>(code)};
      // Bit 0x10000 marks a two-byte code and is lost in the casts: 0x1889F writes 88 9F, 0x41
      // writes 41.
      if (!((code & 0x10000u) != 0 ? put(out, outLeft, two, 2) : put(out, outLeft, one, 1))) {
        return static_cast<std::size_t>(-1);
      }
      used = 4;
    }
    *in += used;
    *inLeft -= used;
  }
  return 0;
}

// A descriptor owns nothing, and the tables stay for later ones.
int mixdeskIconvClose(iconv_t) {
  return 0;
}

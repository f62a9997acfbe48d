#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "platform/locale_text.h"
#include "platform/process.h"
#include "text/code_page_437.h"

// The user's character set on POSIX systems, through the C library's locale
// (LC_CTYPE) and iconv.

namespace tarnweld {
namespace {

// One conversion of a glyph's UTF-8 into the terminal's character set;
// empty when the set has no form of it.
std::string converted(iconv_t conversion, std::string_view glyph) {
  ::iconv(conversion, nullptr, nullptr, nullptr, nullptr);
  std::string in(glyph);
  char out[32];
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out;
  std::size_t out_left = sizeof out;
  if (::iconv(conversion, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0 ||
      ::iconv(conversion, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return {};
  }
  return std::string(out, static_cast<std::size_t>(out_at - out));
}

// Whether a byte is a control on a terminal of an 8-bit character set,
// where 0x80-0x9F are the C1 controls (0x9B starts a control sequence).
bool is_control_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F);
}

}  // namespace

void take_user_locale() {
  static bool taken = false;
  if (taken) return;
  taken = true;
  // A locale the system does not have leaves the C locale; one it cannot
  // load for want of memory is a failure.
  errno = 0;
  if (std::setlocale(LC_CTYPE, "") == nullptr && errno == ENOMEM) raise_out_of_memory();
}

CharacterScan native_scan_character(std::string_view bytes) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t length = std::mbrtowc(&wide, bytes.data(), bytes.size(), &state);
  if (length == static_cast<std::size_t>(-2)) return {CharacterScan::kIncomplete, 0};
  if (length == static_cast<std::size_t>(-1) || length == 0 || length != bytes.size()) {
    return {CharacterScan::kInvalid, 1};
  }
  if (std::iswcntrl(static_cast<std::wint_t>(wide)) != 0) return {CharacterScan::kControl, 0};
  // A zero-width character (a combining mark, a zero-width space) takes no
  // column; one the library gives no width (it does not know it) is shown
  // by the terminal in one, as a rule.
  const int columns = ::wcwidth(wide);
  return {CharacterScan::kComplete, columns >= 0 ? static_cast<std::size_t>(columns) : 1U};
}

std::string native_glyphs(std::string_view bytes) {
  const char* codeset = ::nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0) return cp437_glyphs(bytes);
  const iconv_t conversion = ::iconv_open(codeset, "UTF-8");
  const bool can_convert = conversion != reinterpret_cast<iconv_t>(-1);
  if (!can_convert && errno == ENOMEM) raise_out_of_memory();
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::string glyph = cp437_glyphs(bytes.substr(i, 1));
    std::string form = can_convert ? converted(conversion, glyph) : std::string();
    if (!can_convert && glyph.size() == 1) form = glyph;  // ASCII is in every set
    bool safe = !form.empty();
    for (const char c : form) safe = safe && !is_control_byte(c);
    out += safe ? form : "?";
  }
  if (can_convert) ::iconv_close(conversion);
  return out;
}

}  // namespace tarnweld

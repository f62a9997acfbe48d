// Fills a line template of arbitrary text with an arbitrary list of values.
//
// The input is read as (bytes beyond its end read as zero bytes):
//   byte 0      the low four bits: the number of values, 0 to 12 (taken
//               modulo 13)
//   per value   a kind byte, modulo 3: 0 a single (4 bytes of its bit
//               pattern follow), 1 a double (8 bytes), 2 a text (a length
//               byte, then that many bytes)
//   the rest    the template
// Values that are not finite are never given by the system; such inputs are
// skipped. A RunError 5 (no field, a number field wider than 24) or 13 (a
// value of the wrong kind for its field) is a normal outcome; any other
// error, any other exception and a crash are findings. A line that is
// written whole ends with a line end.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/run_error.h"
#include "output/output_channel.h"
#include "platform/files.h"
#include "text/fill_template.h"

namespace {

constexpr std::size_t kMaxValues = 12;

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;

  std::uint8_t byte() { return at < bytes.size() ? bytes[at++] : std::uint8_t{0}; }

  template <typename Bits>
  Bits bits() {
    Bits value = 0;
    for (std::size_t i = 0; i < sizeof(Bits); ++i) {
      value = static_cast<Bits>(value | static_cast<Bits>(static_cast<Bits>(byte()) << (8 * i)));
    }
    return value;
  }

  std::string_view text(std::size_t length) {
    const std::size_t from = std::min(at, bytes.size());
    const std::size_t taken = std::min(length, bytes.size() - from);
    at = from + taken;
    return {reinterpret_cast<const char*>(bytes.data() + from), taken};
  }
};

using Filler = void (*)(std::string&, std::string_view,
                        const std::vector<tarnweld::TemplateValue>&);

// fill_template takes its values as a braced list: one caller for each count.
template <std::size_t... I>
void fill_with(std::string& line, std::string_view pattern,
               const std::vector<tarnweld::TemplateValue>& values, std::index_sequence<I...>) {
  tarnweld::fill_template(line, pattern, {values[I]...});
}

template <std::size_t... N>
constexpr std::array<Filler, sizeof...(N)> make_fillers(std::index_sequence<N...>) {
  return {[](std::string& line, std::string_view pattern,
             const std::vector<tarnweld::TemplateValue>& values) {
    fill_with(line, pattern, values, std::make_index_sequence<N>{});
  }...};
}

constexpr auto kFillers = make_fillers(std::make_index_sequence<kMaxValues + 1>{});

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{{data, size}};
  const std::uint8_t control = in.byte();
  const std::size_t count = (control & 0x0F) % (kMaxValues + 1);

  std::vector<tarnweld::TemplateValue> values;
  for (std::size_t i = 0; i < count; ++i) {
    switch (in.byte() % 3) {
      case 0: {
        const auto x = std::bit_cast<float>(in.bits<std::uint32_t>());
        if (!std::isfinite(x)) return 0;
        values.emplace_back(x);
        break;
      }
      case 1: {
        const auto x = std::bit_cast<double>(in.bits<std::uint64_t>());
        if (!std::isfinite(x)) return 0;
        values.emplace_back(x);
        break;
      }
      default:
        values.emplace_back(in.text(in.byte()));
        break;
    }
  }
  const std::string_view pattern = in.text(size);

  std::string line;
  try {
    kFillers[count](line, pattern, values);
  } catch (const tarnweld::RunError& error) {
    if (error.number == tarnweld::kIllegalFunctionCall || error.number == tarnweld::kTypeMismatch) {
      return 0;
    }
    std::fprintf(stderr, "fuzz_template: unexpected run-time error %d\n", error.number);
    __builtin_trap();
  }
  if (!std::string_view(line).ends_with(tarnweld::kLineEnd)) {
    std::fprintf(stderr, "fuzz_template: a line without its line end\n");
    __builtin_trap();
  }
  return 0;
}

// The program's side of the comparisons: what its own code writes for a
// value, captured in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "output/output_channel.h"
#include "platform/files.h"
#include "scenery/field_decoders.h"
#include "text/fill_template.h"

namespace tarnweld::exhaustive {

// A listing channel over a file kept in memory. Not copyable: the channel
// points at the file.
class MemoryListing {
 public:
  MemoryListing() = default;
  MemoryListing(const MemoryListing&) = delete;
  MemoryListing& operator=(const MemoryListing&) = delete;

  // The line that fill_template appends for `pattern` and one value, its
  // line end included.
  const std::string& filled(std::string_view pattern, TemplateValue value) {
    line_.clear();
    fill_template(line_, pattern, {value});
    return line_;
  }

  OutputChannel& channel() { return channel_; }
  std::string& written() { return file_.buffer; }

 private:
  std::string line_;
  OutputFile file_ = memory_output();
  OutputChannel channel_{&file_, false, 0};
};

inline ByteString bytes_of(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace tarnweld::exhaustive

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/native_files.h"
#include "platform/standard_streams.h"

namespace tarnweld {

int write_standard_text(StandardStream stream, std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  const HANDLE handle =
      ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  const int err = write_all(reinterpret_cast<NativeHandle>(handle), lines);
  return err == 0 ? 0 : transfer_error_number(FileOp::kWrite, err);
}

std::string standard_name_text(StandardStream stream, std::string_view bytes) {
  const HANDLE handle =
      ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (::GetFileType(handle) != FILE_TYPE_CHAR) return std::string(bytes);
  return terminal_name_text(bytes).bytes;
}

}  // namespace tarnweld

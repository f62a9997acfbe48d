#include <unistd.h>

#include <csignal>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/locale_text.h"
#include "platform/native_files.h"
#include "platform/standard_streams.h"

namespace tarnweld {

int write_standard_text(StandardStream stream, std::string_view text) {
  std::signal(SIGPIPE, SIG_IGN);
  const int fd = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  const int err = write_all(fd, text);
  return err == 0 ? 0 : transfer_error_number(FileOp::kWrite, err);
}

std::string standard_name_text(StandardStream stream, std::string_view bytes) {
  const int fd = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  if (::isatty(fd) != 1) return std::string(bytes);
  // The user's character set decides what is printable there.
  take_user_locale();
  return terminal_name_text(bytes).bytes;
}

}  // namespace tarnweld

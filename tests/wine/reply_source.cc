// A Windows program that starts another with a standard input of a kind a
// Windows parent may give, for the tests under Wine:
//
//   reply_source <kind> <program> <text>
//
// starts <program> (a Windows path) with the command line "tarnweld", its
// standard output and error this program's, its standard input as <kind>
// says:
//   folder          the working folder, opened for reading;
//   write-only      the file named <text>, opened for writing only;
//   pipe-write-end  the writing end of an anonymous pipe;
//   pipe            an anonymous pipe that holds <text>, its writer gone;
//   message-pipe    a named pipe in message mode that holds <text> as one
//                   message, its server gone;
//   no-wait-pipe    a named pipe in no-wait mode whose server writes <text>
//                   a moment after the start, then goes;
//   let-go-pipe     a named pipe whose server has let its client go.
// Waits for it and exits with its exit code.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kBufferBytes = 4096;

SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

bool write_all(HANDLE handle, const std::string& text) {
  DWORD written = 0;
  return text.empty() || (::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()),
                                      &written, nullptr) != 0 &&
                          written == text.size());
}

// The server end of a new named pipe (not inherited) and its client end
// (inherited), the client reading as `read_mode` says.
bool named_pipe(const char* name, DWORD mode, DWORD read_mode, HANDLE& server, HANDLE& client) {
  const std::string path =
      std::string("\\\\.\\pipe\\") + name + std::to_string(::GetCurrentProcessId());
  server = ::CreateNamedPipeA(path.c_str(), PIPE_ACCESS_DUPLEX, mode, 1, kBufferBytes, kBufferBytes,
                              0, nullptr);
  if (server == INVALID_HANDLE_VALUE) return false;
  client = ::CreateFileA(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, &inherited,
                         OPEN_EXISTING, 0, nullptr);
  if (client == INVALID_HANDLE_VALUE) return false;
  return ::SetNamedPipeHandleState(client, &read_mode, nullptr, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: reply_source <kind> <program> <text>\n");
    return 2;
  }
  const std::string kind = argv[1];
  const std::string text = argv[3];
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE later_writer = nullptr;  // the no-wait pipe's server, which writes after the start
  bool made = true;
  if (kind == "folder") {
    input = ::CreateFileA(".", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  } else if (kind == "write-only") {
    input = ::CreateFileA(text.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherited, OPEN_EXISTING, 0, nullptr);
  } else if (kind == "pipe-write-end" || kind == "pipe") {
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    made = ::CreatePipe(&reader, &writer, &inherited, kBufferBytes) != 0;
    if (made && kind == "pipe") {
      made = write_all(writer, text);
      ::CloseHandle(writer);
      input = reader;
    } else if (made) {
      input = writer;
    }
  } else if (kind == "message-pipe") {
    HANDLE server = nullptr;
    made = named_pipe("reply-message-", PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                      PIPE_READMODE_MESSAGE, server, input) &&
           write_all(server, text);
    ::CloseHandle(server);
  } else if (kind == "no-wait-pipe") {
    made = named_pipe("reply-no-wait-", PIPE_TYPE_BYTE | PIPE_NOWAIT,
                      PIPE_READMODE_BYTE | PIPE_NOWAIT, later_writer, input);
  } else if (kind == "let-go-pipe") {
    HANDLE server = nullptr;
    made = named_pipe("reply-let-go-", PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_READMODE_BYTE, server,
                      input) &&
           ::DisconnectNamedPipe(server) != 0;
  } else {
    std::fprintf(stderr, "reply_source: no kind named %s\n", argv[1]);
    return 2;
  }
  if (!made || input == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "reply_source: cannot make the %s: error %lu\n", argv[1],
                 ::GetLastError());
    return 2;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  std::string command_line = "tarnweld";
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(argv[2], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", argv[2], ::GetLastError());
    return 2;
  }
  ::CloseHandle(input);
  if (later_writer != nullptr) {
    // The reader finds the pipe empty first: its reads get ERROR_NO_DATA.
    constexpr DWORD kWriteAfterMillis = 300;
    ::Sleep(kWriteAfterMillis);
    if (!write_all(later_writer, text)) {
      std::fprintf(stderr, "reply_source: cannot write the pipe: error %lu\n", ::GetLastError());
    }
    // What the pipe holds stays for the reader after the server's close.
    ::CloseHandle(later_writer);
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}

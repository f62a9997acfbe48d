// A Windows program that serves a named pipe, for the tests under Wine:
//
//   pipe_server <name> <copy> <release>
//
// makes the pipe \\.\pipe\<name> (bytes, a small buffer), writes "ready" to
// its standard output, and waits for a client; it then reads nothing until a
// file named <release> exists, so that a client's writes beyond the buffer
// wait, and from then on copies what it reads into the file <copy> until the
// client closes its end.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pipe_server <name> <copy> <release>\n");
    return 2;
  }
  constexpr DWORD kBufferBytes = 4096;
  const std::string name = std::string("\\\\.\\pipe\\") + argv[1];
  const HANDLE pipe =
      ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                         kBufferBytes, kBufferBytes, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot make %s: error %lu\n", name.c_str(), ::GetLastError());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  if (!::ConnectNamedPipe(pipe, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
    std::fprintf(stderr, "no client came: error %lu\n", ::GetLastError());
    return 1;
  }
  while (::GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES) ::Sleep(50);
  std::FILE* copy = std::fopen(argv[2], "wb");
  if (copy == nullptr) {
    std::fprintf(stderr, "cannot make %s\n", argv[2]);
    return 1;
  }
  char buffer[kBufferBytes];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    std::fwrite(buffer, 1, got, copy);
  }
  std::fclose(copy);
  ::CloseHandle(pipe);
  return 0;
}

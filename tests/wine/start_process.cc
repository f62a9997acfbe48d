// A Windows program that starts another as a Windows parent may, for the
// tests under Wine: with a standard output that is missing, or with a command line no POSIX
// argument can carry.
//
//   start_process <output> <program> <tail> [whole]
//
// starts <program> (a Windows path) with the command line "tarnweld <tail>",
// or with "whole" behind it <tail> alone, the program's name its own part,
// where \uXXXX in <tail> stands for the UTF-16 unit XXXX (hexadecimal), so
// that an unpaired surrogate or a control can be written. Its standard input and error are
// this program's; its standard output is, as <output> says: "inherit" this
// program's; "none" no handle (null); "invalid" INVALID_HANDLE_VALUE. Waits
// for it and exits with its exit code.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The tail with each \uXXXX replaced by its unit.
std::wstring decoded_tail(const char* tail) {
  std::wstring out;
  for (std::size_t i = 0; tail[i] != '\0'; ++i) {
    if (tail[i] == '\\' && tail[i + 1] == 'u' && std::strlen(tail + i) >= 6) {
      const std::string digits(tail + i + 2, 4);
      out += static_cast<wchar_t>(std::strtoul(digits.c_str(), nullptr, 16));
      i += 5;
    } else {
      out += static_cast<wchar_t>(static_cast<unsigned char>(tail[i]));
    }
  }
  return out;
}

std::wstring widened(const char* text) {
  std::wstring out;
  for (; *text != '\0'; ++text) out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool whole = argc == 5 && std::strcmp(argv[4], "whole") == 0;
  if (argc != 4 && !whole) {
    std::fprintf(stderr, "usage: start_process <output> <program> <tail> [whole]\n");
    return 2;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  const std::string output = argv[1];
  if (output == "inherit") {
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  } else if (output == "none") {
    startup.hStdOutput = nullptr;
  } else if (output == "invalid") {
    startup.hStdOutput = INVALID_HANDLE_VALUE;
  } else {
    std::fprintf(stderr, "start_process: no output named %s\n", argv[1]);
    return 2;
  }
  std::wstring command_line = (whole ? L"" : L"tarnweld ") + decoded_tail(argv[3]);
  const std::wstring program = widened(argv[2]);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", argv[2], ::GetLastError());
    return 2;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}

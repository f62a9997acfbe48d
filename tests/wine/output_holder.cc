// A Windows program that holds a file open as another program using it
// would, for the tests under Wine:
//
//   output_holder <file> <how> <release>
//
// opens <file>, which must exist, as <how> says: "write" for writing,
// sharing nothing; "write-share-read" for writing, letting others read;
// "write-share-all" for writing, letting others read, write and delete;
// "read-share-all" for reading alone, letting others do anything. It then
// writes "held" to its standard output and keeps the file open until a file
// named <release> exists.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

struct Opening {
  const char* how;
  DWORD access;
  DWORD share;
};

constexpr Opening kOpenings[] = {
    {"write", GENERIC_WRITE, 0},
    {"write-share-read", GENERIC_WRITE, FILE_SHARE_READ},
    {"write-share-all", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    {"read-share-all", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: output_holder <file> <how> <release>\n");
    return 2;
  }
  for (const Opening& opening : kOpenings) {
    if (std::strcmp(argv[2], opening.how) != 0) continue;
    const HANDLE file = ::CreateFileA(argv[1], opening.access, opening.share, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "cannot open %s: error %lu\n", argv[1], ::GetLastError());
      return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    while (::GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES) ::Sleep(50);
    ::CloseHandle(file);
    return 0;
  }
  std::fprintf(stderr, "output_holder: no opening named %s\n", argv[2]);
  return 2;
}

// A Windows program that writes the application manifest of another, for
// the tests under Wine:
//
//   manifest_of <program.exe>
//
// writes the program's resource 1 of type RT_MANIFEST, the manifest the
// system reads when it starts the program, to its standard output; exit
// status 1 when the program has none.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: manifest_of <program.exe>\n");
    return 2;
  }
  const HMODULE program =
      ::LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (program == nullptr) {
    std::fprintf(stderr, "cannot load %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  const HRSRC found = ::FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  const HGLOBAL loaded = found != nullptr ? ::LoadResource(program, found) : nullptr;
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    std::fprintf(stderr, "%s has no application manifest\n", argv[1]);
    return 1;
  }
  std::fwrite(bytes, 1, ::SizeofResource(program, found), stdout);
  return 0;
}

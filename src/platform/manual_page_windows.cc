#include "platform/manual_page.h"

namespace tarnweld {

// Windows has no man: the package holds the manual page rendered as text
// beside the executable (the build renders it, see the package's rules).
std::string_view manual_reference() { return "tarnweld.txt, beside tarnweld.exe"; }

}  // namespace tarnweld

#include "platform/manual_page.h"

namespace tarnweld {

// The manual page is installed where man finds it.
std::string_view manual_reference() { return "man tarnweld (in the sources: doc/tarnweld.1)"; }

}  // namespace tarnweld

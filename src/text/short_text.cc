#include "text/short_text.h"

#include "errors/run_error.h"

namespace tarnweld {

void ShortText::fail_too_long() { raise_error(kIllegalFunctionCall); }

}  // namespace tarnweld

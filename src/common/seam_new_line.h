// Seam to language/: the lexer reports each newline it consumes, so that an error can name its line.
#pragma once

#include <iosfwd>

namespace morvane {

void build_types_context_new_line(const std::istream& is);

}  // namespace morvane

/*
 * Builds the text of a fatal error and traces it before throwing, so the trace holds it even if
 * the exception is caught.
 */
#include "common/byte_interpret_common_fatal.h"

#include "common/C_byte_interpret_exception.h"
#include "common/trace.h"

namespace morvane {

void raise_fatal_error(std::string_view left, std::string_view relation, std::string_view right,
                       const char* file, std::uint64_t line) {
    std::ostringstream os;
    os << left << ' ' << relation << ' ' << right << " at " << file << '[' << line << ']';
    M_TRACE_FATAL(os.str());
    // The file and line given here are those of the throw; the failed check's are in the text.
    throw C_byte_interpret_exception(__FILE_NAME__, __LINE__, E_exception_fatal, os.str());
}

}  // namespace morvane

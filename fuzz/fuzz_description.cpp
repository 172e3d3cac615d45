// The text of a main description file: its header with any STATISTICS blocks, then type definitions.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "common/C_byte_interpret_exception.h"
#include "common/null_stream.h"
#include "common/trace.h"
#include "host/main_file_header.h"
#include "language/byte_interpret_build_types.h"
#include "language/byte_interpret_build_types_context.h"
#include "model/T_type_definitions.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* P_data, std::size_t size) {
    set_trace_stream(S_null_stream);
    // As the host does before each file: a failed reading leaves its location for its catcher.
    build_types_context_reset();
    std::istringstream is{std::string(reinterpret_cast<const char*>(P_data), size)};
    T_morvane_protocol_data_base header;
    T_stats stats;
    T_type_definitions type_definitions;
    try {
        read_file_velk_until_types(is, header, stats);
        build_types(is, type_definitions);
    } catch (const C_byte_interpret_exception&) {
    }
    return 0;
}

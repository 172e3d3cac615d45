// The text of a main description file: its header with any STATISTICS blocks, then type definitions,
// read as the host reads a file, with the checks that tie the two together.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/C_byte_interpret_exception.h"
#include "common/byte_interpret_parse.h"
#include "common/null_stream.h"
#include "common/trace.h"
#include "host/main_file_header.h"
#include "host/read_main_file.h"
#include "language/byte_interpret_build_types.h"
#include "language/byte_interpret_build_types_context.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* P_data, std::size_t size) {
    set_trace_stream(S_null_stream);
    // As the host does before each file: a failed reading leaves its location for its catcher.
    build_types_context_reset();
    std::istringstream is{std::string(reinterpret_cast<const char*>(P_data), size)};
    T_morvane_protocol_data_base header;
    T_stats stats;
    try {
        read_file_velk_until_types(is, header, stats);
        // Traced as the header and the DEBUG words between definitions ask, into the null stream.
        C_trace_level_temporary protocol_level(header.debug_level);
        build_types_context_file_push("fuzzed.velk");
        C_trace_level_temporary definitions_level;
        while (!at_end_of_stream(is)) {
            const std::string word = build_types(is, header.type_definitions);
            if (word == "DEBUG" || word == "DEBUG_NO_TIME") {
                definitions_level.set(word == "DEBUG" ? 1 : 2);
            } else if (!word.empty()) {
                return 0;
            }
        }
        header.check_after_read();
        check_header_names(header);
        // The location a failure would be reported with.
        (void)build_types_context_location_text();
    } catch (const C_byte_interpret_exception&) {
        (void)build_types_context_location_text();
    } catch (const std::out_of_range&) {
        // A text built-in given a position beyond its text, in a constant: the host drops the protocol.
    }
    return 0;
}

// A description and the bytes of one message: the text up to the first NUL is read as definitions
// followed by the statements of the main text, the rest is the message. A text that begins with the
// word DEBUG is interpreted traced, as a main file with that word in its header is.
//
// The message is interpreted three times: from the text, then twice with the statements kept, as the
// host does for the messages of a capture.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/C_byte_interpret_exception.h"
#include "common/null_stream.h"
#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/byte_interpret.h"
#include "language/byte_interpret_build_types.h"
#include "language/byte_interpret_build_types_context.h"
#include "model/C_kept_parse.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

using namespace morvane;

namespace {

// Every report is taken and dropped, as the host's header builder does.
class C_discarding_builder : public C_byte_interpret_builder {};

constexpr std::string_view K_traced = "DEBUG ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* P_data, std::size_t size) {
    set_trace_stream(S_null_stream);
    // As the host does before each file: a failed reading leaves its location for its catcher.
    build_types_context_reset();
    std::string_view input(reinterpret_cast<const char*>(P_data), size);
    const std::size_t end_of_text = input.find('\0');
    if (end_of_text == std::string_view::npos) {
        return -1;
    }
    std::string_view text = input.substr(0, end_of_text);
    C_trace_level_temporary trace_level;
    if (text.starts_with(K_traced)) {
        trace_level.set(1);
        text.remove_prefix(K_traced.size());
    }
    std::istringstream is{std::string(text)};
    T_type_definitions type_definitions;
    std::string main_text;
    try {
        main_text = build_types(is, type_definitions);
        std::ostringstream rest;
        rest << is.rdbuf();
        main_text += ' ' + rest.str();
    } catch (const C_byte_interpret_exception&) {
        return 0;
    }

    const std::string_view message = input.substr(end_of_text + 1);
    const auto* P_message = reinterpret_cast<const std::uint8_t*>(message.data());
    C_discarding_builder builder;
    const C_byte_interpret_builder_temporary current_builder(&builder);
    const C_kept_parse<T_fields> kept;
    for (int run = 0; run < 3; ++run) {
        T_interpret_data data;
        std::size_t message_size = message.size();
        try {
            if (run == 0) {
                interpret_bytes_from_text(type_definitions, P_message, message_size, main_text, S_null_stream,
                                          S_null_stream, data);
            } else {
                interpret_bytes_kept(type_definitions, P_message, message_size, main_text, kept,
                                     S_null_stream, S_null_stream, data);
            }
        } catch (const C_byte_interpret_exception&) {
        } catch (const std::out_of_range&) {
            // A text built-in given a position beyond its text: the host ends the packet there.
        }
    }
    return 0;
}

// A description and the bytes of one message: the text up to the first NUL is read as definitions
// followed by the statements of the main text, the rest is the message.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "common/C_byte_interpret_exception.h"
#include "common/null_stream.h"
#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/byte_interpret.h"
#include "language/byte_interpret_build_types.h"
#include "language/byte_interpret_build_types_context.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

using namespace morvane;

namespace {

// Every report is taken and dropped, as the host's header builder does.
class C_discarding_builder : public C_byte_interpret_builder {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* P_data, std::size_t size) {
    set_trace_stream(S_null_stream);
    // As the host does before each file: a failed reading leaves its location for its catcher.
    build_types_context_reset();
    const std::string_view input(reinterpret_cast<const char*>(P_data), size);
    const std::size_t end_of_text = input.find('\0');
    if (end_of_text == std::string_view::npos) {
        return -1;
    }
    std::istringstream is{std::string(input.substr(0, end_of_text))};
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
    C_discarding_builder builder;
    const C_byte_interpret_builder_temporary current_builder(&builder);
    T_interpret_data data;
    std::size_t message_size = message.size();
    try {
        interpret_bytes_from_text(type_definitions, reinterpret_cast<const std::uint8_t*>(message.data()),
                                  message_size, main_text, S_null_stream, S_null_stream, data);
    } catch (const std::exception&) {
        // What the host catches around each message, a text built-in given a position beyond its text.
    }
    return 0;
}

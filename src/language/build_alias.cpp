#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {

void build_alias(const T_parser& parser, const T_definition_head& head) {
    M_TRACE_ENTER("build_alias", "");
    std::string alias_name;
    M_CHECK_AS("read_token_type_simple (is, alias_name)", read_token_type_simple(parser.is, alias_name));
    build_types_context_type_name_begin(alias_name);

    std::string type;
    M_CHECK_AS("read_token_type_complex (is, type)", read_token_type_complex(parser.is, type));
    parser.type_definitions.add_alias(alias_name, type, head.must_override);
    read_token_end_of_statement(parser.is);
    build_types_context_type_name_end(alias_name);
}

}  // namespace morvane

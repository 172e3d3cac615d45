/*
 * Reads a description from a stream and hands each top-level definition to the builder for its key
 * word. build_types_no_include loops over definitions and returns the first word that has no
 * builder. build_types acts on that word: for include it calls build_include, which runs
 * build_types again on the other file, and any other word goes back to the caller. The include
 * directory, the nesting count and the chain of open files are static, shared by these nested
 * calls and changed for the length of one include.
 */
#include "language/byte_interpret_build_types.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "common/C_locale_numeric_C_temporary.h"
#include "common/C_temporary.h"
#include "common/bounds.h"
#include "common/files.h"
#include "common/get_number.h"
#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {
namespace {

// A flat price, so that many includes of tiny or empty files still use up steps.
constexpr std::int64_t K_steps_per_include = 1000;

std::string S_include_directory;
T_nesting S_include_nesting{"Included files", K_max_include_nesting};

// An included file that is being read, and the one that includes it.
struct T_open_file {
    std::filesystem::path path;
    // Points to a local variable of an outer build_include call, which is still running while the
    // inner file is read.
    const T_open_file* P_outer;
};
const T_open_file* S_P_open_file = nullptr;

using T_builder = void (*)(const T_parser& parser, const T_definition_head& head);

constexpr std::pair<std::string_view, T_builder> K_builders[] = {
    {"alias", build_alias},   {"const", build_const},        {"struct", build_struct},
    {"switch", build_switch}, {"switch_expr", build_switch}, {"function", build_function},
};

// Whole words are tried first, then enum followed by a number, as in enum8, then the bitfield
// words. Null for anything else, include among them, which is how that word gets back to
// build_types.
T_builder get_builder(const std::string& key_word) {
    for (const auto& [word, builder] : K_builders) {
        if (word == key_word) {
            return builder;
        }
    }
    if (get_number_after("enum", key_word, nullptr)) {
        return build_enum;
    }
    return is_a_bitfield_key_word(key_word) ? build_bitfield : nullptr;
}

T_open_file open_unless_open(const std::string& path) {
    std::error_code error;
    // The canonical form makes x and ./x, or a link and its target, compare equal. Only the files
    // still open are compared, so including one file twice in a row is allowed, while a file that
    // includes itself through another is fatal.
    T_open_file file{std::filesystem::canonical(path, error), S_P_open_file};
    for (const T_open_file* P_outer = file.P_outer; P_outer != nullptr; P_outer = P_outer->P_outer) {
        if (P_outer->path == file.path) {
            M_FATAL("File " << path << " includes itself");
        }
    }
    return file;
}

void build_include(std::istream& is, T_type_definitions& type_definitions) {
    std::string file_name;
    M_CHECK_AS("read_token_include_name (is, file_name)", read_token_include_name(is, file_name));
    read_token_end_of_statement(is);

    spend_steps(K_steps_per_include);
    // Resolved before the directory changes below, since the name is relative to the file that
    // holds the include.
    const std::string path = get_include_file_path(file_name);
    std::istringstream included(read_whole_file(path));
    M_TRACE_INFO("include " << file_name);

    const C_nesting_temporary nesting(S_include_nesting);
    const T_open_file file = open_unless_open(path);
    // Must follow open_unless_open, which takes the old pointer as the outer file. As file is
    // declared earlier, it is destroyed after this object, so the pointer is put back while file
    // still exists.
    const C_temporary open_file(S_P_open_file, &file);
    // The file's own includes start from its directory.
    const std::size_t separator = file_name.find_last_of("/\\");
    // With directory d, including sub/x makes d/sub the directory for what x includes; a name
    // without a separator leaves d as it is.
    const C_temporary directory(S_include_directory,
                                separator == std::string::npos
                                    ? S_include_directory
                                    : get_include_file_path(file_name.substr(0, separator)));

    build_types_context_include_file_push(file_name, included);
    const std::string word = build_types(included, type_definitions);
    // An included file has to be read to its end, so a word that no builder knows is an error
    // here, whereas the outermost caller gets it back.
    if (!word.empty()) {
        M_FATAL("Expecting keyword instead of " << word);
    }
    build_types_context_include_file_pop(file_name);
}

}  // namespace

std::string build_types(std::istream& is, T_type_definitions& type_definitions) {
    M_TRACE_ENTER("build_types", "");
    const C_locale_numeric_C_temporary locale;
    const C_step_budget_temporary budget(K_bytes_of_a_description);
    build_types_begin(type_definitions);

    std::string word;
    while ((word = build_types_no_include(is, type_definitions)) == "include") {
        build_include(is, type_definitions);
    }
    // An empty word is accepted only at the end of the stream; elsewhere it means that no token
    // could be read.
    M_CHECK_AS("is.eof ()", !word.empty() || is.eof());

    // A file is on the open chain only during an include, so a null pointer marks the outermost
    // call, the one that finalizes.
    build_types_finalize(type_definitions, S_P_open_file != nullptr);
    return word;
}

std::string build_types_no_include(std::istream& is, T_type_definitions& type_definitions) {
    M_TRACE_ENTER("build_types_no_include", "");
    std::string key_word;
    while (read_token_left_any(is, key_word)) {
        // override is a prefix, as in override struct x, so the real key word follows it. The
        // builder receives both in the head.
        const bool must_override = key_word == "override";
        if (must_override) {
            M_CHECK_AS("read_token_left_any (is, key_word)", read_token_left_any(is, key_word));
        }
        const T_builder build = get_builder(key_word);
        if (build == nullptr) {
            break;
        }
        build_types_context_type_kind_begin(key_word);
        build({is, type_definitions}, {key_word, must_override});
        build_types_context_type_kind_end(key_word);
    }
    // A bracket or a quote left open runs to the end of the stream, and is handed back like any other word.
    return key_word;
}

void build_types_from_string(const std::string& text, T_type_definitions& type_definitions) {
    std::istringstream is(text);
    // Accepts definitions only. An include is not followed here: the word would come back and fail
    // the check.
    const std::string result = build_types_no_include(is, type_definitions);
    M_CHECK_EMPTY(result);
}

bool build_forward_declaration(const T_parser& parser, T_type_definitions::E_type_kind type_kind,
                               const std::string& name) {
    // The semicolon is only looked at, so when a full definition follows the name, the builder
    // goes on reading from there. For struct x ; the name is declared, and true tells the builder
    // to stop.
    if (at_end_of_stream(parser.is) || parser.is.peek() != ';') {
        return false;
    }
    read_token_end_of_statement(parser.is);
    parser.type_definitions.declare_type(type_kind, name);
    return true;
}

void set_include_directory(const std::string& directory) {
    S_include_directory = directory;
}

std::string get_include_directory() {
    return S_include_directory;
}

std::string get_include_file_path(const std::string& name) {
    // With directory d, x becomes d/x. With none, the name stays as it is, since a leading slash
    // would turn it into an absolute path.
    return S_include_directory.empty() ? name : S_include_directory + "/" + name;
}

}  // namespace morvane

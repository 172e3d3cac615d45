/*
 * Keeps one file-level stack with an entry for each description file being read, and turns it into
 * the text that tells a user where a fatal error struck. Pushes and pops must nest, and a
 * definition is bracketed within the innermost entry: kind begin, name begin, name end, kind end.
 * A mismatch in either is fatal. Entries left behind by a failed reading stay until the reset,
 * which therefore has to come before an unrelated reading.
 */
#include "language/byte_interpret_build_types_context.h"

#include <vector>

#include "common/byte_interpret_common_fatal.h"

namespace morvane {
namespace {

// Compared with last_ended, so it must be spelled as key word, one space, name, and must name the
// last built-in definition made. Otherwise an error in the first user definition is reported as
// coming after a definition the user did not write.
constexpr const char* K_last_builtin_definition = "function get_pointer_pos_len_bits";

std::vector<T_include_file_context> S_include_file_contexts;

}  // namespace

void build_types_context_reset() {
    S_include_file_contexts.clear();
}

void build_types_context_file_push(const std::string& file_name) {
    // The stream stays null and the line -1, so no new line matches this entry and the location
    // text leaves the line out.
    S_include_file_contexts.push_back({file_name});
}

void build_types_context_include_file_push(const std::string& file_name, const std::istream& is) {
    S_include_file_contexts.push_back({file_name, &is, 1});
}

void build_types_context_include_file_pop(const std::string& file_name) {
    if (S_include_file_contexts.empty()) {
        M_FATAL("No opened include files specified.");
    }
    if (S_include_file_contexts.back().file_name != file_name) {
        M_FATAL("Closed include file does not match last opened include file");
    }
    S_include_file_contexts.pop_back();
}

void build_types_context_new_line(const std::istream& is) {
    // Only the innermost file advances. A text read through another stream in the middle of a file
    // leaves that file's line as it was.
    if (!S_include_file_contexts.empty() && S_include_file_contexts.back().P_istream == &is) {
        ++S_include_file_contexts.back().line;
    }
}

T_include_file_context& build_types_context_current() {
    if (S_include_file_contexts.empty()) {
        build_types_context_file_push("Not known file or not a file");
    }
    // The reference points into the vector, so it must not be kept across a push or a pop.
    return S_include_file_contexts.back();
}

void build_types_context_type_kind_begin(const std::string& type_kind) {
    T_include_file_context& context = build_types_context_current();
    if (!context.type_kind.empty()) {
        M_FATAL("prev kind not ended");
    }
    context.type_kind = type_kind;
}

void build_types_context_type_kind_end(const std::string& type_kind) {
    T_include_file_context& context = build_types_context_current();
    if (context.type_kind != type_kind) {
        M_FATAL("Ended type_kind does not match last type_kind");
    }
    context.type_kind.clear();
}

void build_types_context_type_name_begin(const std::string& type_name) {
    T_include_file_context& context = build_types_context_current();
    if (!context.type_name.empty()) {
        M_FATAL("prev type_name not ended");
    }
    context.type_name = type_name;
}

void build_types_context_type_name_end(const std::string& type_name) {
    T_include_file_context& context = build_types_context_current();
    if (context.type_name != type_name) {
        M_FATAL("Ended type_name does not match last type_name");
    }
    // The kind is still needed here, so the name has to be ended before the kind.
    context.last_ended = context.type_kind + " " + context.type_name;
    context.type_name.clear();
}

std::string build_types_context_where_text() {
    const T_include_file_context& context = build_types_context_current();
    if (!context.type_kind.empty() && !context.type_name.empty()) {
        return "Into definition of " + context.type_kind + " " + context.type_name + ".\n";
    }
    std::string text = "After definition of " + context.last_ended + ".\n";
    if (context.last_ended == K_last_builtin_definition) {
        text = "At beginning of type definitions.\n";
    } else if (context.last_ended.empty()) {
        text = "At beginning of file.\n";
    }
    // A kind without a name means that the key word was read but the name was not, so the previous
    // definition is given as well.
    return context.type_kind.empty() ? text : text + "Starting definition of " + context.type_kind + ".\n";
}

std::string build_types_context_location_text() {
    if (S_include_file_contexts.empty()) {
        return {};
    }
    const T_include_file_context& innermost = S_include_file_contexts.back();
    std::string text = "In file " + innermost.file_name;
    // Skips the innermost file, which is already in the text, and goes outwards to the first one
    // pushed.
    for (auto outer = S_include_file_contexts.rbegin() + 1; outer != S_include_file_contexts.rend();
         ++outer) {
        text += ",\n included in file " + outer->file_name;
    }
    text += " :\n\n" + build_types_context_where_text();
    return innermost.line > 0 ? text + "At line " + get_string(innermost.line) + ".\n" : text;
}

}  // namespace morvane

// Every example of the help texts, drawn from the texts themselves: a line indented by two blanks is an
// example, and runs. A definition is one too, given to every example after it; each statement runs alone
// over a few fields that the examples take for granted.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "interpret_rows.h"
#include "interpreter/help_texts.h"

namespace morvane::test {
namespace {

// What the statements of the examples read, or name, without defining it.
constexpr std::string_view K_fields_taken_for_granted =
    "byte_order big_endian ; uint8 length ; uint8 count ; uint8 remaining ; uint8 header_len ; "
    "uint8 body_len ; var uint8 idx = 1 ; uint8[3] values ; var uint16 total = 0 ; uint8 operation ;";

// Enough for every example to read its fields, with zero bytes among them to end a string of either width.
constexpr std::string_view K_bytes =
    "0404040404040404 0404040404040404 0404040404040404 0000000004040404 "
    "0404040404040404 0404040404040404 0404040404040404 0404040404040404";

struct T_example {
    std::string text;
    std::string section;
    bool is_definition = false;
};

std::string_view first_word(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    return text.substr(0, std::min(text.find_first_of(" ({;"), text.size()));
}

// A named struct, switch or switch_expr is a definition; without a name it is an inline statement.
bool is_definition(std::string_view text) {
    const std::string_view word = first_word(text);
    if (word == "alias" || word == "const" || word == "function" || word == "include" ||
        word.starts_with("enum") || word.starts_with("bitfield") || word.starts_with("bitstream")) {
        return true;
    }
    if (word == "struct" || word == "switch" || word == "switch_expr") {
        const std::string_view next = first_word(text.substr(text.find(word) + word.size()));
        return !next.empty();
    }
    return false;
}

// The examples, in the order of the texts. One ends at a ";" or a "}" outside any brace.
std::vector<T_example> get_examples() {
    std::vector<T_example> examples;
    std::string section;
    std::string pending;
    int depth = 0;
    for (const std::string_view text : {K_help_text_types, K_help_text_commands}) {
        std::istringstream lines{std::string(text)};
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("***")) {
                section = line;
            }
            if (!line.starts_with("  ")) {
                EXPECT_TRUE(pending.empty()) << section << ": " << pending;
                pending.clear();
                continue;
            }
            const std::string code = line.substr(0, line.find('#'));
            for (const char c : code) {
                depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            }
            pending += code + "\n";
            const std::size_t last = code.find_last_not_of(' ');
            if (depth == 0 && last != std::string::npos && (code[last] == ';' || code[last] == '}')) {
                examples.push_back({pending, section, is_definition(pending)});
                pending.clear();
            }
        }
    }
    return examples;
}

TEST(HelpTexts, EveryExampleRuns) {
    const std::vector<T_example> examples = get_examples();
    std::string definitions;
    int nb_of_statements = 0;
    for (const T_example& example : examples) {
        SCOPED_TRACE(example.section + "\n" + example.text);
        if (example.is_definition) {
            // One that is refused is not given to those after it, which then show their own faults.
            try {
                C_interpret_rows rows(definitions + example.text);
                definitions += example.text;
            } catch (const std::exception& error) {
                ADD_FAILURE() << "refused: " << error.what();
            }
            continue;
        }
        ++nb_of_statements;
        T_interpreted interpreted;
        try {
            C_interpret_rows rows(definitions + std::string(K_fields_taken_for_granted) + "\n" +
                                  example.text);
            interpreted = rows.interpret(K_bytes);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "refused: " << error.what();
            continue;
        }
        // A fatal error is reported as a fatal command: only the example of that command may show one.
        const std::string record = "\n" + interpreted.record;
        if (first_word(example.text) != "fatal") {
            EXPECT_EQ(record.find("\nfatal "), std::string::npos) << interpreted.record;
        }
        EXPECT_EQ(record.find("\nmissing "), std::string::npos) << interpreted.record;
        // The text says that a transform declared as floating gives a floating point number: 1028 / 3.
        if (example.text.find("{tef=") != std::string::npos) {
            EXPECT_NE(record.find(" = 342.667 (1028)\n"), std::string::npos) << interpreted.record;
        }
    }
    // A change of the texts' layout that hid their examples would show here.
    EXPECT_GT(nb_of_statements, 50);
}

}  // namespace
}  // namespace morvane::test

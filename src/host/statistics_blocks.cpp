/*
 * Turns the text after a STATISTICS keyword into one T_stats_group with a PEGTL grammar, and puts
 * the rest of the text back in the stream. The parse tree keeps only the rules named in
 * T_selector, and the make_ functions read its children by position, so grammar, selector and
 * these functions must change together. When the parse fails, the farthest offset noted by
 * T_control becomes the line, column and excerpts of the fatal message. The group is appended only
 * after its checks have passed.
 */
#include "host/statistics_blocks.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <tao/pegtl.hpp>
#include <tao/pegtl/contrib/parse_tree.hpp>

#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"

namespace morvane {
namespace {
namespace grammar {

namespace peg = tao::pegtl;

// The pair comes first, so that "\r\n" is taken as one line end and not as a lone '\r'.
struct EndOfLine : peg::sor<peg::string<'\r', '\n'>, peg::one<'\n', '\r'>> {};
struct SpaceChar : peg::one<' ', '\t'> {};
struct LineComment : peg::seq<peg::one<'#'>, peg::star<peg::not_at<EndOfLine>, peg::any>> {};
struct WS : peg::sor<SpaceChar, LineComment> {};
struct Gap : peg::sor<WS, EndOfLine> {};

struct StringText : peg::star<peg::not_one<'"'>> {};
struct String : peg::seq<peg::one<'"'>, StringText, peg::one<'"'>> {};
struct IdentificatorSimple : peg::seq<peg::ranges<'a', 'z', 'A', 'Z', '_'>,
                                      peg::star<peg::ranges<'a', 'z', 'A', 'Z', '0', '9', '_'>>> {};

// At least one element; one comma may follow the last.
template <class T_element>
struct List : peg::seq<peg::one<'['>, peg::star<Gap>, T_element, peg::star<Gap>,
                       peg::star<peg::one<','>, peg::star<Gap>, T_element, peg::star<Gap>>,
                       peg::opt<peg::one<','>>, peg::star<Gap>, peg::one<']'>> {};

// WS holds no line end, so a label and its variable must stand on the same line, with at least one
// blank between them.
struct Topic : peg::seq<String, peg::plus<WS>, IdentificatorSimple> {};
struct TopicList : List<Topic> {};
struct SubMenu : peg::seq<String, peg::star<WS>, TopicList> {};
struct SubMenuList : List<SubMenu> {};
struct StatisticsSubMenu : peg::seq<String, peg::star<WS>, SubMenuList> {};
struct StatisticsTopic : peg::seq<String, peg::star<WS>, TopicList> {};
// Both forms open with a string and a bracket. When the sub menu form fails, sor goes back and
// tries the topic form. The EndOfLine is required: a definition that stops at the end of the text
// does not parse.
struct Statistics
    : peg::seq<peg::plus<WS>, peg::sor<StatisticsSubMenu, StatisticsTopic>, peg::star<WS>, EndOfLine> {};
struct RemainingContent : peg::star<peg::any> {};
struct Root : peg::seq<Statistics, RemainingContent, peg::eof> {};
// What the sub-menu form reads before the end of its line.
struct SubMenuHead : peg::seq<peg::plus<WS>, StatisticsSubMenu> {};

// Rules left out here, such as String, make no node, and their children move up to the nearest
// rule that has one. So a Topic has two children: the text without its quotes, and the variable.
template <class T_rule>
using T_selector =
    peg::parse_tree::selector<T_rule, peg::parse_tree::store_content::on<
                                          StringText, IdentificatorSimple, Topic, TopicList, SubMenu,
                                          SubMenuList, StatisticsSubMenu, StatisticsTopic, RemainingContent>>;

// The farthest place where the grammar expected something else.
struct T_farthest_failure {
    std::size_t offset = 0;
};

template <class T_rule>
struct T_control : peg::normal<T_rule> {
    // Runs for failures in branches that are later given up too. The maximum is kept because the
    // last rule to fail can be an outer one that began far before the unexpected character.
    template <class T_input>
    static void failure(const T_input& in, T_farthest_failure& farthest) {
        farthest.offset = std::max(farthest.offset, static_cast<std::size_t>(in.current() - in.begin()));
    }
};

}  // namespace grammar

using T_node = tao::pegtl::parse_tree::node;

T_stats_topic make_topic(const T_node& node) {
    return {.name = node.children[0]->string(), .variable_name = node.children[1]->string()};
}

T_stats_sub_group make_sub_group(const T_node& topic_list) {
    T_stats_sub_group sub_group;
    for (const auto& topic : topic_list.children) {
        sub_group.topics.push_back(make_topic(*topic));
    }
    return sub_group;
}

T_stats_group make_group_of_sub_menus(const T_node& node) {
    T_stats_group group{.name = node.children[0]->string(), .sub_groups = {}};
    for (const auto& sub_menu : node.children[1]->children) {
        T_stats_sub_group& sub_group = group.sub_groups.emplace_back(make_sub_group(*sub_menu->children[1]));
        sub_group.name = sub_menu->children[0]->string();
    }
    // A second pass, because the uniqueness count needs the names of all sub menus. The count
    // includes the sub group itself, so 2 or more means a duplicate.
    for (T_stats_sub_group& sub_group : group.sub_groups) {
        if (sub_group.name.empty()) {
            M_FATAL("STATISTICS " << group.name << " : sub menu name must not be empty");
        }
        sub_group.full_name = group.name + "/" + sub_group.name;
        if (std::ranges::count(group.sub_groups, sub_group.name, &T_stats_sub_group::name) > 1) {
            M_FATAL("STATISTICS " << group.name << " : sub menu name " << sub_group.name << "must be unique");
        }
    }
    return group;
}

T_stats_group make_group_of_topics(const T_node& node) {
    T_stats_group group{.name = node.children[0]->string(), .sub_groups = {}};
    group.sub_groups.push_back(make_sub_group(*node.children[1]));
    group.sub_groups.back().full_name = group.name;
    return group;
}

// Line ends are "\r\n", "\n" or "\r", as get_remaining counts them.
T_parser_error make_parser_error(std::string_view text, std::size_t offset) {
    T_parser_error error{.line = 1, .col = 1, .message = {}};
    std::size_t line_begin = 0;
    for (std::size_t idx = 0; idx < offset; ++idx) {
        if (text[idx] == '\n' || (text[idx] == '\r' && (idx + 1 >= text.size() || text[idx + 1] != '\n'))) {
            ++error.line;
            line_begin = idx + 1;
        }
    }
    error.col = static_cast<std::uint32_t>(offset - line_begin + 1);
    if (offset >= text.size()) {
        error.message = "unexpected end of text";
    } else if (text[offset] == '\n' || text[offset] == '\r') {
        error.message = "syntax error, unexpected end of line";
    } else {
        error.message = "syntax error, unexpected '" + std::string(1, text[offset]) + "'";
    }
    return error;
}

[[noreturn]] void raise_parse_failure(std::string_view text, const T_parser_error& error) {
    std::string message = "Parse fail, " + error.message + "\n\n";
    message += "Starting on STATISTICS" + get_first_line(text) + "\n\n";
    if (error.line != 1 || error.col != 1) {
        message += "At/around " + get_first_line(get_remaining(text, error)) + "\n\n";
    }
    M_FATAL(message);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const T_parser_error& error) {
    return os << "line=" << error.line << " col=" << error.col << " " << error.message;
}

void read_file_velk_statistics(std::istringstream& is, T_stats& stats) {
    M_TRACE_ENTER("read_file_velk_statistics", "");
    // The nodes of the parse tree point into this string, so it must outlive them.
    const std::string text(std::istreambuf_iterator<char>(is), {});

    tao::pegtl::memory_input in(text, "STATISTICS");
    grammar::T_farthest_failure farthest;
    const std::unique_ptr<T_node> root =
        tao::pegtl::parse_tree::parse<grammar::Root, grammar::T_selector, tao::pegtl::nothing,
                                      grammar::T_control>(in, farthest);
    if (root == nullptr) {
        // Sub menus that were read whole are checked as soon as they are read, before anything after
        // them can fail the definition.
        tao::pegtl::memory_input head_in(text, "STATISTICS");
        grammar::T_farthest_failure head_farthest;
        const std::unique_ptr<T_node> head =
            tao::pegtl::parse_tree::parse<grammar::SubMenuHead, grammar::T_selector, tao::pegtl::nothing,
                                          grammar::T_control>(head_in, head_farthest);
        if (head != nullptr) {
            // Called for its checks alone; the group is dropped. With "G" [ "" [ "a" b ] ] x after
            // the leading blank, the empty sub menu name is reported and not the x. If the checks
            // pass, the syntax error below is raised.
            make_group_of_sub_menus(*head->children[0]);
        }
        raise_parse_failure(text, make_parser_error(text, farthest.offset));
    }

    const T_node& definition = *root->children[0];
    T_stats_group group = definition.is_type<grammar::StatisticsSubMenu>()
                              ? make_group_of_sub_menus(definition)
                              : make_group_of_topics(definition);
    if (std::ranges::find(stats.groups, group.name, &T_stats_group::name) != stats.groups.end()) {
        M_FATAL("STATISTICS " << group.name << " must be unique");
    }
    stats.groups.push_back(std::move(group));

    // str() also moves the read position to the start of the new text. clear() drops end or fail
    // bits that an earlier read may have left, which would stop the next one.
    is.str(root->children[1]->string());
    is.clear();
}

std::string get_first_line(std::string_view text) {
    return std::string(text.substr(0, text.find('\n')));
}

std::string get_remaining(std::string_view text, const T_parser_error& error) {
    M_TRACE_ENTER("get_remaining", "parser_error=" << error);
    std::size_t position = 0;
    for (std::uint32_t line = 1; line < error.line; ++line) {
        position = text.find_first_of("\r\n", position);
        if (position == std::string_view::npos) {
            M_TRACE_ERROR("No enough lines found ???");
            return {};
        }
        position += text.compare(position, 2, "\r\n") == 0 ? 2 : 1;
    }
    // The min keeps substr from throwing when the column lies past the end of the text; the result
    // is then empty.
    return std::string(text.substr(std::min(text.size(), position + error.col - 1)));
}

}  // namespace morvane

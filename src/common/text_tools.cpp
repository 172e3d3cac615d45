#include "common/text_tools.h"

#include <cstring>
#include <tuple>

#include "common/bounds.h"
#include "common/characters.h"

namespace morvane {

E_split_result split_at_matching_brackets(std::string_view text, char open, char close, std::string& before,
                                          std::string& inside, std::string& after) {
    spend_steps_on_bytes(text.size());
    const std::size_t begin = text.find(open);
    if (begin == std::string_view::npos) {
        return E_split_not_found;
    }
    int depth = 1;
    for (std::size_t idx = begin + 1; idx < text.size(); ++idx) {
        depth += text[idx] == close ? -1 : static_cast<int>(text[idx] == open);
        if (depth == 0) {
            std::tie(before, inside, after) = std::tuple<std::string, std::string, std::string>(
                text.substr(0, begin), text.substr(begin + 1, idx - begin - 1), text.substr(idx + 1));
            return E_split_found;
        }
    }
    return E_split_not_found;
}

E_split_result split_at_last_matching_brackets(std::string_view text, char open, char close,
                                               std::string& before, std::string& inside) {
    if (text.size() < 2 || text.back() != close) {
        return E_split_not_found;
    }
    spend_steps_on_bytes(text.size());
    int depth = 1;
    for (std::size_t idx = text.size() - 2; idx > 0; --idx) {
        depth += text[idx] == open ? -1 : static_cast<int>(text[idx] == close);
        if (depth == 0) {
            std::tie(before, inside) = std::tuple<std::string, std::string>(
                text.substr(0, idx), text.substr(idx + 1, text.size() - idx - 2));
            return E_split_found;
        }
    }
    return E_split_not_found;
}

E_split_result split_at_string(std::string_view text, std::string_view separator, std::string& before,
                               std::string& after) {
    const std::size_t idx = text.find(separator);
    if (idx == std::string_view::npos) {
        return E_split_not_found;
    }
    std::tie(before, after) =
        std::tuple<std::string, std::string>(text.substr(0, idx), text.substr(idx + separator.size()));
    return E_split_found;
}

std::size_t find_text(std::string_view text, std::string_view wanted, std::size_t idx) {
    // Unlike string_view::find, memmem is not quadratic on texts that nearly match everywhere.
    const void* P_found = memmem(text.data() + idx, text.size() - idx, wanted.data(), wanted.size());
    return P_found == nullptr ? std::string_view::npos : static_cast<const char*>(P_found) - text.data();
}

void replace_all(std::string& text, std::string_view old_text, std::string_view new_text) {
    if (old_text.empty()) {
        return;
    }
    spend_steps_on_bytes(text.size());
    std::string result;
    std::size_t idx = 0;
    for (std::size_t found; (found = find_text(text, old_text, idx)) != std::string::npos;) {
        spend_steps_on_bytes(new_text.size());
        result.append(text, idx, found - idx).append(new_text);
        idx = found + old_text.size();
    }
    text = std::move(result.append(text, idx));
}

std::string replace_all(std::string&& text, std::string_view old_text, std::string_view new_text) {
    replace_all(text, old_text, new_text);
    return std::move(text);
}

bool is_enclosed_by(std::string_view text, char open, char close) {
    return text.size() >= 2 && text.front() == open && text.back() == close;
}

bool strip_enclosing_chars(std::string& text, char open, char close) {
    if (!is_enclosed_by(text, open, close)) {
        return false;
    }
    text.pop_back();
    text.erase(0, 1);
    return true;
}

bool remove_surrounding_quotes(std::string& text) {
    return strip_enclosing_chars(text, '"', '"') || strip_enclosing_chars(text, '\'', '\'');
}

void remove_trailing_blanks(std::string& text) {
    while (!text.empty() && is_blank(text.back())) {
        text.pop_back();
    }
}

}  // namespace morvane

#pragma once

#include <string>
#include <utility>

#include "common/C_reference_counter.h"

namespace morvane {

// A text that never changes, so that its copies share the characters. The empty text allocates nothing.
class C_shared_text {
public:
    C_shared_text() = default;
    explicit C_shared_text(std::string text)
        : RCP_characters(text.empty() ? nullptr : new T_characters(std::move(text))) {}

    bool empty() const { return !RCP_characters; }
    // Valid as long as one copy of this text lives.
    const std::string& str() const { return empty() ? K_empty : RCP_characters->text; }

private:
    struct T_characters final : C_reference_counter {
        explicit T_characters(std::string characters) : text(std::move(characters)) {}
        const std::string text;
    };

    inline static const std::string K_empty;
    C_reference_counter_ptr<T_characters> RCP_characters;
};

}  // namespace morvane

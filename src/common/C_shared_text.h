#pragma once

#include <string>
#include <utility>

#include "common/C_reference_counter.h"

namespace morvane {

// A text that never changes. Its copies share its characters, so that copying a value, most of which
// have no text, costs a pointer; an empty text holds nothing at all.
class C_shared_text {
public:
    C_shared_text() = default;
    explicit C_shared_text(std::string text);

    bool empty() const { return !RCP_characters; }
    // Cheap: false for equal texts that are not copies of one another.
    bool is_known_same_as(const C_shared_text& rhs) const {
        return RCP_characters.get() == rhs.RCP_characters.get();
    }
    // Valid as long as this object lives unchanged.
    const std::string& str() const { return RCP_characters ? RCP_characters->text : K_empty; }

private:
    struct T_characters final : C_reference_counter {
        explicit T_characters(std::string characters) : text(std::move(characters)) {}
        const std::string text;
    };

    static inline const std::string K_empty;

    C_reference_counter_ptr<T_characters> RCP_characters;
};

}  // namespace morvane

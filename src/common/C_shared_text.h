#pragma once

#include <string>
#include <utility>

#include "common/C_reference_counter.h"

namespace morvane {

// A text that never changes while it is shared. Its copies share its characters, so that copying a
// value, most of which have no text, costs a pointer; an empty text holds nothing at all.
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

    // This text followed by `rhs`. Characters that no other text holds are extended where they are, so
    // that a text built piece by piece is not made anew for each piece; with an rvalue those of `rhs`
    // may be taken too, which a text built from its end needs.
    void append(const C_shared_text& rhs);
    void append(C_shared_text&& rhs);

private:
    struct T_characters final : C_reference_counter {
        explicit T_characters(std::string characters) : text(std::move(characters)) {}
        std::string text;  // changed only while nothing else holds it
    };

    bool is_held_alone() const { return RCP_characters && RCP_characters->get_ref_counter() == 1; }

    static inline const std::string K_empty;

    C_reference_counter_ptr<T_characters> RCP_characters;
};

}  // namespace morvane

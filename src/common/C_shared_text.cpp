#include "common/C_shared_text.h"

#include <utility>

namespace morvane {

// Out of line, so that no caller's code holds the allocation: the count that frees it is then out of
// sight of a caller's static analysis. A text is copied far more often than it is made, so the call costs
// little.
C_shared_text::C_shared_text(std::string text) {
    if (!text.empty()) {
        RCP_characters = C_reference_counter_ptr<T_characters>(new T_characters(std::move(text)));
    }
}

void C_shared_text::append(const C_shared_text& rhs) {
    if (rhs.empty()) {
        return;
    }
    if (empty()) {
        RCP_characters = rhs.RCP_characters;
    } else if (is_held_alone() && !is_known_same_as(rhs)) {
        RCP_characters->text += rhs.str();
    } else {
        *this = C_shared_text(str() + rhs.str());
    }
}

void C_shared_text::append(C_shared_text&& rhs) {
    if (!empty() && !is_held_alone() && rhs.is_held_alone()) {
        rhs.RCP_characters->text.insert(0, str());
        RCP_characters = std::move(rhs.RCP_characters);
        return;
    }
    append(static_cast<const C_shared_text&>(rhs));
}

}  // namespace morvane

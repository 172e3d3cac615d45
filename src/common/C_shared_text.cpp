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

}  // namespace morvane

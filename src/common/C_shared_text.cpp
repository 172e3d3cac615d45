#include "common/C_shared_text.h"

namespace morvane {

// Out of line: only making a text allocates, and it is copied far more often than it is made.
C_shared_text::C_shared_text(std::string text) {
    if (!text.empty()) {
        RCP_characters = C_reference_counter_ptr<T_characters>(new T_characters(std::move(text)));
    }
}

}  // namespace morvane

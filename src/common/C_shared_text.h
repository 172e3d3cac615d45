#pragma once

#include <string>
#include <utility>

#include "common/C_reference_counter.h"

namespace morvane {

// A text that never changes. A short one is held in place, so that making or copying it allocates
// nothing; the copies of a longer one share its characters.
class C_shared_text {
public:
    C_shared_text() = default;
    explicit C_shared_text(std::string text) {
        if (text.size() <= K_max_short_size) {
            A_short = std::move(text);
        } else {
            RCP_characters = C_reference_counter_ptr<T_characters>(new T_characters(std::move(text)));
        }
    }

    // Most values have no text: an empty one is copied and moved without the library's calls.
    C_shared_text(const C_shared_text& rhs) : RCP_characters(rhs.RCP_characters) { take_short(rhs.A_short); }
    C_shared_text(C_shared_text&& rhs) noexcept : RCP_characters(std::move(rhs.RCP_characters)) {
        take_short(std::move(rhs.A_short));
    }
    C_shared_text& operator=(const C_shared_text& rhs) {
        take_short(rhs.A_short);
        RCP_characters = rhs.RCP_characters;
        return *this;
    }
    C_shared_text& operator=(C_shared_text&& rhs) noexcept {
        take_short(std::move(rhs.A_short));
        RCP_characters = std::move(rhs.RCP_characters);
        return *this;
    }
    ~C_shared_text() = default;

    bool empty() const { return !RCP_characters && A_short.empty(); }
    // Cheap: false for equal long texts that are not copies of one another.
    bool is_known_same_as(const C_shared_text& rhs) const {
        return RCP_characters ? RCP_characters.get() == rhs.RCP_characters.get()
                              : !rhs.RCP_characters && A_short == rhs.A_short;
    }
    // Valid as long as this object lives unchanged.
    const std::string& str() const { return RCP_characters ? RCP_characters->text : A_short; }

private:
    struct T_characters final : C_reference_counter {
        explicit T_characters(std::string characters) : text(std::move(characters)) {}
        const std::string text;
    };

    template <class T_text>
    void take_short(T_text&& text) {
        if (text.empty()) {
            A_short.clear();
        } else {
            A_short = std::forward<T_text>(text);
        }
    }

    // What the standard library's text keeps in its own bytes.
    static constexpr std::size_t K_max_short_size = 15;

    std::string A_short;
    C_reference_counter_ptr<T_characters> RCP_characters;
};

}  // namespace morvane

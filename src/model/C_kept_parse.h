#pragma once

#include <memory>

#include "common/trace.h"

namespace morvane {

// The parsed form of a description text that is only parsed when a message needs it: it may name what is
// defined further down, and its errors belong to the message. Copies share the parse.
template <class T>
class C_kept_parse {
public:
    // Returns use(parse()), with `parse` called the first time only. A traced run parses each time, so
    // that its trace shows how the text was understood.
    template <class T_parse, class T_use>
    auto use(const T_parse& parse, const T_use& use) const {
        if (is_tracing()) [[unlikely]] {
            return use(parse());
        }
        if (!A_parsed) [[unlikely]] {
            A_parsed = std::make_shared<const T>(parse());
        }
        return use(*A_parsed);
    }

private:
    mutable std::shared_ptr<const T> A_parsed;
};

}  // namespace morvane

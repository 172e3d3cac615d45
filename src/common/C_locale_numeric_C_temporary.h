#pragma once

#include <clocale>

namespace morvane {

// Makes "." the decimal point of this thread for a scope, whatever the analyser's locale.
class C_locale_numeric_C_temporary {
public:
    C_locale_numeric_C_temporary() : A_previous(uselocale(get_numeric_C_locale())) {}
    C_locale_numeric_C_temporary(const C_locale_numeric_C_temporary&) = delete;
    C_locale_numeric_C_temporary& operator=(const C_locale_numeric_C_temporary&) = delete;
    ~C_locale_numeric_C_temporary() { uselocale(A_previous); }

private:
    // The other categories stay the process's own, for the sub-dissectors that run inside the scope.
    static locale_t get_numeric_C_locale() {
        static const locale_t K_locale = newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE));
        return K_locale;
    }

    locale_t A_previous;
};

}  // namespace morvane

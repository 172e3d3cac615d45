#include "interpreter/basic_type_readers.h"

namespace morvane {

T_field_handler get_basic_type_reader(std::string_view /*type_word*/, bool /*enum_form*/) {
    return nullptr;
}

}  // namespace morvane

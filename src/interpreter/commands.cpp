#include "interpreter/commands.h"

namespace morvane {

T_field_handler get_command_handler(std::string_view) {
    return nullptr;
}

}  // namespace morvane

#include "host/T_item_plan.h"

namespace morvane {

E_item_call get_item_call(ftenum type) {
    switch (type) {
        case FT_CHAR:
        case FT_UINT8:
        case FT_UINT16:
        case FT_UINT24:
        case FT_UINT32:
        case FT_FRAMENUM:
            return E_item_call_uint;
        case FT_INT8:
        case FT_INT16:
        case FT_INT24:
        case FT_INT32:
            return E_item_call_int;
        case FT_UINT40:
        case FT_UINT48:
        case FT_UINT56:
        case FT_UINT64:
            return E_item_call_uint64;
        case FT_INT40:
        case FT_INT48:
        case FT_INT56:
        case FT_INT64:
            return E_item_call_int64;
        case FT_FLOAT:
            return E_item_call_float;
        case FT_DOUBLE:
            return E_item_call_double;
        case FT_STRING:
        case FT_STRINGZ:
            return E_item_call_string;
        default:
            return E_item_call_plain;
    }
}

}  // namespace morvane

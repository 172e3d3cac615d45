// Adding and removing records.
#include "model/T_interpret_read_values.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/bounds.h"
#include "common/trace.h"

namespace morvane {
namespace {

constexpr std::size_t K_first_records = 64;
constexpr std::size_t K_first_name_size = 24;

}  // namespace

T_interpret_read_values::T_read_variable::T_read_variable(std::size_t offset, std::size_t size,
                                                          const T_attribute_value& value)
    : name_offset(static_cast<std::uint32_t>(offset)),
      name_size(static_cast<std::uint32_t>(size)),
      kind(value.get_value().get_type() == C_value::E_type_msg ? E_kind_msg : E_kind_value),
      attribute_value(value) {}

T_interpret_read_values::T_read_variable::T_read_variable(std::size_t offset, std::size_t size,
                                                          const C_value& value)
    : name_offset(static_cast<std::uint32_t>(offset)),
      name_size(static_cast<std::uint32_t>(size)),
      kind(value.get_type() == C_value::E_type_msg ? E_kind_msg : E_kind_value),
      attribute_value(value) {}

template <class T_value>
inline T_interpret_read_values::T_read_variable& T_interpret_read_values::append(std::string_view path,
                                                                                 std::string_view name,
                                                                                 const T_value& value) {
    spend_steps_on_bytes(sizeof(T_read_variable) + path.size() + name.size());
    // A message has some tens of fields: room for them at once, rather than growing on the way.
    if (A_read_variables.capacity() == 0) {
        A_read_variables.reserve(K_first_records);
    }
    const std::size_t name_offset = A_names_size;
    const std::size_t name_size = path.empty() ? name.size() : path.size() + 1 + name.size();
    M_CHECK_LT(name_offset, INT32_MAX);
    // The names are written into room made beforehand, without a check for each piece.
    if (A_names.size() - name_offset < name_size) {
        A_names.resize(
            std::max({2 * A_names.size(), name_offset + name_size, K_first_records * K_first_name_size}));
    }
    char* P_name = A_names.data() + name_offset;
    if (!path.empty()) {
        std::memcpy(P_name, path.data(), path.size());
        P_name[path.size()] = '.';
        P_name += path.size() + 1;
    }
    if (!name.empty()) {
        std::memcpy(P_name, name.data(), name.size());
    }
    A_names_size += name_size;
    T_read_variable& record = A_read_variables.emplace_back(name_offset, name_size, value);
    if (name_size != 0) {
        record.last_character = A_names[A_names_size - 1];
        record.has_reserved_prefix = has_reserved_prefix(get_name(size() - 1));
    }
    if (record.kind == E_kind_msg) {
        A_msg_idxs.push_back(size() - 1);
    }
    return record;
}

int T_interpret_read_values::add_read_variable(std::string_view name,
                                               const T_attribute_value& attribute_value) {
    M_TRACE_ENTER("add_read_variable", A_current_path << ' ' << name);
    append(A_current_path, name, attribute_value);
    return size() - 1;
}

template T_interpret_read_values::T_read_variable& T_interpret_read_values::append(std::string_view,
                                                                                   std::string_view,
                                                                                   const T_attribute_value&);

T_attribute_value& T_interpret_read_values::add_read_value(std::string_view name, const C_value& value) {
    M_TRACE_ENTER("add_read_variable", A_current_path << ' ' << name);
    return append(A_current_path, name, value).attribute_value;
}

int T_interpret_read_values::get_ref_target_idx(std::string_view referenced_name) {
    const T_found target = find(referenced_name);
    if (target.P_attribute_value == nullptr) {
        M_FATAL("in_out parameter on an unknow variable/field (" << referenced_name << ")");
    }
    if (target.idx < 0) {
        M_FATAL("in_out parameter on variable/field of another msg (" << referenced_name << ")");
    }
    return target.idx;
}

int T_interpret_read_values::append_reference(std::string_view name, int target_idx) {
    M_CHECK_GE(target_idx, 0);
    M_CHECK_LT(target_idx, size());
    const int idx = add_read_variable(name, C_value(target_idx));
    A_read_variables[idx].kind = E_kind_reference;
    ++A_read_variables[target_idx].ref_counter;
    return idx;
}

int T_interpret_read_values::add_ref_variable(std::string_view name, std::string_view referenced_name) {
    M_TRACE_ENTER("add_ref_variable", A_current_path << ' ' << name << " -> " << referenced_name);
    return append_reference(name, get_ref_target_idx(referenced_name));
}

int T_interpret_read_values::add_ref_variable(std::string_view name, std::string_view referenced_name,
                                              int target_idx) {
    M_TRACE_ENTER("add_ref_variable", A_current_path << ' ' << name << " -> " << referenced_name);
    return append_reference(name, target_idx);
}

void T_interpret_read_values::set_read_variable(std::string_view name, const C_value& value,
                                                T_lookup_cache* P_cache) {
    M_TRACE_ENTER("set_read_variable", A_current_path << ' ' << name << " = " << value.as_string());
    T_attribute_value* P_attribute_value =
        (P_cache == nullptr ? find(name) : find_again(name, *P_cache)).P_attribute_value;
    if (P_attribute_value == nullptr) {
        M_FATAL("set of an unknow variable/field (" << name << ")");
    }
    if (!value.is_shown_unsigned() && !P_attribute_value->get_value().is_shown_unsigned()) {
        P_attribute_value->set_value(value);
        return;
    }
    C_value typed = value;
    typed.read_as_type_of(P_attribute_value->get_value());
    P_attribute_value->set_value(typed);
}

void T_interpret_read_values::set_this_msg() {
    A_this_msg_attribute_value.set_value(C_value(C_value::E_type_msg, this));
    A_this_msg_attribute_value_used = false;
}

void T_interpret_read_values::read_variable_group_begin(std::string_view name) {
    M_TRACE_ENTER("read_variable_group_begin", A_current_path << ' ' << name);
    renew_version();
    if (!A_current_path.empty()) {
        A_current_path += '.';
    }
    A_current_path += name;
}

void T_interpret_read_values::read_variable_group_end() {
    M_TRACE_ENTER("read_variable_group_end", A_current_path);
    if (A_current_path.empty()) {
        M_CHECK_NOT_EMPTY(A_current_path);
    }
    renew_version();
    const std::size_t dot = std::string_view(A_current_path).rfind('.');
    A_current_path.erase(dot == std::string::npos ? 0 : dot);
}

void T_interpret_read_values::pinfo_variable_group_begin() {
    M_TRACE_ENTER("pinfo_variable_group_begin", A_current_path);
    M_CHECK_EMPTY(A_current_path);
    read_variable_group_begin("pinfo");
    A_msg_pinfo_idx_begin = size();
}

void T_interpret_read_values::pinfo_variable_group_end() {
    M_TRACE_ENTER("pinfo_variable_group_end", A_current_path);
    A_msg_pinfo_idx_end = size();
    A_msg_idx_begin = size();
    read_variable_group_end();
}

void T_interpret_read_values::truncate(int nb_of_records) {
    if (nb_of_records >= size()) {
        return;
    }
    A_names_size = A_read_variables[nb_of_records].name_offset;
    A_read_variables.erase(A_read_variables.begin() + nb_of_records, A_read_variables.end());
    while (!A_msg_idxs.empty() && A_msg_idxs.back() >= nb_of_records) {
        A_msg_idxs.pop_back();
    }
    for (C_name_index& index : A_indexes) {
        index.truncate(nb_of_records);
    }
}

void T_interpret_read_values::sup_read_variable(int idx) {
    M_TRACE_ENTER("sup_read_variable", A_current_path << ' ' << idx);
    if (idx < 0 || idx >= size()) {
        M_FATAL("suppress of an unknow variable/field id (" << idx << ")");
    }
    const T_read_variable& record = A_read_variables[idx];
    if (record.ref_counter != 0) {
        M_FATAL("suppress of a still referenced variable/field id (" << idx << ", " << get_name(idx) << ")");
    }
    if (record.kind == E_kind_reference) {
        const std::int64_t target_idx = record.attribute_value.get_value().as_int();
        if (target_idx >= 0 && target_idx < idx) {
            --A_read_variables[target_idx].ref_counter;
        }
    }
    if (idx == size() - 1) {
        truncate(idx);
        return;
    }

    spend_steps(size() - idx);
    // Constructed anew: assigning a value would mix its external type with that of the one it replaces.
    for (int later = idx + 1; later < size(); ++later) {
        std::destroy_at(&A_read_variables[later - 1]);
        std::construct_at(&A_read_variables[later - 1], std::move(A_read_variables[later]));
    }
    A_read_variables.pop_back();
    auto moved = std::ranges::lower_bound(A_msg_idxs, idx);
    if (moved != A_msg_idxs.end() && *moved == idx) {
        moved = A_msg_idxs.erase(moved);
    }
    std::for_each(moved, A_msg_idxs.end(), [](int& msg_idx) { --msg_idx; });
    for (C_name_index& index : A_indexes) {
        index.truncate(idx);
    }
}

void T_interpret_read_values::sup_read_variables(std::span<const int> idxs) {
    std::for_each(idxs.rbegin(), idxs.rend(), [this](int idx) { sup_read_variable(idx); });
}

void T_interpret_read_values::sup_all_read_variables_after(int idx) {
    M_TRACE_ENTER("sup_all_read_variables_after", idx);
    if (idx >= 0) {
        truncate(idx + 1);
    }
}

void T_interpret_read_values::reset() {
    M_TRACE_ENTER("reset", "");
    renew_version();
    A_indexes.clear();
    truncate(0);
    A_current_path.clear();
    A_msg_global_idx_begin = A_msg_pinfo_idx_begin = A_msg_idx_begin = 0;
    A_msg_global_idx_end = A_msg_pinfo_idx_end = -1;
    A_this_msg_attribute_value.set_value(C_value(C_value::E_type_msg));
}

}  // namespace morvane

/*
 * Shares heap objects by a count kept in the object itself. A pointer adds one when it takes an
 * object and takes one off in release, which deletes the object at zero. A second pointer made
 * from the same raw address therefore joins the existing holders.
 */
#pragma once

#include <utility>

#include "common/byte_interpret_common_fatal.h"

namespace morvane {

// Base of the objects shared through C_reference_counter_ptr. Destroying one that is still held is fatal.
class C_reference_counter {
public:
    C_reference_counter() = default;
    C_reference_counter(const C_reference_counter&) = delete;
    C_reference_counter& operator=(const C_reference_counter&) = delete;
    // noexcept(false) lets an exception from a failed check out; when the delete comes from
    // destroy, which is noexcept, it would end the program.
    virtual ~C_reference_counter() noexcept(false) { M_CHECK(_ref_counter == 0); }

    int get_ref_counter() const { return _ref_counter; }

private:
    template <class T>
    friend class C_reference_counter_ptr;

    int _ref_counter = 0;
};

// Shares an object made with new, and deletes it with its last holder. For one thread only.
template <class T>
class C_reference_counter_ptr {
public:
    C_reference_counter_ptr() = default;
    explicit C_reference_counter_ptr(T* P_object) : A_P_object(P_object) {
        if (P_object != nullptr) {
            ++P_object->_ref_counter;
        }
    }
    C_reference_counter_ptr(const C_reference_counter_ptr& rhs) : C_reference_counter_ptr(rhs.A_P_object) {}
    C_reference_counter_ptr(C_reference_counter_ptr&& rhs) noexcept
        : A_P_object(std::exchange(rhs.A_P_object, nullptr)) {}
    // Taken by value: rhs already holds the new object and, after the swap, releases the old one
    // as it is destroyed. Self-assignment leaves the count as it was.
    C_reference_counter_ptr& operator=(C_reference_counter_ptr rhs) noexcept {
        std::swap(A_P_object, rhs.A_P_object);
        return *this;
    }
    ~C_reference_counter_ptr() { release(); }

    void release() {
        // Cleared first, so that a second release, such as the destructor's, does nothing.
        T* P_object = std::exchange(A_P_object, nullptr);
        if (P_object != nullptr && --P_object->_ref_counter < 1) {
            destroy(P_object);
        }
    }

    T* get() const { return A_P_object; }
    T* operator->() const { return A_P_object; }
    T& operator*() const { return *A_P_object; }
    explicit operator bool() const { return A_P_object != nullptr; }

private:
    [[gnu::noinline]] static void destroy(T* P_object) noexcept { delete P_object; }

    T* A_P_object = nullptr;
};

}  // namespace morvane

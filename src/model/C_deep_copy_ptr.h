#pragma once

#include <memory>

namespace morvane {

// An owning pointer whose copy owns a copy of the target.
template <class T>
class C_deep_copy_ptr {
public:
    C_deep_copy_ptr() = default;
    C_deep_copy_ptr(const C_deep_copy_ptr& rhs) : A_target(rhs ? std::make_unique<T>(*rhs) : nullptr) {}
    C_deep_copy_ptr(C_deep_copy_ptr&&) noexcept = default;
    C_deep_copy_ptr& operator=(C_deep_copy_ptr rhs) noexcept {
        A_target.swap(rhs.A_target);
        return *this;
    }
    ~C_deep_copy_ptr() = default;

    // Replaces the target by a new, empty one.
    T& reset() {
        A_target = std::make_unique<T>();
        return *A_target;
    }

    T* get() const { return A_target.get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return A_target != nullptr; }

private:
    std::unique_ptr<T> A_target;
};

}  // namespace morvane

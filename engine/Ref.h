#pragma once
// Weak handles over a shared alive flag. Every engine object owns a slot, a flag that each Ref
// to the object shares; destroying the object clears the slot, and every Ref to it then reads
// as null.
#include <memory>

namespace engine {

namespace detail {
struct Slot {
    bool alive = true;
};
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<detail::Slot> slot, T* ptr) : slot_(std::move(slot)), ptr_(ptr) {}
    template <class U>
    Ref(const Ref<U>& other) : slot_(other.slot_), ptr_(other.ptr_) {}
    // A handle of an object (anything with a slot(), components and game objects).
    template <class U>
    static Ref From(U* object) {
        if (!object) return {};
        return Ref(object->slot(), static_cast<T*>(object));
    }

    T* get() const { return slot_ && slot_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        slot_.reset();
        ptr_ = nullptr;
    }
    // True for a handle that once pointed at an object which is now destroyed.
    bool IsDead() const { return slot_ && !slot_->alive; }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::Slot> slot_;
    T* ptr_ = nullptr;
};

}  // namespace engine

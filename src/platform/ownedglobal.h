// ownedglobal.h: TOwnedGlobal, the owner of an object that a process-wide pointer reaches: the
// pointer is set when the object is made and cleared when the owner goes, so a start-up that
// fails half-way can never leave a global pointing at an object that is gone.
#pragma once

#include <memory>
#include <utility>

template <class T> class TOwnedGlobal {
public:
    explicit TOwnedGlobal(T*& global) : Global(global) {}
    ~TOwnedGlobal() { Release(); }
    TOwnedGlobal(const TOwnedGlobal&) = delete;
    TOwnedGlobal& operator=(const TOwnedGlobal&) = delete;

    // Replaces the object the global reaches with a new one made from args.
    template <class... TArgs> T& Make(TArgs&&... args) {
        Release();
        Object = std::make_unique<T>(std::forward<TArgs>(args)...);
        Global = Object.get();
        return *Object;
    }

    // The global is left alone when someone else has pointed it elsewhere meanwhile.
    void Release() {
        if (Object != nullptr && Global == Object.get()) {
            Global = nullptr;
        }
        Object.reset();
    }

    T* get() const { return Object.get(); }

private:
    T*& Global;
    std::unique_ptr<T> Object;
};

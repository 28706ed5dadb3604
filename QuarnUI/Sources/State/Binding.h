#pragma once

#include <functional>
#include <utility>

namespace QuarnUI
{

// A two-way connection to a value that someone else owns: a view reads it
// through get() and writes it through set() without holding it.
template <typename T> class Binding
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Binding(Getter getter, Setter setter) : read(std::move(getter)), write(std::move(setter)) {}

    // A binding to a value that lives at least as long as the binding.
    static Binding to(T& storage)
    {
        return Binding([&storage] { return storage; }, [&storage](const T& v) { storage = v; });
    }

    // A binding whose value never changes: writes are dropped.
    static Binding constant(T value)
    {
        return Binding([value] { return value; }, [](const T&) {});
    }

    T get() const { return read(); }
    void set(const T& value) const { write(value); }

private:
    Getter read;
    Setter write;
};

} // namespace QuarnUI

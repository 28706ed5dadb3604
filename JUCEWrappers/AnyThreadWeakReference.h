#pragma once

#include <atomic>
#include <memory>

namespace kelvane
{

// A weak reference that can be taken and read on any thread. The framework's
// own weak reference creates its shared cell lazily, which races when the
// first reference is taken on two threads at once; here the cell exists from
// the owner's construction on. Clearing happens in the owner's destructor.
template <typename Object> class AnyThreadWeakReference
{
public:
    class Master
    {
    public:
        explicit Master(Object* owner) : cell(std::make_shared<std::atomic<Object*>>(owner)) {}
        ~Master() { clear(); }

        Master(const Master&) = delete;
        Master& operator=(const Master&) = delete;

        void clear() noexcept { cell->store(nullptr); }

        AnyThreadWeakReference reference() const { return AnyThreadWeakReference(cell); }

    private:
        std::shared_ptr<std::atomic<Object*>> cell;
    };

    AnyThreadWeakReference() = default;

    // The owner, or null once it has been destroyed.
    Object* get() const noexcept { return cell != nullptr ? cell->load() : nullptr; }

private:
    explicit AnyThreadWeakReference(std::shared_ptr<const std::atomic<Object*>> cellIn)
        : cell(std::move(cellIn))
    {
    }

    std::shared_ptr<const std::atomic<Object*>> cell;
};

} // namespace kelvane

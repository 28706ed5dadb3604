/*
 * Defines the vocabulary's integer type and a base for ordered collections whose positions are
 * stepped by the virtual indexAfter and indexBefore, so a subclass can change how positions
 * advance while subscripting and range-for loops work unchanged. The nested iterator keeps only a
 * collection pointer and a position, and it reads each element through element() when
 * dereferenced.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace QuarnBasics
{

// The vocabulary's integer: counts, positions and indices.
using Int = std::int64_t;

// An ordered collection walked forwards and backwards by integer positions from
// startIndex() up to endIndex() (one past the last element).
template <typename Element> class BidirectionalCollection
{
public:
    virtual ~BidirectionalCollection() = default;

    virtual Int startIndex() const { return 0; }
    virtual Int endIndex() const = 0;
    virtual Element element(Int position) const = 0;
    virtual Int indexAfter(Int position) const { return position + 1; }
    virtual Int indexBefore(Int position) const { return position - 1; }

    // The result is the plain difference endIndex() - startIndex(), for example 3 - 0 = 3, however
    // indexAfter steps between the positions.
    Int count() const { return endIndex() - startIndex(); }
    bool isEmpty() const { return count() == 0; }
    Element operator[](Int position) const { return element(position); }

    class Iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Element;

        Iterator() = default;
        Iterator(const BidirectionalCollection* owner, Int at) : collection(owner), position(at) {}

        Element operator*() const { return collection->element(position); }
        Iterator& operator++()
        {
            position = collection->indexAfter(position);
            return *this;
        }
        Iterator operator++(int)
        {
            auto before = *this;
            ++*this;
            return before;
        }
        Iterator& operator--()
        {
            position = collection->indexBefore(position);
            return *this;
        }
        Iterator operator--(int)
        {
            auto before = *this;
            --*this;
            return before;
        }
        // Iterators over different collections never compare equal, even at the same position, and
        // a default-constructed iterator equals only another one at position 0.
        friend bool operator==(const Iterator& a, const Iterator& b)
        {
            return a.collection == b.collection && a.position == b.position;
        }

    private:
        const BidirectionalCollection* collection = nullptr;
        Int position = 0;
    };

    Iterator begin() const { return Iterator(this, startIndex()); }
    Iterator end() const { return Iterator(this, endIndex()); }
};

} // namespace QuarnBasics

#pragma once

namespace kelvane
{

// A read-only indexed sequence; an index out of range gives null.
template <typename Element>
class Iterable
{
public:
    virtual ~Iterable() = default;
    virtual int size() = 0;
    virtual Element* operator[](int index) = 0;
};

} // namespace kelvane

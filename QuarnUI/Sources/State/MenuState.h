#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"

namespace QuarnUI
{

// An open/closed flag of a menu that several views observe. Every change is
// announced through objectWillChange before it is stored.
class MenuState : public QuarnBasics::ObservableObject
{
public:
    explicit MenuState(bool menuOpen) : isMenuOpen(menuOpen, &objectWillChange) {}

    QuarnBasics::Published<bool> isMenuOpen;
};

} // namespace QuarnUI

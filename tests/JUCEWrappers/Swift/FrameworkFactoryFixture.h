#pragma once

#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"
#include "JUCEWrappers/Swift/Factory.h"

namespace kelvane::test
{

// Installs the framework factory in the interface's slot, as the entry view
// does before it makes any wrapper. Derive from it first, so the slot is set
// before the fixture's own members are made.
struct FrameworkFactoryInstalled
{
    FrameworkFactoryInstalled()
    {
        JUCEWrappersSwift::Factory::setShared(JUCEWrappersObjC_ObjectFactory::instance());
    }
};

} // namespace kelvane::test

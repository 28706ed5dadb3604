#pragma once

namespace UI_Shared
{

// One host channel, as views that need no concrete model see it.
class Channel
{
public:
    virtual ~Channel() = default;

    virtual bool isLFE() const = 0;
    virtual void setIsLFE(bool isLFE) = 0;
};

} // namespace UI_Shared

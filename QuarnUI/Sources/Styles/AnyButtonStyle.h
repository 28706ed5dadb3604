#pragma once

#include "QuarnUI/Sources/Styles/ButtonStyle.h"

#include <functional>
#include <typeindex>

namespace QuarnUI
{

// Any button style behind one type, so a panel can keep a style in a member
// and switch between styles; it looks exactly like the style it holds.
class AnyButtonStyle : public ButtonStyle
{
public:
    template <typename Style, typename = std::enable_if_t<std::is_base_of_v<ButtonStyle, Style> &&
                                                          !std::is_same_v<Style, AnyButtonStyle>>>
    AnyButtonStyle(Style style)
        : bodyClosure([s = std::move(style)](const ButtonConfiguration& c) { return s.makeBody(c); }),
          type(typeid(Style))
    {
    }

    ButtonLook makeBody(const ButtonConfiguration& configuration) const override
    {
        return bodyClosure(configuration);
    }

    // The concrete style's type.
    std::type_index getType() const noexcept { return type; }

private:
    std::function<ButtonLook(const ButtonConfiguration&)> bodyClosure;
    std::type_index type;
};

} // namespace QuarnUI

#pragma once

#include "QuarnUI/Sources/Shapes/Shape.h"
#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace QuarnUI
{

// Shows a shape at the view's size, filled with the given colour or, without
// one, with the theme's foreground colour.
class ShapeView : public juce::Component
{
public:
    explicit ShapeView(std::shared_ptr<const Shape> shape, std::optional<Color> fill = std::nullopt);

    void setFill(std::optional<Color> newFill);
    Color currentFill() const;

    void paint(juce::Graphics& g) override;

private:
    std::shared_ptr<const Shape> shape;
    std::optional<Color> fill;
};

} // namespace QuarnUI

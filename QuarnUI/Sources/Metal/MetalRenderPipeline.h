#pragma once

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Metal/MetalDevice.h"
#include "QuarnUI/Sources/Metal/MetalRasteriser.h"
#include "QuarnUI/Sources/Metal/MetalRenderPipelineState.h"
#include "QuarnUI/Sources/Metal/ShaderDefinition.h"

#include <memory>
#include <string_view>

namespace QuarnUI::MetalRenderPipeline
{

// A new pipeline state for a shader kind on a device. A kind without named
// entry points is a programming error.
template <ShaderDefinition Shader> std::shared_ptr<MetalRenderPipelineState> createState(const MetalDevice&)
{
    const std::string_view vertexName = Shader::vertexFunctionName;
    const std::string_view fragmentName = Shader::fragmentFunctionName;
    KELVANE_PRECONDITION(!vertexName.empty() && !fragmentName.empty(), "a shader needs both entry points");
    return std::make_shared<MetalRenderPipelineState>(std::string(vertexName), std::string(fragmentName),
                                                      &MetalRasteriser<Shader>::draw);
}

} // namespace QuarnUI::MetalRenderPipeline

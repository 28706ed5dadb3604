#pragma once

#include <memory>

namespace JUCEWrappersSwift
{
class ObjCAudioBuffer;
} // namespace JUCEWrappersSwift

namespace QuarnAudioSwift
{

// One analysis frame: one channel per analysed channel, one sample per bin.
class ObjCSpectrumData
{
public:
    virtual ~ObjCSpectrumData() = default;

    virtual std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> spectrum() = 0;
};

} // namespace QuarnAudioSwift

#include "Engine/Models/GenericErrorHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

using kelvane::GenericErrorHandler;
using kelvane::FileIOUtils::ErrorInfo;

// An instance's handler keeps at most one box of each kind up: a new failure
// replaces the box of its kind, a read or a save that succeeds again closes
// the box of its kind only, and the handler closes what it shows as it goes.
TEST(GenericErrorHandlerTest, OneBoxOfEachKindIsUpAndClosesOnceMendedOrGone)
{
    std::vector<juce::String> boxes;
    std::vector<bool> up;
    const juce::File file("/nowhere/x.settings");
    auto handler =
        std::make_unique<GenericErrorHandler>(file,
                                              [&](const juce::String& title, const juce::String& message)
                                              {
                                                  boxes.push_back(title + "|" + message);
                                                  up.push_back(true);
                                                  return [&up, index = up.size() - 1] { up[index] = false; };
                                              });
    const ErrorInfo error{ErrorInfo::notAFile, {}};

    struct Step
    {
        const char* what;
        std::function<void()> step;
        std::vector<bool> up; // every box shown so far
    };
    const Step steps[] = {
        {"a failed read", [&] { handler->fileLoadError(error); }, {true}},
        {"a failed save", [&] { handler->fileSaveError(error); }, {true, true}},
        {"another failed save", [&] { handler->fileSaveError(error); }, {true, false, true}},
        {"a save", [&] { handler->fileSaved(); }, {true, false, false}},
        {"another save", [&] { handler->fileSaved(); }, {true, false, false}},
        {"a failed save again", [&] { handler->fileSaveError(error); }, {true, false, false, true}},
        {"a read", [&] { handler->fileLoaded(); }, {false, false, false, true}},
        {"the handler goes", [&] { handler.reset(); }, {false, false, false, false}},
    };
    for (const auto& [what, step, expected] : steps)
    {
        SCOPED_TRACE(what);
        step();
        EXPECT_EQ(up, expected);
    }
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0],
              "Error|Failed to load the plugin data.\r\n[Error]: Target exists but not a file.\r\n[File]: "
              "/nowhere/x.settings");
    EXPECT_EQ(boxes[1],
              "Error|Failed to save the plugin data.\r\n[ErrorCode]: Target exists but not a file.\r\n"
              "[File]: /nowhere/x.settings");
}

} // namespace

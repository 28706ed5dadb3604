/*
 * Tests the timing helpers and the logging calls. The synchronous form runs the work, prints one
 * "Latency: ... ms" line to standard output and returns the work's result. The asynchronous form
 * passes a completion to the work and prints only when that completion is first called. A decimal
 * formatter writes the shortest form of a double, and the log, warning and error calls write
 * nothing to either stream.
 */
#include "QuarnBasics/Sources/Utils/Log.h"
#include "QuarnBasics/Sources/Utils/Measurements.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace
{

using namespace QuarnBasics;

TEST(MeasurementsTest, PrintsOneLatencyLineInMillisecondsAndReturnsTheResult)
{
    testing::internal::CaptureStdout();
    // The result passes through unchanged, so the helper can wrap any call that returns a value.
    const int result = measureElapsedTime([] { return 42; });
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, 42);
    // Allows an integer or decimal count of milliseconds with an optional negative exponent,
    // followed by one newline and nothing else.
    EXPECT_TRUE(std::regex_match(output, std::regex(R"(Latency: [0-9]+(\.[0-9]+)?(e-[0-9]+)? ms\n)")))
        << output;
}

TEST(MeasurementsTest, AsynchronousFormPrintsOnceWhenTheWorkCompletes)
{
    std::function<void()> pending;
    testing::internal::CaptureStdout();
    // The work only keeps the completion, so nothing can be printed until the test calls it.
    measureElapsedTimeAsync([&](std::function<void()> completion) { pending = std::move(completion); });
    const auto beforeCompletion = testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    pending();
    // A second call prints nothing more; the expected output is one line.
    pending();
    const auto afterCompletion = testing::internal::GetCapturedStdout();

    EXPECT_EQ(beforeCompletion, "");
    EXPECT_TRUE(std::regex_match(afterCompletion, std::regex(R"(Latency: [0-9.e-]+ ms\n)")))
        << afterCompletion;
}

TEST(MeasurementsTest, ElapsedTimeIsWrittenInItsShortestDecimalForm)
{
    const std::vector<std::pair<double, std::string>> cases = {
        {1.0, "1.0"},     {0.5, "0.5"}, {12.25, "12.25"}, {0.1, "0.1"}, {1234567.0, "1234567.0"},
        {1.0e-5, "1e-05"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(detail::shortestDecimal(value), text);
}

TEST(LogTest, LoggingWritesNothing)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The warning takes the message, a file, a line and a function name, and the error takes
    // frames; the test expects none of them to produce any output.
    printLog("message");
    printWarning("warning", "file.cpp", 12, "function");
    printError("error", {"frame 0", "frame 1"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace

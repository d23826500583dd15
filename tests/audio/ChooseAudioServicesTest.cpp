/*
 * Runs ChooseAudioMode over a table of command lines and environment values, checking the mode on
 * success and the error text on failure.
 */
#include "audio/ChooseAudioServices.h"

#include <gtest/gtest.h>

namespace {

TEST(ChooseAudioServices, OptionWinsOverTheEnvironment)
{
    // The last --audio option counts and other arguments are passed over; a null or empty
    // environment means Auto, and names are matched with their case, so "Loopback" is refused.
    struct Case {
        std::vector<std::string> arguments;
        const char* environment;
        bool ok;
        AudioMode mode;
    } cases[] = {
        {{}, nullptr, true, AudioMode::Auto},
        {{}, "", true, AudioMode::Auto},
        {{}, "loopback", true, AudioMode::Loopback},
        {{"--audio=server"}, "loopback", true, AudioMode::Server},
        {{"--audio=auto", "x", "--audio=loopback"}, nullptr, true, AudioMode::Loopback},
        {{"--audio=speakers"}, nullptr, false, AudioMode::Auto},
        {{}, "Loopback", false, AudioMode::Auto},
    };
    for (const Case& c : cases) {
        AudioMode mode = AudioMode::Auto;
        std::string error;
        EXPECT_EQ(ChooseAudioMode(c.arguments, c.environment, mode, error), c.ok) << error;
        if (c.ok)
            EXPECT_EQ(mode, c.mode);
        else
            EXPECT_NE(error.find("unknown audio mode"), std::string::npos);
    }
    EXPECT_TRUE(IsAudioOption("--audio=x"));
    EXPECT_FALSE(IsAudioOption("--audiox"));
}

} // namespace

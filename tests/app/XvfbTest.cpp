// The window tests' private X server stays up, with its state, from one client to the next: the
// game's window closed and opened again on it is a real window each time.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Xvfb.h"
#include "engine/Render.h"

namespace {

// What a command prints on its standard output, and its exit status.
std::string Output(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    status = pclose(p);
    return out;
}

// A property set on the root window by one client is read by the next one: the server did not
// reset (and drop every property) when the first one, its only client, left.
TEST(Xvfb, KeepsItsStateWhenItsOnlyClientLeaves) {
    testing_support::Xvfb x;
    ASSERT_TRUE(x.ok()) << x.error();
    const std::string xprop = "xprop -display " + x.display() + " -root ";
    int status = 0;
    Output(xprop + "-f FERROWICK_MARK 8s -set FERROWICK_MARK kept 2>&1", status);
    ASSERT_EQ(status, 0) << "xprop (Debian package x11-utils) could not set a property";
    for (int client = 1; client <= 3; ++client) {
        const std::string read = Output(xprop + "FERROWICK_MARK 2>&1", status);
        EXPECT_EQ(status, 0) << "client " << client << ": " << read;
        EXPECT_NE(read.find("\"kept\""), std::string::npos) << "client " << client << ": " << read;
    }
}

// The game's window closed and opened again, over and over as fast as it goes: each one is a
// real window on the display, never SDL's offscreen driver.
TEST(Xvfb, AWindowClosedAndOpenedAgainIsARealWindowEachTime) {
    [[maybe_unused]] testing_support::IgnoreSystemLibraryLeaks system;
    testing_support::Xvfb x;
    ASSERT_TRUE(x.ok()) << x.error();
    for (int round = 1; round <= 25; ++round) {
        std::string error;
        engine::SdlOptions o;
        o.width = 320;
        o.height = 240;
        o.vsync = false;
        auto backend = engine::CreateSdlBackend(o, error);
        ASSERT_TRUE(backend) << "round " << round << ": " << error;
        EXPECT_EQ(backend->name(), "sdl");
    }
}

}  // namespace

/*
 * Tests TooltipWindow against a recording host that counts windows created and destroyed, logs
 * calls and keeps the tools by canvas. create succeeds once per object and sets the host's maximum
 * tip width. Without a window, whether create was never called or failed, addTool, removeTool and
 * destroyWindow do nothing and never reach the host. A window holds at most one tool, and
 * destroying the object destroys its window.
 */
#include <gtest/gtest.h>

#include "grid/TooltipWindow.h"
#include "support/RecordingCanvas.h"
#include "support/RecordingTooltipHost.h"

namespace {

TEST(TooltipWindow, CreatesItsWindowOnce) {
    RecordingTooltipHost host;
    TooltipWindow tip;
    EXPECT_TRUE(tip.create(&host));
    EXPECT_FALSE(tip.create(&host));
    EXPECT_EQ(host.windowsCreated, 1);
    EXPECT_EQ(host.maxTipWidth, 1024);
    EXPECT_TRUE(tip.hasWindow());
}

TEST(TooltipWindow, WithoutAWindowEveryOperationDoesNothing) {
    RecordingTooltipHost host;
    RecordingCanvas canvas;
    // Covers both ways of having no window; calls are cleared after create so only the later
    // operations are judged.
    for (bool failedCreate : {false, true}) {
        host.failCreate = failedCreate;
        TooltipWindow tip;
        if (failedCreate) {
            EXPECT_FALSE(tip.create(&host));
        }
        host.calls.clear();
        EXPECT_FALSE(tip.addTool(canvas, "text"));
        tip.removeTool(canvas);
        EXPECT_FALSE(tip.destroyWindow());
        EXPECT_TRUE(host.calls.empty());
        EXPECT_FALSE(tip.hasWindow());
    }
}

TEST(TooltipWindow, HoldsAtMostOneToolAndDestroysItsWindow) {
    RecordingTooltipHost host;
    RecordingCanvas data, other;
    {
        TooltipWindow tip;
        tip.create(&host);
        EXPECT_TRUE(tip.addTool(data, "first"));
        tip.removeTool(data);
        EXPECT_TRUE(tip.addTool(data, "second"));
        // Adding again on the same canvas after removal gives it the new text; adding on another
        // canvas drops the first tool, so the map keeps a single entry.
        EXPECT_EQ(host.tools, (std::map<Canvas*, std::string>{{&data, "second"}}));
        EXPECT_TRUE(tip.addTool(other, "third"));
        EXPECT_EQ(host.tools, (std::map<Canvas*, std::string>{{&other, "third"}}));
        tip.removeTool(other);
        EXPECT_TRUE(host.tools.empty());
    }
    EXPECT_EQ(host.windowsDestroyed, 1);  // with the object
}

}  // namespace

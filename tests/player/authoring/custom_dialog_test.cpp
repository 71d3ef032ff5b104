// Tests of the dialog panel a script describes: drawing it leaves the
// port's clip region as it found it and no pixel changed.
#include <cstdint>

#include <gtest/gtest.h>

#include "player/authoring/custom_dialog.h"
#include "player/toolbox/gworld.h"
#include "player/toolbox/pixels.h"
#include "player/toolbox/ports.h"
#include "player/toolbox/region.h"

namespace custom_dialog_test {
namespace {

using tbx::MakeRect;

constexpr std::uint32_t kFill = 0xFF336699;

TEST(CustomDialogPanelTest, DrawingKeepsTheClipAndDrawsNothing) {
    tbx::ScopedGWorld world{MakeRect(0, 0, 100, 80), 32};
    tbx::FillPixMap(world.pixels(), kFill);
    tbx::ScopedPort keep(world.get());
    // An L-shaped clip, so a clip rebuilt from its bounds would differ.
    tbx::RgnHandle clip = tbx::NewRgn();
    tbx::RgnHandle arm = tbx::NewRgn();
    tbx::RectRgn(clip, MakeRect(5, 5, 40, 75));
    tbx::RectRgn(arm, MakeRect(40, 5, 90, 30));
    tbx::UnionRgn(clip, arm, clip);
    tbx::SetClip(clip);

    lv6::DrawCustomDialogControls(MakeRect(10, 10, 60, 60), 3);

    tbx::RgnHandle after = tbx::NewRgn();
    tbx::GetClip(after);
    EXPECT_TRUE(tbx::EqualRgn(after, clip));
    EXPECT_EQ(tbx::GetPort(), world.get());
    int changed = 0;
    for (int v = 0; v < 80; ++v)
        for (int h = 0; h < 100; ++h)
            if (tbx::ReadPixel(world.pixels(), h, v) != kFill) ++changed;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(lv6::CustomDialogControlCount(), 0);
    EXPECT_EQ(lv6::CustomDialogValueCount(), 0);
    tbx::DisposeRgn(after);
    tbx::DisposeRgn(arm);
    tbx::DisposeRgn(clip);
}

}  // namespace
}  // namespace custom_dialog_test

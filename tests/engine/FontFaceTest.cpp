// The SDL backend's four font styles each use a face of their own, whichever style a backend is
// asked for first: the regular and bold faces, and each of them slanted, measure the same text
// to four different widths.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "engine/Backend.h"

namespace {

using engine::FontStyle;

constexpr FontStyle kStyles[] = {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldItalic};
constexpr const char* kText = "Ferrowick 第 1 关";

std::unique_ptr<engine::Backend> Open() {
    engine::SdlOptions o;
    o.offscreen = true;
    o.width = 64;
    o.height = 64;
    std::string error;
    std::unique_ptr<engine::Backend> backend = engine::CreateSdlBackend(o, error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

TEST(FontFaces, EachStyleMeasuresWithItsOwnFaceWhicheverIsAskedFirst) {
    // One backend asked for every style in turn.
    std::unique_ptr<engine::Backend> all = Open();
    ASSERT_TRUE(all);
    float widths[std::size(kStyles)];
    std::set<float> distinct;
    for (std::size_t i = 0; i < std::size(kStyles); ++i) {
        widths[i] = all->MeasureText(kText, 40, kStyles[i]).x;
        distinct.insert(widths[i]);
    }
    EXPECT_EQ(distinct.size(), std::size(kStyles)) << "a style measured with another style's face";
    EXPECT_GT(widths[0], 0);
    // A fresh backend for each style, asked for that one first and then for the regular face.
    for (std::size_t i = 0; i < std::size(kStyles); ++i) {
        SCOPED_TRACE(static_cast<int>(i));
        std::unique_ptr<engine::Backend> fresh = Open();
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->MeasureText(kText, 40, kStyles[i]).x, widths[i]);
        EXPECT_EQ(fresh->MeasureText(kText, 40, FontStyle::Regular).x, widths[0]);
        EXPECT_EQ(fresh->MeasureText(kText, 40, kStyles[i]).x, widths[i]) << "asked again";
    }
}

}  // namespace

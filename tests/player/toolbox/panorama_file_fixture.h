#pragma once
// Panorama movies written for a case into a folder of its own.

#include <gtest/gtest.h>

#include <string>

#include "support/player/panorama_writer.h"
#include "support/player/temp_dir.h"

namespace panoramatest {

class PanoramaFileFixture : public ::testing::Test {
protected:
    // The movie written in the case's folder under the name; its path.
    std::string Write(const lv6test::TestPanoramaOptions& options, const std::string& name = "pano.mov") {
        const std::string path = dir_ / name;
        std::string error;
        EXPECT_TRUE(lv6test::WriteTestPanorama(path, options, &error)) << error;
        return path;
    }

    lv6test::TempDir dir_;
};

}  // namespace panoramatest

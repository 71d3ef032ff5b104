#pragma once
// A fresh program-wide scenario for each test: the recording seams
// installed, settings and message table of the test's choosing, and the
// scenario state put back afterwards. Also streams and plain files made of
// fixture bytes, to feed the record readers.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "player/model/memory_stream.h"
#include "support/player/scenario_writer.h"
#include "support/player/seam_recorder.h"
#include "support/player/temp_dir.h"

namespace lv6test {

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stream holding the bytes.
    static lv6::MemoryStream StreamOf(const std::string& bytes);
    // Writes the bytes to a file of the temp folder and opens it for
    // reading; the reference number, closed at the end of the test.
    std::int16_t OpenFileOf(const std::string& bytes);
    // Reader settings: the format version of the header copy and the
    // byte-order flag.
    static void ReadAs(std::int16_t version, bool bigEndian);
    // Writes the scenario as a packed file of the temp folder and reads it
    // into an emptied program-wide scenario; a test failure when it cannot.
    void ReadWrittenScenario(const TestScenario& s);

    lv6test::SeamRecorder seams;
    TempDir dir;

private:
    std::vector<std::int16_t> open_;
    int fileCount_ = 0;
};

}  // namespace lv6test

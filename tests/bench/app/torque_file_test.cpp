// The torque measurement record as a file: its layout, the round trip, and
// the files a reader refuses.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/app/torque_measurement.h"
#include "bench/rte/binary.h"
#include "bench/rte/temp_folder.h"

// Its own namespace: the bench's window tests are compiled as one batch.
namespace torque_file_test {

namespace {

// Reads in binary so that no byte is translated on the way in. A file that can't be opened gives
// an empty vector rather than an error, so callers check the size before they trust the contents.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening the stream truncates an old file of the same name, which lets the loops below reuse one
// name. The stream closes on return, so the bytes are on file before a reader opens it.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record whose every byte says where it is, with a valid point count.
KdxImageMesureCouple Patterned(int count) {
    KdxImageMesureCouple r;
    // Keeps the low byte of i * 37 + 11: octet 0 is 11, octet 1 is 48, octet 7 is 270 - 256 = 14.
    // As 37 is odd, values repeat only after 256 octets, so a shifted or misplaced field shows up.
    for (std::size_t i = 0; i < r.octets.size(); ++i) r.octets[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // Must follow the fill, which would otherwise overwrite the count.
    r.setNombrePoints(count);
    return r;
}

class TorqueFile : public ::testing::Test {
protected:
    // Only joins the names; nothing is created, so a test can also ask for the path of a file that
    // doesn't exist.
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    rte_test::TempFolder folder;
};

TEST(TorqueRecord, FieldsLieAtTheirOffsetsLittleEndian) {
    KdxImageMesureCouple r;
    r.setCouleurFond(0x11223344);
    r.setCouleurTheorique(0x0000FF);
    r.setCouleurMesure(0xFF0000);
    r.setPlotTheorique(7);
    r.setPlotMesure(8);
    // A negative value shows that the sign survives storage in four bytes.
    r.setReserve(-2);
    r.setAngle(0, 1.5);
    r.setAngle(179, 89.5);
    r.setCoupleTheorique(3, -12.25);
    r.setCoupleMesure(179, 44.4);
    r.setChargeA(1300);
    r.setChargeB(220);
    r.setSansTheorique(1);
    r.setNombrePoints(19);
    r.setPas(0.5);
    const std::uint8_t* o = r.octets.data();
    // Single bytes are checked first, so the byte order is proved without relying on GetLe32: the
    // low byte 0x44 comes first, the high byte 0x11 last.
    EXPECT_EQ(o[0], 0x44);
    EXPECT_EQ(o[3], 0x11);
    EXPECT_EQ(rte::GetLe32(o + 4), 0x0000FF);
    EXPECT_EQ(rte::GetLe32(o + 8), 0xFF0000);
    EXPECT_EQ(rte::GetLe32(o + 12), 7);
    EXPECT_EQ(rte::GetLe32(o + 16), 8);
    EXPECT_EQ(rte::GetLe32(o + 20), -2);
    EXPECT_EQ(rte::GetLeDouble(o + 24), 1.5);
    // The last of 180 slots starts at 24 + 1432 = 1456 and ends at 1464, exactly where the
    // theoretical torques begin.
    EXPECT_EQ(rte::GetLeDouble(o + 24 + 179 * 8), 89.5);
    EXPECT_EQ(rte::GetLeDouble(o + 1464 + 3 * 8), -12.25);
    EXPECT_EQ(rte::GetLeDouble(o + 2904 + 179 * 8), 44.4);
    EXPECT_EQ(rte::GetLe32(o + 4344), 1300);
    EXPECT_EQ(rte::GetLe32(o + 4348), 220);
    EXPECT_EQ(rte::GetLe32(o + 4352), 1);
    EXPECT_EQ(rte::GetLe32(o + 4356), 19);
    EXPECT_EQ(rte::GetLeDouble(o + 4360), 0.5);
    // The last double ends the record.
    EXPECT_EQ(4360u + 8u, KdxImageMesureCouple::kTaille);
    // Valid indexes run from 0 to 179, so 180 and -1 are the nearest ones outside.
    EXPECT_THROW(r.angle(180), std::out_of_range);
    EXPECT_THROW(r.setCoupleMesure(-1, 0), std::out_of_range);
}

TEST_F(TorqueFile, AWrittenRecordReadsBackByteForByteHandlesAndReservedWordIncluded) {
    const KdxImageMesureCouple saved = Patterned(180);
    ASSERT_TRUE(KdxEcrireMesureCouple(Path("m.mescm"), saved));
    const std::vector<std::uint8_t> bytes = ReadBytes(Path("m.mescm"));
    // Stops the test on a wrong size, since the comparison below walks the saved octets for as
    // many bytes as the file holds.
    ASSERT_EQ(bytes.size(), 4368u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), saved.octets.begin()));

    KdxImageMesureCouple loaded;
    EXPECT_EQ(KdxLireMesureCouple(Path("m.mescm"), loaded), KdxLectureCouple::kLue);
    // Compares raw octets, not fields: the pattern gives the doubles arbitrary bits, and a NaN
    // would not equal itself.
    EXPECT_EQ(loaded.octets, saved.octets);
    // Written again, the file is the same.
    ASSERT_TRUE(KdxEcrireMesureCouple(Path("again.mescm"), loaded));
    EXPECT_EQ(ReadBytes(Path("again.mescm")), bytes);
}

TEST_F(TorqueFile, FilesWithAPlausibleCountAreTakenBytesBeyondTheRecordIgnored) {
    // 0 and 180 are the two ends of the accepted range.
    for (int count : {0, 1, 180}) {
        const KdxImageMesureCouple r = Patterned(count);
        std::vector<std::uint8_t> bytes(r.octets.begin(), r.octets.end());
        // Adds 632 bytes of 0xEE after the 4368 of the record.
        bytes.resize(5000, 0xEE);
        WriteBytes(Path("long.mescm"), bytes);
        KdxImageMesureCouple loaded;
        EXPECT_TRUE(ChargerMesCm(Path("long.mescm"), loaded)) << count;
        EXPECT_EQ(loaded.octets, r.octets) << count;
    }
}

TEST_F(TorqueFile, ShortFilesAndCountsOutsideTheRecordAreRefusedAndTheRecordStaysAsItWas) {
    // The short cases carry the valid count 10, so only their size can cause the refusal; the
    // others have the full size and a bad count.
    struct Case {
        const char* what;
        std::size_t size;
        int count;
        KdxLectureCouple expected;
    };
    const Case cases[] = {
        {"empty", 0, 10, KdxLectureCouple::kTropCourte},
        {"one byte short", 4367, 10, KdxLectureCouple::kTropCourte},
        {"cut in the counts", 4358, 10, KdxLectureCouple::kTropCourte},
        {"count -1", 4368, -1, KdxLectureCouple::kNombreInvalide},
        {"count 181", 4368, 181, KdxLectureCouple::kNombreInvalide},
        {"count INT_MIN", 4368, INT_MIN, KdxLectureCouple::kNombreInvalide},
        {"count INT_MAX", 4368, INT_MAX, KdxLectureCouple::kNombreInvalide},
    };
    const KdxImageMesureCouple before = Patterned(42);
    for (const Case& c : cases) {
        KdxImageMesureCouple file = Patterned(c.count);
        // Makes the first octets differ from those of the record being loaded into. Without it the
        // two patterns would differ only in the count, and a partial copy could go unnoticed.
        file.setCouleurFond(0x123456);
        std::vector<std::uint8_t> bytes(file.octets.begin(), file.octets.end());
        // Cuts the tail off: at 4358 bytes only two of the count's four, which start at 4356, are
        // left.
        bytes.resize(c.size);
        WriteBytes(Path("bad.mescm"), bytes);
        KdxImageMesureCouple record = before;
        EXPECT_EQ(KdxLireMesureCouple(Path("bad.mescm"), record), c.expected) << c.what;
        EXPECT_EQ(record.octets, before.octets) << c.what;
        // Starts afresh, so that the second loader is judged on its own.
        record = before;
        EXPECT_FALSE(ChargerMesCm(Path("bad.mescm"), record)) << c.what;
        EXPECT_EQ(record.octets, before.octets) << c.what;
    }
}

TEST_F(TorqueFile, AMissingFileOrAnUncreatableOneChangesNothingAndSaysSo) {
    const KdxImageMesureCouple before = Patterned(5);
    KdxImageMesureCouple record = before;
    EXPECT_EQ(KdxLireMesureCouple(Path("none.mescm"), record), KdxLectureCouple::kNonOuverte);
    EXPECT_FALSE(ChargerMesCm(Path("none.mescm"), record));
    EXPECT_EQ(record.octets, before.octets);

    EXPECT_FALSE(KdxEcrireMesureCouple(Path("no folder/m.mescm"), record));
    // The writer must not create the missing parent folder either.
    EXPECT_FALSE(std::filesystem::exists(Path("no folder")));
    // A folder in the way of the file.
    std::filesystem::create_directory(Path("dir.mescm"));
    EXPECT_FALSE(KdxEcrireMesureCouple(Path("dir.mescm"), record));
}

}  // namespace

}  // namespace torque_file_test

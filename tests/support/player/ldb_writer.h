#pragma once
// Writes scenario database files for the tests, independently of the reader.
// Every field can be set by hand, so a test can make files that lie: counts
// that disagree with the content, letters and check bytes of its choosing,
// lengths longer than the bytes that follow, a file cut short.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace lv6test {

struct LdbFileColumn {
    std::string name;
    std::uint32_t attribute = 0;
};

struct LdbFile {
    // The header: check byte, three letters, check byte, three unread bytes.
    std::uint8_t check = 0x21;
    char letters[3] = {'L', 'd', 'b'};
    // Unset: check + 10 in 8 bits.
    int secondCheck = -1;
    // Unset: the number of columns and rows given.
    std::int64_t columnCount = -1;
    std::int64_t rowCount = -1;
    std::vector<LdbFileColumn> columns;
    std::vector<std::vector<std::string>> rows;
    // Bytes dropped from the end of the whole file.
    std::size_t cutBytes = 0;

    static void PutU8(std::string& out, std::uint32_t value) { out.push_back(static_cast<char>(value & 0xFF)); }
    static void PutU16(std::string& out, std::uint32_t value) {
        PutU8(out, value >> 8);
        PutU8(out, value);
    }
    static void PutU32(std::string& out, std::uint32_t value) {
        PutU16(out, value >> 16);
        PutU16(out, value);
    }

    std::string Bytes() const {
        std::string out;
        PutU8(out, check);
        for (const char c : letters) out.push_back(c);
        PutU8(out, secondCheck >= 0 ? static_cast<std::uint32_t>(secondCheck) : (check + 10u) & 0xFFu);
        out.append(3, '\0');
        PutU32(out, static_cast<std::uint32_t>(rowCount >= 0 ? rowCount : static_cast<std::int64_t>(rows.size())));
        PutU32(out, static_cast<std::uint32_t>(columnCount >= 0 ? columnCount
                                                                  : static_cast<std::int64_t>(columns.size())));
        for (const LdbFileColumn& column : columns) {
            PutU8(out, static_cast<std::uint32_t>(column.name.size()));
            out += column.name;
            PutU32(out, column.attribute);
        }
        for (const auto& row : rows) {
            for (const std::string& cell : row) {
                PutU16(out, static_cast<std::uint32_t>(cell.size()));
                out += cell;
            }
        }
        out.resize(out.size() > cutBytes ? out.size() - cutBytes : 0);
        return out;
    }

    // Writes the file; false when it cannot.
    bool WriteTo(const std::string& path) const {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = Bytes();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(file);
    }
};

// A table of named columns and rows of cells, honest in every field.
inline LdbFile MakeLdbFile(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
    LdbFile file;
    for (std::size_t i = 0; i < names.size(); ++i)
        file.columns.push_back({names[i], static_cast<std::uint32_t>(i + 1)});
    file.rows = rows;
    return file;
}

}  // namespace lv6test

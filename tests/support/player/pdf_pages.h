#pragma once
// What the printing tests read back of a PDF file the test printers wrote.

#include <string>

#include "support/player/temp_dir.h"

namespace lv6test {

// Page objects of a PDF file ("/Type /Page", the page tree's "/Pages" left
// out); -1 when it is not a PDF file.
inline int PdfPageCount(const std::string& path) {
    const std::string pdf = ReadFileText(path);
    if (pdf.rfind("%PDF", 0) != 0) return -1;
    int pages = 0;
    const std::string marker = "/Type /Page";
    for (std::size_t at = pdf.find(marker); at != std::string::npos; at = pdf.find(marker, at + 1)) {
        if (at + marker.size() < pdf.size() && pdf[at + marker.size()] != 's') ++pages;
    }
    return pages;
}

}  // namespace lv6test

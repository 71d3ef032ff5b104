/*
 * Formats UTF-8 text and converts between it and Windows-1252.
 */
#include "bench/app/response_texts.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "bench/rte/cp1252.h"

std::string KorDynTexte(const char* formatUtf8, ...) {
    va_list args;
    va_start(args, formatUtf8);
    va_list copie;
    // The measuring pass uses up its argument list, so it gets a copy; a zero or negative length
    // gives an empty text.
    va_copy(copie, args);
    const int n = std::vsnprintf(nullptr, 0, formatUtf8, copie);
    va_end(copie);
    std::string utf8;
    if (n > 0) {
        std::vector<char> tampon(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(tampon.data(), tampon.size(), formatUtf8, args);
        utf8.assign(tampon.data(), static_cast<std::size_t>(n));
    }
    va_end(args);
    return rte::Utf8ToCp1252(utf8);
}

std::string KorDynUtf8(const std::string& cp1252) { return rte::Cp1252ToUtf8(cp1252); }

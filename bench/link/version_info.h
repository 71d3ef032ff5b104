#pragma once
// File information for the version box: the version record of a program
// file, its date and time, and the popup text made of them.

#include <cstdint>
#include <string>

// All fields are zero-terminated Windows-1252 texts.
struct GenInfoFichier {
    char chemin[256];
    char versionFichier[256];
    char versionProduit[256];
    char date[256];
    char heure[256];
    char dateVersion[256];
    char nomProduit[256];
    char texteVersionProduit[256];
    char description[256];
    char societe[256];
    char drapeaux[1024];
};
static_assert(sizeof(GenInfoFichier) == 3584);

// Reads a file's information (no popup). `path` is a bench file name.
GenInfoFichier GenLireInfoFichier(const std::string& path, bool withFlags);
// The popup text; without `full` both version numbers are masked.
std::string GenTexteInfoFichier(const GenInfoFichier& info, bool full);
// The flag list of a version record.
std::string GenListeDrapeaux(std::uint32_t mask, std::uint32_t flags, std::uint32_t os, std::uint32_t type);

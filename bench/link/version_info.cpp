/*
 * Turns the version record and timestamps of a program file into fixed-size texts, and those texts
 * into the message of a popup. GenLireInfoFichier fills a zeroed record through Ecrire, which cuts
 * what does not fit, and can store in it the list built by GenListeDrapeaux. GenTexteInfoFichier
 * then works from that record alone and does not go back to the file. The flag names come from
 * constant tables that Lignes tests against a number.
 */
#include "bench/link/version_info.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bench/rte/cp1252.h"
#include "bench/rte/paths.h"
#include "bench/rte/version_resource.h"

namespace {

// One printable line of a flag list. With egal false, all bits of valeur must be set in the
// number; a zero valeur would pass that test for any number, so the zero rows set egal and need an
// exact match.
struct Drapeau {
    const char* nom;
    std::uint32_t valeur;
    const char* description;
    int largeur;
    bool egal;  // written when the number equals the value (the "unknown" lines)
};

constexpr Drapeau kDrapeauxFichier[] = {
    {"VS_FF_DEBUG", 0x01, "Contains debugging information or is compiled with debugging features enabled.", 78, false},
    {"VS_FF_INFOINFERRED", 0x10, "Version structure was created dynamically.", 78, false},
    {"VS_FF_PATCHED", 0x04, "Has been modified and is not identical to the original shipping file.", 78, false},
    {"VS_FF_PRERELEASE", 0x02, "Is a development version, not a commercially released product.", 78, false},
    {"VS_FF_PRIVATEBUILD", 0x08, "Was not built using standard release procedures.", 78, false},
    {"VS_FF_SPECIALBUILD", 0x20, "Was built by the original company, but is a variation of the normal file.", 78, false},
};

// Combined values have their own rows beside those of their parts, so one number can print several
// lines: 0x40004 gives VOS_NT, VOS__WINDOWS32 and VOS_NT_WINDOWS32.
constexpr Drapeau kDrapeauxSysteme[] = {
    {"VOS_DOS", 0x10000, "The file was designed for MS-DOS.", 75, false},
    {"VOS_NT", 0x40000, "The file was designed for Windows NT.", 75, false},
    {"VOS__WINDOWS16", 0x1, "The file was designed for 16-bit Windows.", 75, false},
    {"VOS__WINDOWS32", 0x4, "The file was designed for the Win32 API.", 75, false},
    {"VOS_OS216", 0x20000, "The file was designed for 16-bit OS/2.", 75, false},
    {"VOS_OS232", 0x30000, "The file was designed for 32-bit OS/2.", 75, false},
    {"VOS__PM16", 0x2, "The file was designed for 16-bit Presentation Manager.", 75, false},
    {"VOS__PM32", 0x3, "The file was designed for 32-bit Presentation Manager.", 75, false},
    {"VOS_UNKNOWN", 0, "The operating system for which the file was designed is unknown to Windows.", 75, true},
    {"VOS_DOS_WINDOWS16", 0x10001, "The file was designed for 16-bit Windows running on MS-DOS.", 77, false},
    {"VOS_DOS_WINDOWS32", 0x10004, "The file was designed for the Win32 API running on MS-DOS.", 77, false},
    {"VOS_NT_WINDOWS32", 0x40004, "The file was designed for the Win32 API running on Windows NT.", 77, false},
    {"VOS_OS216_PM16", 0x20002, "The file was designed for 16-bit Presentation Manager running on 16-bit OS/2.", 77, false},
    {"VOS_OS232_PM32", 0x30003, "The file was designed for 32-bit Presentation Manager running on 32-bit OS/2.", 77, false},
};

constexpr Drapeau kTypesFichier[] = {
    {"VFT_UNKNOWN", 0, "The file type is unknown to Windows.", 52, true},
    {"VFT_APP", 0x1, "The file contains an application.", 52, false},
    {"VFT_DLL", 0x2, "The file contains a dynamic-link library (DLL).", 52, false},
    {"VFT_DRV", 0x3, "The file contains a device driver.", 52, false},
    {"VFT_FONT", 0x4, "The file contains a font. If dwFileType is VFT_FONT.", 52, false},
    {"VFT_VXD", 0x5, "The file contains a virtual device.", 52, false},
    {"VFT_STATIC_LIB", 0x7, "The file contains a static-link library.", 52, false},
};

// N follows the declared size of the field: a 300-byte text put in a 256-byte field keeps 255
// bytes and the zero. Bytes after the zero keep their old content.
template <std::size_t N>
void Ecrire(char (&champ)[N], const std::string& texte) {
    const std::size_t n = texte.size() < N - 1 ? texte.size() : N - 1;
    std::memcpy(champ, texte.data(), n);
    champ[n] = 0;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Longer output is cut to 1199 bytes plus the zero, which must stay above the 999 characters
    // that GenTexteInfoFichier keeps.
    char buffer[1200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Quatre(std::uint32_t ms, std::uint32_t ls) {
    return Format("%d.%d.%d.%d", static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFF),
                  static_cast<int>(ls >> 16), static_cast<int>(ls & 0xFFFF));
}

template <std::size_t N>
void Lignes(std::string& out, std::uint32_t nombre, const Drapeau (&table)[N]) {
    for (const Drapeau& d : table) {
        const bool ecrit = d.egal ? nombre == d.valeur : (nombre & d.valeur) == d.valeur;
        if (ecrit) out += Format("  Flag %-18s -> %-*s\n", d.nom, d.largeur, d.description);
    }
}

}  // namespace

std::string GenListeDrapeaux(std::uint32_t mask, std::uint32_t flags, std::uint32_t os, std::uint32_t type) {
    std::string out = Format("\nFile Mask:            0x%08x\n", mask);
    out += Format("File Flags:           0x%08x\n", flags);
    // Only bits also set in the mask are named, though both raw numbers are printed: mask 0x3F
    // with flags 0x41 names VS_FF_DEBUG alone.
    Lignes(out, mask & flags, kDrapeauxFichier);
    out += Format("\nOS Flags:             0x%08x\n", os);
    Lignes(out, os, kDrapeauxSysteme);
    out += Format("\nFiletype Flags:       0x%08x\n", type);
    Lignes(out, type, kTypesFichier);
    return out;
}

GenInfoFichier GenLireInfoFichier(const std::string& path, bool withFlags) {
    GenInfoFichier info;
    // Every field starts as an empty text, so whatever cannot be read below is still a valid
    // string for %s.
    std::memset(&info, 0, sizeof info);
    const std::string natif = rte::NativePath(path);
    rte::VersionResource v;
    if (rte::ReadVersionResource(natif, &v)) {
        Ecrire(info.chemin, path);
        if (v.hasTranslation) {
            Ecrire(info.description, v.fileDescription);
            Ecrire(info.nomProduit, v.productName);
            Ecrire(info.texteVersionProduit, v.productVersion);
            Ecrire(info.societe, v.companyName);
        }
        Ecrire(info.versionFichier, Quatre(v.fileVersionMS, v.fileVersionLS));
        Ecrire(info.versionProduit, Quatre(v.productVersionMS, v.productVersionLS));
        if (withFlags) Ecrire(info.drapeaux, GenListeDrapeaux(v.fileFlagsMask, v.fileFlags, v.fileOS, v.fileType));
        Ecrire(info.dateVersion, Quatre(v.fileDateMS, v.fileDateLS));
    }
    std::string texte;
    int a = 0, b = 0, c = 0;
    // The date is tried even without a version record. An empty international text counts as a
    // failure and falls back to the numbers, where 5, 3 and 2024 give " 5. 3.2024".
    if (rte::InternationalFileDate(natif, &texte) && !texte.empty()) Ecrire(info.date, texte);
    else if (rte::GetFileDate(natif, &a, &b, &c)) Ecrire(info.date, Format("%2d.%2d.%4d", a, b, c));
    if (rte::InternationalFileTime(natif, &texte) && !texte.empty()) Ecrire(info.heure, texte);
    else if (rte::GetFileTime(natif, &a, &b, &c)) Ecrire(info.heure, Format("%2d.%2d.%4d", a, b, c));
    return info;
}

std::string GenTexteInfoFichier(const GenInfoFichier& i, bool full) {
    std::string texte;
    if (full) {
        // The format is converted before the fields go in, because they hold Windows-1252 bytes
        // already; converting the finished text would read those bytes as UTF-8 and damage
        // accented letters. The arguments must match the eleven %s in order, as the compiler
        // cannot check a format built at run time.
        const std::string f = rte::Utf8ToCp1252(
            "FICHIER\n  - Nom :      %s\n  - Version :  %s\n  - Numéro :  %s\n  - Date :      %s à %s (%s)\n\n"
            "Réalisé par %s.\n\nPRODUIT\n  - Nom :            %s\n  - Numéro :       %s\n  - Description :  %s\n\n%s");
        texte = Format(f.c_str(), i.chemin, i.versionFichier, i.versionProduit, i.date, i.heure, i.dateVersion,
                       i.societe, i.nomProduit, i.texteVersionProduit, i.description, i.drapeaux);
    } else {
        // The masked form drops versionProduit and texteVersionProduit from both the format and
        // the arguments; versionFichier still shows.
        const std::string f = rte::Utf8ToCp1252(
            "FICHIER\n  - Nom :      %s\n  - Version :  %s\n  - Numéro :  ******\n  - Date :      %s à %s (%s)\n\n"
            "Réalisé par %s.\n\nPRODUIT\n  - Nom :            %s\n  - Numéro :       ******\n  - Description :  %s\n\n%s");
        texte = Format(f.c_str(), i.chemin, i.versionFichier, i.date, i.heure, i.dateVersion, i.societe,
                       i.nomProduit, i.description, i.drapeaux);
    }
    // The popup takes at most 999 characters.
    if (texte.size() > 999) texte.resize(999);
    // The flag list ends the text, so the cut takes from it first.
    return texte;
}

/*
 * Checks the model's text routines with tables of cases, edge values and one random sweep. Texts
 * are Windows-1252, one byte a character, so accents are written as hex escapes and count as one.
 * Several conventions differ between neighbouring routines, such as positions from zero or from
 * one and the value for "not found", and the tests pin down each. The tests do not depend on one
 * another.
 */
#include "player/model/text_ops.h"

#include <algorithm>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

// Its own namespace: the player's model tests are compiled as one batch.
namespace text_ops_test {

namespace {

using namespace lv6;

// Windows-1252 spellings used below.
const std::string kEcranLower = "\xE9\x63ran";  // écran
const std::string kEcranUpper = "\xC9\x63ran";  // Écran

// The seven are à, è, é, ê, ô, ù and û. Other accented letters, such as â or ç, equal themselves
// but not their plain letter.
TEST(EqualTextNoCase, FoldsCaseAndTheSevenAccentsOnly) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    // Literals are split after an escape when a hex digit follows, as in "\xE9" "cole", so that
    // the escape ends where it should.
    const Case cases[] = {
        {"Ecran", kEcranLower, true},
        {kEcranUpper, "ecran", false},           // É is not folded
        {"c\x9C" "ur", "COEUR", false},          // œ is not two letters
        {"\xE9" "cole", "ECOLE", true},          // école
        {"\xC9tage", "ETAGE", false},            // Étage
        {"f\xEAte \xE0 l'h\xF4tel", "FETE A L'HOTEL", true},
        {"s\xFBr o\xF9", "SUR OU", true},
        {"\xE2\xE4\xEB\xEE\xEF\xE7\xFC", "\xE2\xE4\xEB\xEE\xEF\xE7\xFC", true},
        {"\xE2", "A", false},                    // â stays
        {"\xE7", "C", false},                    // ç stays
        {"", "", true},
        {"abc", "abcd", false},
    };
    for (const Case& c : cases) EXPECT_EQ(EqualTextNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(EqualTextNoCase, ComparesTheFirst255CharactersOnly) {
    const std::string base(255, 'x');
    EXPECT_TRUE(EqualTextNoCase(base + "A", base + "B"));
    // Here the difference is in character 255, the last one compared; in the line above it is in
    // character 256 and is not seen.
    EXPECT_FALSE(EqualTextNoCase(std::string(254, 'x') + "A", std::string(254, 'x') + "B"));
    EXPECT_TRUE(EqualTextNoCase(base + std::string(300, 'q'), base));
    // A null pointer compares as an empty text.
    EXPECT_TRUE(EqualTextNoCase(static_cast<const char*>(nullptr), ""));
    // A zero byte ends a text, as in a record field.
    EXPECT_TRUE(EqualTextNoCase(std::string("ab\0cd", 5), "AB"));
}

// Against its rule over a sweep of texts: each side cut at its first zero
// byte and to 255 characters, then folded (FoldUpperCase) and compared.
TEST(EqualTextNoCase, AgreesWithItsRuleOverASweep) {
    // Takes its texts by value, since it cuts and folds them. Without a zero byte, find gives npos
    // and min brings that down to 255.
    const auto rule = [](std::string a, std::string b) {
        for (std::string* s : {&a, &b}) {
            *s = s->substr(0, std::min(s->find('\0'), std::size_t{255}));
            FoldUpperCase(*s);
        }
        return a == b;
    };
    // Letters that fold to one another, one that folds to nothing else, and
    // now and then a zero byte; lengths around none and around the compared
    // length.
    const std::string alphabet("aAe\xE9\xC9" "Ex");
    // A fixed seed gives the same texts on each run, so a round number in a failure message can be
    // met again.
    std::mt19937 random(7);
    const auto text = [&](std::size_t length) {
        std::string s;
        for (std::size_t k = 0; k < length; ++k) s += alphabet[random() % alphabet.size()];
        if (!s.empty() && random() % 4 == 0) s[random() % s.size()] = '\0';
        return s;
    };
    int equal = 0;
    for (int round = 0; round < 20000; ++round) {
        // Odd rounds have 0 to 5 characters, even rounds 250 to 259, on both sides of the 255 that
        // are compared.
        const std::size_t length = round % 2 ? random() % 6 : 250 + random() % 10;
        const std::string a = text(length);
        std::string b = a;
        // Mostly a variant of the same text, so that both answers are met.
        switch (random() % 4) {
        case 0: b = text(length); break;
        case 1:
            // Flipping 0x20 turns a into A, which still matches, but é (0xE9) into É (0xC9), which
            // does not. A zero byte becomes a blank, so the text no longer ends there.
            if (!b.empty()) b[random() % b.size()] ^= 0x20;  // a case, an accent's capital, a blank
            break;
        // The new length runs from 0 to length + 1. One longer adds a zero byte, which must not
        // make the texts differ.
        case 2: b.resize(random() % (length + 2)); break;
        default: b += text(random() % 3); break;
        }
        const bool expected = rule(a, b);
        equal += expected;
        ASSERT_EQ(EqualTextNoCase(a, b), expected) << "round " << round;
        // The answer must not depend on the order of the two texts.
        ASSERT_EQ(EqualTextNoCase(b, a), expected) << "round " << round;
    }
    // Of 20000 rounds between a tenth and nine tenths must be equal; a sweep that met nearly one
    // answer alone would prove little.
    EXPECT_GT(equal, 2000);
    EXPECT_LT(equal, 18000);
}

TEST(FoldUpperCase, UpperCasesAsciiAndFoldsAccents) {
    std::string a = "\xE0 bient\xF4t";  // à bientôt
    // The result is the length of the text, not the number of letters changed: the blank is among
    // the nine.
    EXPECT_EQ(FoldUpperCase(a), 9);
    EXPECT_EQ(a, "A BIENTOT");
    std::string b = "fa\xE7" "ade";  // façade
    FoldUpperCase(b);
    EXPECT_EQ(b, "FA\xE7" "ADE");
    char c[] = "\xE8\xE9\xEA\xF9\xFBz";
    EXPECT_EQ(FoldUpperCase(c), 6);
    EXPECT_STREQ(c, "EEEUUZ");
}

TEST(KeepNameCharacters, KeepsOnlyTheCharactersOfNames) {
    std::string a = "Mon objet #2 (copie)!";
    KeepNameCharacters(a);
    EXPECT_EQ(a, "Mon objet 2 copie");
    // The accents kept are not those that FoldUpperCase folds: ç is kept here though it does not
    // fold, while ê folds but is dropped, along with the dash, É and the tab.
    std::string b = "\xE9t\xE9_\xE0\xE7\xE8-\xEA\xC9\t9";
    KeepNameCharacters(b);
    EXPECT_EQ(b, "\xE9t\xE9_\xE0\xE7\xE8" "9");
}

TEST(Substrings, PositionsCountFromOne) {
    EXPECT_EQ(FindSubstring("lo", "hello"), 4);
    EXPECT_EQ(FindSubstring("xy", "hello"), -1);
    EXPECT_EQ(FindSubstringPos("lo", "hello"), 4);
    // The two searches report a missing text differently, -1 from FindSubstring and 0 from
    // FindSubstringPos, so a caller cannot swap one for the other.
    EXPECT_EQ(FindSubstringPos("xy", "hello"), 0);
    EXPECT_EQ(FindSubstringPos("H", "hello"), 0);  // case counts
    EXPECT_STREQ(FindSubstringPtr("a=b=c", "=c"), "=c");
    EXPECT_EQ(FindSubstringPtr("abc", "d"), nullptr);
    EXPECT_EQ(FindSubstringPtr(nullptr, "d"), nullptr);
    EXPECT_STREQ(FindFirstChar("a.b.c", '.'), ".b.c");
    EXPECT_STREQ(FindLastChar("a.b.c", '.'), ".c");
    EXPECT_EQ(FindLastChar("abc", '.'), nullptr);

    // Both positions are included, so 1 to 3 gives three letters. An end past the text is brought
    // back to it, and a start past the text or after the end gives an empty result.
    EXPECT_EQ(CopySubstring("Bonjour", 1, 3), "Bon");
    EXPECT_EQ(CopySubstring("Bonjour", 4, 20), "jour");
    EXPECT_EQ(CopySubstring("Bonjour", 5, 4), "");
    EXPECT_EQ(CopySubstring("Bonjour", 9, 12), "");
    EXPECT_EQ(ExtractSubstring("Bonjour", 2, 2), "o");
}

TEST(Substrings, BufferCopyIsBoundedAndZeroFilled) {
    char out[8];
    std::memset(out, 'Z', sizeof out);
    // Positions 2 to 6 ask for five characters and two exist. The other three and the terminator
    // are zeros, where the Z shows any byte not written.
    CopySubstring(out, sizeof out, "abc", 2, 6);  // source ends before 6
    EXPECT_EQ(std::string(out, 6), std::string("bc\0\0\0\0", 6));
    std::memset(out, 'Z', sizeof out);
    // Sixteen characters are asked for, but the buffer takes seven and the terminator.
    CopySubstring(out, sizeof out, "abcdefghijklmnop", 1, 16);
    EXPECT_EQ(std::string(out, 8), std::string("abcdefg\0", 8));
    CopySubstring(out, sizeof out, "abc", 3, 1);
    EXPECT_STREQ(out, "");
}

TEST(Editing, DeleteRemoveInsertTruncate) {
    std::string s = "0123456789";
    // DeleteChars counts from zero and RemoveCharsAt from one, each followed by a number of
    // characters: here 2, 3 takes out "234", and below 1, 2 takes out "01".
    DeleteChars(s, 2, 3);
    EXPECT_EQ(s, "0156789");
    RemoveCharsAt(s, 1, 2);
    EXPECT_EQ(s, "56789");
    RemoveCharsAt(s, 4, 10);
    EXPECT_EQ(s, "567");
    DeleteChars(s, 10, 1);  // past the end: nothing
    EXPECT_EQ(s, "567");
    // The position counts from one and the text goes in before that character; a position past the
    // end appends.
    InsertSubstring("ab", s, 2);
    EXPECT_EQ(s, "5ab67");
    InsertSubstring("!", s, 99);
    EXPECT_EQ(s, "5ab67!");
    TruncateText(s, 3);
    EXPECT_EQ(s, "5ab");
    TruncateText(s, 10);
    EXPECT_EQ(s, "5ab");
    AppendCrLf(s);
    EXPECT_EQ(s, "5ab\r\n");
    char field[6] = "abcde";
    TruncateText(field, sizeof field, 2);
    EXPECT_STREQ(field, "ab");
}

TEST(PascalStrings, ConvertInPlaceAndKeepAtMost255Characters) {
    unsigned char buffer[400] = {};
    std::memcpy(buffer, "hello", 6);
    // The text moves up one byte to make room for the length in front, and PascalToCString moves
    // it back down.
    CToPascalString(buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), 5), "hello");
    PascalToCString(buffer, sizeof buffer);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "hello");

    // 300 characters: the length byte is not 300 mod 256 (44) but 255.
    std::memset(buffer, 'x', 300);
    buffer[300] = 0;
    CToPascalString(buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], 255);
    PascalToCString(buffer, sizeof buffer);
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(buffer)), 255u);

    // A small buffer bounds both directions.
    unsigned char small[4] = {200, 'a', 'b', 'c'};
    // The length byte claims 200 characters, but four bytes hold three and the terminator, so the
    // size of the buffer wins.
    PascalToCString(small, sizeof small);
    EXPECT_STREQ(reinterpret_cast<char*>(small), "abc");
}

TEST(Replacing, EveryOccurrenceAndWholeWords) {
    std::string a = "a b a";
    // The replacement contains the pattern, so the text put in must not be searched again, or the
    // replacing would not end.
    EXPECT_TRUE(ReplaceAllSubstrings(a, "a", "aa"));
    EXPECT_EQ(a, "aa b aa");
    std::string b = "unchanged";
    // An empty pattern matches nothing; the text stays and the result is false.
    EXPECT_FALSE(ReplaceAllSubstrings(b, "", "x"));
    EXPECT_FALSE(ReplaceAllSubstrings(b, "zz", "x"));
    EXPECT_EQ(b, "unchanged");
    std::string c = "&lt;b&gt;";
    EXPECT_TRUE(ReplaceAllSubstrings(c, "&lt;", "<"));
    EXPECT_EQ(c, "<b&gt;");

    struct Case {
        std::string text, pattern, replacement, result;
        bool replaced;
    };
    // A word counts when each side is a separator or an end of the text. Underscore, #, $, braces,
    // the bar and accented letters are not separators, so a TOP touching one stays.
    const Case words[] = {
        {"X=TOP+TOPS", "TOP", "10", "X=10+TOPS", true},
        {"Y=TOP", "TOP", "10", "Y=10", true},
        {"_TOP", "TOP", "10", "_TOP", false},
        {"TOP_", "TOP", "10", "TOP_", false},
        {"TOP TOP", "TOP", "X", "X X", true},
        {"#TOP $TOP {TOP} |TOP", "TOP", "1", "#TOP $TOP {TOP} |TOP", false},
        {"(TOP)[TOP]~TOP`TOP'", "TOP", "1", "(1)[1]~1`1'", true},
        {"\xE9TOP", "TOP", "1", "\xE9TOP", false},
        {"TOPTOP TOP", "TOP", "T", "TOPTOP T", true},
    };
    for (const Case& w : words) {
        std::string t = w.text;
        EXPECT_EQ(ReplaceWholeWords(t, w.pattern, w.replacement), w.replaced) << w.text;
        EXPECT_EQ(t, w.result) << w.text;
    }
}

TEST(Replacing, WordSeparatorsAreExactlyTheListedBytes) {
    std::string separators;
    // Asking for all 256 byte values in order shows a separator too many as well as one missing.
    for (int c = 0; c < 256; ++c)
        if (IsWordSeparator(static_cast<unsigned char>(c))) separators += static_cast<char>(c);
    EXPECT_EQ(separators, "\t\n\r !\"%&'()*+,-./:;<=>?@[\\]^`~");
}

TEST(Fields, ReadAndWriteWithinTheField) {
    char field[8];
    SetFieldText(field, sizeof field, "a long name");
    // Eight bytes take seven characters and the terminator, so the cut falls after the blank.
    EXPECT_EQ(FieldText(field, sizeof field), "a long ");
    EXPECT_EQ(field[7], '\0');
    SetFieldText(field, sizeof field, "ab");
    // The rest of the field is zeroed, so nothing of the longer text before remains.
    EXPECT_EQ(std::string(field, 8), std::string("ab\0\0\0\0\0\0", 8));
    const char full[4] = {'w', 'x', 'y', 'z'};  // no terminator
    // With no zero byte in the field, reading stops at its size.
    EXPECT_EQ(FieldText(full, sizeof full), "wxyz");
}

}  // namespace

}  // namespace text_ops_test

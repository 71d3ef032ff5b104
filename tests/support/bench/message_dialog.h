#pragma once
// The bench's message dialog (panel 3 of "FenGen.uir") as a scripted user
// meets it: read its heading and text, then press its button.

#include <string>
#include <vector>

#include "bench/rte/cp1252.h"
#include "bench/rte/ui/simulate.h"
#include "bench/rte/ui/userint.h"
#include "support/ui/scripted_user.h"

namespace testsupport {

struct BenchMessage {
    std::string title;  // UTF-8
    std::string text;
};

// The longest message the bench shows (the last curve and its table not
// saved, with the longest reason) naming both files in `folder`, in
// Windows-1252.
inline std::string LongestBenchMessage(const std::string& folder) {
    return "Derni\xE8re courbe non enregistr\xE9" "e : " + folder + "/essai.dyn\nL'\xE9" "criture de sa table " + folder +
           "/essai.Txt a \xE9" "chou\xE9 (taille de fichier maximale d\xE9pass\xE9" "e) : rien n'a \xE9t\xE9 modifi\xE9 sur "
           "le disque. La courbe reste en m\xE9moire et peut \xEAtre revue jusqu'\xE0 la fermeture du programme.";
}
// A path of `count` folders of `length` letters each ("/aaa/bbb...").
inline std::string DeepFolder(int count, std::size_t length) {
    std::string path;
    for (int i = 0; i < count; ++i) path += "/" + std::string(length, static_cast<char>('a' + i % 26));
    return path;
}

// The next message dialog goes into `read`, then its button is pressed.
inline void AcknowledgeBenchMessage(ScriptedUser& user, std::vector<BenchMessage>& read) {
    user.Do("read the message", [&read] {
        const int d = rte::ui::sim::FindPanel("FenGen.uir", 3);
        if (!d || !rte::ui::sim::PanelShown(d)) return false;
        std::string title, text;
        GetCtrlAttribute(d, 4, ATTR_LABEL_TEXT, &title);
        GetCtrlVal(d, 4, &text);
        read.push_back({rte::Cp1252ToUtf8(title), rte::Cp1252ToUtf8(text)});
        return true;
    });
    user.Press("FenGen.uir", 3, 2);
}

}  // namespace testsupport

#include "player/toolbox/rtf_reader.h"

#include <QTextDocument>

namespace tbx {

void ReadRtf(std::string_view bytes, QTextDocument& document) {
    document.setPlainText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace tbx

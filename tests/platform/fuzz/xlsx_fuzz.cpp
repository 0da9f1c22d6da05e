// libFuzzer target of the spreadsheet reader's worksheet parser, built with clang. The first
// byte splits the input: shared strings (one per line) before it, the worksheet XML after it.
// Whatever the input, the parser returns a sheet within the format's limits or refuses it.
#include "XlsxReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t split = data[0] % (size);
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QStringList shared = QString::fromUtf8(rest.left(qsizetype(split))).split(u'\n');
    const auto sheet = Xlsx::parseSheet(rest.mid(qsizetype(split)), shared);
    if (sheet) {
        if (sheet->rows.size() > 1048576) std::abort();
        qint64 cells = 0;
        for (const QStringList& row : sheet->rows) {
            if (row.size() > 16384) std::abort();
            cells += row.size();
        }
        if (cells > 2000000 + 1048576) std::abort();
    }
    return 0;
}

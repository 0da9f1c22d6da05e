/*
 * Runs the database settings window as a program of its own, on the program folder's kf.ini.
 */
#include "ProgramFolder.h"
#include "Quorvex.h"
#include "Translations.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("数据库设置"));
    Translations::install();
    TQuorvex w(ProgramFolder::file(QStringLiteral("kf.ini")));
    w.ShowModal();
    return 0;
}

#include "Program.h"

#include "ProgramFolder.h"
#include "TApplication.h"

#include <QDir>

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    // Relative file names (settings, databases, templates) resolve in the program folder.
    QDir::setCurrent(ProgramFolder::path());
    return MainBlock();
}

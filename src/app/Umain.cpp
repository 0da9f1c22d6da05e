#include "Umain.h"

#include <QApplication>

Tmain* mainForm = nullptr;

Tmain::Tmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QApplication::applicationName());
    resize(1024, 700);
}

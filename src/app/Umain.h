#pragma once
// The main window: the shell every task window is opened from.
#include <QMainWindow>

class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(QWidget* parent = nullptr);
};

extern Tmain* mainForm;

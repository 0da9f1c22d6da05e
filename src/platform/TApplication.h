#pragma once
// The application object. A failure that a window's handler leaves uncaught (a button, a menu
// item, a key, a timer, a socket's input) ends at the dispatch of the event that started it:
// it is reported (ErrorReport) and the program goes on, as the original's application object
// did; nothing is thrown through Qt's event loop.
#include <QApplication>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // How many failures the dispatch has reported (tests).
    static int HandledCount();
};

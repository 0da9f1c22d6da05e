#pragma once
// The base of every window: a dialog with the life cycle of the original windows
// (created once, FormShow at each showing, ShowModal returning ModalResult).
#include <QDialog>

#include <functional>

// Gives a component built in code the objectName of its member ("Button1"), as the windows'
// components keep their names.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

enum ModalResults { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // Constructs a window and runs its creation handler, as the program's start does.
    template <class T, class... Args>
    static T* Create(Args&&... args) {
        T* f = new T(std::forward<Args>(args)...);
        f->FormCreate();
        return f;
    }

    // Shows the window modally; returns ModalResult. FormShow runs first.
    int ShowModal();
    // Shows the window without blocking.
    void Show();
    // Closes the window (a modal one ends with the current ModalResult, mrCancel when none).
    void Close();

    int ModalResult = mrNone;
    // Setting a result other than mrNone ends a modal showing, as in the original.
    void setModalResult(int result);
    bool isModalShowing() const { return modalShowing_; }

    // Test seam: when set, ShowModal shows the window, hands it to the hook (which drives its
    // controls as the user would) and returns ModalResult without entering an event loop.
    using ModalHook = std::function<void(TForm*)>;
    static void setModalHook(ModalHook hook);
    static bool hasModalHook();

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    bool modalShowing_ = false;
    bool inHook_ = false;
};

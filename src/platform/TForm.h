#pragma once
// The base of every window: a dialog with the life cycle of the original windows
// (created once, FormShow at each showing, ShowModal returning ModalResult).
#include <QDialog>
#include <QPointer>

#include <cstddef>
#include <exception>
#include <functional>

// Gives a component built in code the objectName of its member ("Button1"), as the windows'
// components keep their names.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

class QPushButton;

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

    // Shows the window modally; returns ModalResult. FormShow runs first. A FormShow that fails
    // (it cannot read what the window shows) is reported and the window does not open: mrCancel.
    int ShowModal();
    // Shows the window without blocking.
    void Show();
    // Closes the window (a modal one ends with the current ModalResult, mrCancel when none).
    void Close();

    int ModalResult = mrNone;
    // Setting a result other than mrNone ends a modal showing, as in the original.
    void setModalResult(int result);
    bool isModalShowing() const { return modalShowing_; }
    // Whether the last showing was taken back because its FormShow failed (it never opened).
    bool lastShowingFailed() const { return lastShowingFailed_; }

    // Test seam: when set, ShowModal shows the window, hands it to the hook (which drives its
    // controls as the user would) and returns ModalResult without entering an event loop.
    using ModalHook = std::function<void(TForm*)>;
    static void setModalHook(ModalHook hook);
    static bool hasModalHook();

    // The button that Enter presses when the field with the focus has no use for the key. None
    // unless a window names one: Enter in a field never presses a button behind its back.
    void setDefaultButton(QPushButton* button);

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}

    // A window's components are built once, when it is constructed, or - for the windows the
    // program makes at start-up - when it is first needed: first shown, or first reached
    // through its global (FormRef). Most of them are never opened in a session, and building
    // them all would keep the login waiting.
    void ensureBuilt();
    bool isBuilt() const { return built_; }
    // While one lives, windows put off building their components until first needed.
    class DeferBuilding {
    public:
        DeferBuilding();
        ~DeferBuilding();
        DeferBuilding(const DeferBuilding&) = delete;
        DeferBuilding& operator=(const DeferBuilding&) = delete;
    };
    static bool buildingDeferred();

    void setVisible(bool visible) override;

    // What a window's title bar takes beside the title (icon and buttons), in pixels.
    static constexpr int TitleButtonsWidth = 140;

protected:
    // Builds the window's components (a class deriving from a window builds its base's first).
    virtual void build() {}
    // Ends the constructor of a window class that builds in build(): builds now unless put off.
    void buildUnlessDeferred();
    // Picks the constructor of a window class that a deriving class uses: it leaves building to
    // the deriving class's constructor.
    struct BuildLater {};
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

    // A window that opens even when its FormShow reported a failure (the login, which is all
    // there is to show at the start).
    bool OpensDespiteErrors = false;

private:
    struct Told {};  // a failure its FormShow has already reported
    void runFormShow();
    // Takes back a showing whose FormShow failed (it never reached the screen).
    void withdraw();
    bool lastShowingFailed_ = false;
    std::exception_ptr failure_;  // of the FormShow of the showing under way
    bool modalShowing_ = false;
    bool inHook_ = false;
    bool built_ = false;
    QPointer<QPushButton> defaultButton_;
};

// The global through which a window is reached: reaching into it (->, or taking its pointer)
// builds its components first. get() gives the window as it is, as a parent or a connection's
// context.
template <class T>
class FormRef {
public:
    FormRef() = default;
    FormRef(T* form) : form_(form) {}  // NOLINT: as a pointer
    FormRef& operator=(T* form) {
        form_ = form;
        return *this;
    }
    T* operator->() const {
        if (form_) form_->ensureBuilt();
        return form_;
    }
    T& operator*() const { return *operator->(); }
    operator T*() const { return operator->(); }  // NOLINT: as a pointer
    T* get() const { return form_; }
    explicit operator bool() const { return form_ != nullptr; }
    bool operator==(std::nullptr_t) const { return form_ == nullptr; }
    bool operator!=(std::nullptr_t) const { return form_ != nullptr; }

private:
    T* form_ = nullptr;
};

#pragma once
// The one dialog service: messages, confirmations and file pickers. Windows never open
// QMessageBox or QFileDialog themselves, so tests read the texts and script the answers.
#include <QString>

class QWidget;

namespace Dialogs {

enum class Kind { Information, Error, Confirm, Question, OpenFile, SaveFile, Folder };

// Caption of the OK/Cancel confirmation (brand + venue type + "管理系统"); set by the program.
void setConfirmCaption(const QString& caption);
QString confirmCaption();

// A plain message with OK, and the same marked as an error; an empty caption: the program's name.
void information(const QString& text, const QString& caption = QString());
void error(const QString& text, const QString& caption = QString());
// How many error messages were shown so far (a window's showing tells by it whether it reported
// a failure to read what it shows).
int errorCount();
// While one lives, only the first error message is shown; the others are counted (a window's
// showing tells one failure, not each read that met it).
class FirstErrorOnly {
public:
    FirstErrorOnly();
    ~FirstErrorOnly();
    FirstErrorOnly(const FirstErrorOnly&) = delete;
    FirstErrorOnly& operator=(const FirstErrorOnly&) = delete;

private:
    bool outerActive_;
    bool outerShown_;
};
bool confirm(const QString& text);                                       // OK/Cancel under the confirmation caption
bool question(const QString& text, const QString& caption = QString());  // plain Yes/No
QString openFile(const QString& caption, const QString& folder = QString(), const QString& filter = QString());
QString saveFile(const QString& caption, const QString& folder = QString(), const QString& filter = QString());
QString folder(const QString& caption, const QString& start = QString());

// Where the dialogs go. The default shows real boxes; tests install a recorder.
class Handler {
public:
    virtual ~Handler() = default;
    // Messages: return value ignored. Confirm/Question: true for OK/Yes.
    virtual bool ask(Kind kind, const QString& caption, const QString& text) = 0;
    // Pickers: the chosen path, empty when cancelled.
    virtual QString pick(Kind kind, const QString& caption, const QString& start, const QString& filter) = 0;
};
// Installs a handler (nullptr restores the real boxes). Returns the previous one.
Handler* setHandler(Handler* handler);

}  // namespace Dialogs

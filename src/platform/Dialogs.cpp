#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace {

QString g_confirmCaption = QStringLiteral("管理系统");

QWidget* activeParent() { return QApplication::activeWindow(); }

// Room for the caption in the title bar: Qt sizes a box by its text and allows the caption
// only a few pixels beyond its width, while the window manager's bar also holds the window's
// icon and its buttons, so a long caption ("...管理系统") was cut short. The box is made at least
// as wide as the caption in a title font plus that room.
void fitCaption(QMessageBox& box) {
    QFont font = box.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    const int decoration = 160;  // icon and the minimise, maximise and close buttons
    int wanted = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + decoration;
    if (const QScreen* screen = box.screen()) wanted = std::min(wanted, screen->availableGeometry().width() - 40);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void setButtonText(QMessageBox& box, QMessageBox::StandardButton which, const QString& text) {
    if (QAbstractButton* b = box.button(which)) b->setText(text);
}

// A file dialog of Qt's own (not the desktop's), so its texts follow the program's language
// whatever the desktop speaks.
QString runFileDialog(Dialogs::Kind kind, const QString& caption, const QString& start, const QString& filter) {
    QFileDialog dialog(activeParent(), caption, start, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    switch (kind) {
        case Dialogs::Kind::OpenFile:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case Dialogs::Kind::SaveFile:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        default:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
            break;
    }
    // Wide enough for the names, sizes and dates of the files listed.
    QSize size(800, 500);
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    dialog.resize(size);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

class RealHandler final : public Dialogs::Handler {
public:
    bool ask(Dialogs::Kind kind, const QString& caption, const QString& text) override {
        QMessageBox box(activeParent());
        box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
        box.setText(text);
        QMessageBox::StandardButton yes = QMessageBox::Ok;
        switch (kind) {
            case Dialogs::Kind::Error:
                box.setIcon(QMessageBox::Critical);
                box.setStandardButtons(QMessageBox::Ok);
                break;
            case Dialogs::Kind::Confirm:
                box.setIcon(QMessageBox::Question);
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
                break;
            case Dialogs::Kind::Question:
                box.setIcon(QMessageBox::Question);
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                yes = QMessageBox::Yes;
                break;
            default:
                box.setIcon(QMessageBox::Information);
                box.setStandardButtons(QMessageBox::Ok);
                break;
        }
        // The program's own words, whatever Qt's catalogue holds.
        setButtonText(box, QMessageBox::Ok, QStringLiteral("确定"));
        setButtonText(box, QMessageBox::Cancel, QStringLiteral("取消"));
        setButtonText(box, QMessageBox::Yes, QStringLiteral("是"));
        setButtonText(box, QMessageBox::No, QStringLiteral("否"));
        fitCaption(box);  // last: setting the icon lays the box out anew
        const int answer = box.exec();
        return kind == Dialogs::Kind::Confirm || kind == Dialogs::Kind::Question ? answer == yes : true;
    }
    QString pick(Dialogs::Kind kind, const QString& caption, const QString& start, const QString& filter) override {
        return runFileDialog(kind, caption, start, filter);
    }
};

RealHandler g_real;
Dialogs::Handler* g_handler = &g_real;

}  // namespace

namespace Dialogs {

void setConfirmCaption(const QString& caption) { g_confirmCaption = caption; }
QString confirmCaption() { return g_confirmCaption; }

void information(const QString& text, const QString& caption) {
    g_handler->ask(Kind::Information, caption.isEmpty() ? QApplication::applicationName() : caption, text);
}
int g_errors = 0;
bool g_firstErrorOnly = false;
bool g_errorShown = false;

int errorCount() { return g_errors; }

FirstErrorOnly::FirstErrorOnly() : outerActive_(g_firstErrorOnly), outerShown_(g_errorShown) {
    g_firstErrorOnly = true;
    g_errorShown = false;
}

FirstErrorOnly::~FirstErrorOnly() {
    g_firstErrorOnly = outerActive_;
    g_errorShown = outerShown_;
}

void error(const QString& text, const QString& caption) {
    ++g_errors;
    if (g_firstErrorOnly) {
        if (g_errorShown) return;
        g_errorShown = true;
    }
    g_handler->ask(Kind::Error, caption.isEmpty() ? QApplication::applicationName() : caption, text);
}
bool confirm(const QString& text) { return g_handler->ask(Kind::Confirm, g_confirmCaption, text); }
bool question(const QString& text, const QString& caption) {
    return g_handler->ask(Kind::Question, caption.isEmpty() ? QApplication::applicationName() : caption, text);
}
QString openFile(const QString& caption, const QString& start, const QString& filter) {
    return g_handler->pick(Kind::OpenFile, caption, start, filter);
}
QString saveFile(const QString& caption, const QString& start, const QString& filter) {
    return g_handler->pick(Kind::SaveFile, caption, start, filter);
}
QString folder(const QString& caption, const QString& start) {
    return g_handler->pick(Kind::Folder, caption, start, QString());
}

Handler* setHandler(Handler* handler) {
    Handler* old = g_handler == &g_real ? nullptr : g_handler;
    g_handler = handler ? handler : &g_real;
    return old;
}

}  // namespace Dialogs

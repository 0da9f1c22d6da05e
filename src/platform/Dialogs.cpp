#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString g_confirmCaption = QStringLiteral("管理系统");

QWidget* activeParent() { return QApplication::activeWindow(); }

class RealHandler final : public Dialogs::Handler {
public:
    bool ask(Dialogs::Kind kind, const QString& caption, const QString& text) override {
        QMessageBox box(activeParent());
        box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
        box.setText(text);
        switch (kind) {
            case Dialogs::Kind::Error:
                box.setIcon(QMessageBox::Critical);
                box.setStandardButtons(QMessageBox::Ok);
                box.exec();
                return true;
            case Dialogs::Kind::Confirm:
                box.setIcon(QMessageBox::Question);
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
                box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
                box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
                return box.exec() == QMessageBox::Ok;
            case Dialogs::Kind::Question:
                box.setIcon(QMessageBox::Question);
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
                box.button(QMessageBox::No)->setText(QStringLiteral("否"));
                return box.exec() == QMessageBox::Yes;
            default:
                box.setIcon(QMessageBox::Information);
                box.setStandardButtons(QMessageBox::Ok);
                box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
                box.exec();
                return true;
        }
    }
    QString pick(Dialogs::Kind kind, const QString& caption, const QString& start, const QString& filter) override {
        switch (kind) {
            case Dialogs::Kind::OpenFile:
                return QFileDialog::getOpenFileName(activeParent(), caption, start, filter);
            case Dialogs::Kind::SaveFile:
                return QFileDialog::getSaveFileName(activeParent(), caption, start, filter);
            default:
                return QFileDialog::getExistingDirectory(activeParent(), caption, start);
        }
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
void error(const QString& text, const QString& caption) {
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

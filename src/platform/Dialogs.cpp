#include "Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTreeView>

#include <algorithm>
#include <memory>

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

// A file's size as the file dialogs list it: "512 字节", "56.3 KB", "120.0 MB".
QString fileSizeText(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

// The file list's size, type and date in the program's words. Qt writes them by the machine's
// locale ("56.3 KiB", "18 Dec 2026 10:32") and names types in words its Chinese catalogue
// lacks ("Folder", "xlsx File").
class FileListTexts final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || index.column() == 0 || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
            case 1:
                return info.isDir() ? QString() : fileSizeText(info.size());
            case 2:
                if (info.isDir()) return QStringLiteral("文件夹");
                return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix() + QStringLiteral(" 文件");
            case 3:
                return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char16_t* const titles[] = {u"名称", u"大小", u"类型", u"修改日期"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf16(titles[section]);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The list's size, type and date columns wide enough for their longest texts; the name has the rest.
void fitFileColumns(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return;
    if (dialog.layout()) dialog.layout()->activate();  // the list as wide as the dialog makes it
    const QFontMetrics fm(list->font());
    const int padding = 24;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    const int size = fm.horizontalAdvance(QStringLiteral("1023.9 MB")) + padding;
    const int type = fm.horizontalAdvance(QStringLiteral("xlsx 文件")) + padding;
    const int date = fm.horizontalAdvance(QStringLiteral("2026-12-18 23:59")) + padding;
    header->resizeSection(1, size);
    header->resizeSection(2, type);
    header->resizeSection(3, date);
    header->resizeSection(0, std::max(200, list->viewport()->width() - size - type - date));
}

// The file dialog the real boxes run, made but not shown.
std::unique_ptr<QFileDialog> makeFileDialog(Dialogs::Kind kind, const QString& caption, const QString& start,
                                            const QString& filter) {
    auto owned = std::make_unique<QFileDialog>(activeParent(), caption, start, filter);
    QFileDialog& dialog = *owned;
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
    dialog.setProxyModel(new FileListTexts(&dialog));
    fitFileColumns(dialog);
    return owned;
}

// A file dialog of Qt's own (not the desktop's), so its texts follow the program's language
// whatever the desktop speaks.
QString runFileDialog(Dialogs::Kind kind, const QString& caption, const QString& start, const QString& filter) {
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(kind, caption, start, filter);
    if (dialog->exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog->selectedFiles();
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

// Qt's own texts in Chinese, as the programs start them: the standard buttons of the dialog
// service's boxes, the file dialog's labels and buttons, and a box wide enough for its caption.
#include "Dialogs.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `look` on the next modal window once it shows (inside its own event loop).
void whenModal(std::function<void(QWidget*)> look) {
    // Call this before the code that opens the window: that call blocks until the window closes,
    // and the timer fires from the window's own event loop. `look` therefore has to close the
    // window, or the opening call does not return. It may capture the test's locals by reference,
    // since they outlive the blocking call.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        // Stopped before `look` runs, because `look` may process events itself and a running timer
        // would then enter it a second time. The timer is deleted later, as its own signal is
        // still being delivered.
        timer->stop();
        timer->deleteLater();
        look(w);
    });
    timer->start();
}

QStringList buttonTexts(QMessageBox* box) {
    QStringList out;
    for (QAbstractButton* b : box->buttons()) out << b->text();
    // The order of a box's buttons depends on the platform's style, so the texts are sorted; the
    // expected lists below are in code point order too.
    out.sort();
    return out;
}

class Translations : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, which is why the list it fills is static. The
    // leading :: is needed because the plain name means this fixture here.
    static void SetUpTestSuite() { loaded = ::Translations::install(); }
    static inline QStringList loaded;
};

TEST_F(Translations, QtsCataloguesAreLoaded) {
    EXPECT_TRUE(loaded.contains("qtbase_zh_CN")) << loaded.join(',').toStdString();
    EXPECT_EQ(QApplication::translate("QPlatformTheme", "Cancel"), "取消");
    EXPECT_EQ(::Translations::install(), loaded);  // a second start installs nothing twice
}

TEST_F(Translations, BoxesShowChineseButtonsAndTheirWholeCaption) {
    // Sixteen characters, much wider than the short messages below, so a box sized by its message
    // alone would fail the width check. confirm() takes no caption, so its title has to come from
    // setConfirmCaption().
    const QString caption = QStringLiteral("湫柘餐饮管理系统湫柘餐饮管理系统");
    Dialogs::setConfirmCaption(caption);
    const struct {
        const char* label;
        std::function<void()> open;
        QStringList buttons;
    } cases[] = {
        {"confirm", [] { Dialogs::confirm("确认删除？"); }, {"取消", "确定"}},
        {"error", [&] { Dialogs::error("入库数据不正确", caption); }, {"确定"}},
        {"information", [&] { Dialogs::information("保存完毕", caption); }, {"确定"}},
        {"question", [&] { Dialogs::question("是否继续？", caption); }, {"否", "是"}},
    };
    for (const auto& c : cases) {
        QStringList seen;
        QString title;
        int width = 0;
        // Everything is copied out while the box is still open, since it is out of reach once the
        // call that opened it returns. reject() then ends the box's event loop and lets c.open()
        // return.
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            seen = buttonTexts(box);
            title = box->windowTitle();
            width = box->width();
            box->reject();
        });
        c.open();
        EXPECT_EQ(seen, c.buttons) << c.label;
        EXPECT_EQ(title, caption) << c.label;
        // The caption in a title font, and room for the window's icon and buttons.
        QFont font = QApplication::font();
        font.setBold(true);
        EXPECT_GE(width, QFontMetrics(font).horizontalAdvance(caption) + 100) << c.label;
    }
}

TEST_F(Translations, TheFileDialogSpeaksChinese) {
    const struct {
        const char* label;
        std::function<QString()> open;
        QString accept;
    } cases[] = {
        {"save",
         [] { return Dialogs::saveFile("导出退菜明细", QDir::tempPath() + "/退菜明细.xlsx", "Excel 工作簿 (*.xlsx)"); },
         "保存(&S)"},
        {"open", [] { return Dialogs::openFile("还原数据", QDir::tempPath(), "数据文件 (*.mdb)"); }, "打开(&O)"},
    };
    for (const auto& c : cases) {
        QStringList labels;
        QString accept, cancel, title;
        whenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            // These are the object names Qt gives the widgets of its own file dialog. A label that
            // isn't found adds nothing, so the list comes out short and the comparison below
            // fails.
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                if (auto* l = dialog->findChild<QLabel*>(name)) labels << l->text();
            if (auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox")) {
                for (QAbstractButton* b : box->buttons()) {
                    // Buttons are told apart by role and not by text, as the text is what is being
                    // tested.
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b->text();
                    if (box->buttonRole(b) == QDialogButtonBox::RejectRole) cancel = b->text();
                }
            }
            dialog->reject();
        });
        // The dialog was rejected, so the returned path must be empty.
        EXPECT_TRUE(c.open().isEmpty()) << c.label;
        EXPECT_EQ(labels, (QStringList{"查找范围：", "文件名称(&N)：", "文件类型："})) << c.label;
        EXPECT_EQ(accept, c.accept) << c.label;
        EXPECT_EQ(cancel, "取消") << c.label;
    }
}

// The file list in the program's words and uncut: sizes in KB, types in Chinese, dates as the
// program writes them, each column as wide as its texts.
TEST_F(Translations, TheFileListSpeaksChineseAndShowsItsColumnsWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("备份"));
    QFile file(dir.filePath("bk1.mdb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 57000 / 1024 is 55.66, which the size column has to show as "55.7 KB".
    file.write(QByteArray(57000, 'x'));
    file.close();
    QStringList headers;
    QMap<QString, QStringList> rows;  // name: size, type, date
    QMap<int, int> widths, needed;    // column: width shown, width of its widest text
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        QAbstractItemModel* model = list->model();
        // Qt's file model reads the folder in the background, so the rows come in some time after
        // the dialog shows. The wait ends at two rows, the folder and the file, or after five
        // seconds; in the latter case the row count check below reports what was there.
        QDeadlineTimer deadline(5000);
        while (model->rowCount(list->rootIndex()) < 2 && !deadline.hasExpired()) QApplication::processEvents();
        // One more round handles the events queued by the last rows before the columns are
        // measured.
        QApplication::processEvents();
        for (int c = 0; c < 4; ++c) headers << model->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
            QStringList texts;
            for (int c = 1; c < 4; ++c) {
                const QString text = model->index(r, c, list->rootIndex()).data().toString();
                texts << text;
                // A key not yet in the map starts at 0, so the first text sets the value and later
                // rows can only raise it.
                needed[c] = std::max(needed[c], list->fontMetrics().horizontalAdvance(text));
                widths[c] = list->header()->sectionSize(c);
            }
            rows[model->index(r, 0, list->rootIndex()).data().toString()] = texts;
        }
        dialog->reject();
    });
    Dialogs::openFile("还原数据", dir.path());
    EXPECT_EQ(headers, (QStringList{"名称", "大小", "类型", "修改日期"}));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    ASSERT_EQ(rows.size(), 2) << rows.keys().join(',').toStdString();
    // Only size and type are compared here. The date column also holds a time of day, so it is
    // checked by its beginning below.
    EXPECT_EQ(rows["备份"].mid(0, 2), (QStringList{"", "文件夹"}));
    EXPECT_EQ(rows["bk1.mdb"].mid(0, 2), (QStringList{"55.7 KB", "mdb 文件"}));
    for (const QStringList& texts : rows) EXPECT_TRUE(texts[2].startsWith(today + ' ')) << texts[2].toStdString();
    // The columns must be more than 8 pixels wider than their widest text, which leaves room for
    // the cell's margins. Column 0, the name, is not measured.
    for (int c = 1; c < 4; ++c) EXPECT_GT(widths[c], needed[c] + 8) << c;
}

}  // namespace

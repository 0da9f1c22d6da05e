// The window base and the dialog service as tests drive them.
#include "Dialogs.h"
#include "Harness.h"
#include "TForm.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
class EditForm : public TForm {
public:
    EditForm() { Edit1 = new QLineEdit(this); }
    void FormShow() override {
        ++shows;
        Edit1->clear();  // each showing starts empty
    }
    void FormClose() override { ++closes; }
    QLineEdit* Edit1;
    int shows = 0;
    int closes = 0;
};

// A window that cannot read what it shows: its FormShow throws, or reports the failure itself.
class FailingForm : public TForm {
public:
    enum class How { Throws, Reports, ReportsTwiceAndThrows } how = How::Throws;
    void FormShow() override {
        if (how != How::Throws) Dialogs::error(DbErrorKindText(DbErrorKind::ConnectionLost));
        if (how == How::ReportsTwiceAndThrows) Dialogs::error(DbErrorKindText(DbErrorKind::ConnectionLost));
        if (how != How::Reports) throw DbError(DbErrorKind::ConnectionLost, "gone");
    }
    void FormClose() override { ++closes; }
    int closes = 0;
};
}  // namespace

TEST(TForm, AShowingThatCannotReadWhatItShowsIsToldOnceAndDoesNotOpen) {
    for (auto how : {FailingForm::How::Throws, FailingForm::How::Reports, FailingForm::How::ReportsTwiceAndThrows}) {
        testing_support::DialogRecorder dialogs;
        FailingForm f;
        f.how = how;
        // Modal, through the window's own loop: the loop ends at its first turn.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &f, [&f] { f.hide(); });
        guard.start(10000);
        EXPECT_EQ(f.ShowModal(), mrCancel);
        EXPECT_TRUE(guard.isActive());
        EXPECT_FALSE(f.isVisible());
        // Not modal: taken back at the next turn of the loop.
        f.Show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.closes, 0);  // it never opened
        EXPECT_TRUE(f.lastShowingFailed());
        ASSERT_EQ(dialogs.entries().size(), 2u);
        for (const auto& e : dialogs.entries()) EXPECT_EQ(e.text, DbErrorKindText(DbErrorKind::ConnectionLost));
    }
}

TEST(TForm, ShowModalRunsFormShowAndTheScriptAndReturnsTheResult) {
    testing_support::ModalScripts scripts;
    EditForm f;
    scripts.expect<EditForm>([](EditForm* w) {
        EXPECT_TRUE(w->Edit1->text().isEmpty());
        w->Edit1->setText("12");
        w->setModalResult(mrOk);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.Edit1->text(), "12");
    EXPECT_EQ(f.shows, 1);
    EXPECT_EQ(f.closes, 1);
    EXPECT_FALSE(f.isVisible());
    // No script waiting: the window is cancelled and reported.
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_EQ(scripts.unexpected().size(), 1);
    EXPECT_EQ(f.shows, 2);
}

// A window opens centred over its owner every time, wherever it was moved to before, and
// within the screen when the owner lies near its edge.
TEST(TForm, OpensCentredOverItsOwnerEachTime) {
    TForm owner;
    owner.setGeometry(100, 80, 700, 500);
    owner.show();
    TForm dialog(&owner);
    dialog.resize(300, 200);
    for (int showing = 0; showing < 2; ++showing) {
        dialog.show();
        // Before its first showing the window's frame is a guess (its owner's): a pixel or two off.
        const QPoint off = dialog.frameGeometry().center() - owner.frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), showing == 0 ? 4 : 0) << showing;
        dialog.move(0, 0);  // moved away by the user
        dialog.hide();
    }
    owner.move(800, 600);  // mostly off the screen's bottom right
    dialog.show();
    const QRect screen = owner.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    dialog.hide();
}

TEST(Dialogs, RecorderReadsTextsAndScriptsAnswers) {
    testing_support::DialogRecorder rec;
    Dialogs::setConfirmCaption("湫柘餐饮管理系统");
    rec.answer(false);
    EXPECT_FALSE(Dialogs::confirm("确实要离开吗？"));
    EXPECT_TRUE(Dialogs::question("是否删除选中餐位?"));  // default answer
    Dialogs::information("结帐完毕！！");
    rec.pickPath("/tmp/x.mdb");
    EXPECT_EQ(Dialogs::saveFile("备份"), "/tmp/x.mdb");
    EXPECT_EQ(Dialogs::openFile("恢复"), "");  // cancelled
    ASSERT_EQ(rec.entries().size(), 5u);
    EXPECT_EQ(rec.entries()[0].caption, "湫柘餐饮管理系统");
    EXPECT_EQ(rec.entries()[0].kind, Dialogs::Kind::Confirm);
    EXPECT_TRUE(rec.saw("结帐完毕！！"));
}

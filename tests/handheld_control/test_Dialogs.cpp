// The control's settings and menu-layout dialogs, headless: opened from the control's surface,
// driven through their controls while they are modal.
#include "LinkTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTimer>

using namespace linktest;
namespace ev = tb_ocx_dispid;

namespace {

// Runs `drive` on the next modal dialog once it is shown; the test's own code runs while it is.
void whenModal(std::function<void(QWidget*)> drive) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, drive] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        poll->stop();
        poll->deleteLater();
        drive(w);
    });
    poll->start();
}

template <class W>
W* child(QWidget* w, const char* name) {
    W* c = w->findChild<W*>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

void click(QWidget* w, const char* button) { child<QPushButton>(w, button)->click(); }

class DialogTest : public PtyControlTest {
protected:
    // A double-click on the control opens the settings dialog.
    void openSettings() {
        QWidget* form = Tb_ocxWidget(host.control);
        ASSERT_TRUE(form);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), form->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form, &dbl);
    }
    // The pop-up entry "点菜菜单布局" opens the menu-layout dialog.
    void openMenuLayout() {
        QWidget* form = Tb_ocxWidget(host.control);
        ASSERT_TRUE(form);
        QMetaObject::invokeMethod(form, "menuLayoutRequested");
    }
    Bytes menuFile() {
        Bytes b;
        tallobox::readFileBytes(QFile::encodeName(lib.dataFile(QStringLiteral("palm_menu.txt"))).toStdString(), b);
        return b;
    }
    // What command 0x43 announces from this data folder.
    Bytes menuCount() {
        FakeHost h;
        h.core.setDataPath(QFile::encodeName(lib.dataPath()).toStdString());
        h.feed(request(0x21, 0xFF, 0x43, {""}));
        return h.sent.empty() ? Bytes("none")
                              : tallobox::splitRequestPayload(h.lastSent().substr(4, h.lastSent().size() - 7))[0];
    }
};

}  // namespace

TEST_F(DialogTest, SettingsCancelStillAppliesRaisesAndClosesThePort) {
    host.set("SerialPort", kPort);
    host.set("Opened", 1);
    ASSERT_EQ(host.getInt("Opened"), -1);
    host.set("CanDownloadMenu", 1);
    host.set("ToBeep", 0);
    host.set("CheckInfo", QStringLiteral("abc"));
    host.set("Channel", 7);
    host.set("RemoteHost", QStringLiteral("10.0.0.5"));
    host.set("LocalPort", 12000);
    host.events.clear();
    bool checked = false;
    whenModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("参数设置..."));
        // Every field shows the control's value; the password starts empty and masked.
        EXPECT_EQ(child<QLineEdit>(d, "SrlPort")->text(), QStringLiteral("3"));
        EXPECT_EQ(child<QLineEdit>(d, "channel")->text(), QStringLiteral("7"));
        EXPECT_EQ(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("abc"));
        EXPECT_EQ(child<QLineEdit>(d, "edtRemoteHost")->text(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(child<QLineEdit>(d, "edtSPort")->text(), QStringLiteral("12000"));
        EXPECT_TRUE(child<QCheckBox>(d, "CheckBox4")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "CheckBox3")->isChecked());
        EXPECT_EQ(child<QLabel>(d, "srlBaud")->text(), QStringLiteral("115200"));
        QLineEdit* password = child<QLineEdit>(d, "MaskEdit1");
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        // Number fields take digits; editing keys work.
        QLineEdit* port = child<QLineEdit>(d, "SrlPort");
        port->setFocus();
        port->end(false);
        for (auto [key, text] :
             {std::pair{Qt::Key_A, "a"}, {Qt::Key_0, "0"}, {Qt::Key_0, "0"}, {Qt::Key_Backspace, ""}}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
            QCoreApplication::sendEvent(port, &press);
        }
        EXPECT_EQ(port->text(), QStringLiteral("30"));
        port->setText(QStringLiteral("300"));  // stored as typed, past the setter's limit
        child<QLineEdit>(d, "Company")->setText(QString(25, u'c'));
        child<QLineEdit>(d, "channel")->clear();                              // empty: keeps the control's value
        child<QLineEdit>(d, "Rate")->setText(QStringLiteral("99999999999"));  // too large: keeps it
        password->setText(QStringLiteral("secret"));
        checked = true;
        click(d, "Button2");  // 取  消
    });
    openSettings();
    ASSERT_TRUE(checked);
    EXPECT_EQ(host.count(ev::OnSetBase), 1);
    EXPECT_EQ(host.getInt("Opened"), 0);
    EXPECT_EQ(host.messages, QStringList{QStringLiteral("参数设置...|端口已关闭，请重新打开!")});
    EXPECT_EQ(host.getInt("SerialPort"), 300);
    EXPECT_EQ(host.getText("Company"), QString(25, u'c'));
    EXPECT_EQ(host.getInt("Channel"), 7);
    EXPECT_EQ(host.getInt("RFRate"), 0);
    EXPECT_EQ(host.getInt("CanDownloadMenu"), 1);
    EXPECT_EQ(host.getInt("ToBeep"), 0);
    EXPECT_EQ(host.getText("CheckInfo"), QStringLiteral("abc"));
    EXPECT_EQ(host.getText("RemoteHost"), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(host.getInt("LocalPort"), 12000);
    EXPECT_EQ(host.getText("Password"), QString());
}

TEST_F(DialogTest, MenuLayoutAddDeleteAndReopen) {
    EXPECT_EQ(menuCount(), "14");
    // "自定1" added: 15 entries, the new one last.
    whenModal([&](QWidget* d) {
        auto* grid = child<QTableWidget>(d, "menu_list");
        EXPECT_EQ(grid->rowCount(), 14);
        EXPECT_EQ(child<QLabel>(d, "Label4")->text(), QStringLiteral("0"));
        EXPECT_EQ(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("菜单"));
        auto* commands = child<QComboBox>(d, "ComboBox1");
        EXPECT_EQ(commands->count(), 18);
        const int i = commands->findText(QStringLiteral("自定1"));
        commands->setCurrentIndex(i);
        emit commands->activated(i);
        EXPECT_EQ(child<QLabel>(d, "Label4")->text(), QStringLiteral("125"));
        click(d, "Button1");  // 添加
        child<QLineEdit>(d, "Edit1")->clear();
        click(d, "Button1");  // an empty caption adds nothing
        EXPECT_EQ(grid->rowCount(), 15);
        click(d, "Button5");  // 确定
    });
    openMenuLayout();
    EXPECT_EQ(menuCount(), "15");
    EXPECT_TRUE(menuFile().ends_with(gbk(QStringLiteral("备注\r\n106\r\n自定1\r\n125\r\n"))));

    // The first row deleted, and rows down to 3: the file holds no "菜单".
    whenModal([&](QWidget* d) {
        auto* grid = child<QTableWidget>(d, "menu_list");
        EXPECT_EQ(grid->rowCount(), 14);  // the defaults, not the saved layout
        click(d, "Button3");              // 删除 on the first row
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("清台"));
        while (grid->rowCount() > 3) click(d, "Button3");
        click(d, "Button5");
    });
    openMenuLayout();
    EXPECT_EQ(menuCount(), "3");
    EXPECT_EQ(menuFile().find(gbk(QStringLiteral("菜单"))), Bytes::npos);

    // After a saved 3-entry layout the dialog shows the 14 defaults; 取消 changes nothing.
    whenModal([&](QWidget* d) {
        EXPECT_EQ(child<QTableWidget>(d, "menu_list")->rowCount(), 14);
        click(d, "Button3");
        click(d, "Button4");
    });
    openMenuLayout();
    EXPECT_EQ(menuCount(), "3");
}

TEST_F(DialogTest, MenuLayoutThatCannotBeSavedChangesNothing) {
    // The data folder's palm_menu.txt cannot be replaced: a folder stands in its way.
    ASSERT_TRUE(QDir(lib.dataPath()).mkpath(QStringLiteral("palm_menu.txt/x")));
    whenModal([&](QWidget* d) {
        click(d, "Button3");
        click(d, "Button5");
    });
    openMenuLayout();
    EXPECT_TRUE(statusMemo().endsWith(QStringLiteral("数据处理出错")));
}

TEST_F(DialogTest, SettingsStopTheEmulatorLinkAndKeepItsFlag) {
    const quint16 local = freePort();
    host.set("LocalPort", local);
    host.set("EmluatorActive", 1);
    whenModal([&](QWidget* d) { click(d, "Button1"); });  // 确  定
    openSettings();
    EXPECT_EQ(host.getInt("EmluatorActive"), 1);
    EXPECT_EQ(host.count(ev::OnSetBase), 1);
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, local);
    EXPECT_FALSE(s.waitForConnected(1000));
}

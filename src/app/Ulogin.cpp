/*
 * Runs the login from the filled name box to the visible main window. Names are listed once at
 * creation; the caller-ID and recorder choice is read back at each showing. A click on 登陆 starts
 * one fixed chain: password, rights, main window, caller-ID globals, shift record, venue settings,
 * data fix-ups, and last the showing of the main window. What later code needs travels in shared
 * globals such as OperatorName, Rights and CallerIdMode. The main window hides the login when it
 * shows, because closing the login ends the program.
 */
#include "Ulogin.h"

#include "Dialogs.h"
#include "Password.h"
#include "Program.h"
#include "Rights.h"
#include "Schema.h"
#include "Udm.h"
#include "Umain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<Tlogin> loginForm;

namespace {

// An editable box: its items are suggestions, so callers read currentText and must check what was
// typed.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // Enter in the box keeps the list as it was filled: a typed name is not added to it.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    return c;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A whole number typed in a combo.
bool toNumber(const QString& text, int* out) {
    // Blanks around the number are accepted: " 3 " gives 3. An empty box or "COM3" gives false,
    // and *out is then 0.
    bool ok = false;
    *out = text.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

Tlogin::Tlogin(QWidget* parent) : TForm(parent) {
    setObjectName(QStringLiteral("login"));
    OpensDespiteErrors = true;  // the start has nothing else to show
    setWindowTitle(QStringLiteral("登陆"));

    Label1 = label(this, "Label1", QStringLiteral("用户名"));
    ComboBox1 = combo(this, "ComboBox1", {});
    Label2 = label(this, "Label2", QStringLiteral("密码"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);

    cb1 = new QCheckBox(QStringLiteral("来电显示"), this);
    cb1->setObjectName(QStringLiteral("cb1"));
    Label3 = label(this, "Label3", QStringLiteral("串口"));
    QStringList ports;
    // Offers 1 to 20. A higher number can still be typed and passes toNumber as well.
    for (int i = 1; i <= 20; ++i) ports << QString::number(i);
    ComboBox2 = combo(this, "ComboBox2", ports);
    Label4 = label(this, "Label4", QStringLiteral("类型"));
    // Tmain::CallerIdDeviceTypeFor compares these exact texts; a changed wording here must be
    // changed there too.
    ComboBox3 = combo(this, "ComboBox3", {QStringLiteral("一路"), QStringLiteral("二路"), QStringLiteral("四路")});

    cb2 = new QCheckBox(QStringLiteral("USB来电录音"), this);
    cb2->setObjectName(QStringLiteral("cb2"));
    Label5 = label(this, "Label5", QStringLiteral("型号"));
    // The chosen text is appended to 录音登陆 at login, and Tmain::startCallerId compares the whole
    // string, so the wording is part of that contract.
    ComboBox4 = combo(this, "ComboBox4", {QStringLiteral("H型"), QStringLiteral("Q型"), QStringLiteral("H型无录音")});
    Label6 = label(this, "Label6", QStringLiteral("路数"));
    ComboBox5 = combo(
        this, "ComboBox5",
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});

    BitBtn1 = new QPushButton(QStringLiteral("登陆"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Enter acts only in the password field.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1, 1, 3);
    grid->addWidget(cb1, 2, 0, 1, 4);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(ComboBox2, 3, 1);
    grid->addWidget(Label4, 3, 2);
    grid->addWidget(ComboBox3, 3, 3);
    grid->addWidget(cb2, 4, 0, 1, 4);
    grid->addWidget(Label5, 5, 0);
    grid->addWidget(ComboBox4, 5, 1);
    grid->addWidget(Label6, 5, 2);
    grid->addWidget(ComboBox5, 5, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    // The window follows its rows as the caller-ID settings show and hide.
    all->setSizeConstraint(QLayout::SetFixedSize);

    // Called by hand because both boxes start unticked: without a change there is no toggled
    // signal, and the rows below them would stay visible.
    cb1Click();
    cb2Click();
    connect(BitBtn1, &QPushButton::clicked, this, &Tlogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tlogin::BitBtn2Click);
    connect(Edit2, &QLineEdit::returnPressed, this, &Tlogin::Edit2KeyPress);
    // toggled also reports changes made by setChecked, so loadCallerIdControls and the opposite
    // box update the rows through the same handlers.
    connect(cb1, &QCheckBox::toggled, this, &Tlogin::cb1Click);
    connect(cb2, &QCheckBox::toggled, this, &Tlogin::cb2Click);
}

// A failed read is shown and the login stays usable: the name can be typed.
void Tlogin::FormCreate() {
    PhoneOrderWindows.clear();
    // Names are listed once, at creation: operators added later can still be typed.
    try {
        TADOQuery q(&DM->ADOConnection1);
        q.setSQL(QStringLiteral("select * from 登陆 order by id"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) ComboBox1->addItem(q.FieldByName(QStringLiteral("用户")).AsString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Adding the first item to an empty combo selects it. Index and text are cleared so that the
    // operator starts with an empty name.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
}

// A failed read of the device choice is told and does not keep the settings from being loaded.
void Tlogin::FormShow() {
    try {
        loadCallerIdControls();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Without a main window the hooks stay empty, and Tmain::ApplyLoadedSettings can do their work
    // once there is one.
    SettingsHooks hooks;
    if (mainForm) {
        hooks.applyIconSet = [] { mainForm->ApplyIconSet(); };
        hooks.venueSwitches = [] { mainForm->VenueSwitchesAtLogin(); };
        hooks.helpMenu = [](bool hide) { mainForm->SetHelpMenuHidden(hide); };
    }
    LoadSettings(hooks);
}

// Turns the stored choice back into ticks and texts. One shared query serves three reads, so each
// value is taken before the next setSQL. Throws DbError.
void Tlogin::loadCallerIdControls() {
    TADOQuery& q = DM->ADOQueryb;
    q.setSQL(QStringLiteral("select * from 串口编号"));
    q.Open();
    const QString port = q.FieldByName(QStringLiteral("编号")).AsString();
    // "0" is the mark that login() stores for no caller-ID box; other text counts as a port.
    if (port != QStringLiteral("0")) {
        ComboBox2->setEditText(port);
        cb1->setChecked(true);
        q.setSQL(QStringLiteral("select * from 来电路数"));
        q.Open();
        ComboBox3->setEditText(q.FieldByName(QStringLiteral("路数")).AsString());
    } else {
        cb1->setChecked(false);
    }
    q.setSQL(QStringLiteral("select * from 录音设备"));
    q.Open();
    const QString model = q.FieldByName(QStringLiteral("录音设备")).AsString();
    // An empty model means no recorder. If a port and a model are both stored, the recorder wins:
    // ticking cb2 unticks cb1 through cb2Click.
    if (!model.isEmpty()) {
        cb2->setChecked(true);
        ComboBox4->setEditText(model);
        ComboBox5->setEditText(q.FieldByName(QStringLiteral("路数")).AsString());
    } else {
        cb2->setChecked(false);
    }
    q.Close();
}

// The boxes exclude each other, though both may be off. Unticking cb2 runs cb2Click, which finds
// its own box off, hides its row and changes nothing further, so the two handlers cannot call each
// other endlessly.
void Tlogin::cb1Click() {
    if (cb1->isChecked()) cb2->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(ComboBox3)})
        w->setVisible(cb1->isChecked());
}

// The mirror of cb1Click for the recorder's row.
void Tlogin::cb2Click() {
    if (cb2->isChecked()) cb1->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(Label6),
                       static_cast<QWidget*>(ComboBox5)})
        w->setVisible(cb2->isChecked());
}

// click() does nothing on a disabled button, so Enter during a running attempt starts no second
// one.
void Tlogin::Edit2KeyPress() { BitBtn1->click(); }

void Tlogin::keyPressEvent(QKeyEvent* e) {
    // Escape does not close the login: only 退出 or the window's close button end the program.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    TForm::keyPressEvent(e);
}

void Tlogin::BitBtn2Click() { Close(); }

// Ends the whole program, so a successful login must hide this window and not close it.
void Tlogin::FormClose() { EndProgram(); }

// The button is off for the whole attempt. login() ends by return or by DbError, and both paths
// lead to the line that turns it on again.
void Tlogin::BitBtn1Click() {
    BitBtn1->setEnabled(false);
    try {
        login();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    BitBtn1->setEnabled(true);
}

// Throws DbError. An early return leaves the window open for another try; after the password check
// OperatorName and Rights may already be set by then.
void Tlogin::login() {
    TADOConnection& db = DM->ADOConnection1;
    const QString user = ComboBox1->currentText();
    const QString typed = Edit2->text();

    if (!VerifyOperatorPassword(db, user, typed)) {
        Dialogs::information(QStringLiteral("您无权登陆本系统！！"));
        return;
    }
    TADOQuery op(&db);
    op.setSQL(QStringLiteral("select * from 登陆 where 用户=:用户"));
    op.ParamByName(QStringLiteral("用户")) = user;
    op.Open();

    OperatorName = user;

    // Rights: an empty group 1 means the rights were never set: every group is stored as all
    // allowed. Other empty groups allow everything for this login only.
    const QString all = OperatorRights::allAllowed();
    // Group numbers start at 1 and array places at 0: group 1 goes to stored[0], group 9 to
    // stored[8].
    std::array<QString, 9> stored;
    for (const auto& g : OperatorRights::groups())
        stored[static_cast<size_t>(g.number - 1)] = op.FieldByName(g.column()).AsString();
    if (stored[0].isEmpty()) {
        // The keys are the column names and must equal the parameters :right1 to :right9 in the
        // statement.
        QVariantHash p{{QStringLiteral("用户"), user}};
        for (const auto& g : OperatorRights::groups()) p.insert(g.column(), all);
        db.Execute(
            QStringLiteral("update 登陆 set right1=:right1,right2=:right2,right3=:right3,right4=:right4,right5=:right5,"
                           "right6=:right6,right7=:right7,right8=:right8,right9=:right9 where 用户=:用户"),
            p);
    }
    // stored still holds the texts as read, so a group 1 that was empty takes its full rights from
    // this line, not from the update.
    for (size_t k = 0; k < 9; ++k) Rights[k] = stored[k].isEmpty() ? all : stored[k];
    // The main window is built while the login shows; a login faster than that builds it now.
    EnsureMainWindow();
    // Rights must be filled first, as ApplyRights reads it. mainForm may still be null here, hence
    // this test and the one near the end.
    if (mainForm) mainForm->ApplyRights();

    // Caller ID: the numbers are checked before anything of this step is kept.
    TADOConnection& local = DM->ADObendi;
    if (cb1->isChecked()) {
        int port = 0;
        if (!toNumber(ComboBox2->currentText(), &port)) {
            Dialogs::error(QStringLiteral("串口号“%1”不是有效的数字").arg(ComboBox2->currentText()));
            return;
        }
        // This text selects the caller-ID branch of Tmain::startCallerId, which works out the
        // device type from the two values below.
        CallerIdMode = QStringLiteral("来电登陆");
        CallerIdLines = ComboBox3->currentText();
        CallerIdPort = port;
        local.Execute(QStringLiteral("update 串口编号 set 编号=:编号"),
                      {{QStringLiteral("编号"), ComboBox2->currentText().trimmed()}});
        local.Execute(QStringLiteral("update 来电路数 set 路数=:路数"),
                      {{QStringLiteral("路数"), ComboBox3->currentText()}});
    } else {
        // Clears a mode left by an earlier login. The recorder part below can set it again, as at
        // most one of the boxes is ticked.
        CallerIdMode.clear();
        local.Execute(QStringLiteral("update 串口编号 set 编号=:编号"),
                      {{QStringLiteral("编号"), QStringLiteral("0")}});
    }
    if (cb2->isChecked()) {
        int lines = 0;
        if (!toNumber(ComboBox5->currentText(), &lines)) {
            Dialogs::error(QStringLiteral("路数“%1”不是有效的数字").arg(ComboBox5->currentText()));
            return;
        }
        // H型 gives 录音登陆H型, one of the texts Tmain::startCallerId looks for.
        CallerIdMode = QStringLiteral("录音登陆") + ComboBox4->currentText();
        RecorderLines = lines;
        local.Execute(QStringLiteral("update 录音设备 set 录音设备=:录音设备,路数=:路数"),
                      {{QStringLiteral("录音设备"), ComboBox4->currentText()},
                       {QStringLiteral("路数"), ComboBox5->currentText().trimmed()}});
    } else {
        // The model alone is emptied. 路数 keeps its last value, which is not read back while the
        // model is empty.
        local.Execute(QStringLiteral("update 录音设备 set 录音设备=:录音设备"),
                      {{QStringLiteral("录音设备"), QString()}});
    }

    // The latest shift record gets its successor at the first login after it.
    TADOQuery shift(&db);
    // Highest 编号 first with a limit of one row gives the newest record. A name already in 接班人
    // stays, so later logins in the same shift change nothing.
    shift.setSQL(QStringLiteral("select * from 交班管理 order by 编号 desc") + db.dialect().limit(1));
    shift.Open();
    if (!shift.IsEmpty() && shift.FieldByName(QStringLiteral("接班人")).AsString().isEmpty())
        db.Execute(QStringLiteral("update 交班管理 set 接班人=:接班人 where 编号=:编号"),
                   {{QStringLiteral("接班人"), user},
                    {QStringLiteral("编号"), shift.FieldByName(QStringLiteral("编号")).Value()}});

    LoadVenueSettings(db);

    // Done before the main window shows, because its FormShow already reads the database.
    RunFixUps();

    if (!mainForm) return;
    mainForm->setStatusPanel(0, QStringLiteral("操作员：") + OperatorName);
    // Stays last: showing runs Tmain::FormShow, which hides this login and starts the device
    // chosen above.
    mainForm->showMaximized();
}

// The steps fill nulls and missing rows only, so values already entered stay and a second run
// finds nothing to do. A DbError ends the run at that step; the next login begins again at the
// top.
void Tlogin::RunFixUps() {
    TADOConnection& db = DM->ADOConnection1;
    // The reserved item of timed room fees.
    if (db.Scalar(QStringLiteral("select count(*) from 服务项目 where 项目名称=:名称"),
                  {{QStringLiteral("名称"), QStringLiteral("房间费")}})
            .toInt() == 0)
        db.Execute(
            QStringLiteral("insert into 服务项目 (项目名称,项目编号) values (:名称,:编号)"),
            {{QStringLiteral("名称"), QStringLiteral("房间费")}, {QStringLiteral("编号"), QStringLiteral("9999")}});

    db.Execute(QStringLiteral("update 会员卡表 set 支付金额=0 where 支付金额 is null"));
    // Seeds a wholly empty table; one existing slot is enough to leave it alone. Each slot ends a
    // second before the next begins, as 09:59:59 and 10:00:00. The time from midnight to 05:59:59
    // belongs to none of the four.
    if (db.Scalar(QStringLiteral("select count(*) from 预定时间段")).toInt() == 0) {
        const char16_t* seeded[][3] = {{u"早餐", u"06:00:00", u"09:59:59"},
                                       {u"午餐", u"10:00:00", u"14:59:59"},
                                       {u"晚餐", u"15:00:00", u"20:59:59"},
                                       {u"夜宵", u"21:00:00", u"23:59:59"}};
        for (const auto& s : seeded)
            db.Execute(QStringLiteral("insert into 预定时间段 (时段名称,开始时间,结束时间) values (:名称,:开始,:结束)"),
                       {{QStringLiteral("名称"), QString::fromUtf16(s[0])},
                        {QStringLiteral("开始"), QString::fromUtf16(s[1])},
                        {QStringLiteral("结束"), QString::fromUtf16(s[2])}});
    }
    db.Execute(QStringLiteral("update 手牌表 set 押金=0 where 押金 is null"));
    // A line without a returnable quantity counts as not returned at all: 3 consumed gives 3
    // returnable.
    db.Execute(QStringLiteral("update 店内消费记录 set 可退数量=消费数量 where 可退数量 is null"));
    db.Execute(QStringLiteral("update 手牌表 set 使用状态=:使用状态 where 使用状态 is null"),
               {{QStringLiteral("使用状态"), QStringLiteral("空闲")}});
    // Hashing is slow on purpose: only when there is a null password to fill.
    if (db.Scalar(QStringLiteral("select count(*) from 酒店设置 where 高级管理密码 is null")).toInt() > 0)
        db.Execute(QStringLiteral("update 酒店设置 set 高级管理密码=:高级管理密码 where 高级管理密码 is null"),
                   {{QStringLiteral("高级管理密码"), Password::hash(Schema::initialManagerPassword())}});
    // A null 当前库存 stands for all three columns: cost and total are reset with it, so they agree
    // with a stock of 0.
    db.Execute(QStringLiteral("update 服务项目 set 当前库存=0,单位成本=0,库存总额=0 where 当前库存 is null"));
}

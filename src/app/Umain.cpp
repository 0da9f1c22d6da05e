/*
 * Builds the main window once and then switches its parts on, off or out of sight as login,
 * settings and rights demand. The constructor makes menus, toolbar, call list, reservation filter
 * and an empty floor area; the login then applies the rights and shows the window, and showing
 * runs FormShow, which hides the login and reads the database step by step. Devices, some other
 * windows and the floor view are reached through hooks and pointers that may be empty. Closing
 * asks first, then shuts the handheld link, makes the automatic backup and ends the program.
 */
#include "Umain.h"

#include "Audio.h"
#include "Clock.h"
#include "DBGridEh.h"
#include "DatabaseBackup.h"
#include "Dialogs.h"
#include "ErrorReport.h"
#include "FloorView.h"
#include "Gbk.h"
#include "Openers.h"
#include "Program.h"
#include "ProgramFolder.h"
#include "Reservations.h"
#include "Rights.h"
#include "Udm.h"
#include "Uhuiyuanka_banli.h"
#include "Uhuiyuanka_chaxun.h"
#include "Ukehu_list.h"
#include "Ukuaisu_jiezhang.h"
#include "Ulogin.h"
#include "Utuicai_yuanyin_add.h"
#include "Uxiugai_mima.h"
#include "Uyonghu_shezhi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

// The destructor sets it back to null, so users of this pointer test it first.
Tmain* mainForm = nullptr;

namespace {

// These venue types work with hand tags in place of tables: VenueSwitchesAtLogin changes the
// captions to 手牌 and hides the takeout controls for them.
bool isBathVenue(const QString& venue) {
    return venue == QStringLiteral("足疗城") || venue == QStringLiteral("洗浴") || venue == QStringLiteral("会所") ||
           venue == QStringLiteral("美容院");
}

// The caption is also the object name by which menuItem finds the item, so a new caption means a
// new search key. An empty click leaves the item without a handler. owner is the context of the
// connection: when it is destroyed, the connection goes with it.
QAction* addItem(QMenu* menu, const QString& caption, QObject* owner, std::function<void()> click) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(caption);
    if (click) QObject::connect(a, &QAction::triggered, owner, std::move(click));
    return a;
}

// With a parent the menu becomes a submenu and bar is not used. The heading's action gets the
// prefix "menu", which keeps it apart from an item with the same caption.
QMenu* addMenu(QMenu* parent, QMenuBar* bar, const QString& caption) {
    QMenu* m = parent ? parent->addMenu(caption) : bar->addMenu(caption);
    m->setObjectName(caption);
    m->menuAction()->setObjectName(QStringLiteral("menu") + caption);
    return m;
}

// The customer list as the main window opens it: no chooser mode.
void OpenCustomerList() {
    // The list window is shared with its chooser uses. A mode or callback left by one of them
    // would still act here, so all three are reset before each opening.
    kehu_list->PickMode.clear();
    kehu_list->OnPicked = nullptr;
    kehu_list->PickCaller = nullptr;
    kehu_list->ShowModal();
}

}  // namespace

// Builds controls and leaves reading to FormShow, because the window can be built while the login
// still shows. ADOQueryld starts without a connection if there is no data module; loadTodaysCalls
// sets it again before use.
Tmain::Tmain(QWidget* parent) : QMainWindow(parent), ADOQueryld(DM ? &DM->ADOConnection1 : nullptr) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QApplication::applicationName());
    resize(1024, 700);
    buildMenus();
    buildToolBar();
    buildCentralArea();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panel 0 shows the operator and panel 1 the handheld's state. Panel 2 has the stretch and
    // takes the width left over.
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        bar->addWidget(l, i == 2 ? 1 : 0);
        l->setMinimumWidth(200);
        panels_ << l;
    }
    setStatusBar(bar);

    // Set up but not started: startCallerId starts it once the caller-ID box has opened.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);

    // The window sees the function keys first, whatever control has the focus.
    for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F5}) {
        auto* s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, key] { FormKeyDown(key); });
    }
}

Tmain::~Tmain() {
    // Clears the pointer only if it still means this window; another window that has taken the
    // place keeps it.
    if (mainForm == this) mainForm = nullptr;
}

// The actions are kept in members because ApplyRights, FormShow and VenueSwitchesAtLogin enable,
// hide or rename them later.
void Tmain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Items whose window is not part of the program yet have no handler: they stay in place and
    // do nothing until that window's unit hooks in here.
    mnJichu = addMenu(nullptr, bar, QStringLiteral("基础资料"));
    miJichuZiliao = addItem(mnJichu, QStringLiteral("基础资料设置"), this, {});  // Tjichu_ziliao, shown
    miGonghuoshang = addItem(mnJichu, QStringLiteral("供货商设置"), this, {});   // TFgonghuoshang_xinxi
    miKouwei = addItem(mnJichu, QStringLiteral("口味设置"), this, {});           // Tfkouwei_shezhi
    miTuidanYuanyin = addItem(mnJichu, QStringLiteral("退单原因设置"), this, [] { Ftuicai_yuanyin_add->ShowModal(); });
    miJishi = addItem(mnJichu, QStringLiteral("技师设置"), this, {});          // Tfuwuyuan_list
    miSongcanyuan = addItem(mnJichu, QStringLiteral("送餐员设置"), this, {});  // Tpeisongyuan_list
    mnTixing = addMenu(mnJichu, bar, QStringLiteral("提醒管理"));
    miTixingShezhi = addItem(mnTixing, QStringLiteral("提醒设置"), this, {});            // Ttixing_shezhi
    miShengriTixing = addItem(mnTixing, QStringLiteral("生日提醒"), this, {});           // Tshengri_tixing
    miWeixiaofeiTixing = addItem(mnTixing, QStringLiteral("会员未消费提醒"), this, {});  // Tweixiaofei_tx

    mnKehu = addMenu(nullptr, bar, QStringLiteral("客户及会员管理"));
    miKehuZiliao = addItem(mnKehu, QStringLiteral("客户资料"), this, [] { OpenCustomerList(); });
    miHuiyuankaXufei = addItem(mnKehu, QStringLiteral("会员卡续费"), this, [] { huiyuanka_banli->ShowModal(); });
    miHuiyuankaChaxun = addItem(mnKehu, QStringLiteral("会员卡查询"), this, [] { huiyuanka_chaxun->ShowModal(); });
    miCuncha = addItem(mnKehu, QStringLiteral("存茶管理"), this, {});  // TFcuncha_guanli

    mnKucun = addMenu(nullptr, bar, QStringLiteral("库存管理"));
    miShangpinCaigou = addItem(mnKucun, QStringLiteral("商品采购"), this, {});  // TFcaigou_jinhuo
    miCaigouTuihuo = addItem(mnKucun, QStringLiteral("采购退货"), this, {});    // TFcaigou_tuihuo
    miKucunChaxun = addItem(mnKucun, QStringLiteral("库存查询"), this, {});     // TFkucun_zongbiao
    miShangpinBaosun = addItem(mnKucun, QStringLiteral("商品报损"), this, {});  // TFbaoshun
    miWanglaiZhangwu = addItem(mnKucun, QStringLiteral("往来帐务"), this, {});  // TFwanglai_zhangwu
    miCaipinGuqing = addItem(mnKucun, QStringLiteral("菜品估清"), this, {});    // TFquanpin_guqing
    miPeiliaoGuqing = addItem(mnKucun, QStringLiteral("配料估清"), this, {});   // TFpeiliao_guqing

    mnCaiwu = addMenu(nullptr, bar, QStringLiteral("财务管理"));
    miShouzhiMingxi = addItem(mnCaiwu, QStringLiteral("收支明细表"), this, {});  // Tfeiyong_chaxun

    mnYewu = addMenu(nullptr, bar, QStringLiteral("业务查询"));
    miXiaoshouZhangdan = addItem(mnYewu, QStringLiteral("销售帐单查询"), this, {});   // Tdangri_yewu, shown
    miWaimaiDingdan = addItem(mnYewu, QStringLiteral("外卖订单查询"), this, {});      // TFkuaican_waimai
    miCaipinLiushui = addItem(mnYewu, QStringLiteral("销售菜品流水查询"), this, {});  // TFxiaoshou_caipin_chaxun
    miCaipinHuizong = addItem(mnYewu, QStringLiteral("销售菜品汇总查询"), this, {});  // TFcaipin_xiaoshou_huizong
    miTuicaiMingxi = addItem(mnYewu, QStringLiteral("堂食退菜明细查询"), this, {});   // TFtuicai_chaxun
    miWaimaiShanchu = addItem(mnYewu, QStringLiteral("外卖订单删除日志"), this, {});  // TFwaimai_dingdan_shanchu_rizhi
    miRiHuizong = addItem(mnYewu, QStringLiteral("日销售汇总查询"), this, {});        // TFyewu_huizong
    miRiTongjitu = addItem(mnYewu, QStringLiteral("日销售统计图"), this, {});         // TFxiaoshou_tongjitu
    miTichengChaxun = addItem(mnYewu, QStringLiteral("提成查询"), this, {});          // Tticheng_chaxun
    miGuadanGuanli = addItem(mnYewu, QStringLiteral("挂单管理"), this, {});           // Tguadan_chaxun
    miLaidianJilu = addItem(mnYewu, QStringLiteral("来电记录查询"), this, {});        // Tlaidian_jilu

    mnJifen = addMenu(nullptr, bar, QStringLiteral("积分管理"));
    miJifenDuihuan = addItem(mnJifen, QStringLiteral("积分兑换"), this, {});     // TFjifen_duihuan
    miJifenChaxun = addItem(mnJifen, QStringLiteral("积分兑换查询"), this, {});  // TFjifen_duihuan_chaxun

    mnHuifang = addMenu(nullptr, bar, QStringLiteral("客户回访"));
    miKehuHuifang = addItem(mnHuifang, QStringLiteral("客户回访录入"), this, {});    // TFkehu_huifang
    miHuifangChaxun = addItem(mnHuifang, QStringLiteral("客户回访查询"), this, {});  // TFhuifang_chaxun

    mnXitong = addMenu(nullptr, bar, QStringLiteral("系统设置"));
    miMimaXiugai = addItem(mnXitong, QStringLiteral("密码修改"), this, [] {
        if (xiugai_mima) xiugai_mima->ShowModal();
    });
    // The operator may have changed their own rights in that window, so they are read again after
    // it closes, unless its showing failed.
    miYonghuShezhi = addItem(mnXitong, QStringLiteral("用户设置"), this, [this] {
        if (!yonghu_shezhi) return;
        yonghu_shezhi->ShowModal();
        if (!yonghu_shezhi->lastShowingFailed()) ReloadRights();
    });
    miDiancaibaoShezhi = addItem(mnXitong, QStringLiteral("点菜宝设置"), this, {});  // TFdiancaibao_shezhi
    miShujuChushihua = addItem(mnXitong, QStringLiteral("数据初始化"), this, {});    // TFshujv_chushihua
    // A new Tshujv_guanli per use ("备份" or "恢复" enabled), freed afterwards; a window that
    // cannot be created: "备份恢复窗体创建错误".
    miShougongBeifen = addItem(mnXitong, QStringLiteral("手工数据备份"), this, {});
    miShougongHuanyuan = addItem(mnXitong, QStringLiteral("手工数据还原"), this, {});
    miZidongBeifen = addItem(mnXitong, QStringLiteral("自动备份设置"), this, {});  // TFzidong_beifen

    mnBangzhu = addMenu(nullptr, bar, QStringLiteral("帮助"));
    // Hands the manual in the program folder to the program that the system has assigned to .doc
    // files.
    miBangzhu = addItem(mnBangzhu, QStringLiteral("帮助"), this, [] {
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(ProgramFolder::file(QStringLiteral("餐饮管理系统使用说明书.doc"))));
    });
    miGuanyu = addItem(mnBangzhu, QStringLiteral("关于"), this, {});  // Tabout, shown
}

void Tmain::buildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMovable(false);
    // The prefix "tb" keeps a button apart from a menu item with the same caption, such as 挂单管理.
    // toolButton adds the prefix; menuItem passes over names that start with it.
    auto add = [this](const QString& caption, QStyle::StandardPixmap icon, std::function<void()> click) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(icon), caption);
        a->setObjectName(QStringLiteral("tb") + caption);
        if (click) connect(a, &QAction::triggered, this, std::move(click));
        return a;
    };
    tbXuantai = add(QStringLiteral("选台F1"), QStyle::SP_FileDialogListView, {});  // TFkuaisu_xuantai
    tbWaimai = add(QStringLiteral("外卖F2"), QStyle::SP_ArrowRight,
                   {});  // Txiaoshou, after enabling its 删除, GroupBox1, Panel2
    tbJiezhang = add(QStringLiteral("结账F5"), QStyle::SP_DialogApplyButton, {});  // TFkuaisu_jiezhang, shown
    // Triggers the menu item, so both share one handler: whatever is hooked into the item later
    // works for the button as well.
    tbYingyeChaxun =
        add(QStringLiteral("营业查询"), QStyle::SP_FileDialogContentsView, [this] { miXiaoshouZhangdan->trigger(); });
    tbWaimaiChaxun = add(QStringLiteral("外卖查询"), QStyle::SP_FileDialogDetailedView, {});  // TFkuaican_waimai
    tbYuangong = add(QStringLiteral("员工设置"), QStyle::SP_DirHomeIcon, {});                 // Tfuwuyuan_list
    tbGuadan = add(QStringLiteral("挂单管理"), QStyle::SP_FileIcon, {});                      // Tguadan_chaxun
    tbCaigou = add(QStringLiteral("商品采购"), QStyle::SP_DriveHDIcon, {});                   // TFcaigou_jinhuo
    tbChuzhi = add(QStringLiteral("会员卡储值"), QStyle::SP_DialogSaveButton, [this] { miHuiyuankaXufei->trigger(); });
    tbHuiyuanChaxun = add(QStringLiteral("会员查询"), QStyle::SP_FileDialogInfoView, [] { OpenCustomerList(); });
    tbJiaoban = add(QStringLiteral("交班管理"), QStyle::SP_BrowserReload, {});  // TFjiaoban_guanli, shown
    // close() leads through closeEvent, so the question and the backup are not bypassed.
    tbTuichu = add(QStringLiteral("退出系统"), QStyle::SP_DialogCloseButton, [this] { close(); });
}

// A left column of fixed width stands beside a right part that takes the rest. The widgets are
// members because the event handlers and floorHost need them later.
void Tmain::buildCentralArea() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralArea"));
    auto* row = new QHBoxLayout(central);

    // Left column: today's calls, the quick takeout, and the handheld switch.
    auto* left = new QVBoxLayout;
    GroupBox1 = new QGroupBox(QStringLiteral("来电信息"), central);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* calls = new QVBoxLayout(GroupBox1);
    DBGridEh1 = new TDBGridEh(GroupBox1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid is bound to a query that is still closed; loadTodaysCalls opens it and then
    // refreshes the grid.
    DBGridEh1->setDataSet(&ADOQueryld);
    Button1 = new QPushButton(QStringLiteral("全部"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button2 = new QPushButton(QStringLiteral("外卖快开"), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    calls->addWidget(DBGridEh1, 1);
    calls->addWidget(Button1);
    calls->addWidget(Edit1);
    calls->addWidget(Button2);
    left->addWidget(GroupBox1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("点菜宝"), central);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* handheld = new QHBoxLayout(GroupBox2);
    Button3 = new QPushButton(QStringLiteral("启用"), GroupBox2);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("关闭"), GroupBox2);
    Button4->setObjectName(QStringLiteral("Button4"));
    // The pair starts in the closed state. Button3Click and Button4Click keep one of the two
    // enabled at a time.
    Button4->setEnabled(false);
    handheld->addWidget(Button3);
    handheld->addWidget(Button4);
    left->addWidget(GroupBox2);
    GroupBox2->setVisible(false);
    // The selected tile's details below the calls, each on its own line, all of them shown on a
    // 768-pixel screen; the column is as wide as the longest detail.
    GroupBox4 = new QGroupBox(QStringLiteral("餐台信息"), central);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* info = new QVBoxLayout(GroupBox4);
    info->setSpacing(1);
    Label1 = new QLabel(QStringLiteral("餐台信息"), GroupBox4);
    Label1->setObjectName(QStringLiteral("Label1"));
    info->addWidget(Label1);
    info->addStretch(1);
    left->addWidget(GroupBox4);
    auto* leftBox = new QWidget(central);
    leftBox->setLayout(left);
    // Measured in the current font, so a larger font widens the column. A text of 250 pixels gives
    // 250 + 48 = 298; one of 150 gives 198, and the minimum of 230 applies.
    const int leftWidth =
        std::max(230, fontMetrics().horizontalAdvance(QStringLiteral("预抵时间：2026-12-31 23:59:59")) + 48);
    leftBox->setFixedWidth(leftWidth);
    // The calls' columns past the column's width are reached by scrolling.
    DBGridEh1->setMaximumWidth(leftWidth - 40);
    row->addWidget(leftBox);

    // Right part: reservation filter, the floor view's area tabs, the info panel and the lines.
    auto* right = new QVBoxLayout;
    GroupBox3 = new QGroupBox(QStringLiteral("预定条件选择"), central);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* filter = new QHBoxLayout(GroupBox3);
    dp1 = new QDateEdit(GroupBox3);
    dp1->setObjectName(QStringLiteral("dp1"));
    dp1->setCalendarPopup(true);
    dp1->setDisplayFormat(QString::fromLatin1(Clock::DateFormat));
    ComboBox1 = new QComboBox(GroupBox3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(200);
    Button5 = new QPushButton(QStringLiteral("查询"), GroupBox3);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button6 = new QPushButton(QStringLiteral("返回当前时间段预定信息"), GroupBox3);
    Button6->setObjectName(QStringLiteral("Button6"));
    filter->addWidget(dp1);
    filter->addWidget(ComboBox1);
    filter->addWidget(Button5);
    filter->addWidget(Button6);
    filter->addStretch(1);
    right->addWidget(GroupBox3);

    auto* split = new QSplitter(Qt::Vertical, central);
    // Left empty here: floorHost passes this widget and its layout to the floor view.
    FloorArea = new QWidget(split);
    FloorArea->setObjectName(QStringLiteral("FloorArea"));
    FloorAreaLayout = new QVBoxLayout(FloorArea);
    FloorAreaLayout->setContentsMargins(0, 0, 0, 0);
    auto* lower = new QWidget(split);
    // Placed while still empty: the splitter measures what it is given.
    split->addWidget(FloorArea);
    split->addWidget(lower);
    auto* lowerRow = new QHBoxLayout(lower);
    lowerRow->setContentsMargins(0, 0, 0, 0);
    GroupBox5 = new QGroupBox(QStringLiteral("详细消费项目"), lower);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto* lines = new QVBoxLayout(GroupBox5);
    DBGridEh2 = new TDBGridEh(GroupBox5);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    // The field name doubles as the title. loadTastePickList finds the 口味 column by this field
    // name, so a new title must be set apart from the field.
    auto column = [](const char16_t* field) {
        TColumnEh c;
        c.FieldName = QString::fromUtf16(field);
        c.Title = c.FieldName;
        return c;
    };
    DBGridEh2->setColumns(
        {column(u"消费项目"), column(u"口味"), column(u"单价"), column(u"消费数量"), column(u"金额"), column(u"技师")});
    lines->addWidget(DBGridEh2);
    lowerRow->addWidget(GroupBox5, 1);
    // The floor takes most of the height; the bill's lines show six and more from the start.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    FloorArea->setMinimumHeight(280);
    lower->setMinimumHeight(200);
    right->addWidget(split, 1);
    row->addLayout(right, 1);

    // The log lies outside the visible area.
    Memobugrz = new QPlainTextEdit(central);
    Memobugrz->setObjectName(QStringLiteral("Memobugrz"));
    // Hidden, yet in use: FormShow loads bug.txt into it and LogError appends to it.
    Memobugrz->setVisible(false);
    setCentralWidget(central);

    connect(Button1, &QPushButton::clicked, this, &Tmain::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tmain::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tmain::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tmain::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tmain::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Tmain::Button6Click);
}

// Gives null if no item has this caption. Headings do not match, since their names start with
// "menu": 帮助 finds the item inside the menu 帮助, not the menu.
QAction* Tmain::menuItem(const QString& caption) const {
    for (QAction* a : findChildren<QAction*>(caption))
        if (!a->objectName().startsWith(QStringLiteral("tb"))) return a;
    return nullptr;
}

QAction* Tmain::toolButton(const QString& caption) const { return findChild<QAction*>(QStringLiteral("tb") + caption); }

// The player is made at the first call and kept. mediaPlayer_ owns it, so callers must not delete
// the pointer.
Audio::Player* Tmain::MediaPlayer1() {
    if (!mediaPlayer_) mediaPlayer_ = Audio::NewPlayer();
    return mediaPlayer_.get();
}

// An index outside 0 to 2 gives an empty text.
QString Tmain::statusPanel(int panel) const {
    return panel >= 0 && panel < panels_.size() ? panels_[panel]->text() : QString();
}

// An index outside 0 to 2 is ignored.
void Tmain::setStatusPanel(int panel, const QString& text) {
    if (panel >= 0 && panel < panels_.size()) panels_[panel]->setText(text);
}

// ---- Creation, showing, exit --------------------------------------------------------------------

namespace {
QString g_skinSheet;  // skin.skn as the program started
}  // namespace

// Reads skin.skn as UTF-8 text and uses it as a Qt style sheet for the whole application, so qApp
// must exist by now. If the file is missing or empty, the style stays as it is and setSkinActive
// has no effect either.
void ApplySkin() {
    g_skinSheet.clear();
    QFile skin(ProgramFolder::file(QStringLiteral("skin.skn")));
    if (skin.open(QIODevice::ReadOnly)) g_skinSheet = QString::fromUtf8(skin.readAll());
    if (!g_skinSheet.isEmpty()) qApp->setStyleSheet(g_skinSheet);
}

// Switches between the sheet kept by ApplySkin and none, without reading the file again.
void Tmain::setSkinActive(bool on) {
    if (g_skinSheet.isEmpty()) return;
    qApp->setStyleSheet(on ? g_skinSheet : QString());
}

// Spontaneous events come from the window system, for example when a minimized window is restored.
// They are passed over, so FormShow and its database reads run only when the program itself shows
// the window.
void Tmain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

// Runs at each showing by the program and relies on the globals set during login, such as RunMode,
// VenueType and CallerIdMode. What it hides stays hidden at later showings, since nothing here
// makes it visible again.
void Tmain::FormShow() {
    if (RunMode == QStringLiteral("网络版")) {
        miZidongBeifen->setVisible(false);
        miShougongHuanyuan->setVisible(false);
    }
    if (SpecialVariant == QStringLiteral("朔川KT")) {
        tbYuangong->setVisible(false);
        miJishi->setVisible(false);
    }
    // Hidden and not closed: closing the login would end the program.
    if (loginForm) loginForm->hide();
    // Sets the filter to today before the floor view, which gets this date box through floorHost,
    // is refreshed.
    dp1->setDate(Clock::today());
    // Each step that reads the database runs; the first failure is told, the others (the same
    // outage, as a rule) go to the error log.
    bool told = false;
    // told is captured by reference and so shared by all steps. If all four throw DbError, the
    // first gives a message and the other three go to LogError, and each later step still gets its
    // turn. Without a data module the steps are skipped. Other exception types pass through.
    auto guarded = [this, &told](const std::function<void()>& step) {
        if (!DM) return;
        try {
            step();
        } catch (const DbError& e) {
            if (told) {
                LogError(e.logText());
            } else {
                told = true;
                ErrorReport::report(e);
            }
        }
    };
    // Comes before shuaxinmain, because the floor view works with this box.
    guarded([this] { fillSlotCombo(); });
    // Changes the visible text alone. The object name stays 存茶管理, so menuItem still finds the item
    // under that caption.
    if (VenueType != QStringLiteral("茶楼")) miCuncha->setText(QStringLiteral("存货管理"));
    if (VenueType != QStringLiteral("餐饮")) {
        miDiancaibaoShezhi->setVisible(false);
        GroupBox3->setVisible(false);
    }
    guarded([this] { shuaxinmain(); });
    guarded([this] { startCallerId(); });
    guarded([this] { loadTastePickList(); });
    setWindowTitle(BrandName + VenueType + QStringLiteral("管理系统"));
    // Read after the database steps, because setPlainText replaces what the box holds. Entries
    // that LogError added in those steps are in bug.txt as well and come back with it.
    QFile bug(ProgramFolder::file(QStringLiteral("bug.txt")));
    if (bug.open(QIODevice::ReadOnly)) {
        QString text = Gbk::decode(bug.readAll());
        // AppendErrorLog writes CRLF breaks, while the text box works with plain line feeds. The
        // last break is cut off because appendPlainText starts a new line by itself; otherwise an
        // empty line would stand before the next entry.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.endsWith(u'\n')) text.chop(1);
        Memobugrz->setPlainText(text);
    }
    // Acts as if 启用 had been clicked; without a handheld host Button3Click returns at once.
    if (HandheldAutoStart == QStringLiteral("是")) Button3Click();
}

// Offers the stored tastes as the choices of the 口味 column. Throws DbError, which the caller's
// guard handles.
void Tmain::loadTastePickList() {
    TADOQuery tastes(&DM->ADOConnection1);
    tastes.setSQL(QStringLiteral("select 口味 from 口味"));
    tastes.Open();
    QStringList list;
    for (tastes.First(); !tastes.Eof(); tastes.Next()) list << tastes.FieldByName(QStringLiteral("口味")).AsString();
    // A negative number means that the grid has no such column at the moment; the list is then
    // dropped.
    const int col = DBGridEh2->columnOf(QStringLiteral("口味"));
    if (col >= 0) DBGridEh2->Columns[col].PickList = list;
}

void Tmain::fillSlotCombo() { Reservations::fillSlotBox(*ComboBox1, DM->ADOConnection1, Clock::now()); }

// Uses the same clock and connection as fillSlotCombo. floorHost passes it on, so the floor view
// can ask for the present slot again as time moves on.
int Tmain::CurrentSlotIndex() { return Reservations::currentSlotIndex(DM->ADOConnection1, Clock::now()); }

// Gives the device type for a line type and a port. A line text other than the three, or a port
// outside 1 to 4, returns current unchanged, so the caller keeps the type it had.
int Tmain::CallerIdDeviceTypeFor(const QString& lines, int port, int current) {
    int row = 0;
    if (lines == QStringLiteral("一路"))
        row = 1;
    else if (lines == QStringLiteral("二路"))
        row = 2;
    else if (lines == QStringLiteral("四路"))
        row = 3;
    if (row == 0 || port < 1 || port > 4) return current;
    // Each port has a block of three numbers, one per line type: port 1 gives 1 to 3, port 4 gives
    // 10 to 12. 二路 on port 3 is (3 - 1) * 3 + 2 = 8.
    return (port - 1) * 3 + row;
}

// Acts on the mode that Tlogin::login composed. With an empty mode no device is started and no
// calls are loaded.
void Tmain::startCallerId() {
    if (CallerIdMode == QStringLiteral("来电登陆")) {
        // A missing hook counts as a failed start. The device type is set and the timer started
        // only after success, but today's calls are loaded in both cases.
        if (!CallerIdBoxStart || !CallerIdBoxStart()) {
            Dialogs::information(QStringLiteral("发生错误，检查2路串口号码来电盒是否安装!"));
        } else {
            CallerIdDeviceType = CallerIdDeviceTypeFor(CallerIdLines, CallerIdPort, CallerIdDeviceType);
            Timer1->start();
        }
        loadTodaysCalls();
    } else if (CallerIdMode == QStringLiteral("录音登陆H型") || CallerIdMode == QStringLiteral("录音登陆H型无录音")) {
        // The recorder window is created once per run; later showings find it running.
        if (!recorderStarted_ && RecorderStart) {
            // Set before the call, so a start that throws is not tried again at the next showing.
            // The argument is true for H型 and false for H型无录音.
            recorderStarted_ = true;
            RecorderStart(CallerIdMode == QStringLiteral("录音登陆H型"));
        }
        loadTodaysCalls();
    }
}

void Tmain::loadTodaysCalls() {
    // The day as a range, so rows stamped with a time of day count as well.
    ADOQueryld.Connection = &DM->ADOConnection1;
    // The start is included and the end is not: a call at 23:59:59 today is listed, one at
    // 00:00:00 tomorrow is not. The highest 编号 comes first.
    ADOQueryld.setSQL(
        QStringLiteral("select * from 来电历史记录表 where 来电日期>=:从 and 来电日期<:到 order by 编号 desc"));
    ADOQueryld.ParamByName(QStringLiteral("从")) = Clock::today().startOfDay();
    ADOQueryld.ParamByName(QStringLiteral("到")) = Clock::today().addDays(1).startOfDay();
    ADOQueryld.Open();
    DBGridEh1->refresh();
}

// A refused close has to be ignored, or Qt would hide the window. EndProgram comes last, after the
// handheld link and the backup have been dealt with in FormCloseQuery.
void Tmain::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    EndProgram();
}

// The skin is off while the question shows and returns if the operator stays. False means just
// that answer: a failed backup is reported but does not hold the program open.
bool Tmain::FormCloseQuery() {
    setSkinActive(false);
    if (!Dialogs::confirm(QStringLiteral("确实要离开吗？"))) {
        setSkinActive(true);
        return false;
    }
    // Without a handheld host the buttons are left as they are, since Button4Click would switch
    // them before testing the hook itself.
    if (HandheldClose) Button4Click();
    AutomaticBackup();
    return true;
}

void Tmain::AutomaticBackup() {
    // Any setting other than 是 means no backup, and no message either.
    if (AutoBackup != QStringLiteral("是")) return;
    // The database actually in use: the venue's file, or the server database.
    const QString target = DatabaseBackup::freeTarget(AutoBackupFolder, DatabaseBackup::automaticName(Clock::now()));
    // A missing data module counts as a failed backup; the test stands first so that DM is not
    // followed when it is null.
    if (!DM || !DatabaseBackup::copyTo(DM->ADOConnection1, target))
        Dialogs::error(QStringLiteral("数据文件备份失败！"));
}

// F1 and F2 go through the toolbar actions and test them first, so a right that disables the
// button also stops its key. F5 opens its window directly, without asking the toolbar.
void Tmain::FormKeyDown(int key) {
    switch (key) {
        case Qt::Key_F1:
            if (tbXuantai->isEnabled()) tbXuantai->trigger();
            break;
        case Qt::Key_F2:
            if (tbWaimai->isEnabled()) tbWaimai->trigger();
            break;
        case Qt::Key_F5:
            if (Fkuaisu_jiezhang) Fkuaisu_jiezhang->ShowModal();
            break;
        default:
            break;
    }
}

// ---- Rights ---------------------------------------------------------------------------------------

void Tmain::ApplyRights() {
    // Ties one right, given by group and position, to the actions it governs. Pointers to members
    // name the action without naming a window, which lets a single static table serve whichever
    // window runs this.
    struct Row {
        int group, position;
        std::initializer_list<QAction * Tmain::*> controls;
    };
    // One right can govern a menu item and its button together: group 1, position 2 switches
    // miJishi and tbYuangong. An action in no row, such as tbTuichu or miMimaXiugai, keeps its
    // state whatever the rights are. A new action that needs a right must get a row here.
    static const Row rows[] = {
        {1, 1, {&Tmain::miJichuZiliao}},
        {1, 2, {&Tmain::miJishi, &Tmain::tbYuangong}},
        {1, 3, {&Tmain::miGonghuoshang}},
        {1, 4, {&Tmain::miKouwei}},
        {2, 1, {&Tmain::tbGuadan, &Tmain::miGuadanGuanli}},
        {2, 2, {&Tmain::tbXuantai}},
        {2, 4, {&Tmain::tbWaimai}},
        {3, 1, {&Tmain::miShangpinCaigou, &Tmain::tbCaigou}},
        {3, 2, {&Tmain::miCaigouTuihuo}},
        {3, 3, {&Tmain::miKucunChaxun}},
        {3, 4, {&Tmain::miShangpinBaosun}},
        {3, 5, {&Tmain::miWanglaiZhangwu}},
        {4, 1, {&Tmain::miKehuZiliao, &Tmain::tbHuiyuanChaxun}},
        {4, 2, {&Tmain::miHuiyuankaXufei, &Tmain::tbChuzhi}},
        {4, 3, {&Tmain::miHuiyuankaChaxun}},
        {4, 4, {&Tmain::miCuncha}},
        {5, 1, {&Tmain::miJifenDuihuan}},
        {5, 2, {&Tmain::miJifenChaxun}},
        {6, 1, {&Tmain::miKehuHuifang}},
        {6, 2, {&Tmain::miHuifangChaxun}},
        {7, 1, {&Tmain::miXiaoshouZhangdan, &Tmain::tbYingyeChaxun}},
        {7, 2, {&Tmain::miCaipinLiushui, &Tmain::miCaipinHuizong}},
        {7, 3, {&Tmain::miTichengChaxun}},
        {7, 4, {&Tmain::miShouzhiMingxi}},
        {7, 5, {&Tmain::miWaimaiDingdan, &Tmain::tbWaimaiChaxun}},
        {7, 6, {&Tmain::miTuicaiMingxi}},
        {7, 7, {&Tmain::miRiHuizong}},
        {7, 8, {&Tmain::miRiTongjitu}},
        {7, 9, {&Tmain::miLaidianJilu}},
        {8, 1, {&Tmain::miYonghuShezhi}},
        {8, 2, {&Tmain::miShujuChushihua}},
        {8, 3, {&Tmain::miShougongBeifen}},
        {8, 4, {&Tmain::miShougongHuanyuan}},
        {8, 5, {&Tmain::miZidongBeifen}},
        {9, 1, {&Tmain::miBangzhu}},
        {9, 2, {&Tmain::miGuanyu}},
    };
    // Rights disable; they never hide.
    for (const Row& r : rows) {
        // Works in both directions: an action disabled by earlier rights comes back when the
        // present ones allow it.
        const bool on = HasRight(r.group, r.position);
        for (QAction* Tmain::*c : r.controls) (this->*c)->setEnabled(on);
    }
}

// Brings Rights and the controls up to date for the operator who is logged in. On a DbError the
// message is shown and ApplyRights is skipped, so the controls keep the state they had.
void Tmain::ReloadRights() {
    try {
        TADOQuery q(&DM->ADOConnection1);
        q.setSQL(QStringLiteral("select * from 登陆 where 用户=:nm"));
        q.ParamByName(QStringLiteral("nm")) = OperatorName;
        q.Open();
        for (const auto& g : OperatorRights::groups()) {
            QString& r = Rights[static_cast<size_t>(g.number - 1)];
            if (q.IsEmpty()) {
                r.clear();  // the operator is gone: nothing is allowed
            } else {
                r = q.FieldByName(g.column()).AsString();
                // The same reading of an empty group as at login, but nothing is written back to
                // the table here.
                if (r.isEmpty()) r = OperatorRights::allAllowed();
            }
        }
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    ApplyRights();
}

// ---- Venue switches, icon set, help menu ------------------------------------------------------

void Tmain::ApplyIconSet() {
    // The floor view's ten lists take the icon set named by IconSet ("原始" 32×32, "禾枢" 61×61).
    if (floorView) floorView->applyIconSet(IconSet);
}

// Needs VenueType to be loaded. The popup item is set in both directions; the other controls are
// only hidden, and no other venue type brings them back here.
void Tmain::VenueSwitchesAtLogin() {
    // The floor view's popup item 续交押金 is hidden first and shown for the bath venues.
    const bool teaHouse = VenueType == QStringLiteral("茶楼");
    const bool bath = isBathVenue(VenueType);
    if (floorView) floorView->N7->setVisible(bath);
    if (teaHouse) GroupBox3->setVisible(false);
    if (teaHouse || bath) {
        // Visibility is kept apart from rights: ApplyRights may enable one of these actions later
        // without making it visible.
        for (QAction* a : {miSongcanyuan, miPeiliaoGuqing, miWaimaiDingdan, tbWaimaiChaxun, tbWaimai})
            a->setVisible(false);
        Button2->setVisible(false);
        Edit1->setVisible(false);
    }
    if (bath) {
        GroupBox4->setTitle(QStringLiteral("手牌信息"));
        Label1->setText(QStringLiteral("手牌信息"));
        // The object name remains tb选台F1, so toolButton still needs the old caption. The F1 key
        // works through the member and is not affected.
        tbXuantai->setText(QStringLiteral("开手牌F1"));
    }
}

void Tmain::SetHelpMenuHidden(bool hidden) {
    // Works one way: false leaves the menu as it is. The heading in the bar belongs to the menu's
    // action; hiding the QMenu itself would act on the popup.
    if (hidden) mnBangzhu->menuAction()->setVisible(false);
}

// Takes the three steps that Tlogin::FormShow passes to LoadSettings as hooks. It serves a window
// that was not there when those hooks were set, and it needs the settings to be loaded.
void Tmain::ApplyLoadedSettings() {
    ApplyIconSet();
    VenueSwitchesAtLogin();
    SetHelpMenuHidden(HelpMenuHidden());
}

// ---- Left column and filter bar ---------------------------------------------------------------

void Tmain::Button1Click() {
    if (Open.callHistory) Open.callHistory();
}

void Tmain::Button2Click() {
    // The opener receives the typed text and returns what the box shall hold afterwards. Without
    // an opener the text stays.
    if (Open.quickPhoneOrder) Edit1->setText(Open.quickPhoneOrder(Edit1->text()));
}

void Tmain::Button3Click() {
    if (!HandheldOpen) return;  // no handheld host in this program
    // The buttons change over before the call and are turned back if it throws, so after a failure
    // 启用 can be tried again. The status panel tells how it ended.
    Button3->setEnabled(false);
    Button4->setEnabled(true);
    try {
        HandheldOpen();
        setStatusPanel(1, QStringLiteral("点菜宝打开成功"));
    } catch (const std::exception&) {
        setStatusPanel(1, QStringLiteral("点菜宝打开失败"));
        Button4->setEnabled(false);
        Button3->setEnabled(true);
    }
}

// The buttons go to the closed state first, whether or not the hook exists or fails.
// FormCloseQuery calls this too, so exceptions derived from std::exception are swallowed and
// cannot stop the program from closing.
void Tmain::Button4Click() {
    Button4->setEnabled(false);
    Button3->setEnabled(true);
    if (!HandheldClose) return;
    try {
        HandheldClose();
    } catch (const std::exception&) {
        // The link is gone either way.
    }
}

void Tmain::Button5Click() {
    // The filter's controls belong to this window and the search to the floor view, which reads
    // them through floorHost. Until there is a floor view the button has no effect.
    if (floorView) floorView->Button5Click();
}

void Tmain::Button6Click() {
    if (floorView) floorView->Button6Click();
}

// ---- Floor view ----------------------------------------------------------------------------------

void Tmain::shuaxinmain() {
    // Lets callers that know only the main window refresh the floor; without a floor view the call
    // does nothing.
    if (floorView) floorView->shuaxinmain();
}

void Tmain::shuaxindange(const QString& tag, const QString& state) {
    if (floorView) floorView->shuaxindange(tag, state);
}

// ---- Error log ------------------------------------------------------------------------------------

void Tmain::LogError(const QString& text) {
    // Box and file get the same entry with the time in front, so the box shows what a later
    // reading of bug.txt brings back.
    const QString entry = Clock::nowText() + QStringLiteral("：") + text;
    Memobugrz->appendPlainText(entry);
    AppendErrorLog(ProgramFolder::file(QStringLiteral("bug.txt")), entry);
}

void AppendErrorLog(const QString& path, const QString& entry, qint64 rotateAt) {
    // Only the new entry is written: a full disk or a crash loses at most that entry, never the
    // ones before it. A log grown past its size moves aside whole (one older log is kept).
    const QFileInfo log(path);
    // The size in bytes is tested before writing, so a log can pass the limit by one entry. With a
    // limit of 1000, a log of 990 bytes takes 50 more and reaches 1040; the next call moves it
    // aside and starts a new one.
    if (log.exists() && log.size() >= rotateAt) {
        // bug.txt becomes bug.1.txt in the same folder.
        const QString older = log.absolutePath() + u'/' + log.completeBaseName() + QStringLiteral(".1.") + log.suffix();
        // QFile::rename does not overwrite an existing file, so the previous older log has to go
        // first.
        QFile::remove(older);
        QFile::rename(path, older);
    }
    QString text = entry;
    // The file is opened without text mode, so line breaks inside the entry are turned into CRLF
    // by hand. FormShow turns them back when it reads the log.
    text.replace(u'\n', QStringLiteral("\r\n"));
    QFile f(path);
    // Append mode creates the file if it is missing. If it cannot be opened, the entry is dropped
    // without a message.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(Gbk::encode(text + QStringLiteral("\r\n")));
}

// Lends the floor view the widgets and functions it works with. The widgets stay owned by this
// window and the lambdas hold its pointer, so the result must not be used after the window is
// destroyed. buildCentralArea has to have run, or the pointers would not be set.
FloorHost Tmain::floorHost() {
    FloorHost h;
    h.window = this;
    h.floorArea = FloorArea;
    h.floorAreaLayout = FloorAreaLayout;
    h.infoBox = GroupBox4;
    h.linesBox = GroupBox5;
    h.grid = DBGridEh2;
    h.date = dp1;
    h.slot = ComboBox1;
    h.currentSlotIndex = [this] { return CurrentSlotIndex(); };
    h.setStatusPanel = [this](int panel, const QString& text) { setStatusPanel(panel, text); };
    return h;
}

#pragma once
// The main window: the shell every task window is opened from (menus, tool bar, function keys,
// rights, start-up work at each showing, the error log, and the exit with automatic backup),
// with the floor view of the front desk in its central area.
#include "Dataset.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolBar;
class QVBoxLayout;
class TDBGridEh;
struct FloorHost;

namespace Audio {
class Player;
}

class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(QWidget* parent = nullptr);
    ~Tmain() override;

    // ---- Menus (objectName = caption) --------------------------------------------------------
    QMenu* mnJichu;    // 基础资料
    QMenu* mnTixing;   //   提醒管理
    QMenu* mnKehu;     // 客户及会员管理
    QMenu* mnKucun;    // 库存管理
    QMenu* mnCaiwu;    // 财务管理
    QMenu* mnYewu;     // 业务查询
    QMenu* mnJifen;    // 积分管理
    QMenu* mnHuifang;  // 客户回访
    QMenu* mnXitong;   // 系统设置
    QMenu* mnBangzhu;  // 帮助

    QAction* miJichuZiliao;       // 基础资料设置
    QAction* miGonghuoshang;      // 供货商设置
    QAction* miKouwei;            // 口味设置
    QAction* miTuidanYuanyin;     // 退单原因设置
    QAction* miJishi;             // 技师设置
    QAction* miSongcanyuan;       // 送餐员设置
    QAction* miTixingShezhi;      // 提醒设置
    QAction* miShengriTixing;     // 生日提醒
    QAction* miWeixiaofeiTixing;  // 会员未消费提醒
    QAction* miKehuZiliao;        // 客户资料
    QAction* miHuiyuankaXufei;    // 会员卡续费
    QAction* miHuiyuankaChaxun;   // 会员卡查询
    QAction* miCuncha;            // 存茶管理 (captioned 存货管理 outside tea houses)
    QAction* miShangpinCaigou;    // 商品采购
    QAction* miCaigouTuihuo;      // 采购退货
    QAction* miKucunChaxun;       // 库存查询
    QAction* miShangpinBaosun;    // 商品报损
    QAction* miWanglaiZhangwu;    // 往来帐务
    QAction* miCaipinGuqing;      // 菜品估清
    QAction* miPeiliaoGuqing;     // 配料估清
    QAction* miShouzhiMingxi;     // 收支明细表
    QAction* miXiaoshouZhangdan;  // 销售帐单查询
    QAction* miWaimaiDingdan;     // 外卖订单查询
    QAction* miCaipinLiushui;     // 销售菜品流水查询
    QAction* miCaipinHuizong;     // 销售菜品汇总查询
    QAction* miTuicaiMingxi;      // 堂食退菜明细查询
    QAction* miWaimaiShanchu;     // 外卖订单删除日志
    QAction* miRiHuizong;         // 日销售汇总查询
    QAction* miRiTongjitu;        // 日销售统计图
    QAction* miTichengChaxun;     // 提成查询
    QAction* miGuadanGuanli;      // 挂单管理
    QAction* miLaidianJilu;       // 来电记录查询
    QAction* miJifenDuihuan;      // 积分兑换
    QAction* miJifenChaxun;       // 积分兑换查询
    QAction* miKehuHuifang;       // 客户回访录入
    QAction* miHuifangChaxun;     // 客户回访查询
    QAction* miMimaXiugai;        // 密码修改
    QAction* miYonghuShezhi;      // 用户设置
    QAction* miDiancaibaoShezhi;  // 点菜宝设置
    QAction* miShujuChushihua;    // 数据初始化
    QAction* miShougongBeifen;    // 手工数据备份
    QAction* miShougongHuanyuan;  // 手工数据还原
    QAction* miZidongBeifen;      // 自动备份设置
    QAction* miBangzhu;           // 帮助
    QAction* miGuanyu;            // 关于

    // ---- Tool bar (objectName "tb" + caption) ------------------------------------------------
    QToolBar* ToolBar1;
    QAction* tbXuantai;        // 选台F1 (开手牌F1 in bath venues)
    QAction* tbWaimai;         // 外卖F2
    QAction* tbJiezhang;       // 结账F5
    QAction* tbYingyeChaxun;   // 营业查询
    QAction* tbWaimaiChaxun;   // 外卖查询
    QAction* tbYuangong;       // 员工设置
    QAction* tbGuadan;         // 挂单管理
    QAction* tbCaigou;         // 商品采购
    QAction* tbChuzhi;         // 会员卡储值
    QAction* tbHuiyuanChaxun;  // 会员查询
    QAction* tbJiaoban;        // 交班管理
    QAction* tbTuichu;         // 退出系统

    // The menu item or tool button with this caption as built (objectName), or nullptr.
    QAction* menuItem(const QString& caption) const;
    QAction* toolButton(const QString& caption) const;

    // ---- Left column ---------------------------------------------------------------------------
    QGroupBox* GroupBox1;  // 来电信息
    TDBGridEh* DBGridEh1;  // today's calls
    TADOQuery ADOQueryld;  // 来电历史记录表, today's rows
    QPushButton* Button1;  // 全部
    QLineEdit* Edit1;      // phone number of the quick takeout
    QPushButton* Button2;  // 外卖快开
    QGroupBox* GroupBox2;  // 点菜宝: never shown, its buttons are driven by code
    QPushButton* Button3;  // 启用
    QPushButton* Button4;  // 关闭

    // ---- Right part: the front desk's working surface ------------------------------------------
    QGroupBox* GroupBox3;  // 预定条件选择
    QDateEdit* dp1;
    QComboBox* ComboBox1;  // reservation slot
    QPushButton* Button5;  // 查询
    QPushButton* Button6;  // 返回当前时间段预定信息
    // The area tabs of the floor view live in this widget (its layout is empty until the floor
    // view fills it).
    QWidget* FloorArea;
    QVBoxLayout* FloorAreaLayout;
    QGroupBox* GroupBox4;  // 餐台信息 (手牌信息 in bath venues): the info panel
    QLabel* Label1;        // its first label
    QGroupBox* GroupBox5;  // 详细消费项目
    TDBGridEh* DBGridEh2;  // the selected tag's open lines

    QPlainTextEdit* Memobugrz;      // the settlement windows' error log, never shown
    QTimer* Timer1;                 // caller-ID polling, 2000 ms
    Audio::Player* MediaPlayer1();  // plays call recordings (created on first use)

    // ---- Status bar ------------------------------------------------------------------------------
    // Panels: 0 the operator, 1 the handheld link, 2 the unpaid total.
    QString statusPanel(int panel) const;
    void setStatusPanel(int panel, const QString& text);

    // ---- Handlers ----------------------------------------------------------------------------
    void FormShow();
    // The exit: asks, closes the handheld link, backs up; false keeps the window open.
    bool FormCloseQuery();
    void FormKeyDown(int key);
    void ApplyRights();
    // Reads the operator's rights again (after the users window) and applies them.
    void ReloadRights();
    void Button1Click();  // 全部
    void Button2Click();  // 外卖快开
    void Button3Click();  // 启用
    void Button4Click();  // 关闭
    void Button5Click();  // 查询 (floor view)
    void Button6Click();  // 返回当前时间段预定信息 (floor view)

    // The reservation-slot box, by ReservationSlotMode.
    void fillSlotCombo();

    // Called by the login window while the settings load.
    void ApplyIconSet();
    void VenueSwitchesAtLogin();
    void SetHelpMenuHidden(bool hidden);
    // The three above at once, for a main window made after the login loaded the settings.
    void ApplyLoadedSettings();

    // ---- Floor view ----------------------------------------------------------------------------
    void shuaxinmain();                                           // refresh every area
    void shuaxindange(const QString& tag, const QString& state);  // one tag's icon
    // The taste pick list of the bill grid, from 口味 (throws DbError).
    void loadTastePickList();
    // The reservation slot of the current time: for "新" the last row of 预定时间段 whose
    // start is before now and whose end is not (0 when none), for "老" 1 from 16:00 on.
    int CurrentSlotIndex();
    // The parts the floor view lives in.
    FloorHost floorHost();

    // ---- Error log -----------------------------------------------------------------------------
    // Appends "date time：text" to the log and to bug.txt beside the program.
    void LogError(const QString& text);

    // ---- Seams for the units that plug in later ------------------------------------------------
    // The handheld host: open throws std::exception (or DbError) when the link cannot open.
    std::function<void()> HandheldOpen;
    std::function<void()> HandheldClose;
    // Caller ID at start-up, by CallerIdMode: the serial box (returns false when it cannot
    // start) and the recorder window (argument: record calls).
    std::function<bool()> CallerIdBoxStart;
    std::function<void(bool record)> RecorderStart;
    // Today's calls (来电日期 = today, newest first) into the left grid.
    void loadTodaysCalls();

    // The caller-ID device type of a line count and port (1 … 4), or `current` for other ports.
    static int CallerIdDeviceTypeFor(const QString& lines, int port, int current);

    // The automatic backup at exit (when AutoBackup is "是"); shows "数据文件备份失败！" on failure.
    void AutomaticBackup();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildCentralArea();
    void startCallerId();
    void setSkinActive(bool on);
    std::unique_ptr<Audio::Player> mediaPlayer_;
    bool recorderStarted_ = false;
    QList<QLabel*> panels_;
};

extern Tmain* mainForm;

// Reads the skin (skin.skn beside the program, a style sheet) and styles the application with it;
// the main window takes it off while it asks whether to leave.
void ApplySkin();

// Appends one entry of the error log (GBK, CRLF) to the file; a file of `rotateAt` bytes or more
// is first renamed to "<name>.1.<suffix>", replacing the one before.
void AppendErrorLog(const QString& path, const QString& entry, qint64 rotateAt = 1024 * 1024);

#pragma once
// The data module: the three database connections every window uses, the choice of the main
// database, the start-up patch-up, and the login context (process-wide values read and written
// by every window on the user-interface thread).
#include "Dataset.h"
#include "Schema.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TDBGridEh;
class QWidget;

class TDM : public QObject {
    Q_OBJECT
public:
    TDM();
    ~TDM() override;

    TADOConnection ADOConnection1{QStringLiteral("ADOConnection1")};  // the main database
    TADOConnection ADObendi{QStringLiteral("ADObendi")};              // bendi.mdb, per workstation
    TADOConnection ADObuding{QStringLiteral("ADObuding")};            // buding.mdb, patch statements
    TADOQuery ADOQuery1{&ADObuding};
    TADOQuery ADOQuery2{&ADOConnection1};
    TADOQuery ADOQueryb{&ADObendi};

    // Password of the embedded database files in the original edition; kept as a setting
    // (kf.ini, section 数据库密码) with its shipped default, unused by SQLite.
    QString JetPassword = QStringLiteral("Kq7mZt3wXb9nRd5vHs2p");

    // The creation handler: reads the venue type and run mode, opens the databases and runs the
    // patch-up. False when the program must end (the reason was already shown).
    bool DataModuleCreate();
    // Applies the pending patch statements of buding.mdb to the main database.
    void PatchUp();
    // Opens the main database file again (after a restore replaced it) and brings it up to date
    // as the start does: Schema::ensure, then PatchUp. False after the reason was shown.
    bool ReopenMainDatabase();
    // The program ends cleanly: the next start spares the main file its full damage check,
    // which a start after an unclean end (a crash, a kill, a power cut) runs before anyone
    // works on the file.
    void EndedCleanly();
    // Reads the whole main file for damage (the check of a start after an unclean end); the
    // problems found, empty when the file is sound. Throws DbError (not for damage).
    static QStringList CheckMainFile(TADOConnection& conn);

    // A grid title click: advances the column's sort marker and sorts the grid's rows.
    void SortByTitle(TDBGridEh* grid, int column);
    // Cuts text into pieces of at most `width` GBK bytes, never inside a character, joined by
    // a carriage return.
    static QString WrapText(int width, const QString& text);

    // The main database file of a venue type (stand-alone edition).
    static QString MainDatabaseFile(const QString& venueType);

    // Starts another program of the program folder; replaced by tests.
    static std::function<bool(const QString& program)> StartProgram;
    // Shows the restore window of the backup menu at the start, when the main file is damaged;
    // unset: the damage is only reported.
    static inline std::function<void()> RestoreAtStart;

private:
    // Opens a database file of the program folder and builds what it lacks; false after the
    // reason was shown.
    bool openDatabaseFile(TADOConnection& conn, const QString& name, Schema::Database which);
    QString mainFile_;  // the stand-alone main file this run opened (its clean end is marked)
};

extern TDM* DM;

// Reads the venue row (酒店设置) into the login context: VenueName, VenuePhone, VenueAddress,
// ReceiptFooter3, PageLeftMargin. Throws DbError.
void LoadVenueSettings(TADOConnection& db);

// The message for a database file of the program folder that cannot be opened or read: the
// file, its folder, what to do, and the driver's text as the detail.
QString DatabaseFileError(const QString& path, const QString& detail);

// ---- Login context --------------------------------------------------------------------------
inline QString SqlText;                // scratch text of the next statement
inline QString OperatorName;           // the operator logged in
inline std::array<QString, 9> Rights;  // rights strings right1..right9
inline QString VenueType;              // 公司类型
inline QString RunMode;                // "单机版" or "网络版"
inline QString NetworkDatabaseName;    // kf.ini 数据库名
inline QString VenueName;              // 酒店设置.酒店名称
inline QString VenuePhone;             // 酒店设置.酒店电话
inline QString VenueAddress;           // 酒店设置.酒店地址
inline QString ReceiptFooter3;         // 酒店设置.脚注3
inline int PageLeftMargin = 0;         // 酒店设置.页面左边距
inline QString CallerIdMode;           // "来电登陆", "录音登陆" + model, or empty
inline QString CallerIdLines;          // "一路", "二路", "四路"
inline int CallerIdPort = 1;
inline int CallerIdDeviceType = 0;
inline int RecorderLines = 1;
// The open phone-order windows, keyed by the lower-cased number (a window is named "a" + it).
inline QMap<QString, QPointer<QWidget>> PhoneOrderWindows;
inline QString CurrentCaller;         // kept by the recorder window
inline QStringList LastCallerByLine;  // the last number received on each line of the recorder box

// ---- Settings of sz.ini ---------------------------------------------------------------------
inline QString RoundingMode;             // 计算精度
inline QString HandheldAutoStart;        // 点菜宝自动运行
inline QString IconSet;                  // 大图标模式
inline QString BillPaperWidth;           // 打印幅面
inline QString KitchenPaperWidth;        // 后厨打印幅面
inline QString ReceiptTitleLock;         // 小票内容
inline QString KitchenCopies;            // 后厨打印份数
inline QString BillCopies;               // 打印份数
inline QString HandheldPort;             // 点菜宝
inline QString PrintOutputMode;          // 开单后打印
inline QString ShowTechnician;           // 显示技师
inline QString ItemListStyle;            // 图标显示
inline QString TakeoutPrintMode;         // 外卖打印模式
inline QString TakeoutCustomerSlip;      // 外卖客户小票
inline QString TakeoutFinanceSlip;       // 外卖财务小票
inline QString TakeoutKitchenSlip;       // 外卖后厨小票
inline QString DetailRowHeight;          // 主项数据高度
inline QString SpecialVariant;           // 特殊要求
inline QString AutoBackup;               // 是否自动备份
inline QString AutoBackupFolder;         // 自动备份路径
inline QString ReservationSlotMode;      // 预定时间段算法
inline QString TakeoutKitchenPrinter;    // 外卖后厨打印机
inline QString TakeoutCustomerPrinter;   // 外卖客户打印机
inline QString CallAction;               // 来电后动作
inline QString KitchenTicketMode;        // 后厨打印类型
inline QString PrintBillAfterOrdering;   // 点菜结束打印账单
inline QString DineInPrintMode;          // 堂食打印模式
inline QString OneDishTicketLayout;      // 后厨一菜一单打印类型
inline QString HandheldTempDish;         // 点菜宝临时菜
inline QString HandheldAdminPassword;    // 点菜宝管理密码: the handhelds' own management password
inline QString IngredientDeductionMode;  // 配料估清方法
inline QString BillTemplateStyle;        // 默认自定义打印报表样式
inline QString BrandName;                // 公司简称
inline QString AboutQQ;                  // QQ
inline QString AboutEmail;               // EMAIL
inline QString AboutPhone;               // 电话
inline QString AboutCompany;             // 公司全称
inline QString TagOrder;                 // 手牌显示设置

// The two-way settings as the code that reads them tests them; the settings page selects its
// controls by the same test.
inline bool KitchenTicketPerPrinter() { return KitchenTicketMode == QStringLiteral("多菜一单"); }
inline bool BillPrintedAfterOrdering() { return PrintBillAfterOrdering == QStringLiteral("打印"); }
inline bool DineInUsesTemplates() { return DineInPrintMode == QStringLiteral("自定义"); }
inline bool BillTemplateTechnician() { return BillTemplateStyle == QStringLiteral("技师样式"); }
inline bool ReservationSlotsFromTable() { return ReservationSlotMode == QStringLiteral("新"); }
inline bool TakeoutUsesTemplates() { return TakeoutPrintMode == QStringLiteral("自定义"); }
inline bool TechnicianHidden() { return ShowTechnician == QStringLiteral("不显示"); }
inline bool CallOpensReservation() { return CallAction == QStringLiteral("包厢预定"); }
inline bool IngredientsByRecipe() { return IngredientDeductionMode == QStringLiteral("按配料表"); }
inline bool TagsByTagNumber() { return TagOrder == QStringLiteral("手牌号"); }
// The help menu is hidden when the brand or the support telephone is empty.
inline bool HelpMenuHidden() { return BrandName.isEmpty() || AboutPhone.isEmpty(); }

// What the login window does at fixed points while the settings load.
struct SettingsHooks {
    std::function<void()> applyIconSet;       // right after 大图标模式 is read
    std::function<void()> venueSwitches;      // right after that
    std::function<void(bool hide)> helpMenu;  // after 公司全称: hide when BrandName or 电话 is empty
};

// Reads every setting of sz.ini in order, "default" giving the built-in default, then sets the
// application title and the confirmation caption to BrandName + VenueType + "管理系统".
void LoadSettings(const SettingsHooks& hooks = {});
// Writes one setting to sz.ini (its section and value name) and returns false when the file
// could not be written. The caller assigns the variable.
bool WriteSetting(const QString& section, const QString& value, const QString& valueName = QStringLiteral("类型"));
// The sz.ini and kf.ini paths.
QString SettingsFile();
QString ConnectionFile();

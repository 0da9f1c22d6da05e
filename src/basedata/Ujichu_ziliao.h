#pragma once
// The base-data and settings window ("基础资料设置"): eight pages, of which this unit builds the
// tags and areas, card types, printing and receipt settings with the venue row and the stock
// rule, timed-charge standards and reservation slots, takeout printing, and the other settings
// with the item codes and the manager password. The item pages (0 and 1) are filled by their
// own unit through the hooks below.
#include "DBControls.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TReportDesigner;

// One setting edited by a group of radio buttons: its sz.ini section and value name, the
// variable, the message of its button, and the values of the buttons in order.
struct ChoiceSetting {
    QString section;
    QString valueName;
    QString* variable = nullptr;
    QString message;
    std::vector<std::pair<QRadioButton*, QString>> options;
    // A two-way choice selects the first button when this holds and the second otherwise (the
    // test of the code that reads the setting); without it the button whose value matches.
    std::function<bool()> first;

    // Selects the buttons from the variable.
    void show() const;
    // The value of the selected button; empty when none is selected.
    QString chosen() const;
};

class TJichuItemPages;

class Tjichu_ziliao : public TForm {
    Q_OBJECT
public:
    explicit Tjichu_ziliao(QWidget* parent = nullptr);
    ~Tjichu_ziliao() override;

    // Pages, in order; the item pages are filled by their own unit.
    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 菜品类别设置
    QWidget* TabSheet2;  // 菜品名称设置
    QWidget* TabSheet3;  // 餐位及区域设置
    QWidget* TabSheet4;  // 会员卡类型
    QWidget* TabSheet5;  // 报表设置
    QWidget* TabSheet6;  // 计时设置
    QWidget* TabSheet7;  // 外卖设置
    QWidget* TabSheet8;  // 其他设置

    // Called when page 0 or 1 becomes current (with its index), and at every showing.
    std::function<void(int page)> onItemPageShown;
    std::function<void()> onShowItems;
    // Pages 0 and 1: categories and items.
    TJichuItemPages* ItemPages;

    // ---- Page 2: tags and areas ------------------------------------------------------------------
    TADOQuery ADOQueryTags;   // 手牌表
    TADOQuery ADOQueryAreas;  // 包房区域
    TDataSource DataSourceTags;
    TDataSource DataSourceAreas;
    QGroupBox* GroupBoxTags;   // 餐位列表
    QGroupBox* GroupBoxAreas;  // 区域设置
    TDBGridEh* DBGridTags;
    TDBGridEh* DBGridAreas;
    QPushButton* BtnTagBatch;    // 批量增加
    QPushButton* BtnTagAdd;      // 单个增加
    QPushButton* BtnTagEdit;     // 修改餐台
    QPushButton* BtnTagDelete;   // 删除餐台
    QPushButton* BtnAreaAdd;     // 增加类型
    QPushButton* BtnAreaEdit;    // 修改类型
    QPushButton* BtnAreaDelete;  // 删除类型
    void BtnTagBatchClick();
    void BtnTagAddClick();
    void BtnTagEditClick();
    void BtnTagDeleteClick();
    void BtnAreaAddClick();
    void BtnAreaEditClick();
    void BtnAreaDeleteClick();
    void OpenTagsAndAreas();

    // ---- Page 3: member-card types -----------------------------------------------------------------
    TADOQuery ADOQueryCardTypes;  // 会员卡类型
    TDataSource DataSourceCardTypes;
    TDBGridEh* DBGridCardTypes;
    TDBEdit* DBEditCardType;        // 卡类型
    TDBEdit* DBEditCardDesc;        // 描述
    TDBEdit* DBEditCardRate;        // 折扣率
    TDBEdit* DBEditCardCommission;  // 办卡提成
    QPushButton* BtnCardAdd;        // 添加 / 保存
    QPushButton* BtnCardEdit;       // 编辑 / 取消
    QPushButton* BtnCardDelete;     // 删除
    QPushButton* BtnCardExit;       // 退出
    std::unique_ptr<TListEditorCaptions> CardCaptions;
    void BtnCardAddClick();
    void BtnCardEditClick();
    void BtnCardDeleteClick();
    void OpenCardTypes();

    // ---- Page 4: printing, the venue row, the stock rule -----------------------------------------
    TADOQuery ADOQueryVenue;  // 酒店设置
    TADOQuery ADOQueryStock;  // 库存减少模式
    TDataSource DataSourceVenue;
    QGroupBox* GroupReceiptDefault;  // 默认打印小票参数
    QGroupBox* GroupReceiptCustom;   // 自定义小票参数
    QComboBox* CbBillWidth;          // 小票宽度
    QPushButton* BtnReceiptSet1;     // 设置 (默认打印小票参数)
    TDBEdit* DBEditVenueName;        // 小票名头：
    TDBEdit* DBEditVenuePhone;       // 小票脚注1：
    TDBEdit* DBEditVenueAddress;     // 小票脚注2：
    TDBEdit* DBEditFooter3;          // 小票脚注3：
    TDBEdit* DBEditLeftMargin;       // 页面左边距
    QPushButton* BtnReceiptSet2;     // 设置 (小票信息)
    QSpinBox* SpinBillCopies;        // 结帐单打印份数
    QPushButton* BtnBillCopies;
    QSpinBox* SpinKitchenCopies;  // 后厨打印份数
    QPushButton* BtnKitchenCopies;
    QComboBox* CbKitchenWidth;  // 后厨打印宽度
    QPushButton* BtnKitchenWidth;
    QRadioButton* RbMultiDish;  // 多菜一单
    QRadioButton* RbOneDish;    // 一菜一单
    QPushButton* BtnKitchenMode;
    QRadioButton* RbNoBillAfterOrdering;  // 不打印
    QRadioButton* RbBillAfterOrdering;    // 打印
    QPushButton* BtnBillAfterOrdering;
    QRadioButton* RbDefaultBill;      // 默认小票
    QRadioButton* RbCustomBill;       // 自定义小票
    QPushButton* BtnPrintSetting;     // 确定
    QRadioButton* RbStyleNormal;      // 自定义普通样式
    QRadioButton* RbStyleTechnician;  // 自定义技师样式
    QPushButton* BtnStyle;            // 选择
    QPushButton* BtnBillTemplate;     // 结帐单设置
    QRadioButton* RbOneDishDefault;   // 默认
    QRadioButton* RbOneDish80;        // 自定义80
    QRadioButton* RbOneDish58;        // 自定义58
    QPushButton* BtnOneDish;          // 设置
    QPushButton* BtnOneDishDesign;    // 自定义设计
    QRadioButton* RbStockAtOrder;     // 点单时减少库存
    QRadioButton* RbStockAtCheckout;  // 结帐时减少库存
    QCheckBox* CbAllowNegative;       // 允许为负数
    void BtnReceiptSetClick();
    void BtnBillCopiesClick();
    void BtnKitchenCopiesClick();
    void BtnKitchenWidthClick();
    void BtnPrintSettingClick();
    void BtnBillTemplateClick();
    void BtnOneDishDesignClick();
    void StockRuleClick();
    void OpenPrintingPage();

    // ---- Page 5: timed-charge standards and reservation slots ------------------------------------
    TADOQuery ADOQueryStandards;  // 计时设置
    TADOQuery ADOQuerySlots;      // 预定时间段
    TDataSource DataSourceStandards;
    TDBGridEh* DBGridStandards;
    QPushButton* BtnRateAdd;     // 增加费率
    QPushButton* BtnRateEdit;    // 修改费率
    QPushButton* BtnRateDelete;  // 删除费率
    QPushButton* BtnRateClose;   // 关闭
    QCheckBox* CbUseSlots;       // 使用该设置
    QPushButton* BtnUseSlots;    // 使用该设置
    TDBGridEh* DBGridSlots;
    QPushButton* BtnSlotSave;  // 保存
    void BtnRateAddClick();
    void BtnRateEditClick();
    void BtnRateDeleteClick();
    void BtnUseSlotsClick();
    void BtnSlotSaveClick();
    void OpenStandardsAndSlots();

    // ---- Page 6: takeout printing ------------------------------------------------------------------
    QRadioButton* RbNoPrint;         // 不打印
    QRadioButton* RbPreview;         // 打印预览
    QRadioButton* RbDirect;          // 直接打印
    QGroupBox* GroupTakeoutPrint;    // 外卖打印
    QRadioButton* RbTakeoutDefault;  // 默认小票
    QRadioButton* RbTakeoutCustom;   // 自定义小票
    QPushButton* BtnTplCustomer;     // 自定义 (外卖客户小票)
    QPushButton* BtnTplFinance;      // 自定义 (外卖财务小票)
    QPushButton* BtnTplKitchen;      // 自定义 (外卖后厨小票)
    QCheckBox* CbCustomerSlip;       // 客户小票
    QCheckBox* CbFinanceSlip;        // 财务自留小票
    QCheckBox* CbKitchenSlip;        // 后厨小票
    QCheckBox* CbKitchenPrinter;     // 后厨小票打印机
    QComboBox* CbxKitchenPrinter;
    QCheckBox* CbCustomerPrinter;  // 客户小票打印机
    QComboBox* CbxCustomerPrinter;
    QPushButton* BtnTakeoutOk;  // 确定
    void BtnTakeoutOkClick();
    void ShowTakeoutTemplateButtons();

    // ---- Page 7: other settings, item codes, manager password ------------------------------------
    QRadioButton* RbHideTechnician;  // 不显示
    QRadioButton* RbShowTechnician;  // 显示
    QPushButton* BtnTechnician;
    QRadioButton* RbRoundYuan;   // 四舍五入到元
    QRadioButton* RbRoundDown;   // 取整
    QRadioButton* RbRoundUp;     // 取整+1
    QRadioButton* RbRoundCents;  // 保留角分
    QPushButton* BtnRounding;
    QRadioButton* RbCallTakeout;      // 显示外卖订餐窗口
    QRadioButton* RbCallReservation;  // 显示包厢预定窗口
    QPushButton* BtnCall;
    QRadioButton* RbIngredientRecipe;  // 按照菜品设置的配料表减少配料
    QRadioButton* RbIngredientName;    // 按照菜品名称反向搜索配料表
    QPushButton* BtnIngredient;
    QRadioButton* RbTagOrderState;   // 使用状态
    QRadioButton* RbTagOrderNumber;  // 手牌号
    QPushButton* BtnTagOrder;
    QPushButton* BtnClearCodes;      // 清空所有菜品编号
    QPushButton* BtnFillCodes;       // 自动补充空菜品编号
    QLineEdit* EditOldPassword;      // 原密码
    QLineEdit* EditNewPassword;      // 新密码
    QLineEdit* EditConfirmPassword;  // 确认密码
    QPushButton* BtnPassword;        // 确定
    void BtnClearCodesClick();
    void BtnFillCodesClick();
    void BtnPasswordClick();

    // The settings edited by radio buttons, in the order of the settings table.
    ChoiceSetting KitchenModeSetting, BillAfterOrderingSetting, PrintSettingSetting, StyleSetting, OneDishSetting,
        OutputSetting, TakeoutModeSetting, TechnicianSetting, RoundingSetting, CallSetting, IngredientSetting,
        TagOrderSetting;
    // Writes a setting and assigns its variable; false (the reason shown) when the file could
    // not be written.
    static bool SaveSetting(const QString& section, const QString& value, QString& variable,
                            const QString& valueName = QStringLiteral("类型"));
    // A choice's button: writes the chosen value and shows the choice's message.
    void SaveChoice(const ChoiceSetting& setting);

    // The template designer, opened on a template file of the program folder.
    TReportDesigner* Designer = nullptr;
    void OpenDesigner(const QString& fileName);

    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void PageControl1Change(int index);
    void openPage(int index);  // PageControl1Change without its report (throws DbError)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTagsPage();
    void buildCardTypesPage();
    void buildPrintingPage();
    void buildTimingPage();
    void buildTakeoutPage();
    void buildOtherPage();
    void applyVenueCaptions();
    void showReceiptSubPages();
    void fillPrinterBox(QCheckBox* check, QComboBox* box, const QString& stored);
    void numberItems(bool tellDone);

protected:
    void build() override;
};

extern FormRef<Tjichu_ziliao> jichu_ziliao;

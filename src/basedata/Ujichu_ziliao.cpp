/*
 * Runs the settings window, whose tabs edit the venue's base tables and the program's settings.
 * Settings live in global variables and in a settings file: FormShow loads the controls from the
 * variables, and SaveSetting writes the file first and the variable only after that worked. Table
 * data is read by openPage each time its tab is shown, through queries that need their connection
 * from FormCreate beforehand. The first two tabs belong to TJichuItemPages and are reached through
 * the onShowItems and onItemPageShown hooks. Tags, areas and timing rates are put into append or
 * edit state here and then handed to separate dialogs to be filled in.
 */
#include "Ujichu_ziliao.h"

#include "JichuItemPages.h"

#include "BaseDataRules.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Openers.h"
#include "Password.h"
#include "PrintSpooler.h"
#include "ProgramFolder.h"
#include "ReportDesigner.h"
#include "Settlement.h"
#include "Ubaofang_add.h"
#include "Udm.h"
#include "Uguadan_mima.h"
#include "Ujishi_add.h"
#include "Ushoupai_add.h"
#include "Ushoupai_piliang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<Tjichu_ziliao> jichu_ziliao;

// ---- ChoiceSetting ------------------------------------------------------------------------------

void ChoiceSetting::show() const {
    // Without a variable there is no stored value to show, and the buttons stay as they are.
    if (!variable) return;
    int pick = -1;
    // With two options and a predicate, the predicate decides and not the stored text: true picks
    // option 0, false option 1. An empty or unknown value thus still checks a button, the one that
    // matches how the predicate reads it. The order of the two options in build therefore matters:
    // swapping them would show the opposite of the setting.
    if (first && options.size() == 2) {
        pick = first() ? 0 : 1;
    } else {
        // Without a predicate the stored text must equal an option's value exactly. For
        // RoundingSetting, 取整 gives pick 1; a text that matches no option leaves pick at -1, and
        // no button ends up checked.
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i].second == *variable) pick = static_cast<int>(i);
    }
    // Each button is set, not just the picked one, because with pick at -1 the choice shown
    // earlier has to be cleared as well.
    for (size_t i = 0; i < options.size(); ++i) {
        QRadioButton* rb = options[i].first;
        // An exclusive button cannot be cleared directly.
        rb->setAutoExclusive(false);
        rb->setChecked(static_cast<int>(i) == pick);
        rb->setAutoExclusive(true);
    }
}

// Returns the value to store, which can differ from the caption: RbOneDish80 reads 自定义80 on screen
// but yields 自定义. Empty means that no button is checked, and callers take that as nothing to
// write.
QString ChoiceSetting::chosen() const {
    for (const auto& [rb, value] : options)
        if (rb->isChecked()) return value;
    return {};
}

// ---- Building -------------------------------------------------------------------------------------

namespace {

QRadioButton* radio(QWidget* parent, const QString& caption, const char* name) {
    return named(new QRadioButton(caption, parent), name);
}

QCheckBox* check(QWidget* parent, const QString& caption, const char* name) {
    return named(new QCheckBox(caption, parent), name);
}

QGroupBox* group(QWidget* parent, const QString& caption, const char* name) {
    return named(new QGroupBox(caption, parent), name);
}

// A group of radio buttons over its button(s), in a row.
QGroupBox* choiceGroup(QWidget* parent, const QString& caption, const char* name,
                       std::initializer_list<std::pair<QRadioButton**, std::pair<QString, const char*>>> radios,
                       std::initializer_list<QPushButton*> buttons = {}) {
    QGroupBox* g = group(parent, caption, name);
    auto* l = new QHBoxLayout(g);
    // Each entry holds the address of a form field, so the new button is stored in that field as
    // it is made. The name and caption come from the pair beside it.
    for (const auto& [out, spec] : radios) {
        *out = radio(g, spec.first, spec.second);
        l->addWidget(*out);
    }
    l->addStretch();
    for (QPushButton* b : buttons) {
        // The caller made the button before the group existed, with the page as its parent, so it
        // is moved into the group here.
        b->setParent(g);
        l->addWidget(b);
    }
    return g;
}

TDBEdit* dbEdit(QWidget* parent, const char* name) { return named(new TDBEdit(parent), name); }

}  // namespace

Tjichu_ziliao::Tjichu_ziliao(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

// Works in a fixed order: the tabs, then the controls of each page, then the settings that point
// to those controls, and last the connections that refer to the settings. Nothing is read from the
// database here.
void Tjichu_ziliao::build() {
    setObjectName(QStringLiteral("jichu_ziliao"));
    setWindowTitle(QStringLiteral("基础资料设置"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    TabSheet3 = named(new QWidget, "TabSheet3");
    TabSheet4 = named(new QWidget, "TabSheet4");
    TabSheet5 = named(new QWidget, "TabSheet5");
    TabSheet6 = named(new QWidget, "TabSheet6");
    TabSheet7 = named(new QWidget, "TabSheet7");
    TabSheet8 = named(new QWidget, "TabSheet8");
    PageControl1->addTab(TabSheet1, QStringLiteral("菜品类别设置"));
    PageControl1->addTab(TabSheet2, QStringLiteral("菜品名称设置"));
    PageControl1->addTab(TabSheet3, QStringLiteral("餐位及区域设置"));
    PageControl1->addTab(TabSheet4, QStringLiteral("会员卡类型"));
    PageControl1->addTab(TabSheet5, QStringLiteral("报表设置"));
    PageControl1->addTab(TabSheet6, QStringLiteral("计时设置"));
    PageControl1->addTab(TabSheet7, QStringLiteral("外卖设置"));
    PageControl1->addTab(TabSheet8, QStringLiteral("其他设置"));
    ItemPages = new TJichuItemPages(TabSheet1, TabSheet2, this);
    // FormShow and openPage call the item pages through these two hooks and test them for being
    // set, so they don't depend on ItemPages directly.
    onItemPageShown = [this](int page) { ItemPages->showPage(page); };
    onShowItems = [this] { ItemPages->formShow(); };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(900, 640);

    // The pages must be built before the settings below, which copy the radio button pointers by
    // value. Filled earlier, they would hold pointers to buttons that don't exist yet.
    buildTagsPage();
    buildCardTypesPage();
    buildPrintingPage();
    buildTimingPage();
    buildTakeoutPage();
    buildOtherPage();

    // The settings chosen by radio buttons: section, variable, message, the buttons' values.
    KitchenModeSetting = {QStringLiteral("后厨打印类型"),
                          QStringLiteral("类型"),
                          &KitchenTicketMode,
                          QStringLiteral("后厨打印类型设置完毕"),
                          {{RbMultiDish, QStringLiteral("多菜一单")}, {RbOneDish, QStringLiteral("一菜一单")}},
                          KitchenTicketPerPrinter};
    // 打印 stands first here because BillPrintedAfterOrdering is true for it, although the page
    // shows 不打印 first. The order on screen comes from choiceGroup and has no effect on this list.
    BillAfterOrderingSetting = {
        QStringLiteral("点菜结束打印账单"),
        QStringLiteral("类型"),
        &PrintBillAfterOrdering,
        QStringLiteral("点菜后立即打印账单设置完毕"),
        {{RbBillAfterOrdering, QStringLiteral("打印")}, {RbNoBillAfterOrdering, QStringLiteral("不打印")}},
        BillPrintedAfterOrdering};
    // Not in the list of choiceButton calls below: BtnPrintSettingClick saves it, since the
    // receipt groups have to be switched afterwards.
    PrintSettingSetting = {QStringLiteral("堂食打印模式"),
                           QStringLiteral("类型"),
                           &DineInPrintMode,
                           QStringLiteral("打印模式设置完毕"),
                           {{RbCustomBill, QStringLiteral("自定义")}, {RbDefaultBill, QStringLiteral("默认")}},
                           DineInUsesTemplates};
    StyleSetting = {QStringLiteral("默认自定义打印报表样式"),
                    QStringLiteral("类型"),
                    &BillTemplateStyle,
                    QStringLiteral("选择完毕"),
                    {{RbStyleTechnician, QStringLiteral("技师样式")}, {RbStyleNormal, QStringLiteral("普通样式")}},
                    BillTemplateTechnician};
    // Three options and no predicate, so show compares texts. The 80 mm choice is stored as plain
    // 自定义 and the 58 one as 自定义58; the values must stay distinct for the match to work.
    OneDishSetting = {QStringLiteral("后厨一菜一单打印类型"),
                      QStringLiteral("类型"),
                      &OneDishTicketLayout,
                      QStringLiteral("后厨打印类型设置完毕"),
                      {{RbOneDishDefault, QStringLiteral("默认")},
                       {RbOneDish80, QStringLiteral("自定义")},
                       {RbOneDish58, QStringLiteral("自定义58")}},
                      {}};
    // This setting and TakeoutModeSetting have no button of their own. BtnTakeoutOkClick asks them
    // for the chosen value and writes it together with the slip and printer choices.
    OutputSetting = {QStringLiteral("开单后打印"),
                     QStringLiteral("类型"),
                     &PrintOutputMode,
                     QStringLiteral("外卖设置完毕"),
                     {{RbNoPrint, QStringLiteral("不打印")},
                      {RbPreview, QStringLiteral("打印预览")},
                      {RbDirect, QStringLiteral("直接打印")}},
                     {}};
    TakeoutModeSetting = {QStringLiteral("外卖打印模式"),
                          QStringLiteral("类型"),
                          &TakeoutPrintMode,
                          QStringLiteral("外卖设置完毕"),
                          {{RbTakeoutCustom, QStringLiteral("自定义")}, {RbTakeoutDefault, QStringLiteral("默认")}},
                          TakeoutUsesTemplates};
    // The predicate asks whether the technician is hidden, so 不显示 has to be option 0.
    TechnicianSetting = {QStringLiteral("显示技师"),
                         QStringLiteral("类型"),
                         &ShowTechnician,
                         QStringLiteral("设置完毕"),
                         {{RbHideTechnician, QStringLiteral("不显示")}, {RbShowTechnician, QStringLiteral("显示")}},
                         TechnicianHidden};
    // With four options show goes by text alone. A stored mode outside these four leaves the group
    // without a checked button, and SaveChoice then writes nothing until one is picked.
    RoundingSetting = {QStringLiteral("计算精度"),
                       QStringLiteral("类型"),
                       &RoundingMode,
                       QStringLiteral("计算精度设置完毕"),
                       {{RbRoundYuan, QStringLiteral("四舍五入")},
                        {RbRoundDown, QStringLiteral("取整")},
                        {RbRoundUp, QStringLiteral("取整加一")},
                        {RbRoundCents, QStringLiteral("含角分")}},
                       {}};
    CallSetting = {QStringLiteral("来电后动作"),
                   QStringLiteral("类型"),
                   &CallAction,
                   QStringLiteral("设置完毕"),
                   {{RbCallReservation, QStringLiteral("包厢预定")}, {RbCallTakeout, QStringLiteral("外卖订餐")}},
                   CallOpensReservation};
    // The value is kept under the name 端口, whereas the other settings in this function use 类型.
    IngredientSetting = {
        QStringLiteral("配料估清方法"),
        QStringLiteral("端口"),
        &IngredientDeductionMode,
        QStringLiteral("设置完毕"),
        {{RbIngredientRecipe, QStringLiteral("按配料表")}, {RbIngredientName, QStringLiteral("按菜品名称")}},
        IngredientsByRecipe};
    TagOrderSetting = {QStringLiteral("手牌显示设置"),
                       QStringLiteral("类型"),
                       &TagOrder,
                       QStringLiteral("设置完毕"),
                       {{RbTagOrderNumber, QStringLiteral("手牌号")}, {RbTagOrderState, QStringLiteral("使用状态")}},
                       TagsByTagNumber};

    // The click handler keeps a reference to the setting, not a copy. Pass only members of the
    // form, which live as long as the connection; a local or temporary would be gone by the time
    // of the click.
    auto choiceButton = [this](QPushButton* b, const ChoiceSetting& s) {
        connect(b, &QPushButton::clicked, this, [this, &s]() { SaveChoice(s); });
    };
    choiceButton(BtnKitchenMode, KitchenModeSetting);
    choiceButton(BtnBillAfterOrdering, BillAfterOrderingSetting);
    choiceButton(BtnStyle, StyleSetting);
    choiceButton(BtnOneDish, OneDishSetting);
    choiceButton(BtnTechnician, TechnicianSetting);
    choiceButton(BtnRounding, RoundingSetting);
    choiceButton(BtnCall, CallSetting);
    choiceButton(BtnIngredient, IngredientSetting);
    choiceButton(BtnTagOrder, TagOrderSetting);
    // Connected after the tabs are added, because a tab widget reports a changed index when it
    // gets its first tab, and that would open a page during building.
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tjichu_ziliao::PageControl1Change);
}

Tjichu_ziliao::~Tjichu_ziliao() = default;

void Tjichu_ziliao::FormCreate() {
    // DM can be null here, and the queries then get no connection. The pages can't be opened until
    // a real one is set.
    TADOConnection* db = DM ? &DM->ADOConnection1 : nullptr;
    for (TADOQuery* q : {&ADOQueryTags, &ADOQueryAreas, &ADOQueryCardTypes, &ADOQueryVenue, &ADOQueryStock,
                         &ADOQueryStandards, &ADOQuerySlots})
        q->Connection = db;
}

void Tjichu_ziliao::buildTagsPage() {
    GroupBoxTags = group(TabSheet3, QStringLiteral("餐位列表"), "GroupBoxTags");
    DBGridTags = named(new TDBGridEh(GroupBoxTags), "DBGridTags");
    // Cells can't be typed into; rows are changed through the dialogs that the buttons open, where
    // the checks on a tag in use come first.
    DBGridTags->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtnTagBatch = NewButton(GroupBoxTags, QStringLiteral("批量增加"), "BtnTagBatch");
    BtnTagAdd = NewButton(GroupBoxTags, QStringLiteral("单个增加"), "BtnTagAdd");
    BtnTagEdit = NewButton(GroupBoxTags, QStringLiteral("修改餐台"), "BtnTagEdit");
    BtnTagDelete = NewButton(GroupBoxTags, QStringLiteral("删除餐台"), "BtnTagDelete");
    auto* tl = new QVBoxLayout(GroupBoxTags);
    tl->addWidget(DBGridTags);
    auto* tb = new QHBoxLayout;
    for (QPushButton* b : {BtnTagBatch, BtnTagAdd, BtnTagEdit, BtnTagDelete}) tb->addWidget(b);
    tl->addLayout(tb);

    GroupBoxAreas = group(TabSheet3, QStringLiteral("区域设置"), "GroupBoxAreas");
    DBGridAreas = named(new TDBGridEh(GroupBoxAreas), "DBGridAreas");
    DBGridAreas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtnAreaAdd = NewButton(GroupBoxAreas, QStringLiteral("增加类型"), "BtnAreaAdd");
    BtnAreaEdit = NewButton(GroupBoxAreas, QStringLiteral("修改类型"), "BtnAreaEdit");
    BtnAreaDelete = NewButton(GroupBoxAreas, QStringLiteral("删除类型"), "BtnAreaDelete");
    auto* al = new QVBoxLayout(GroupBoxAreas);
    al->addWidget(DBGridAreas);
    auto* ab = new QHBoxLayout;
    for (QPushButton* b : {BtnAreaAdd, BtnAreaEdit, BtnAreaDelete}) ab->addWidget(b);
    al->addLayout(ab);

    auto* page = new QHBoxLayout(TabSheet3);
    page->addWidget(GroupBoxTags, 3);
    page->addWidget(GroupBoxAreas, 2);

    // Two titles differ from their fields: 手牌号 appears as 显示名称 and 名称 as 点菜宝使用编号. Code that reads
    // the rows must use the field names.
    DBGridTags->setColumns({GridColumn(QStringLiteral("包房区域")),
                            GridColumn(QStringLiteral("手牌号"), QStringLiteral("显示名称")),
                            GridColumn(QStringLiteral("名称"), QStringLiteral("点菜宝使用编号"))});
    // applyVenueCaptions looks up 收取浴资 by its field name to hide or show it, so the column may
    // move but not be renamed.
    DBGridAreas->setColumns({GridColumn(QStringLiteral("包房区域")), GridColumn(QStringLiteral("计时标准")),
                             GridColumn(QStringLiteral("收取浴资"))});
    DataSourceTags.setDataSet(&ADOQueryTags);
    DataSourceAreas.setDataSet(&ADOQueryAreas);
    DBGridTags->setDataSet(&ADOQueryTags);
    DBGridAreas->setDataSet(&ADOQueryAreas);
    DataSourceTags.followGrid(DBGridTags);
    DataSourceAreas.followGrid(DBGridAreas);

    connect(BtnTagBatch, &QPushButton::clicked, this, &Tjichu_ziliao::BtnTagBatchClick);
    connect(BtnTagAdd, &QPushButton::clicked, this, &Tjichu_ziliao::BtnTagAddClick);
    connect(BtnTagEdit, &QPushButton::clicked, this, &Tjichu_ziliao::BtnTagEditClick);
    connect(BtnTagDelete, &QPushButton::clicked, this, &Tjichu_ziliao::BtnTagDeleteClick);
    connect(BtnAreaAdd, &QPushButton::clicked, this, &Tjichu_ziliao::BtnAreaAddClick);
    connect(BtnAreaEdit, &QPushButton::clicked, this, &Tjichu_ziliao::BtnAreaEditClick);
    connect(BtnAreaDelete, &QPushButton::clicked, this, &Tjichu_ziliao::BtnAreaDeleteClick);
}

void Tjichu_ziliao::buildCardTypesPage() {
    DBGridCardTypes = named(new TDBGridEh(TabSheet4), "DBGridCardTypes");
    DBGridCardTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridCardTypes->setColumns({GridColumn(QStringLiteral("会员卡类型")), GridColumn(QStringLiteral("折扣率")),
                                 GridColumn(QStringLiteral("提成"))});
    DBEditCardType = dbEdit(TabSheet4, "DBEditCardType");
    DBEditCardDesc = dbEdit(TabSheet4, "DBEditCardDesc");
    DBEditCardRate = dbEdit(TabSheet4, "DBEditCardRate");
    DBEditCardCommission = dbEdit(TabSheet4, "DBEditCardCommission");
    BtnCardAdd = NewButton(TabSheet4, QStringLiteral("添加"), "BtnCardAdd");
    BtnCardEdit = NewButton(TabSheet4, QStringLiteral("编辑"), "BtnCardEdit");
    BtnCardDelete = NewButton(TabSheet4, QStringLiteral("删除"), "BtnCardDelete");
    BtnCardExit = NewButton(TabSheet4, QStringLiteral("退出"), "BtnCardExit");
    auto* form = new QGridLayout;
    const std::pair<const char*, TDBEdit*> rows[] = {{"卡类型", DBEditCardType},
                                                     {"描述", DBEditCardDesc},
                                                     {"折扣率", DBEditCardRate},
                                                     {"办卡提成", DBEditCardCommission}};
    int r = 0;
    // The caption and the edit share a row, since r goes up only in the second call. A new field
    // needs just one more entry in the array.
    for (const auto& [caption, edit] : rows) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), TabSheet4), r, 0);
        form->addWidget(edit, r++, 1);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnCardAdd, BtnCardEdit, BtnCardDelete, BtnCardExit}) buttons->addWidget(b);
    auto* page = new QVBoxLayout(TabSheet4);
    page->addWidget(DBGridCardTypes, 1);
    page->addLayout(form);
    page->addLayout(buttons);

    // Made before the onEditStarted handler below and before OpenCardTypes, both of which use it
    // without a null test.
    CardCaptions = std::make_unique<TListEditorCaptions>(BtnCardAdd, BtnCardEdit, BtnCardDelete);
    DataSourceCardTypes.setDataSet(&ADOQueryCardTypes);
    DBGridCardTypes->setDataSet(&ADOQueryCardTypes);
    DataSourceCardTypes.followGrid(DBGridCardTypes);
    // An edit that doesn't start with BtnCardEdit still switches the buttons to save and cancel.
    DataSourceCardTypes.onEditStarted = [this]() { CardCaptions->setEditing(); };
    DBEditCardType->setDataSource(&DataSourceCardTypes, QStringLiteral("会员卡类型"));
    DBEditCardDesc->setDataSource(&DataSourceCardTypes, QStringLiteral("描述"));
    DBEditCardRate->setDataSource(&DataSourceCardTypes, QStringLiteral("折扣率"));
    DBEditCardCommission->setDataSource(&DataSourceCardTypes, QStringLiteral("提成"));
    connect(BtnCardAdd, &QPushButton::clicked, this, &Tjichu_ziliao::BtnCardAddClick);
    connect(BtnCardEdit, &QPushButton::clicked, this, &Tjichu_ziliao::BtnCardEditClick);
    connect(BtnCardDelete, &QPushButton::clicked, this, &Tjichu_ziliao::BtnCardDeleteClick);
    connect(BtnCardExit, &QPushButton::clicked, this, &TForm::Close);
}

void Tjichu_ziliao::buildPrintingPage() {
    QWidget* p = TabSheet5;
    // 默认打印小票参数 and 自定义小票参数: one of the two shows, by the print mode.
    GroupReceiptDefault = group(p, QStringLiteral("默认打印小票参数"), "GroupReceiptDefault");
    CbBillWidth = named(new QComboBox(GroupReceiptDefault), "CbBillWidth");
    // FormShow finds the stored width in this list by its text. A width that is missing here shows
    // as an empty box and can't be chosen.
    CbBillWidth->addItems({QStringLiteral("58"), QStringLiteral("76"), QStringLiteral("100"), QStringLiteral("120")});
    BtnReceiptSet1 = NewButton(GroupReceiptDefault, QStringLiteral("设置"), "BtnReceiptSet1");
    auto* rd = new QHBoxLayout(GroupReceiptDefault);
    rd->addWidget(new QLabel(QStringLiteral("小票宽度"), GroupReceiptDefault));
    rd->addWidget(CbBillWidth);
    rd->addWidget(new QLabel(QStringLiteral("mm"), GroupReceiptDefault));
    rd->addStretch();
    rd->addWidget(BtnReceiptSet1);

    QGroupBox* info = group(p, QStringLiteral("小票信息"), "GroupReceiptInfo");
    DBEditVenueName = dbEdit(info, "DBEditVenueName");
    DBEditVenuePhone = dbEdit(info, "DBEditVenuePhone");
    DBEditVenueAddress = dbEdit(info, "DBEditVenueAddress");
    DBEditFooter3 = dbEdit(info, "DBEditFooter3");
    DBEditLeftMargin = dbEdit(info, "DBEditLeftMargin");
    BtnReceiptSet2 = NewButton(info, QStringLiteral("设置"), "BtnReceiptSet2");
    auto* il = new QGridLayout(info);
    const std::pair<const char*, TDBEdit*> rows[] = {{"小票名头：", DBEditVenueName},
                                                     {"小票脚注1：", DBEditVenuePhone},
                                                     {"小票脚注2：", DBEditVenueAddress},
                                                     {"小票脚注3：", DBEditFooter3},
                                                     {"页面左边距", DBEditLeftMargin}};
    int r = 0;
    for (const auto& [caption, edit] : rows) {
        il->addWidget(new QLabel(QString::fromUtf8(caption), info), r, 0);
        il->addWidget(edit, r++, 1);
    }
    // The loop leaves r at 5, so r - 1 is row 4, that of 页面左边距, and the hint stands beside it. The
    // button goes to row 5 below. A field added after the margin would pull the hint down with it.
    il->addWidget(new QLabel(QStringLiteral("毫米（可以添负数）"), info), r - 1, 2);
    il->addWidget(BtnReceiptSet2, r, 2);
    DataSourceVenue.setDataSet(&ADOQueryVenue);
    DBEditVenueName->setDataSource(&DataSourceVenue, QStringLiteral("酒店名称"));
    DBEditVenuePhone->setDataSource(&DataSourceVenue, QStringLiteral("酒店电话"));
    DBEditVenueAddress->setDataSource(&DataSourceVenue, QStringLiteral("酒店地址"));
    DBEditFooter3->setDataSource(&DataSourceVenue, QStringLiteral("脚注3"));
    DBEditLeftMargin->setDataSource(&DataSourceVenue, QStringLiteral("页面左边距"));

    QGroupBox* copies = group(p, QStringLiteral("结帐单打印份数"), "GroupBillCopies");
    SpinBillCopies = named(new QSpinBox(copies), "SpinBillCopies");
    // The same limits are passed to countOf when the stored text is loaded; change them together.
    SpinBillCopies->setRange(1, 8);
    BtnBillCopies = NewButton(copies, QStringLiteral("设置"), "BtnBillCopies");
    auto* cl = new QHBoxLayout(copies);
    cl->addWidget(new QLabel(QStringLiteral("份数"), copies));
    cl->addWidget(SpinBillCopies);
    cl->addWidget(BtnBillCopies);

    QGroupBox* kcopies = group(p, QStringLiteral("后厨打印份数"), "GroupKitchenCopies");
    SpinKitchenCopies = named(new QSpinBox(kcopies), "SpinKitchenCopies");
    // Goes with the 1 to 10 passed to countOf for KitchenCopies in FormShow.
    SpinKitchenCopies->setRange(1, 10);
    BtnKitchenCopies = NewButton(kcopies, QStringLiteral("设置"), "BtnKitchenCopies");
    auto* kl = new QHBoxLayout(kcopies);
    kl->addWidget(new QLabel(QStringLiteral("份数"), kcopies));
    kl->addWidget(SpinKitchenCopies);
    kl->addWidget(BtnKitchenCopies);

    QGroupBox* kwidth = group(p, QStringLiteral("后厨打印宽度"), "GroupKitchenWidth");
    CbKitchenWidth = named(new QComboBox(kwidth), "CbKitchenWidth");
    CbKitchenWidth->addItems({QStringLiteral("58"), QStringLiteral("76")});
    BtnKitchenWidth = NewButton(kwidth, QStringLiteral("设置"), "BtnKitchenWidth");
    auto* wl = new QHBoxLayout(kwidth);
    wl->addWidget(new QLabel(QStringLiteral("宽度"), kwidth));
    wl->addWidget(CbKitchenWidth);
    wl->addWidget(new QLabel(QStringLiteral("mm"), kwidth));
    wl->addWidget(BtnKitchenWidth);

    // Made ahead of its group because choiceGroup takes finished buttons. The same pattern repeats
    // for the groups below.
    BtnKitchenMode = NewButton(p, QStringLiteral("设置"), "BtnKitchenMode");
    QGroupBox* kmode = choiceGroup(p, QStringLiteral("后厨打印模式"), "GroupKitchenMode",
                                   {{&RbMultiDish, {QStringLiteral("多菜一单"), "RbMultiDish"}},
                                    {&RbOneDish, {QStringLiteral("一菜一单"), "RbOneDish"}}},
                                   {BtnKitchenMode});
    BtnBillAfterOrdering = NewButton(p, QStringLiteral("设置"), "BtnBillAfterOrdering");
    QGroupBox* after = choiceGroup(p, QStringLiteral("结束点菜后立即打印新点账单"), "GroupBillAfterOrdering",
                                   {{&RbNoBillAfterOrdering, {QStringLiteral("不打印"), "RbNoBillAfterOrdering"}},
                                    {&RbBillAfterOrdering, {QStringLiteral("打印"), "RbBillAfterOrdering"}}},
                                   {BtnBillAfterOrdering});
    BtnPrintSetting = NewButton(p, QStringLiteral("确定"), "BtnPrintSetting");
    QGroupBox* mode = choiceGroup(p, QStringLiteral("打印设置"), "GroupPrintSetting",
                                  {{&RbDefaultBill, {QStringLiteral("默认小票"), "RbDefaultBill"}},
                                   {&RbCustomBill, {QStringLiteral("自定义小票"), "RbCustomBill"}}},
                                  {BtnPrintSetting});
    BtnStyle = NewButton(p, QStringLiteral("选择"), "BtnStyle");
    BtnBillTemplate = NewButton(p, QStringLiteral("结帐单设置"), "BtnBillTemplate");
    GroupReceiptCustom = choiceGroup(p, QStringLiteral("自定义小票参数"), "GroupReceiptCustom",
                                     {{&RbStyleNormal, {QStringLiteral("自定义普通样式"), "RbStyleNormal"}},
                                      {&RbStyleTechnician, {QStringLiteral("自定义技师样式"), "RbStyleTechnician"}}},
                                     {BtnStyle, BtnBillTemplate});
    BtnOneDish = NewButton(p, QStringLiteral("设置"), "BtnOneDish");
    BtnOneDishDesign = NewButton(p, QStringLiteral("自定义设计"), "BtnOneDishDesign");
    QGroupBox* oneDish = choiceGroup(p, QStringLiteral("后厨一菜一单打印模式"), "GroupOneDish",
                                     {{&RbOneDishDefault, {QStringLiteral("默认"), "RbOneDishDefault"}},
                                      {&RbOneDish80, {QStringLiteral("自定义80"), "RbOneDish80"}},
                                      {&RbOneDish58, {QStringLiteral("自定义58"), "RbOneDish58"}}},
                                     {BtnOneDish, BtnOneDishDesign});
    // This group has no button to confirm with: a click on either radio button or on the check box
    // goes to StockRuleClick, which writes the rule at once.
    QGroupBox* stock = choiceGroup(p, QStringLiteral("库存减少设置"), "GroupStock",
                                   {{&RbStockAtOrder, {QStringLiteral("点单时减少库存"), "RbStockAtOrder"}},
                                    {&RbStockAtCheckout, {QStringLiteral("结帐时减少库存"), "RbStockAtCheckout"}}});
    CbAllowNegative = check(stock, QStringLiteral("允许为负数"), "CbAllowNegative");
    // choiceGroup has already closed the row with a stretch, so the check box lands at its right
    // end.
    stock->layout()->addWidget(CbAllowNegative);

    auto* grid = new QGridLayout(p);
    // Both receipt groups take the same cell, and showReceiptSubPages keeps one of them hidden.
    // Showing both would draw them over each other.
    grid->addWidget(GroupReceiptDefault, 0, 0);
    grid->addWidget(GroupReceiptCustom, 0, 0);
    grid->addWidget(mode, 0, 1);
    grid->addWidget(info, 1, 0, 3, 1);
    grid->addWidget(copies, 1, 1);
    grid->addWidget(kcopies, 2, 1);
    grid->addWidget(kwidth, 3, 1);
    grid->addWidget(kmode, 4, 0);
    grid->addWidget(after, 4, 1);
    grid->addWidget(oneDish, 5, 0);
    grid->addWidget(stock, 5, 1);

    // Both buttons run the same handler, so either of them saves the paper width and the venue
    // row, not only the fields of its own group.
    connect(BtnReceiptSet1, &QPushButton::clicked, this, &Tjichu_ziliao::BtnReceiptSetClick);
    connect(BtnReceiptSet2, &QPushButton::clicked, this, &Tjichu_ziliao::BtnReceiptSetClick);
    connect(BtnBillCopies, &QPushButton::clicked, this, &Tjichu_ziliao::BtnBillCopiesClick);
    connect(BtnKitchenCopies, &QPushButton::clicked, this, &Tjichu_ziliao::BtnKitchenCopiesClick);
    connect(BtnKitchenWidth, &QPushButton::clicked, this, &Tjichu_ziliao::BtnKitchenWidthClick);
    connect(BtnPrintSetting, &QPushButton::clicked, this, &Tjichu_ziliao::BtnPrintSettingClick);
    connect(BtnBillTemplate, &QPushButton::clicked, this, &Tjichu_ziliao::BtnBillTemplateClick);
    connect(BtnOneDishDesign, &QPushButton::clicked, this, &Tjichu_ziliao::BtnOneDishDesignClick);
    // clicked and not toggled: OpenPrintingPage sets these controls from the table with
    // setChecked, which raises toggled but not clicked. With toggled, loading the page would write
    // the rule back half set.
    connect(RbStockAtOrder, &QRadioButton::clicked, this, &Tjichu_ziliao::StockRuleClick);
    connect(RbStockAtCheckout, &QRadioButton::clicked, this, &Tjichu_ziliao::StockRuleClick);
    connect(CbAllowNegative, &QCheckBox::clicked, this, &Tjichu_ziliao::StockRuleClick);
}

void Tjichu_ziliao::buildTimingPage() {
    QWidget* p = TabSheet6;
    QGroupBox* rates = group(p, QStringLiteral("计时收费设置"), "GroupStandards");
    DBGridStandards = named(new TDBGridEh(rates), "DBGridStandards");
    DBGridStandards->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns 0 and 1 keep their normal width; the loop below starts at 2 and widens the three
    // rules with long titles.
    QVector<TColumnEh> standards{GridColumn(QStringLiteral("名称")), GridColumn(QStringLiteral("计费时间片")),
                                 GridColumn(QStringLiteral("不足计费单位的计算方法")),
                                 GridColumn(QStringLiteral("不足半小时按半小时收取")),
                                 GridColumn(QStringLiteral("第一个计费单位按全额收取"))};
    // The long titles stay readable.
    for (int i = 2; i < standards.size(); ++i) standards[i].Width = 190;
    DBGridStandards->setColumns(standards);
    BtnRateAdd = NewButton(rates, QStringLiteral("增加费率"), "BtnRateAdd");
    BtnRateEdit = NewButton(rates, QStringLiteral("修改费率"), "BtnRateEdit");
    BtnRateDelete = NewButton(rates, QStringLiteral("删除费率"), "BtnRateDelete");
    BtnRateClose = NewButton(rates, QStringLiteral("关闭"), "BtnRateClose");
    auto* rl = new QVBoxLayout(rates);
    rl->addWidget(DBGridStandards);
    auto* rb = new QHBoxLayout;
    for (QPushButton* b : {BtnRateAdd, BtnRateEdit, BtnRateDelete, BtnRateClose}) rb->addWidget(b);
    rl->addLayout(rb);

    QGroupBox* slotBox = group(p, QStringLiteral("预定时段设置"), "GroupSlots");
    // The check box alone changes nothing. The choice takes effect when BtnUseSlots is clicked,
    // and FormShow sets the box back to the stored mode.
    CbUseSlots = check(slotBox, QStringLiteral("使用该设置"), "CbUseSlots");
    BtnUseSlots = NewButton(slotBox, QStringLiteral("使用该设置"), "BtnUseSlots");
    DBGridSlots = named(new TDBGridEh(slotBox), "DBGridSlots");
    // Unlike the other grids built in this file, this one keeps its edit triggers, so slots are
    // typed straight into the cells.
    DBGridSlots->setColumns({GridColumn(QStringLiteral("时段名称"), QString(), false),
                             GridColumn(QStringLiteral("开始时间"), QString(), false),
                             GridColumn(QStringLiteral("结束时间"), QString(), false)});
    // Lets eventFilter see the grid's keys before the grid does, which is how Insert and Down can
    // add a slot.
    DBGridSlots->installEventFilter(this);
    BtnSlotSave = NewButton(slotBox, QStringLiteral("保存"), "BtnSlotSave");
    auto* sl = new QVBoxLayout(slotBox);
    auto* top = new QHBoxLayout;
    top->addWidget(CbUseSlots);
    top->addStretch();
    top->addWidget(BtnUseSlots);
    sl->addLayout(top);
    sl->addWidget(DBGridSlots);
    sl->addWidget(BtnSlotSave, 0, Qt::AlignRight);
    auto* page = new QVBoxLayout(p);
    page->addWidget(rates, 1);
    page->addWidget(slotBox, 1);

    DataSourceStandards.setDataSet(&ADOQueryStandards);
    DBGridStandards->setDataSet(&ADOQueryStandards);
    DataSourceStandards.followGrid(DBGridStandards);
    DBGridSlots->setDataSet(&ADOQuerySlots);
    // A slot edited in the grid is posted at once; the main window's slot box follows.
    connect(DBGridSlots->model(), &QAbstractItemModel::dataChanged, this, []() {
        // The hook belongs to another window and may be unset, so each use in this file tests it
        // first.
        if (Open.refillSlotCombo) Open.refillSlotCombo();
    });

    connect(BtnRateAdd, &QPushButton::clicked, this, &Tjichu_ziliao::BtnRateAddClick);
    connect(BtnRateEdit, &QPushButton::clicked, this, &Tjichu_ziliao::BtnRateEditClick);
    connect(BtnRateDelete, &QPushButton::clicked, this, &Tjichu_ziliao::BtnRateDeleteClick);
    connect(BtnRateClose, &QPushButton::clicked, this, &TForm::Close);
    connect(BtnUseSlots, &QPushButton::clicked, this, &Tjichu_ziliao::BtnUseSlotsClick);
    connect(BtnSlotSave, &QPushButton::clicked, this, &Tjichu_ziliao::BtnSlotSaveClick);
}

void Tjichu_ziliao::buildTakeoutPage() {
    QWidget* p = TabSheet7;
    QGroupBox* output = choiceGroup(p, QStringLiteral("外卖及堂食开单打印模式"), "GroupOutput",
                                    {{&RbNoPrint, {QStringLiteral("不打印"), "RbNoPrint"}},
                                     {&RbPreview, {QStringLiteral("打印预览"), "RbPreview"}},
                                     {&RbDirect, {QStringLiteral("直接打印"), "RbDirect"}}});
    GroupTakeoutPrint = choiceGroup(p, QStringLiteral("外卖打印"), "GroupTakeoutPrint",
                                    {{&RbTakeoutDefault, {QStringLiteral("默认小票"), "RbTakeoutDefault"}},
                                     {&RbTakeoutCustom, {QStringLiteral("自定义小票"), "RbTakeoutCustom"}}});
    // The cast holds because choiceGroup gives its group a QHBoxLayout. If that layout type
    // changes, this line has to change too.
    auto* tl = static_cast<QHBoxLayout*>(GroupTakeoutPrint->layout());
    BtnTplCustomer = NewButton(GroupTakeoutPrint, QStringLiteral("自定义"), "BtnTplCustomer");
    BtnTplFinance = NewButton(GroupTakeoutPrint, QStringLiteral("自定义"), "BtnTplFinance");
    BtnTplKitchen = NewButton(GroupTakeoutPrint, QStringLiteral("自定义"), "BtnTplKitchen");
    // The three buttons carry the same caption, so the tooltip is what tells the user which slip
    // each one designs.
    BtnTplCustomer->setToolTip(QStringLiteral("外卖客户小票"));
    BtnTplFinance->setToolTip(QStringLiteral("外卖财务小票"));
    BtnTplKitchen->setToolTip(QStringLiteral("外卖后厨小票"));
    for (QPushButton* b : {BtnTplCustomer, BtnTplFinance, BtnTplKitchen}) tl->addWidget(b);

    QGroupBox* slips = group(p, QStringLiteral("外卖小票"), "GroupSlips");
    CbCustomerSlip = check(slips, QStringLiteral("客户小票"), "CbCustomerSlip");
    CbFinanceSlip = check(slips, QStringLiteral("财务自留小票"), "CbFinanceSlip");
    CbKitchenSlip = check(slips, QStringLiteral("后厨小票"), "CbKitchenSlip");
    CbKitchenPrinter = check(slips, QStringLiteral("后厨小票打印机"), "CbKitchenPrinter");
    CbxKitchenPrinter = named(new QComboBox(slips), "CbxKitchenPrinter");
    CbCustomerPrinter = check(slips, QStringLiteral("客户小票打印机"), "CbCustomerPrinter");
    CbxCustomerPrinter = named(new QComboBox(slips), "CbxCustomerPrinter");
    auto* sl = new QGridLayout(slips);
    sl->addWidget(CbCustomerSlip, 0, 0);
    sl->addWidget(CbFinanceSlip, 0, 1);
    sl->addWidget(CbKitchenSlip, 0, 2);
    sl->addWidget(CbKitchenPrinter, 1, 0);
    sl->addWidget(CbxKitchenPrinter, 1, 1, 1, 2);
    sl->addWidget(CbCustomerPrinter, 2, 0);
    sl->addWidget(CbxCustomerPrinter, 2, 1, 1, 2);
    BtnTakeoutOk = NewButton(p, QStringLiteral("确定"), "BtnTakeoutOk");
    auto* page = new QVBoxLayout(p);
    page->addWidget(output);
    page->addWidget(GroupTakeoutPrint);
    page->addWidget(slips);
    page->addWidget(BtnTakeoutOk, 0, Qt::AlignRight);
    page->addStretch();

    // toggled is used here, unlike for the stock rule, because the template buttons must also
    // follow when show sets the radio buttons from code.
    connect(RbTakeoutDefault, &QRadioButton::toggled, this, &Tjichu_ziliao::ShowTakeoutTemplateButtons);
    connect(RbTakeoutCustom, &QRadioButton::toggled, this, &Tjichu_ziliao::ShowTakeoutTemplateButtons);
    connect(BtnTplCustomer, &QPushButton::clicked, this,
            [this]() { OpenDesigner(QStringLiteral("外卖客户小票.frf")); });
    connect(BtnTplFinance, &QPushButton::clicked, this, [this]() { OpenDesigner(QStringLiteral("外卖财务小票.frf")); });
    connect(BtnTplKitchen, &QPushButton::clicked, this, [this]() { OpenDesigner(QStringLiteral("外卖后厨小票.frf")); });
    connect(BtnTakeoutOk, &QPushButton::clicked, this, &Tjichu_ziliao::BtnTakeoutOkClick);
}

void Tjichu_ziliao::buildOtherPage() {
    QWidget* p = TabSheet8;
    BtnTechnician = NewButton(p, QStringLiteral("设置"), "BtnTechnician");
    QGroupBox* tech = choiceGroup(p, QStringLiteral("显示技师"), "GroupTechnician",
                                  {{&RbHideTechnician, {QStringLiteral("不显示"), "RbHideTechnician"}},
                                   {&RbShowTechnician, {QStringLiteral("显示"), "RbShowTechnician"}}},
                                  {BtnTechnician});
    BtnRounding = NewButton(p, QStringLiteral("设置"), "BtnRounding");
    QGroupBox* rounding = choiceGroup(p, QStringLiteral("计算结果精度"), "GroupRounding",
                                      {{&RbRoundYuan, {QStringLiteral("四舍五入到元"), "RbRoundYuan"}},
                                       {&RbRoundDown, {QStringLiteral("取整"), "RbRoundDown"}},
                                       {&RbRoundUp, {QStringLiteral("取整+1"), "RbRoundUp"}},
                                       {&RbRoundCents, {QStringLiteral("保留角分"), "RbRoundCents"}}},
                                      {BtnRounding});
    BtnCall = NewButton(p, QStringLiteral("设置"), "BtnCall");
    QGroupBox* call = choiceGroup(p, QStringLiteral("来电信号接收后"), "GroupCall",
                                  {{&RbCallTakeout, {QStringLiteral("显示外卖订餐窗口"), "RbCallTakeout"}},
                                   {&RbCallReservation, {QStringLiteral("显示包厢预定窗口"), "RbCallReservation"}}},
                                  {BtnCall});
    BtnIngredient = NewButton(p, QStringLiteral("设置"), "BtnIngredient");
    QGroupBox* ingredient =
        choiceGroup(p, QStringLiteral("配料估清方法"), "GroupIngredient",
                    {{&RbIngredientRecipe, {QStringLiteral("按照菜品设置的配料表减少配料"), "RbIngredientRecipe"}},
                     {&RbIngredientName, {QStringLiteral("按照菜品名称反向搜索配料表"), "RbIngredientName"}}},
                    {BtnIngredient});
    // Either order button only marks a choice; SaveChoice stores it when this button is clicked.
    BtnTagOrder = NewButton(p, QStringLiteral("设置"), "BtnTagOrder");
    QGroupBox* order = choiceGroup(p, QStringLiteral("显示餐台或手牌顺序"), "GroupTagOrder",
                                   {{&RbTagOrderState, {QStringLiteral("使用状态"), "RbTagOrderState"}},
                                    {&RbTagOrderNumber, {QStringLiteral("手牌号"), "RbTagOrderNumber"}}},
                                   {BtnTagOrder});

    QGroupBox* codes = group(p, QStringLiteral("菜品编号设置-使用点菜宝菜品必须有编号"), "GroupItemCodes");
    BtnClearCodes = NewButton(codes, QStringLiteral("清空所有菜品编号"), "BtnClearCodes");
    BtnFillCodes = NewButton(codes, QStringLiteral("自动补充空菜品编号"), "BtnFillCodes");
    auto* cl = new QHBoxLayout(codes);
    cl->addWidget(BtnClearCodes);
    cl->addWidget(BtnFillCodes);

    QGroupBox* pw = group(p, QStringLiteral("高级管理密码设置"), "GroupPassword");
    auto* pl = new QGridLayout(pw);
    pl->addWidget(new QLabel(QStringLiteral("没有删除外卖订单权限的操作员，输入此密码后也可删除外卖订单"), pw), 0, 0, 1,
                  2);
    EditOldPassword = named(new QLineEdit(pw), "EditOldPassword");
    EditNewPassword = named(new QLineEdit(pw), "EditNewPassword");
    EditConfirmPassword = named(new QLineEdit(pw), "EditConfirmPassword");
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"原密码", EditOldPassword}, {"新密码", EditNewPassword}, {"确认密码", EditConfirmPassword}};
    // Row 0 holds the hint, so the edits take rows 1 to 3. r is 4 after the loop, which puts the
    // button under them.
    int r = 1;
    for (const auto& [caption, edit] : rows) {
        edit->setEchoMode(QLineEdit::Password);
        pl->addWidget(new QLabel(QString::fromUtf8(caption), pw), r, 0);
        pl->addWidget(edit, r++, 1);
    }
    BtnPassword = NewButton(pw, QStringLiteral("确定"), "BtnPassword");
    pl->addWidget(BtnPassword, r, 1, Qt::AlignRight);

    auto* grid = new QGridLayout(p);
    grid->addWidget(tech, 0, 0);
    grid->addWidget(rounding, 0, 1);
    grid->addWidget(call, 1, 0);
    grid->addWidget(ingredient, 1, 1);
    grid->addWidget(order, 2, 0);
    grid->addWidget(codes, 2, 1);
    grid->addWidget(pw, 3, 0, 1, 2);

    connect(BtnClearCodes, &QPushButton::clicked, this, &Tjichu_ziliao::BtnClearCodesClick);
    connect(BtnFillCodes, &QPushButton::clicked, this, &Tjichu_ziliao::BtnFillCodesClick);
    connect(BtnPassword, &QPushButton::clicked, this, &Tjichu_ziliao::BtnPasswordClick);
}

// ---- Showing and pages ----------------------------------------------------------------------------

void Tjichu_ziliao::applyVenueCaptions() {
    // Only these three venue types get their own wording, and anything else falls back to the
    // restaurant captions. 足疗城 and 洗浴 share their tab titles but differ below: the 收取浴资 column
    // shows for 洗浴 alone.
    const bool tea = VenueType == QStringLiteral("茶楼");
    const bool bath = VenueType == QStringLiteral("足疗城") || VenueType == QStringLiteral("洗浴");
    PageControl1->setTabText(0, tea    ? QStringLiteral("茶品类别设置")
                                : bath ? QStringLiteral("服务类别设置")
                                       : QStringLiteral("菜品类别设置"));
    PageControl1->setTabText(1, tea    ? QStringLiteral("茶品名称设置")
                                : bath ? QStringLiteral("服务名称设置")
                                       : QStringLiteral("菜品名称设置"));
    PageControl1->setTabText(2, bath ? QStringLiteral("手牌及类型设置") : QStringLiteral("餐位及区域设置"));
    // Tea houses and baths don't see the choice of takeout receipt. The rest of the takeout page
    // stays, and BtnTakeoutOkClick still saves the hidden group's value.
    GroupTakeoutPrint->setVisible(!tea && !bath);
    const int bathFee = DBGridAreas->columnOf(QStringLiteral("收取浴资"));
    // columnOf gives a negative number when the grid has no such column, and there is then nothing
    // to hide.
    if (bathFee >= 0) DBGridAreas->setColumnHidden(bathFee, VenueType != QStringLiteral("洗浴"));
}

void Tjichu_ziliao::showReceiptSubPages() {
    // Goes by the checked button and not by DineInPrintMode, so the buttons must already be set
    // when this runs.
    const bool custom = RbCustomBill->isChecked();
    GroupReceiptDefault->setVisible(!custom);
    GroupReceiptCustom->setVisible(custom);
}

void Tjichu_ziliao::fillPrinterBox(QCheckBox* check, QComboBox* box, const QString& stored) {
    box->clear();
    box->addItems(PrintSpooler::printers());
    // An empty stored name means that no printer was chosen. The box is left without a selection,
    // not on its first printer, which would look like a choice. BtnTakeoutOkClick stores the same
    // empty text when the check box is off.
    if (stored.isEmpty()) {
        check->setChecked(false);
        box->setCurrentIndex(-1);
        return;
    }
    // A stored printer that is not installed here stays shown.
    if (box->findText(stored) < 0) box->addItem(stored);
    // The name is sure to be found now, either among the installed printers or as the entry just
    // added. Keeping it means that pressing 确定 on this machine doesn't lose a printer that is only
    // missing for now.
    box->setCurrentIndex(box->findText(stored));
    check->setChecked(true);
}

namespace {
// Turns a stored count into one the spin box accepts. With limits 1 and 8, 3 stays 3, 12 becomes 8
// and 0 becomes 1; an empty text or one that isn't a number gives the low limit, 1.
int countOf(const QString& text, int low, int high) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::clamp(n, low, high) : low;
}
}  // namespace

void Tjichu_ziliao::FormShow() {
    {
        // Going back to the first tab would otherwise run PageControl1Change, which opens the page
        // and catches its errors. The page is opened once, at the end, where an error must get
        // out. The block ends with these braces, so later tab changes are reported again.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    // Runs before openPage(0), so the item pages are prepared before one of them is shown.
    if (onShowItems) onShowItems();
    applyVenueCaptions();
    DBEditVenueName->setEnabled(ReceiptTitleLock == QStringLiteral("开锁"));  // anything else locks
    // Every settings control from its variable.
    for (const ChoiceSetting* s : {&KitchenModeSetting, &BillAfterOrderingSetting, &PrintSettingSetting, &StyleSetting,
                                   &OneDishSetting, &OutputSetting, &TakeoutModeSetting, &TechnicianSetting,
                                   &RoundingSetting, &CallSetting, &IngredientSetting, &TagOrderSetting})
        s->show();
    // A stored width that isn't in the list gives index -1 and an empty box. The save handlers
    // test for that and leave the stored width alone.
    CbBillWidth->setCurrentIndex(CbBillWidth->findText(BillPaperWidth));
    CbKitchenWidth->setCurrentIndex(CbKitchenWidth->findText(KitchenPaperWidth));
    SpinBillCopies->setValue(countOf(BillCopies, 1, 8));
    SpinKitchenCopies->setValue(countOf(KitchenCopies, 1, 10));
    CbUseSlots->setChecked(ReservationSlotsFromTable());
    // Only 是 turns a slip on; an empty or unknown text counts as off.
    CbCustomerSlip->setChecked(TakeoutCustomerSlip == QStringLiteral("是"));
    CbFinanceSlip->setChecked(TakeoutFinanceSlip == QStringLiteral("是"));
    CbKitchenSlip->setChecked(TakeoutKitchenSlip == QStringLiteral("是"));
    fillPrinterBox(CbKitchenPrinter, CbxKitchenPrinter, TakeoutKitchenPrinter);
    fillPrinterBox(CbCustomerPrinter, CbxCustomerPrinter, TakeoutCustomerPrinter);
    // Comes after the loop over the settings, since it reads the radio button that
    // PrintSettingSetting.show has just set.
    showReceiptSubPages();
    ShowTakeoutTemplateButtons();
    openPage(0);  // a first page that cannot be read keeps the window from opening
}

// An error in reading a page is reported, and the window stays open on the new tab, unlike the
// first page in FormShow, whose error is passed on.
void Tjichu_ziliao::PageControl1Change(int index) {
    try {
        openPage(index);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Tjichu_ziliao::openPage(int index) {
    // The numbers follow the order of the addTab calls in build, starting at 0. Moving or
    // inserting a tab means renumbering these cases, the captions in applyVenueCaptions and the
    // page passed to onItemPageShown.
    switch (index) {
        case 0:
        case 1:
            if (onItemPageShown) onItemPageShown(index);
            break;
        case 2:
            OpenTagsAndAreas();
            break;
        case 3:
            OpenCardTypes();
            break;
        case 4:
            OpenPrintingPage();
            break;
        case 5:
            OpenStandardsAndSlots();
            break;
        case 6:
            ShowTakeoutTemplateButtons();
            break;
        // The last tab has no table to read; its controls were set from the variables in FormShow.
        default:
            break;
    }
}

void Tjichu_ziliao::FormClose() {
    // The item pages are closed first, and only then are the empty codes filled in by numberItems,
    // which also tells the user if it numbered anything.
    ItemPages->formClose();
    // No item is left without a code for the handhelds.
    numberItems(true);
}

// ---- Settings -------------------------------------------------------------------------------------

bool Tjichu_ziliao::SaveSetting(const QString& section, const QString& value, QString& variable,
                                const QString& valueName) {
    // The file is written before the variable. If that fails, the running program keeps the old
    // value, the user has already seen the message, and the caller only needs to stop on false.
    if (!WriteSetting(section, value, valueName)) {
        Dialogs::error(QStringLiteral("设置文件写入失败：") + SettingsFile());
        return false;
    }
    variable = value;
    return true;
}

void Tjichu_ziliao::SaveChoice(const ChoiceSetting& setting) {
    const QString value = setting.chosen();
    if (value.isEmpty()) return;  // nothing selected: nothing to write
    // The variable is passed by reference, so the new choice applies at once in code that reads
    // it, without reopening the window.
    if (SaveSetting(setting.section, value, *setting.variable, setting.valueName))
        Dialogs::information(setting.message);
}

void Tjichu_ziliao::BtnBillCopiesClick() {
    if (SaveSetting(QStringLiteral("打印份数"), QString::number(SpinBillCopies->value()), BillCopies))
        Dialogs::information(QStringLiteral("打印份数设置完毕"));
}

void Tjichu_ziliao::BtnKitchenCopiesClick() {
    if (SaveSetting(QStringLiteral("后厨打印份数"), QString::number(SpinKitchenCopies->value()), KitchenCopies))
        Dialogs::information(QStringLiteral("后厨打印份数设置完毕"));
}

void Tjichu_ziliao::BtnKitchenWidthClick() {
    // No width is selected when the stored one isn't in the list. Going on would store an empty
    // text over it.
    if (CbKitchenWidth->currentIndex() < 0) return;
    if (SaveSetting(QStringLiteral("后厨打印幅面"), CbKitchenWidth->currentText(), KitchenPaperWidth))
        Dialogs::information(QStringLiteral("打印幅面设置完毕"));
}

void Tjichu_ziliao::BtnPrintSettingClick() {
    // The groups are switched after saving. Since they follow the checked button, they also match
    // the screen when nothing was written.
    SaveChoice(PrintSettingSetting);
    showReceiptSubPages();
}

void Tjichu_ziliao::OpenDesigner(const QString& fileName) {
    // The designer is made at the first use, with this form passed to Create, and is kept in
    // Designer; later calls load another template into the same window.
    if (!Designer) Designer = TForm::Create<TReportDesigner>(this);
    Designer->LoadFromFile(ProgramFolder::file(fileName));
    Designer->Show();
}

void Tjichu_ziliao::BtnBillTemplateClick() {
    // The checked button decides which template opens, even if that style hasn't been saved with
    // BtnStyle yet. With no style checked, nothing opens.
    if (RbStyleNormal->isChecked()) OpenDesigner(QStringLiteral("结帐报表.frf"));
    if (RbStyleTechnician->isChecked()) OpenDesigner(QStringLiteral("技师结帐报表.frf"));
}

void Tjichu_ziliao::BtnOneDishDesignClick() {
    // Only the two custom layouts have a template file. With 默认 checked the button does nothing.
    if (RbOneDish80->isChecked()) OpenDesigner(QStringLiteral("后厨一菜一单.frf"));
    if (RbOneDish58->isChecked()) OpenDesigner(QStringLiteral("后厨一菜一单58.frf"));
}

// ---- Page 4: the venue row and the stock rule -------------------------------------------------------

void Tjichu_ziliao::OpenPrintingPage() {
    // The first row by id is the venue's row. BtnPasswordClick picks the same one with min(id), so
    // the two must keep agreeing on the order.
    ADOQueryVenue.setSQL(QStringLiteral("select * from 酒店设置 order by id"));
    ADOQueryVenue.setEditTable(QStringLiteral("酒店设置"));
    ADOQueryVenue.Open();
    ADOQueryVenue.First();
    DataSourceVenue.DataChange();
    ADOQueryStock.setSQL(QStringLiteral("select * from 库存减少模式 order by id"));
    ADOQueryStock.Open();
    ADOQueryStock.First();
    // Only 点单 means that stock drops when ordering. A missing row or any other text counts as
    // dropping at checkout, and a missing row also leaves negative stock disallowed below.
    const bool atOrder = !ADOQueryStock.IsEmpty() &&
                         ADOQueryStock.FieldByName(QStringLiteral("模式")).AsString() == QStringLiteral("点单");
    RbStockAtOrder->setChecked(atOrder);
    RbStockAtCheckout->setChecked(!atOrder);
    CbAllowNegative->setChecked(!ADOQueryStock.IsEmpty() &&
                                ADOQueryStock.FieldByName(QStringLiteral("允许负数")).AsString() ==
                                    QStringLiteral("是"));
    // These controls return to their stored values at each showing of the page, so a pick that was
    // never saved doesn't linger.
    RoundingSetting.show();
    CbBillWidth->setCurrentIndex(CbBillWidth->findText(BillPaperWidth));
    CbKitchenWidth->setCurrentIndex(CbKitchenWidth->findText(KitchenPaperWidth));
    SpinBillCopies->setValue(countOf(BillCopies, 1, 8));
}

void Tjichu_ziliao::BtnReceiptSetClick() {
    // Read once at the start, because it decides both the margin check now and the posting further
    // down.
    const bool editing = DataSourceVenue.Editing();
    int margin = 0;
    if (editing) {
        // Checked first, so that a wrong margin writes nothing at all.
        const QString text = DBEditLeftMargin->text().trimmed();
        // An empty margin is allowed and counts as 0, and -3 is a valid entry; 2.5 or a letter
        // stops the whole save.
        if (!text.isEmpty() && !BaseData::IsInteger(text)) {
            Dialogs::information(QStringLiteral("页面左边距请填写整数（可以添负数）"));
            return;
        }
        margin = text.isEmpty() ? 0 : text.toInt();
    }
    // The width belongs to the settings file and is saved whether or not a venue field was
    // changed. With no width selected the left side is false, so SaveSetting isn't called.
    if (CbBillWidth->currentIndex() >= 0 &&
        !SaveSetting(QStringLiteral("打印幅面"), CbBillWidth->currentText(), BillPaperWidth))
        return;
    // With no venue field being edited there is no row to post. The width alone was saved, and no
    // message follows.
    if (!editing) return;
    try {
        // Puts the checked number into the field, so an emptied margin is stored as 0 and not as
        // an empty text.
        ADOQueryVenue.FieldByName(QStringLiteral("页面左边距")).setValue(margin);
        DataSourceVenue.Post();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // The variables change only after the post succeeded, so receipts never show a venue name or
    // margin that the database refused. They are read back from the query, which now holds the
    // posted row.
    PageLeftMargin = margin;
    Dialogs::information(QStringLiteral("信息保存完毕"));
    VenueName = ADOQueryVenue.FieldByName(QStringLiteral("酒店名称")).AsString();
    VenuePhone = ADOQueryVenue.FieldByName(QStringLiteral("酒店电话")).AsString();
    VenueAddress = ADOQueryVenue.FieldByName(QStringLiteral("酒店地址")).AsString();
    ReceiptFooter3 = ADOQueryVenue.FieldByName(QStringLiteral("脚注3")).AsString();
}

void Tjichu_ziliao::StockRuleClick() {
    // The query is open only once the printing page has been shown; before that the buttons don't
    // reflect the table, and writing them would overwrite the rule.
    if (!ADOQueryStock.Active()) return;
    // Both values are written at each click, whichever control was clicked, so they must be read
    // from the screen together.
    const QVariantHash p{
        {QStringLiteral("模式"), RbStockAtOrder->isChecked() ? QStringLiteral("点单") : QStringLiteral("结帐")},
        {QStringLiteral("负数"), CbAllowNegative->isChecked() ? QStringLiteral("是") : QStringLiteral("否")}};
    try {
        TADOConnection& db = DM->ADOConnection1;
        // Execute gives the number of rows changed. The update has no where clause, so 0 means
        // that the table is empty, and a first row is inserted with the same values.
        if (db.Execute(QStringLiteral("update 库存减少模式 set 模式 = :模式, 允许负数 = :负数"), p) == 0)
            db.Execute(QStringLiteral("insert into 库存减少模式 (模式, 允许负数) values (:模式, :负数)"), p);
        // The query is read again so that it holds the rule just written.
        ADOQueryStock.Requery();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// ---- Page 2: tags and areas ----------------------------------------------------------------------

void Tjichu_ziliao::OpenTagsAndAreas() {
    ADOQueryAreas.setSQL(QStringLiteral("select * from 包房区域 order by id"));
    ADOQueryAreas.setEditTable(QStringLiteral("包房区域"));
    ADOQueryAreas.Open();
    ADOQueryTags.setSQL(QStringLiteral("select * from 手牌表 order by id"));
    ADOQueryTags.setEditTable(QStringLiteral("手牌表"));
    ADOQueryTags.Open();
    applyVenueCaptions();
}

// The form passes itself, as it does to the other dialogs here, so that the dialog can work on
// this form's queries.
void Tjichu_ziliao::BtnTagBatchClick() { shoupai_piliang->OpenFor(this); }

void Tjichu_ziliao::BtnTagAddClick() {
    if (!ADOQueryTags.Active()) return;
    try {
        // The new row is opened here and given its starting values, free and with no deposit,
        // before the dialog sees it. If any step fails, the dialog isn't shown.
        ADOQueryTags.Append();
        ADOQueryTags.FieldByName(QStringLiteral("使用状态")).setValue(QStringLiteral("空闲"));
        ADOQueryTags.FieldByName(QStringLiteral("押金")).setValue(0);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // The empty second argument stands for the missing old name; when editing, the tag's present
    // name is passed instead.
    shoupai_add->OpenFor(this, QString());
}

void Tjichu_ziliao::BtnTagEditClick() {
    if (!ADOQueryTags.Active() || ADOQueryTags.IsEmpty()) return;
    DBGridTags->syncCursor();
    // The name is taken before the edit starts, because it serves both the check for open lines
    // and the dialog, which gets it as the old name.
    const QString tag = ADOQueryTags.FieldByName(QStringLiteral("手牌号")).AsString();
    try {
        // A tag with open lines is turned away before Edit is called, so the refusal leaves no row
        // in edit state behind.
        if (BaseData::TagHasOpenLines(DM->ADOConnection1, tag)) {
            Dialogs::information(BaseData::kTagBusyRename);
            return;
        }
        ADOQueryTags.Edit();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    shoupai_add->OpenFor(this, tag);
}

void Tjichu_ziliao::BtnTagDeleteClick() {
    if (!ADOQueryTags.Active() || ADOQueryTags.IsEmpty()) return;
    DBGridTags->syncCursor();
    if (!Dialogs::question(QStringLiteral("是否删除选中餐位?"))) return;
    try {
        // Checked after the user has agreed, right before the delete, so that an order opened
        // while the question stood on screen is still noticed.
        if (BaseData::TagInUse(DM->ADOConnection1, ADOQueryTags.FieldByName(QStringLiteral("手牌号")).AsString())) {
            Dialogs::information(BaseData::kTagBusyDelete);
            return;
        }
        ADOQueryTags.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // The floor is redrawn only after a delete that worked; the refused and failed paths have
    // returned by now.
    RefreshFloor();
}

void Tjichu_ziliao::BtnAreaAddClick() {
    if (!ADOQueryAreas.Active()) return;
    try {
        ADOQueryAreas.Append();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    baofang_add->OpenFor(this, QString());
}

void Tjichu_ziliao::BtnAreaEditClick() {
    if (!ADOQueryAreas.Active() || ADOQueryAreas.IsEmpty()) return;
    DBGridAreas->syncCursor();
    // Read before Edit and handed to the dialog as the area's old name, since the field may hold a
    // new one by the time the dialog saves.
    const QString old = ADOQueryAreas.FieldByName(QStringLiteral("包房区域")).AsString();
    try {
        ADOQueryAreas.Edit();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    baofang_add->OpenFor(this, old);
}

void Tjichu_ziliao::BtnAreaDeleteClick() {
    if (!ADOQueryAreas.Active() || ADOQueryAreas.IsEmpty()) return;
    DBGridAreas->syncCursor();
    if (!Dialogs::question(QStringLiteral("是否删除选中文档?"))) return;
    try {
        ADOQueryAreas.Delete();  // its tags keep the name
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    RefreshFloor();
}

// ---- Page 3: card types -----------------------------------------------------------------------------

void Tjichu_ziliao::OpenCardTypes() {
    ADOQueryCardTypes.setSQL(QStringLiteral("select * from 会员卡类型 order by id"));
    ADOQueryCardTypes.setEditTable(QStringLiteral("会员卡类型"));
    ADOQueryCardTypes.Open();
    // A newly opened query has no edit in progress, so the buttons go back to add, edit and
    // delete.
    CardCaptions->restore();
    DataSourceCardTypes.DataChange();
}

void Tjichu_ziliao::BtnCardAddClick() {
    if (!ADOQueryCardTypes.Active()) return;
    // The caption state chooses the role of this button. The first click opens an empty row and
    // puts the cursor in its first field; the second goes on below and saves it.
    if (!CardCaptions->editing()) {
        DataSourceCardTypes.Append();
        CardCaptions->setEditing();
        DBEditCardType->setFocus();
        return;
    }
    // 保存: the rate and the commission are checked before anything is written.
    if (DataSourceCardTypes.Editing()) {
        // The rate must be a number from 0 to 10, both ends included: 8.5 passes, 10.5 and -1 are
        // refused. After a refusal the row stays in edit and the captions stay on save, so the
        // user can correct it.
        const auto rate = ParseDiscountRate(DBEditCardRate->text());
        if (!rate || *rate < Currency(0) || *rate > Currency(10)) {
            Dialogs::information(QStringLiteral("折扣率请填写0到10之间的数字"));
            return;
        }
        const QString commission = DBEditCardCommission->text().trimmed();
        // An empty commission counts as 0. Other text has to parse as an amount, or the save stops
        // with a message.
        const auto amount = commission.isEmpty() ? std::optional<Currency>(Currency(0)) : Currency::parse(commission);
        if (!amount) {
            Dialogs::information(QStringLiteral("办卡提成请填写数字"));
            return;
        }
        try {
            // Stores the parsed amount in place of the typed text, so spaces around it are dropped
            // and an empty entry becomes 0.
            ADOQueryCardTypes.FieldByName(QStringLiteral("提成")).setValue(QVariant::fromValue(*amount));
            DataSourceCardTypes.Post();
        } catch (const DbError& e) {
            Dialogs::error(e.message());
            return;
        }
    }
    // Reached after a good post, and also when the captions said save but no row was being edited;
    // there is then nothing to write.
    CardCaptions->restore();
}

void Tjichu_ziliao::BtnCardEditClick() {
    if (!ADOQueryCardTypes.Active()) return;
    // During an edit this button is the cancel button: the change is dropped and the captions
    // return, without touching the table.
    if (CardCaptions->editing()) {
        DataSourceCardTypes.Cancel();
        CardCaptions->restore();
        return;
    }
    if (ADOQueryCardTypes.IsEmpty()) return;
    try {
        DataSourceCardTypes.Edit();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Set only once the row really is in edit, so an error above leaves the buttons as they were.
    CardCaptions->setEditing();
}

void Tjichu_ziliao::BtnCardDeleteClick() {
    if (!ADOQueryCardTypes.Active() || ADOQueryCardTypes.IsEmpty()) return;
    DBGridCardTypes->syncCursor();
    if (!Dialogs::question(QStringLiteral("是否删除选中文档?"))) return;
    try {
        ADOQueryCardTypes.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    // Runs after a failed delete as well, so the four edits always show the row that is current
    // now.
    DataSourceCardTypes.DataChange();
}

// ---- Page 5: standards and slots ---------------------------------------------------------------------

void Tjichu_ziliao::OpenStandardsAndSlots() {
    ADOQueryStandards.setSQL(QStringLiteral("select * from 计时设置 order by id"));
    ADOQueryStandards.setEditTable(QStringLiteral("计时设置"));
    ADOQueryStandards.Open();
    ADOQuerySlots.setSQL(QStringLiteral("select * from 预定时间段 order by 编号"));
    // The slots are sorted and written by 编号, so that column is named as the key; the other edit
    // tables in this file are given without one.
    ADOQuerySlots.setEditTable(QStringLiteral("预定时间段"), QStringLiteral("编号"));
    ADOQuerySlots.Open();
}

void Tjichu_ziliao::BtnRateAddClick() {
    if (!ADOQueryStandards.Active()) return;
    try {
        // The row is opened in append state here, and the dialog then fills it in.
        // BtnRateEditClick opens the same dialog on a row in edit state, so the query's state is
        // what tells the two cases apart.
        DataSourceStandards.Append();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Fjishi_add->OpenFor(this);
}

void Tjichu_ziliao::BtnRateEditClick() {
    if (!ADOQueryStandards.Active() || ADOQueryStandards.IsEmpty()) return;
    DBGridStandards->syncCursor();
    try {
        DataSourceStandards.Edit();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Fjishi_add->OpenFor(this);
}

void Tjichu_ziliao::BtnRateDeleteClick() {
    if (!ADOQueryStandards.Active() || ADOQueryStandards.IsEmpty()) return;
    DBGridStandards->syncCursor();
    try {
        ADOQueryStandards.Delete();  // its bands stay
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

void Tjichu_ziliao::BtnUseSlotsClick() {
    // Checked is stored as 新 and unchecked as 老. FormShow reads the choice back through
    // ReservationSlotsFromTable.
    if (!SaveSetting(QStringLiteral("预定时间段算法"),
                     CbUseSlots->isChecked() ? QStringLiteral("新") : QStringLiteral("老"), ReservationSlotMode))
        return;
    // The other window's slot box is refilled after the mode is stored, so that it is built by the
    // new choice.
    if (Open.refillSlotCombo) Open.refillSlotCombo();
    Dialogs::information(QStringLiteral("设置完毕"));
}

void Tjichu_ziliao::BtnSlotSaveClick() {
    // Text still being typed in a cell has not reached the query yet. It has to be handed over
    // first, or the state test below would miss it.
    PostGridEdit(DBGridSlots);
    // In the Browse state nothing waits to be posted, so there is no message either. Slots are
    // posted as their cells are edited, which makes this the usual way out.
    if (!ADOQuerySlots.Active() || ADOQuerySlots.state() == TADOQuery::State::Browse) return;
    try {
        ADOQuerySlots.Post();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    if (Open.refillSlotCombo) Open.refillSlotCombo();
    Dialogs::information(QStringLiteral("保存完毕"));
}

// ---- Page 6: takeout printing -----------------------------------------------------------------------

void Tjichu_ziliao::ShowTakeoutTemplateButtons() {
    const bool custom = RbTakeoutCustom->isChecked();
    for (QPushButton* b : {BtnTplCustomer, BtnTplFinance, BtnTplKitchen}) b->setVisible(custom);
}

void Tjichu_ziliao::BtnTakeoutOkClick() {
    auto yesNo = [](QCheckBox* c) { return c->isChecked() ? QStringLiteral("是") : QStringLiteral("否"); };
    // Gives the printer name to store, or an empty text when the check box is off or no printer is
    // picked. In that case it also clears the box, so the screen shows what is being saved.
    auto printer = [](QCheckBox* c, QComboBox* box) {
        if (!c->isChecked() || box->currentText().isEmpty()) {
            box->setCurrentIndex(-1);
            return QString();
        }
        return box->currentText();
    };
    const QString output = OutputSetting.chosen();
    const QString mode = TakeoutModeSetting.chosen();
    // The entries are written one by one. The first failure ends the handler after its own
    // message; entries written before it stay saved, and the closing message appears only when all
    // have been stored. An empty output or mode is skipped, which keeps its old value.
    if (!output.isEmpty() && !SaveSetting(QStringLiteral("开单后打印"), output, PrintOutputMode)) return;
    if (!mode.isEmpty() && !SaveSetting(QStringLiteral("外卖打印模式"), mode, TakeoutPrintMode)) return;
    if (!SaveSetting(QStringLiteral("外卖客户小票"), yesNo(CbCustomerSlip), TakeoutCustomerSlip)) return;
    if (!SaveSetting(QStringLiteral("外卖财务小票"), yesNo(CbFinanceSlip), TakeoutFinanceSlip)) return;
    if (!SaveSetting(QStringLiteral("外卖后厨小票"), yesNo(CbKitchenSlip), TakeoutKitchenSlip)) return;
    if (!SaveSetting(QStringLiteral("外卖后厨打印机"), printer(CbKitchenPrinter, CbxKitchenPrinter),
                     TakeoutKitchenPrinter))
        return;
    if (!SaveSetting(QStringLiteral("外卖客户打印机"), printer(CbCustomerPrinter, CbxCustomerPrinter),
                     TakeoutCustomerPrinter))
        return;
    Dialogs::information(QStringLiteral("外卖设置完毕"));
}

// ---- Page 7: item codes and the manager password ------------------------------------------------------

void Tjichu_ziliao::BtnClearCodesClick() {
    try {
        BaseData::ClearItemCodes(DM->ADOConnection1);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Dialogs::information(QStringLiteral("编号清空完毕"));
    // Page 1 is shown again so that its list drops the old codes. The codes don't stay empty for
    // long: FormClose fills each missing one when the window closes.
    if (onItemPageShown) onItemPageShown(1);
}

void Tjichu_ziliao::numberItems(bool tellDone) {
    if (!DM) return;
    int numbered = 0;
    try {
        // Numbers only items without a code and returns how many there were, so running it twice
        // in a row changes nothing the second time.
        numbered = BaseData::FillEmptyItemCodes(DM->ADOConnection1);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // With nothing numbered there is no message. This keeps closing the window quiet in the normal
    // case, since FormClose calls this each time.
    if (numbered == 0) return;
    if (tellDone) Dialogs::information(QStringLiteral("点菜宝菜品编号自动更新完毕"));
    // The item list is reloaded only while the window is on screen; when it is hidden, the next
    // FormShow loads the first page anyway.
    if (onItemPageShown && isVisible()) onItemPageShown(1);
}

void Tjichu_ziliao::BtnFillCodesClick() { numberItems(true); }

void Tjichu_ziliao::BtnPasswordClick() {
    // The checks that need no database come first: an empty new password, then two entries that
    // differ. The old password is verified last, right before the update.
    const QString typedNew = EditNewPassword->text();
    if (typedNew.isEmpty()) {
        Dialogs::information(QStringLiteral("新密码不能为空！！"));
        return;
    }
    if (typedNew != EditConfirmPassword->text()) {
        Dialogs::information(QStringLiteral("两次输入的密码不相同！！"));
        return;
    }
    try {
        TADOConnection& db = DM->ADOConnection1;
        if (!VerifyManagerPassword(db, EditOldPassword->text())) {
            Dialogs::information(QStringLiteral("原密码错误！！"));
            return;
        }
        // Only the hash of the new password is stored, in the venue row with the lowest id. That
        // is the row OpenPrintingPage shows.
        db.Execute(QStringLiteral("update 酒店设置 set 高级管理密码 = :密码 where id = (select min(id) from 酒店设置)"),
                   {{QStringLiteral("密码"), Password::hash(typedNew)}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Cleared only after success. After a wrong entry the fields keep their text, so the user can
    // correct one without typing all three.
    for (QLineEdit* e : {EditOldPassword, EditNewPassword, EditConfirmPassword}) e->clear();
    Dialogs::information(QStringLiteral("密码修改成功！！"));
    Close();
}

bool Tjichu_ziliao::eventFilter(QObject* watched, QEvent* event) {
    // The slot grid appends a row as data grids do: Insert, or Down on the last row.
    if (watched == DBGridSlots && event->type() == QEvent::KeyPress && ADOQuerySlots.Active()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With 3 slots the last row is 2, and 2 >= 2 holds. With no slots and no current cell, -1
        // >= -1 holds too, so Down can also add the very first slot.
        const bool atEnd = DBGridSlots->currentIndex().row() >= ADOQuerySlots.RecordCount() - 1;
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && atEnd)) {
            try {
                // The row is posted at once with an empty name, so it already exists in the table
                // when the user starts typing in its cells.
                ADOQuerySlots.Append();
                ADOQuerySlots.FieldByName(QStringLiteral("时段名称")).setValue(QString());
                ADOQuerySlots.Post();
            } catch (const DbError& e) {
                Dialogs::error(e.message());
            }
            // Moves to the last row, where the appended slot stands. After a failed append this
            // simply selects the last row there is.
            DBGridSlots->setCurrentIndex(DBGridSlots->model()->index(ADOQuerySlots.RecordCount() - 1, 0));
            if (Open.refillSlotCombo) Open.refillSlotCombo();
            // The key has done its work. Passing it on would let the grid react to the same Insert
            // or Down as well.
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

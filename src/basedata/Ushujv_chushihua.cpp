/*
 * Wipes chosen groups of business data after a password check and a confirmation. The groups form
 * a fixed table of captions and SQL statements; the window labels its check boxes from that table,
 * so a box's position is also its group's index. Button1Click turns the ticked boxes into a list
 * of indexes, and RunInitialisation executes the matching statements in a single transaction. The
 * floor is refreshed once that has succeeded.
 */
#include "Ushujv_chushihua.h"

#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Udm.h"
#include "Uguadan_mima.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFshujv_chushihua> Fshujv_chushihua;

namespace {
// Builds one whole-table delete per name: u"手牌表" becomes "delete from 手牌表". The names go into the
// SQL as they are, so pass literals.
QStringList deleteAll(std::initializer_list<const char16_t*> tables) {
    QStringList out;
    for (const char16_t* t : tables) out << QStringLiteral("delete from ") + QString::fromUtf16(t);
    return out;
}
}  // namespace

// Built on the first call and shared afterwards. The position of a group ties its check box, its
// index in `ticked` and its turn in the run together, so a group added here also needs a larger
// CheckBox array in the header.
const QVector<InitialisationGroup>& InitialisationGroups() {
    // coalesce makes NULL count as empty text. Without it a 消费详细 row whose 手牌号 is NULL would match
    // neither the dine-in delete (<> '') nor the takeout delete (= '') and would survive both. In
    // 服务项目 the 房间费 row is kept, while rows with a NULL name are deleted.
    static const QVector<InitialisationGroup> groups{
        {QStringLiteral("餐台信息"), deleteAll({u"包房区域", u"店内消费记录", u"手牌表"})},
        {QStringLiteral("库存及交班数据"),
         deleteAll({u"采购进货主表", u"采购进货明细表", u"交班管理", u"报损主表", u"报损明细表", u"采购退货明细表"})
             << QStringLiteral("update 服务项目 set 单位成本 = 0") << QStringLiteral("update 服务项目 set 当前库存 = 0")
             << QStringLiteral("update 服务项目 set 库存总额 = 0")},
        {QStringLiteral("客户数据"),
         deleteAll({u"会员卡表", u"会员卡明细表", u"回访记录", u"积分兑换记录", u"会员卡删除记录"})},
        {QStringLiteral("菜品数据"),
         {QStringLiteral("delete from 服务项目 where coalesce(项目名称, '') <> '房间费'"),
          QStringLiteral("delete from 美容类别")}},
        {QStringLiteral("堂食数据"),
         {QStringLiteral("update 手牌表 set 使用状态 = '空闲', 主牌 = '', 人数 = 0, 押金 = 0"),
          QStringLiteral("delete from 店内消费记录 where coalesce(手牌号, '') <> ''"),
          QStringLiteral("delete from 消费详细 where coalesce(手牌号, '') <> ''"),
          QStringLiteral("delete from 消费主表 where coalesce(手牌号, '') <> '' and coalesce(录入类型, '') = ''"),
          QStringLiteral("delete from 预定信息")}},
        {QStringLiteral("外卖数据"),
         {QStringLiteral("delete from 店内消费记录 where coalesce(手牌号, '') = ''"),
          QStringLiteral("delete from 消费详细 where coalesce(手牌号, '') = ''"),
          QStringLiteral("delete from 消费主表 where coalesce(手牌号, '') = '' and 类型 like '外卖%'")}},
        {QStringLiteral("其他收支数据"),
         {QStringLiteral("delete from 消费主表 where 录入类型 = '手工录入'"),
          QStringLiteral("delete from 消费主表 where 类型 = '会员卡充值'"),
          QStringLiteral("delete from 消费主表 where 类型 = '会员卡办理'"),
          QStringLiteral("delete from 消费主表 where 类型 = '采购进货'"),
          QStringLiteral("delete from 消费主表 where 类型 = '采购退货'")}},
    };
    return groups;
}

void RunInitialisation(TADOConnection& db, const QVector<int>& ticked) {
    // Stands outside the try, so a transaction that failed to start is not rolled back.
    db.BeginTrans();
    try {
        // Walking the groups rather than `ticked` fixes the order: {4, 0} runs group 0 before
        // group 4, a repeated index runs once, and an index outside the table is ignored.
        for (int g = 0; g < InitialisationGroups().size(); ++g)
            if (ticked.contains(g))
                for (const QString& sql : InitialisationGroups()[g].statements) db.Execute(sql);
        db.CommitTrans();
    } catch (...) {
        db.RollbackTrans();
        // Rethrown unchanged, so Button1Click can show the message and skip its success box.
        throw;
    }
}

TFshujv_chushihua::TFshujv_chushihua(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFshujv_chushihua::build() {
    setObjectName(QStringLiteral("Fshujv_chushihua"));
    setWindowTitle(QStringLiteral("数据初始化"));
    Label1 = named(new QLabel(QStringLiteral("请输入初始化密码"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    auto* boxes = new QGridLayout;
    for (int i = 0; i < static_cast<int>(CheckBox.size()); ++i) {
        CheckBox[i] = new QCheckBox(InitialisationGroups()[i].caption, this);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Two boxes per row: index 3 lands in row 1, column 1, and the seventh box (index 6)
        // stands alone in row 3.
        boxes->addWidget(CheckBox[i], i / 2, i % 2);
    }
    Button1 = NewButton(this, QStringLiteral("初始化"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* password = new QHBoxLayout;
    password->addWidget(Label1);
    password->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(password);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFshujv_chushihua::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm::Close);
}

// The password has to be typed again at each showing.
void TFshujv_chushihua::FormShow() { Edit1->clear(); }

void TFshujv_chushihua::Button1Click() {
    TADOConnection& db = DM->ADOConnection1;
    try {
        // The password check and the question both come before the first statement, so refusing at
        // either point leaves the data untouched.
        if (!VerifyManagerPassword(db, Edit1->text())) {
            Dialogs::information(QStringLiteral("初始化密码错误"));
            return;
        }
        if (!Dialogs::confirm(QStringLiteral("确实要数据初始化吗？"))) return;
        QVector<int> ticked;
        for (int i = 0; i < static_cast<int>(CheckBox.size()); ++i)
            if (CheckBox[i]->isChecked()) ticked << i;
        RunInitialisation(db, ticked);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    Dialogs::information(QStringLiteral("数据初始化完毕！！"));
    RefreshFloor();
}

/*
 * Gathers what is needed to open a tag's bill and passes it to OpenTags in one call. The caller
 * sets TagNo before showing the window; FormShow then resets the fields and reads the tag's area
 * and the other free tags from 手牌表. Tags to be opened together move from ListBox1 to ListBox2, and
 * Button1Click takes the group from ListBox2. Once OpenTags reports success, the tags are
 * refreshed on the floor, ordering may start, and the window closes.
 */
#include "Ukaidan.h"

#include "OrderLines.h"

#include "FormParts.h"

#include "Clock.h"
#include "Currency.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "Rights.h"
#include "Udm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

FormRef<Tkaidan> kaidan;
// Starts empty. Button1Click tests it before the call, so with nothing installed the bill is still
// opened and no ordering follows.
std::function<void(const QString&)> Tkaidan::OpenOrdering;

namespace {
// Bound as a parameter in the query of free tags, so the text must match 使用状态 in 手牌表 exactly.
const QString kFree = QStringLiteral("空闲");
const QString kBusy = QStringLiteral("占用");

}  // namespace

// A virtual call made while this constructor runs reaches Tkaidan::build, not an override in a
// class derived from it.
Tkaidan::Tkaidan(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tkaidan::build() {
    setObjectName(QStringLiteral("kaidan"));
    setWindowTitle(QStringLiteral("开单"));
    Label1 = named(new QLabel(QStringLiteral("台号"), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("区域"), this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    Label5 = named(new QLabel(QStringLiteral("人数"), this), "Label5");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label6 = named(new QLabel(QStringLiteral("押金收取："), this), "Label6");
    Edit7 = named(new QLineEdit(QStringLiteral("0"), this), "Edit7");
    cb1 = named(new QCheckBox(QStringLiteral("开单后立刻添加开单项目"), this), "cb1");
    CheckBox1 = named(new QCheckBox(QStringLiteral("开多台"), this), "CheckBox1");

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // Made without a parent: addTab below hands the page to the tab widget, which then owns it
    // together with its lists and buttons.
    auto* group = new QWidget;
    ListBox1 = named(new QListWidget(group), "ListBox1");
    ListBox2 = named(new QListWidget(group), "ListBox2");
    Button3 = named(new QPushButton(QStringLiteral(">>"), group), "Button3");
    Button4 = named(new QPushButton(QStringLiteral("<<"), group), "Button4");
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(Button3);
    arrows->addWidget(Button4);
    arrows->addStretch();
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(ListBox1);
    groupLayout->addLayout(arrows);
    groupLayout->addWidget(ListBox2);
    PageControl1->addTab(group, QStringLiteral("开多台"));
    Memo1 = named(new QPlainTextEdit, "Memo1");
    PageControl1->addTab(Memo1, QStringLiteral("开单备注"));

    Panel1 = named(new QWidget(this), "Panel1");
    Button1 = named(new QPushButton(QStringLiteral("确定"), Panel1), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("取消"), Panel1), "Button2");
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Label3, 0, 2);
    grid->addWidget(Label4, 0, 3);
    grid->addWidget(Label5, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Label6, 1, 2);
    grid->addWidget(Edit7, 1, 3);
    grid->addWidget(cb1, 2, 0, 1, 2);
    grid->addWidget(CheckBox1, 2, 2, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(PageControl1);
    layout->addWidget(Panel1);

    connect(CheckBox1, &QCheckBox::clicked, this, &Tkaidan::CheckBox1Click);
    connect(Button3, &QPushButton::clicked, this, &Tkaidan::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tkaidan::Button4Click);
    // One click on a tag moves it to the other list at once; the arrow buttons do the same for the
    // selected entry.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { Button3Click(); });
    connect(ListBox2, &QListWidget::itemClicked, this, [this] { Button4Click(); });
    connect(Edit1, &QLineEdit::returnPressed, this, &Tkaidan::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &Tkaidan::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { Close(); });
}

void Tkaidan::FormShow() {
    const bool bath = VenueType == QStringLiteral("洗浴");
    if (bath) {
        Label1->setText(QStringLiteral("手牌编号"));
        Label3->setText(QStringLiteral("手牌类型"));
    }
    // The deposit is asked for in a 洗浴 venue alone. Elsewhere the field stays hidden and empty,
    // and Button1Click reads it as 0.
    Label6->setVisible(bath);
    Edit7->setVisible(bath);
    Edit7->setText(QString());  // each opening starts without a deposit
    Label2->setText(TagNo);
    Edit1->setText(QStringLiteral("1"));
    Label4->setText(DM->ADOConnection1
                        .Scalar(QStringLiteral("select 包房区域 from 手牌表 where 手牌号 = :手牌号"),
                                {{QStringLiteral("手牌号"), TagNo}})
                        .toString());
    ListBox1->clear();
    ListBox2->clear();
    TADOQuery q(&DM->ADOConnection1);
    // The tag being opened is left out because it goes to OpenTags separately; listed here, it
    // could be picked as a member of its own group.
    q.setSQL(QStringLiteral("select 手牌号 from 手牌表 where 使用状态 = :状态 and 手牌号 <> :手牌号"));
    q.ParamByName(QStringLiteral("状态")) = kFree;
    q.ParamByName(QStringLiteral("手牌号")) = TagNo;
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ListBox1->addItem(q.FieldByName(QStringLiteral("手牌号")).AsString());
    Memo1->clear();
    cb1->setChecked(true);
    CheckBox1->setChecked(false);
    // setChecked does not emit clicked, so the handler is called by hand to hide the tabs and
    // shrink the window.
    CheckBox1Click();
}

void Tkaidan::CheckBox1Click() {
    const bool group = CheckBox1->isChecked();
    PageControl1->setVisible(group);
    // The window follows its content: the fields alone, or the fields over the tag lists.
    layout()->activate();
    // Relies on the activated layout for an up-to-date size hint; without it the old size could
    // remain.
    adjustSize();
}

void Tkaidan::Button3Click() { MoveSelectedItem(ListBox1, ListBox2); }
void Tkaidan::Button4Click() { MoveSelectedItem(ListBox2, ListBox1); }

// Each check returns before OpenTags is called, so refused input leaves the window open with the
// entries as typed.
void Tkaidan::Button1Click() {
    if (!HasRight(2, 2)) {  // 开单
        Dialogs::information(QStringLiteral("该操作员没有该权限"));
        return;
    }
    bool guestsOk = false;
    // Empty text and "2.5" fail the conversion and "-1" fails the range test, while 0 guests is
    // accepted.
    const int guests = Edit1->text().trimmed().toInt(&guestsOk);
    if (!guestsOk || guests < 0) {
        Dialogs::information(QStringLiteral("人数请输入数字"));
        return;
    }
    // An empty deposit counts as 0; other text must parse as an amount or the opening is refused.
    const QString depositText = Edit7->text().trimmed().isEmpty() ? QStringLiteral("0") : Edit7->text().trimmed();
    const auto deposit = Currency::parse(depositText);
    if (!deposit) {
        Dialogs::information(QStringLiteral("押金请输入数字"));
        return;
    }
    QStringList group;
    for (int i = 0; i < ListBox2->count(); ++i) group << ListBox2->item(i)->text();

    TADOConnection& db = DM->ADOConnection1;
    QString taken;  // a tag another workstation opened meanwhile
    try {
        // Three outcomes: a DbError ends in a message with the window still open, a returned tag
        // is one that was already occupied, and an empty string means success.
        taken = OpenTags(db, TagNo, group, guests, *deposit, Clock::nowText());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    if (!taken.isEmpty()) {
        Dialogs::information(taken + QStringLiteral(" 已被占用，请重新选择"));
        // The free list is out of date by now. FormShow reads it again and also resets the
        // entries: guests go back to 1 and the chosen group is emptied.
        RefreshFloor();
        FormShow();
        return;
    }
    RefreshTag(TagNo, kBusy);
    for (const QString& tag : group) RefreshTag(tag, kBusy);

    // Ordering starts for TagNo alone, even when a group was opened with it.
    if (cb1->isChecked() && OpenOrdering) OpenOrdering(TagNo);
    Close();
}

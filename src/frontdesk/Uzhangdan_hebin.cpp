/*
 * Merges several open bills into one under a chosen main tag. FormShow lists the main tags in
 * ListBox1, and the arrow buttons move them to and from ListBox2, the bills to be merged. Edit1
 * shows the main tag that will remain; it is read-only and follows the contents of ListBox2 or a
 * click there. Nothing is written until Button3Click passes the list and that tag to MergeBills.
 */
#include "Uzhangdan_hebin.h"

#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "TableOperations.h"
#include "Udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tzhangdan_hebin::Tzhangdan_hebin(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tzhangdan_hebin::build() {
    setObjectName(QStringLiteral("zhangdan_hebin"));
    setWindowTitle(QStringLiteral("帐单合并"));
    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox2 = named(new QListWidget(this), "ListBox2");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setReadOnly(true);
    Button1 = NewButton(this, QStringLiteral(">>"), "Button1");
    Button2 = NewButton(this, QStringLiteral("<<"), "Button2");
    Button3 = NewButton(this, QStringLiteral("确定"), "Button3");
    Button4 = NewButton(this, QStringLiteral("取消"), "Button4");

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("在店宾客"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("合并区"), this), 0, 2);
    lists->addWidget(ListBox1, 1, 0);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(Button1);
    arrows->addWidget(Button2);
    arrows->addStretch();
    lists->addLayout(arrows, 1, 1);
    lists->addWidget(ListBox2, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("合并后主牌："), this));
    bottom->addWidget(Edit1);
    bottom->addStretch();
    bottom->addWidget(Button3);
    bottom->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(bottom);

    connect(Button1, &QPushButton::clicked, this, &Tzhangdan_hebin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tzhangdan_hebin::Button2Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &Tzhangdan_hebin::ListBox2Click);
    connect(Button3, &QPushButton::clicked, this, &Tzhangdan_hebin::Button3Click);
    connect(Button4, &QPushButton::clicked, this, [this] { Close(); });
}

// Clears both lists and the chosen main tag before loading, so a reload after a stale result
// starts from nothing.
void Tzhangdan_hebin::FormShow() {
    ListBox1->clear();
    ListBox2->clear();
    Edit1->clear();
    TADOQuery q(&DM->ADOConnection1);
    // A bill of several tags has several rows with the same 主牌; distinct gives one entry per bill.
    // Rows with a null or empty 主牌 are left out.
    q.setSQL(QStringLiteral("select distinct 主牌 from 手牌表 where 主牌 is not null and 主牌 <> '' order by 主牌"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ListBox1->addItem(q.Fields(0).AsString());
}

void Tzhangdan_hebin::Button1Click() {
    // Each successful move proposes the first entry of ListBox2 again, replacing a main tag picked
    // earlier by a click. The pick is therefore best made last.
    if (MoveSelectedItem(ListBox1, ListBox2)) Edit1->setText(ListBox2->item(0)->text());
}

void Tzhangdan_hebin::Button2Click() {
    // The bill taken out may be the one shown in Edit1, so the proposal is renewed from what is
    // left, or emptied with the list. This keeps Edit1 on a tag that is still in ListBox2.
    if (MoveSelectedItem(ListBox2, ListBox1))
        Edit1->setText(ListBox2->count() > 0 ? ListBox2->item(0)->text() : QString());
}

// Makes the clicked bill the main one, in place of the first entry proposed by the arrow buttons.
void Tzhangdan_hebin::ListBox2Click() {
    if (QListWidgetItem* item = ListBox2->currentItem()) Edit1->setText(item->text());
}

void Tzhangdan_hebin::Button3Click() {
    if (Edit1->text().isEmpty()) {
        Dialogs::information(QStringLiteral("合并后的主牌不能为空"));
        return;
    }
    // With a single bill there is nothing to merge; two is the smallest number accepted.
    if (ListBox2->count() < 2) {
        Dialogs::information(QStringLiteral("只有2个以上的帐单才可以合并！！"));
        return;
    }
    QStringList bills;
    // The list includes the bill named in Edit1, not only those to be merged into it.
    for (int i = 0; i < ListBox2->count(); ++i) bills << ListBox2->item(i)->text();
    const auto r =
        TableOperations::Run([&] { return TableOperations::MergeBills(DM->ADOConnection1, bills, Edit1->text()); });
    // Without a result the window stays as it is, with both lists kept.
    if (!r) return;
    if (*r != TableOperations::Result::Done) {
        TableOperations::SayStale();
        // For any result but Done the bills are read again, and the user has to choose anew from
        // the current ones.
        FormShow();
        return;
    }
    Dialogs::information(QStringLiteral("帐单合并完毕！！"));
    RefreshFloorAtCurrentSlot();
    Close();
}

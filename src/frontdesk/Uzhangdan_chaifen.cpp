/*
 * Lets the user pick tags out of shared bills and split them off. FormShow builds a tree with one
 * node per main tag and the group's tags below it. Button1Click moves a tag from the tree to
 * ListBox2 and Button2Click returns it; both change the screen only. The main tag travels with
 * each entry under MainTagRole, so an entry can find its group again and Button3Click can hand
 * SplitTags pairs of tag and main tag. The database is written only through that call.
 */
#include "Uzhangdan_chaifen.h"

#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "TableOperations.h"
#include "Udm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FormRef<Tzhangdan_chaifen> zhangdan_chaifen;

namespace {
// The node is returned without a parent; the caller must add it to the tree or to another node,
// which then owns and deletes it.
QTreeWidgetItem* newNode(const QString& text, Tzhangdan_chaifen::NodeKind kind, const QString& mainTag) {
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, Tzhangdan_chaifen::KindRole, kind);
    node->setData(0, Tzhangdan_chaifen::MainTagRole, mainTag);
    return node;
}
}  // namespace

Tzhangdan_chaifen::Tzhangdan_chaifen(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tzhangdan_chaifen::build() {
    setObjectName(QStringLiteral("zhangdan_chaifen"));
    setWindowTitle(QStringLiteral("帐单拆分"));
    TreeView1 = named(new QTreeWidget(this), "TreeView1");
    TreeView1->setHeaderHidden(true);
    ListBox2 = named(new QListWidget(this), "ListBox2");
    Button1 = NewButton(this, QStringLiteral(">>"), "Button1");
    Button2 = NewButton(this, QStringLiteral("<<"), "Button2");
    Button3 = NewButton(this, QStringLiteral("确定"), "Button3");
    Button4 = NewButton(this, QStringLiteral("取消"), "Button4");
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(Button1);
    arrows->addWidget(Button2);
    arrows->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(TreeView1);
    lists->addLayout(arrows);
    lists->addWidget(ListBox2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tzhangdan_chaifen::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tzhangdan_chaifen::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tzhangdan_chaifen::Button3Click);
    connect(Button4, &QPushButton::clicked, this, [this] { Close(); });
}

// Discards any choice and reads the groups again; Button3Click also uses it to reload after a
// stale result.
void Tzhangdan_chaifen::FormShow() {
    ListBox2->clear();
    TreeView1->clear();
    auto* root = newNode(QStringLiteral("可供拆分的帐单"), RootNode, QString());
    TreeView1->addTopLevelItem(root);
    TADOQuery q(&DM->ADOConnection1);
    // Only main tags shared by at least two rows are offered, as a single tag has nothing to split
    // from. The order by 主牌 is needed by the loop below, which starts a group whenever the main
    // tag changes.
    q.setSQL(
        QStringLiteral("select 主牌, 手牌号 from 手牌表 where 主牌 in (select 主牌 from 手牌表 where 主牌 <> '' "
                       "group by 主牌 having count(手牌号) >= 2) order by 主牌, id"));
    q.Open();
    QTreeWidgetItem* group = nullptr;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString mainTag = q.Fields(0).AsString();
        // Rows (A1, A1), (A1, A2), (B1, B1), (B1, B2) give two groups of two tags. Unsorted rows
        // would produce several nodes for the same main tag.
        if (!group || group->text(0) != mainTag) {
            group = newNode(mainTag, MainTagNode, mainTag);
            root->addChild(group);
        }
        group->addChild(newNode(q.Fields(1).AsString(), TagNode, mainTag));
    }
    TreeView1->expandAll();
}

// Returns nullptr for an unknown main tag, and also while the tree is still empty, which the root
// test covers.
QTreeWidgetItem* Tzhangdan_chaifen::groupNode(const QString& mainTag) const {
    QTreeWidgetItem* root = TreeView1->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0) == mainTag) return root->child(i);
    return nullptr;
}

// Only the lowest level is searched. A main tag appears twice in the tree, as group and as tag,
// and this returns the tag's node. A tag moved to ListBox2 is not found.
QTreeWidgetItem* Tzhangdan_chaifen::tagNode(const QString& tag) const {
    QTreeWidgetItem* root = TreeView1->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        for (int j = 0; j < root->child(i)->childCount(); ++j)
            if (root->child(i)->child(j)->text(0) == tag) return root->child(i)->child(j);
    return nullptr;
}

void Tzhangdan_chaifen::Button1Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    // In Qt an item can be current without being selected; both are required so that only a
    // visibly marked tag is moved.
    if (!node || !node->isSelected()) return;
    if (node->data(0, KindRole).toInt() != TagNode) {
        Dialogs::information(QStringLiteral("请点下一级的菜单"));
        return;
    }
    const QString mainTag = node->data(0, MainTagRole).toString();
    // The group is identified by its main tag, so that tag has to stay. This also means a group
    // node never loses its last child.
    if (node->text(0) == mainTag) {
        Dialogs::information(QStringLiteral("该餐台为主单，不能拆分，请选择副单拆分"));
        return;
    }
    auto* item = new QListWidgetItem(node->text(0));
    item->setData(MainTagRole, mainTag);
    ListBox2->addItem(item);
    // Deleting a QTreeWidgetItem takes it out of its parent; its text and main tag have been
    // copied by now.
    delete node;
    // Qt may make a neighbour current after the removal. Clearing it stops a second press from
    // moving a tag the user did not pick.
    TreeView1->setCurrentItem(nullptr);
}

void Tzhangdan_chaifen::Button2Click() {
    QListWidgetItem* item = ListBox2->currentItem();
    if (!item || !item->isSelected()) return;
    const QString mainTag = item->data(MainTagRole).toString();
    // The tag goes back to the end of its group, not to its earlier position.
    if (QTreeWidgetItem* group = groupNode(mainTag)) group->addChild(newNode(item->text(), TagNode, mainTag));
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete ListBox2->takeItem(ListBox2->row(item));
    ListBox2->setCurrentItem(nullptr);
}

void Tzhangdan_chaifen::Button3Click() {
    QList<QPair<QString, QString>> chosen;
    for (int i = 0; i < ListBox2->count(); ++i)
        chosen.append({ListBox2->item(i)->text(), ListBox2->item(i)->data(MainTagRole).toString()});
    const auto r = TableOperations::Run([&] { return TableOperations::SplitTags(DM->ADOConnection1, chosen); });
    // Without a result the window stays open with the choice intact.
    if (!r) return;
    if (*r != TableOperations::Result::Done) {
        TableOperations::SayStale();
        // Any result but Done means the displayed groups no longer hold, so they are reloaded and
        // the choice starts again.
        FormShow();
        return;
    }
    Dialogs::information(QStringLiteral("帐单拆分完毕！！"));
    RefreshFloorAtCurrentSlot();
    Close();
}

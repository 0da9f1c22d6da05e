/*
 * Edits the operators in 登陆 and their rights, kept as one text column per rights group. The tree
 * has operators at the top level and the rights groups below each; selecting a group loads its
 * positions as check boxes, and each tick writes the whole column back at once. Two hidden labels
 * carry the selection between these steps: Label3 the operator, Label2 the column. Adding and
 * editing go through a second form, while deleting happens here.
 */
#include "Uyonghu_shezhi.h"

#include "Dialogs.h"
#include "Rights.h"
#include "Ucaozuoyuan_add.h"
#include "Udm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FormRef<Tyonghu_shezhi> yonghu_shezhi;

namespace {
constexpr int GroupRole = Qt::UserRole + 1;  // group number of a group node; 0 on an operator node
}

Tyonghu_shezhi::Tyonghu_shezhi(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void Tyonghu_shezhi::build() {
    setObjectName(QStringLiteral("yonghu_shezhi"));
    setWindowTitle(QStringLiteral("用户设置"));
    resize(560, 420);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    clb = new QListWidget(this);
    clb->setObjectName(QStringLiteral("clb"));
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1", QStringLiteral("新建"));
    Button2 = button("Button2", QStringLiteral("编辑"));
    Button3 = button("Button3", QStringLiteral("删除"));
    Button4 = button("Button4", QStringLiteral("退出"));
    // Label2 and Label3 are never shown; they are the form's memory of the selected column and
    // operator, which clbClick and Button2Click read back.
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setVisible(false);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setVisible(false);

    auto* lists = new QHBoxLayout;
    lists->addWidget(TreeView1, 1);
    lists->addWidget(clb, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
    auto* all = new QVBoxLayout(this);
    all->addLayout(lists, 1);
    all->addLayout(buttons);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { TreeView1Change(node); });
    // itemChanged also fires when code adds or checks rows, so filling_ holds back the store while
    // TreeView1Change loads the list. Without it a half-filled list would be written over the
    // operator's rights.
    connect(clb, &QListWidget::itemChanged, this, [this] {
        if (!filling_) clbClick();
    });
    connect(Button1, &QPushButton::clicked, this, &Tyonghu_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tyonghu_shezhi::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tyonghu_shezhi::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tyonghu_shezhi::Button4Click);
}

void Tyonghu_shezhi::FormShow() { buildTree(); }

// Sets the connection again on each call, because the constructor leaves it null when the form is
// made before DM exists.
void Tyonghu_shezhi::ReopenOperators() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    ADOQuery1.setSQL(QStringLiteral("select * from 登陆 order by id"));
    ADOQuery1.Open();
}

// The query is opened before the tree is cleared, so a failed read keeps the old tree on screen.
// Each operator gets the same group nodes, whatever rights are stored.
void Tyonghu_shezhi::buildTree() {
    try {
        ReopenOperators();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    TreeView1->clear();
    for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
        auto* op = new QTreeWidgetItem(TreeView1, {ADOQuery1.FieldByName(QStringLiteral("用户")).AsString()});
        op->setData(0, GroupRole, 0);
        for (const auto& g : OperatorRights::groups()) {
            auto* node = new QTreeWidgetItem(op, {QString::number(g.number) + QStringLiteral(". ") + g.caption});
            node->setData(0, GroupRole, g.number);
        }
    }
}

void Tyonghu_shezhi::TreeView1Change(QTreeWidgetItem* node) {
    // The tree reports a null node when nothing is current any more, as after a clear; the labels
    // then keep their values.
    if (!node) return;
    const int group = node->data(0, GroupRole).toInt();
    if (group == 0) {
        // An operator node: the list is emptied and no group is remembered, so a click on the
        // list cannot store another operator's group for this one.
        Label3->setText(node->text(0));
        Label2->clear();
        filling_ = true;
        clb->clear();
        filling_ = false;
        return;
    }
    // Any node with a nonzero group number was added under an operator, so parent() is not null
    // here.
    const QString user = node->parent()->text(0);
    Label3->setText(user);
    try {
        TADOQuery q(&DM->ADOConnection1);
        q.setSQL(QStringLiteral("select * from 登陆 where 用户=:用户"));
        q.ParamByName(QStringLiteral("用户")) = user;
        q.Open();
        const auto& g = OperatorRights::group(group);
        const QString rights = q.IsEmpty() ? QString() : q.FieldByName(g.column()).AsString();
        filling_ = true;
        clb->clear();
        // Positions count from 1 while the caption list counts from 0: row 0 shows position 1.
        // clbClick relies on this row order when it builds the text again.
        for (int p = 1; p <= g.positions.size(); ++p) {
            auto* item = new QListWidgetItem(g.positions[p - 1], clb);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(OperatorRights::allows(rights, p) ? Qt::Checked : Qt::Unchecked);
        }
        filling_ = false;
        // Set only after the list is filled, so the column name matches the rows on display.
        Label2->setText(g.column());
    } catch (const DbError&) {
        // Reading errors leave the list as it was.
        filling_ = false;
    }
}

// Rebuilds the column from all rows, one character each: three rows with the first and third
// ticked give "101". An empty Label2, as on an operator node, matches no group and nothing is
// stored.
void Tyonghu_shezhi::clbClick() {
    // Only a column of the rights table is ever used as the column name.
    const OperatorRights::Group* group = nullptr;
    for (const auto& g : OperatorRights::groups())
        if (g.column() == Label2->text()) group = &g;
    if (!group || Label3->text().isEmpty()) return;
    QString rights;
    for (int i = 0; i < clb->count(); ++i) rights += clb->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
    try {
        // A column name cannot be bound as a parameter, so it is put into the text; both %1 take
        // the same name, which also names the parameter holding the rights.
        DM->ADOConnection1.Execute(QStringLiteral("update 登陆 set %1=:%1 where 用户=:用户").arg(group->column()),
                                   {{group->column(), rights}, {QStringLiteral("用户"), Label3->text()}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// The tree is read again whatever the editor's result, so a new operator shows up at once.
void Tyonghu_shezhi::Button1Click() {
    auto* editor = TForm::Create<Tcaozuoyuan_add>(this);
    editor->EditUser.clear();
    editor->setPasswordFieldsVisible(true);
    editor->ShowModal();
    buildTree();
}

// Label3 is filled from operator and group nodes alike, so editing works with either selected.
void Tyonghu_shezhi::Button2Click() {
    if (Label3->text().isEmpty()) {
        Dialogs::information(QStringLiteral("请选择第一层操作员的用户名"));
        return;
    }
    auto* editor = TForm::Create<Tcaozuoyuan_add>(this);
    editor->EditUser = Label3->text();
    editor->setPasswordFieldsVisible(false);
    Editor = editor;
    editor->Show();
}

void Tyonghu_shezhi::Button3Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    // Only top-level nodes have no parent; a group node is refused, since its text is a caption
    // and not a user name.
    if (!node || node->parent()) {
        Dialogs::information(QStringLiteral("请选择第一层操作员的用户名"));
        return;
    }
    if (!Dialogs::confirm(QStringLiteral("确实要删除吗？"))) return;
    try {
        DM->ADOConnection1.Execute(QStringLiteral("delete from 登陆 where 用户=:用户"),
                                   {{QStringLiteral("用户"), node->text(0)}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Reached only once the row is deleted. Deleting the item also takes it and its group nodes
    // out of the tree, so no reload is needed.
    delete node;
}

void Tyonghu_shezhi::Button4Click() { Close(); }

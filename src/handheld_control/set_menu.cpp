/*
 * Builds a modal dialog around a two-column grid in which the operator adds, overwrites and
 * removes menu entries. The grid holds the edited list itself, with the caption in the first
 * column as the key; the initial fill and the add button both go through setValue. Choosing a
 * command in the combo box puts its code in Label4 and its caption in Edit1, and an added row
 * takes its two values from there. The accept and cancel buttons only set the modal result, so the
 * caller must read rows() after an accepted close.
 */
#include "set_menu.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrm_menu::Tfrm_menu(const Menu& defaults, QWidget* parent) : TForm(parent) {
    setObjectName(QStringLiteral("frm_menu"));
    setWindowTitle(QStringLiteral("点菜菜单布局"));
    menu_list = named(new QTableWidget(0, 2, this), "menu_list");
    menu_list->setHorizontalHeaderLabels({QStringLiteral("菜单名称"), QStringLiteral("执行命令")});
    menu_list->verticalHeader()->hide();
    menu_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    menu_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    menu_list->setSelectionMode(QAbstractItemView::SingleSelection);
    menu_list->horizontalHeader()->setStretchLastSection(true);
    Edit1 = named(new QLineEdit(this), "Edit1");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    Label4 = named(new QLabel(this), "Label4");
    Button1 = named(new QPushButton(QStringLiteral("添加"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("修改"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("删除"), this), "Button3");
    Button4 = named(new QPushButton(QStringLiteral("取消"), this), "Button4");
    Button5 = named(new QPushButton(QStringLiteral("确定"), this), "Button5");
    Button4->setDefault(true);

    // The grid: the default list, whatever the current layout is.
    for (const auto& [caption, code] : defaults) setValue(caption, QString::number(code));
    // An empty default list leaves the grid without a current row; currentRow() is then -1, which
    // Button3Click checks for.
    if (menu_list->rowCount() > 0) menu_list->setCurrentCell(0, 0);
    // The commands to choose from: the defaults, then the order and the three own commands.
    Menu commands = defaults;
    // These four go to the combo box only; the grid gets such a row when the operator adds it.
    commands << qMakePair(QStringLiteral("点菜"), 103) << qMakePair(QStringLiteral("自定1"), 125)
             << qMakePair(QStringLiteral("自定2"), 126) << qMakePair(QStringLiteral("自定3"), 127);
    // The code travels as item data, so ComboBox1Change reads it back as a number whatever the
    // caption says.
    for (const auto& [caption, code] : commands) ComboBox1->addItem(caption, code);
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();  // Label4 and Edit1 start from the chosen entry

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, hence
    // the direct call above for the first entry.
    connect(ComboBox1, &QComboBox::activated, this, &Tfrm_menu::ComboBox1Change);
    connect(menu_list, &QTableWidget::cellClicked, this, [this](int row, int) { menu_listClick(row); });
    connect(Button1, &QPushButton::clicked, this, &Tfrm_menu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfrm_menu::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tfrm_menu::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tfrm_menu::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tfrm_menu::Button5Click);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("菜单名称"), Edit1);
    fields->addRow(QStringLiteral("执行命令"), ComboBox1);
    fields->addRow(QStringLiteral("命令代码"), Label4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(menu_list, 1);
    lay->addLayout(fields);
    lay->addLayout(buttons);
}

// A cell without an item gives an empty string, so the result has one pair for each grid row.
// Codes stay text; the caller converts them.
QList<QPair<QString, QString>> Tfrm_menu::rows() const {
    QList<QPair<QString, QString>> out;
    for (int r = 0; r < menu_list->rowCount(); ++r) {
        const QTableWidgetItem* caption = menu_list->item(r, 0);
        const QTableWidgetItem* code = menu_list->item(r, 1);
        out << qMakePair(caption ? caption->text() : QString(), code ? code->text() : QString());
    }
    return out;
}

// The caption must match exactly, including case. Setting "A" to 103 and then to 125 leaves one
// row with 125, in its old place.
void Tfrm_menu::setValue(const QString& caption, const QString& code) {
    for (int r = 0; r < menu_list->rowCount(); ++r) {
        if (menu_list->item(r, 0) && menu_list->item(r, 0)->text() == caption) {
            menu_list->item(r, 1)->setText(code);
            return;
        }
    }
    // The old row count is the index of the new last row. The row must exist before setItem, and
    // the table then owns both items.
    const int r = menu_list->rowCount();
    menu_list->insertRow(r);
    menu_list->setItem(r, 0, new QTableWidgetItem(caption));
    menu_list->setItem(r, 1, new QTableWidgetItem(code));
}

void Tfrm_menu::ComboBox1Change() {
    const int i = ComboBox1->currentIndex();
    if (i < 0) return;
    Label4->setText(QString::number(ComboBox1->itemData(i).toInt()));
    Edit1->setText(ComboBox1->itemText(i));
}

// Label4 keeps the code of the combo box, so adding right after a click gives the clicked row that
// code.
void Tfrm_menu::menu_listClick(int row) {
    if (const QTableWidgetItem* caption = menu_list->item(row, 0)) Edit1->setText(caption->text());
}

void Tfrm_menu::Button1Click() {
    if (Edit1->text().isEmpty()) return;
    setValue(Edit1->text(), Label4->text());
}

void Tfrm_menu::Button2Click() {}

void Tfrm_menu::Button3Click() {
    const int r = menu_list->currentRow();
    if (r >= 0) menu_list->removeRow(r);
}

void Tfrm_menu::Button4Click() { setModalResult(mrCancel); }

void Tfrm_menu::Button5Click() { setModalResult(mrOk); }

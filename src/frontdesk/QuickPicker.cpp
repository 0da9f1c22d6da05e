/*
 * Lets the operator pick a tag by typing it or from a grid, and hands it to the derived window's
 * act. The constructor only stores the caption, SQL and columns; build makes the widgets and must
 * have run before FormShow, which reloads the list on each showing. The edit and the grid both end
 * in actOn, which reads the tag's state and main tag from the database before calling act.
 */
#include "QuickPicker.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// DM must exist by now, because the query is bound to its connection here.
TQuickPicker::TQuickPicker(const QString& caption, const QString& sql, const QVector<TColumnEh>& columns,
                           QWidget* parent)
    : TForm(parent), ADOQuery1(&DM->ADOConnection1), sql_(sql), caption_(caption), columns_(columns) {}

void TQuickPicker::build() {
    const QString& caption = caption_;
    const QVector<TColumnEh>& columns = columns_;
    setWindowTitle(caption);
    Label1 = named(new QLabel(QStringLiteral("选台"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh1->setColumns(columns);
    DBGridEh1->setDataSet(&ADOQuery1);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1);
    top->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1);
    // Wide enough for every column without scrolling, tall enough for a dozen tags.
    resize(std::max(320, 80 + 110 * static_cast<int>(columns.size())), 440);
    Edit1->installEventFilter(this);
    DBGridEh1->installEventFilter(this);
    connect(Edit1, &QLineEdit::returnPressed, this, &TQuickPicker::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TQuickPicker::Button1Click);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TQuickPicker::DBGridEh1DblClick);
}

// Down in the edit moves to the grid, and Enter in the grid acts like a double click. Returning
// true keeps the widget from handling the same key again; Enter in the edit is not caught here but
// arrives through returnPressed.
bool TQuickPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Edit1 && key == Qt::Key_Down) {
            DBGridEh1->setFocus();
            return true;
        }
        if (watched == DBGridEh1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            DBGridEh1DblClick();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TQuickPicker::FormShow() {
    ADOQuery1.setSQL(sql_);
    ADOQuery1.Open();  // a list that cannot be read is told, and the window does not open
    DBGridEh1->refresh();
    Edit1->clear();
    Edit1->setFocus();
}

void TQuickPicker::Button1Click() {
    const QString tag = Edit1->text().trimmed();
    if (tag.isEmpty()) return;
    actOn(tag);
}

void TQuickPicker::DBGridEh1DblClick() {
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    // The field is read from the dataset's current record, so that record must first be brought to
    // the row selected in the grid.
    DBGridEh1->syncCursor();
    actOn(ADOQuery1.FieldByName(QStringLiteral("手牌号")).AsString());
}

void TQuickPicker::actOn(const QString& tag) {
    // The state as stored now, never the grid's.
    TADOQuery q(&DM->ADOConnection1);
    // Only the lookup is covered: an error thrown by act is not caught here and passes on to the
    // caller.
    try {
        q.setSQL(QStringLiteral("select 使用状态, 主牌 from 手牌表 where 手牌号 = :手牌号"));
        q.ParamByName(QStringLiteral("手牌号")) = tag;
        q.Open();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    if (q.IsEmpty()) {
        Dialogs::information(QStringLiteral("没有找到该手牌号"));
        return;
    }
    // Fields are taken by position and must follow the order of the select: state first, then main
    // tag.
    act(tag, q.Fields(0).AsString(), q.Fields(1).AsString());
}

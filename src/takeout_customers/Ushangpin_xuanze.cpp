/*
 * Lists the item names of 服务项目 that match the opener's search text and hands one back. The opener
 * sets Mode and SearchText before showing the window, since FormShow builds the query from the
 * text. Enter and double-click both end in take(), which fills Chosen and closes with mrOk.
 */
#include "Ushangpin_xuanze.h"

#include "CareParts.h"
#include "Dialogs.h"
#include "Udm.h"

#include <QKeyEvent>

FormRef<TFshangpin_xuanze> Fshangpin_xuanze;

TFshangpin_xuanze::TFshangpin_xuanze(QWidget* parent) : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr) {
    buildUnlessDeferred();
}

void TFshangpin_xuanze::build() {
    setObjectName(QStringLiteral("Fshangpin_xuanze"));
    setWindowTitle(QStringLiteral("商品选择"));
    DBGridEh1 = NewWindowGrid(this, &ADOQuery1, {QStringLiteral("项目名称")}, 360, 420);
    DBGridEh1->installEventFilter(this);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFshangpin_xuanze::DBGridEh1DblClick);
}

void TFshangpin_xuanze::FormShow() {
    TADOConnection& db = DM->ADOConnection1;
    ADOQuery1.Connection = &db;
    // Keeps a name taken in an earlier showing from being returned when this one is closed without
    // a choice.
    Chosen.clear();
    ADOQuery1.setSQL(QStringLiteral("select 项目名称 from 服务项目 where ") + PinyinContains(db.dialect()) +
                     QStringLiteral(" order by 项目名称"));
    ADOQuery1.ParamByName(QStringLiteral("拼音")) = likeContains(SearchText);
    ADOQuery1.Open();
    if (!ADOQuery1.IsEmpty()) DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(0, 0));
    DBGridEh1->setFocus();
}

bool TFshangpin_xuanze::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGridEh1EnterPress();
            // Reporting the key as handled keeps the grid from acting on Enter as well.
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFshangpin_xuanze::take() {
    // With no row to take, the window stays open and Chosen stays empty.
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty() || !DBGridEh1->currentIndex().isValid()) return;
    DBGridEh1->syncCursor();
    Chosen = ADOQuery1.FieldByName(QStringLiteral("项目名称")).AsString();
    setModalResult(mrOk);
    Close();
}

void TFshangpin_xuanze::DBGridEh1EnterPress() { take(); }

void TFshangpin_xuanze::DBGridEh1DblClick() {
    // In any other mode a double-click does nothing; Enter works in all modes.
    if (Mode == QStringLiteral("存茶添加")) take();
}

/*
 * Lists the stored goods in a read-only grid and lends its data source to the editor form for new
 * and changed rows. The menu and a double click first put the row into append or edit, then
 * showEditor runs the editor modally and cancels whatever it left unposted. Deleting works
 * directly on the query after a confirmation. The query is opened by FormShow, and the row actions
 * do nothing until then.
 */
#include "Ucuncha_guanli.h"

#include "CareParts.h"
#include "Dialogs.h"
#include "Ucuncha_add.h"
#include "Udm.h"

#include <QAction>
#include <QMenuBar>
#include <QVBoxLayout>

FormRef<TFcuncha_guanli> Fcuncha_guanli;

// The data module may not exist yet, so the connection can be null here; FormShow sets it again
// before opening the query.
TFcuncha_guanli::TFcuncha_guanli(QWidget* parent)
    : TForm(parent), ADOQuery1(DM ? &DM->ADOConnection1 : nullptr), DataSource1(&ADOQuery1) {
    buildUnlessDeferred();
}

void TFcuncha_guanli::build() {
    setObjectName(QStringLiteral("Fcuncha_guanli"));
    setWindowTitle(QStringLiteral("存茶管理"));
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    N1 = MainMenu1->addAction(QStringLiteral("新增"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = MainMenu1->addAction(QStringLiteral("删除"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = MainMenu1->addAction(QStringLiteral("退出"));
    N3->setObjectName(QStringLiteral("N3"));
    DBGridEh1 = named(new TDBGridEh(this), "DBGridEh1");
    ShowReadOnlyColumns(DBGridEh1, &ADOQuery1,
                        {QStringLiteral("存放编号"), QStringLiteral("商品名称"), QStringLiteral("客户编号"),
                         QStringLiteral("客户姓名"), QStringLiteral("联系电话")});
    DataSource1.followGrid(DBGridEh1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(DBGridEh1);
    resize(700, 460);

    connect(N1, &QAction::triggered, this, &TFcuncha_guanli::N1Click);
    connect(N2, &QAction::triggered, this, &TFcuncha_guanli::N2Click);
    connect(N3, &QAction::triggered, this, &TFcuncha_guanli::N3Click);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFcuncha_guanli::DBGridEh1DblClick);
}

void TFcuncha_guanli::FormShow() {
    ADOQuery1.Connection = &DM->ADOConnection1;
    ADOQuery1.setSQL(
        QStringLiteral("select id, 存放编号, 商品名称, 客户编号, 客户姓名, 联系电话 from 存茶管理 order by id"));
    ADOQuery1.setEditTable(QStringLiteral("存茶管理"));
    ADOQuery1.Open();
}

void TFcuncha_guanli::showEditor() {
    // The caller has already begun an append or edit, so without an editor it must be undone here,
    // or the row would stay pending.
    if (!Fcuncha_add) {
        DataSource1.Cancel();
        return;
    }
    Fcuncha_add->setSource(&DataSource1);
    Fcuncha_add->ShowModal();
    // Closed in any way but 确定: nothing of the change stays.
    if (DataSource1.Editing()) DataSource1.Cancel();
    DBGridEh1->refresh();
}

void TFcuncha_guanli::N1Click() {
    if (!ADOQuery1.Active()) return;
    DataSource1.Append();
    showEditor();
}

void TFcuncha_guanli::DBGridEh1DblClick() {
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    // The query is moved to the grid's selected row first, so that the edit applies to the row the
    // user clicked.
    DBGridEh1->syncCursor();
    DataSource1.Edit();
    showEditor();
}

void TFcuncha_guanli::N2Click() {
    if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
    if (!Dialogs::confirm(QStringLiteral("确实要删除吗？"))) return;
    DBGridEh1->syncCursor();
    try {
        ADOQuery1.Delete();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    DBGridEh1->refresh();
}

void TFcuncha_guanli::N3Click() { Close(); }

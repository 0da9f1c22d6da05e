#pragma once
// Sales documents (产品销售开票, one row per product line, grouped by 单据编号) and the four
// small windows that act on one of them: dispatch, goods return, refund and cancellation. The
// windows are made at start-up; the caller sets DocNo before showing one.
#include "Currency.h"
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

#include <QString>

#include <functional>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

inline const QString kNoSuchDocument = QStringLiteral("没有该单据！！");

// The statements, each on the document's rows; the number of rows changed.
// 发货: 已发数量 = 数量, 发货完毕 true, 配送工 `person`, 发货时间 now ("yyyy-MM-dd hh:mm:ss").
int DispatchSalesDocument(TADOConnection& db, const QString& docNo, const QString& person);
// 退货: 已发数量 0, 发货完毕 false.
int ReturnSalesDocument(TADOConnection& db, const QString& docNo);
// 退款: 实付货款 0, 交款完毕 false, 实付票数 0.
int RefundSalesDocument(TADOConnection& db, const QString& docNo);
// 退单: deletes the rows.
int DeleteSalesDocument(TADOConnection& db, const QString& docNo);
// Whether the document has a row.
bool SalesDocumentExists(TADOConnection& db, const QString& docNo);
// The sum of 实付货款 over the document.
Currency SalesDocumentPaid(TADOConnection& db, const QString& docNo);
// Each distinct 配送工 of the dispatched rows of customer `customerId`, followed by two spaces.
QString EarlierDeliveryStaff(TADOConnection& db, const QString& customerId);

// What the four windows share: the document's lines on the left, the current line's customer,
// quantities and delivery person on the right, 确定 (or the window's action) and 返回.
class TSalesDocumentForm : public TForm {
    Q_OBJECT
public:
    QString DocNo;  // 单据编号 of the document to act on

    TADOQuery ADOQuery1;    // the document's lines
    TDBGridEh* DBGridEh1;   // the lines (read-only)
    QLineEdit* Edit1;       // 客户编号
    QLineEdit* Edit2;       // 客户姓名 (disabled)
    QLineEdit* Edit3;       // 所在地区 (disabled)
    QLineEdit* Edit4;       // 应发数量 (数量)
    QLineEdit* Edit5;       // 已发数量
    QComboBox* ComboBox1;   // 配送工
    QPlainTextEdit* Memo1;  // 以前去过的配送工
    QPushButton* Button1;   // the action
    QPushButton* Button2;   // 返回

    void FormShow() override;
    virtual void Button1Click() = 0;
    void Button2Click();

protected:
    TSalesDocumentForm(const QString& caption, const QString& action, const QVector<TColumnEh>& columns,
                       QWidget* parent);
    QFormLayout* Boxes;  // the boxes on the right, for a window's own

    // Opens the grid on the document's rows (only those not dispatched when asked) and shows
    // the current line. Throws DbError.
    void openLines(bool undispatchedOnly = false);
    // The boxes bound to the current line.
    void showCurrent();
    // Runs `statement` on the document (a function above) when the document has a row: false,
    // having said so, when it has none, nothing changed or the statement failed; false in
    // silence when the statement returns below 0 (the user stopped it).
    bool act(const std::function<int(TADOConnection&, const QString&)>& statement);
    // Refreshes the takeout list after a change.
    static void refreshTakeoutList();

protected:
    void build() override;

private:
    QString caption_, action_;  // built with the window
    QVector<TColumnEh> columns_;
};

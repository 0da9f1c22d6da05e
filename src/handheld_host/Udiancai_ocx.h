#pragma once
// The handheld host window ("点菜宝调试"): holds the handheld link control, created through its
// class identifier, opens and closes the base station, reads and writes its radio parameters,
// and answers the handhelds' requests from the main database (login, tables, lists, audit,
// orders, returns, hurry and hold tickets, the end of an order).
//
// The control raises its events on the user-interface thread and holds further input while a
// handler runs. Every handler catches whatever its work throws: a transaction is rolled back and
// nothing is answered (the handheld repeats or gives up).
#include "Currency.h"
#include "TForm.h"
#include "tallobox_TLB.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TADOConnection;

class TFdiancai_ocx : public TForm, public Ttb_ocxEventSink, public com::IControlSite {
    Q_OBJECT
public:
    explicit TFdiancai_ocx(QWidget* parent = nullptr);
    ~TFdiancai_ocx() override;

    com::ComPtr<Itb_ocx> tb_ocx1;  // nothing when the control could not be created
    QPushButton* Button1;          // 打开
    QPushButton* Button2;          // 关闭
    QLineEdit* Edit2;              // 速率
    QLineEdit* Edit3;              // 基站地址
    QLineEdit* Edit4;              // 信道
    QPushButton* Button3;          // 读基站参数
    QPushButton* Button5;          // 写基站参数
    QCheckBox* CheckBox1;          // 调试
    QComboBox* ComboBox2;          // installed printers
    QComboBox* ComboBox1;          // hidden: target tag of the last table change
    QLabel* Label2;                // hidden: source tag of the last table change
    QPlainTextEdit* Memo1;

    void FormShow() override;
    // Opens the base station on HandheldPort; throws std::runtime_error("点菜宝打开失败") when
    // there is no control or the port did not open.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void CheckBox1Click();

    // The events handled.
    com::HResult OnLogin() override;
    com::HResult OnLogout() override;
    com::HResult OnOpenTable() override;
    com::HResult OnTableChange() override;
    com::HResult OnAudit() override;
    com::HResult OnDownloadPlu() override;
    com::HResult OnDownloadIndex() override;
    com::HResult OnDownloadSmell() override;
    com::HResult OnDownloadReason() override;
    com::HResult OnDownloadNote() override;
    com::HResult OnTypeVacants() override;
    com::HResult OnDownloadTable() override;
    com::HResult OnPluPush() override;
    com::HResult OnSuspendPlu() override;
    com::HResult OnNote() override;
    com::HResult OnConfig() override;
    com::HResult OnGetBase() override;
    com::HResult OnOrder() override;
    com::HResult OnOrderItemTemp() override;
    com::HResult OnSendOrder() override;
    com::HResult OnPluDelete() override;
    com::HResult OnOrderEnd() override;

    // The control's message boxes go through the dialog service.
    void ShowMessage(MessageKind kind, const QString& caption, const QString& text) override;

    // The operator logged in at a handheld address, if any.
    QString OperatorAt(int address) const { return operators_.value(address); }

    struct Tag {
        QString number;   // 手牌号
        QString state;    // 使用状态
        QString mainTag;  // 主牌
    };

private:
    // One list of a handheld's two-step downloads: the rows the last count request read.
    using Rows = QVector<QStringList>;
    struct Cache {
        Rows items, index, reasons, tastes, freeTags, audit;
    };
    com::HResult handle(const std::function<void()>& body);
    TADOConnection& db();
    int32_t prop(com::HResult (Itb_ocx::*get)(int32_t*)) const;
    int address() const;
    QString field();
    QStringList fields(int n);
    void answer(const QString& text);
    void answerLines(const QStringList& lines);
    void fail();
    void refuse(const QString& text);
    bool loggedIn();
    // The four lines of a request on one bill line (line 4 its id), after the login check; nothing
    // after a refusal.
    std::optional<qint64> lineRequest(QStringList& lines);
    std::optional<Tag> tagByName(const QString& name);
    // The settled-table refusal.
    void refuseSettled();
    void refreshAfterLine(const QString& tag);
    // A two-step list download: a count request (control 0xFF) caches the rows of `sql` (its first
    // `columns` columns) for the handheld and answers their number; an entry request (0xF1)
    // answers the index and the cached row's fields (through `shape` when given).
    void listDownload(Rows Cache::*list, const QString& sql, int columns,
                      const std::function<QStringList(const QStringList&)>& shape = nullptr);
    void log(const QString& line);

    uint32_t cookie_ = 0;
    std::map<int, Cache> caches_;
    QHash<int, QString> operators_;     // address -> operator name, set by a good login
    QHash<int, QString> uploadTables_;  // address -> table of the upload in progress
};

extern TFdiancai_ocx* Fdiancai_ocx;

// A handheld quantity or price in hundredths ("200" = 2): nothing when it is not a whole number.
std::optional<Currency> FromHundredths(const QString& text);
// A value in hundredths as the handheld reads it: whole hundredths, no decimal point.
QString ToHundredths(Currency value);
// `text` cut to at most `bytes` GBK bytes at a character boundary.
QString CutToGbkBytes(const QString& text, int bytes);

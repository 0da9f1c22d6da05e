/*
 * Answers the requests of handheld ordering terminals from the restaurant's database and gives the
 * link control a small debug window. The control raises an event, and the handler runs inside
 * handle(), takes the request's fields in order, checks the login where one is needed, and replies
 * through answer() or refuse(). Lists and audits come in two steps: control value 0xFF reads the
 * rows into a cache and answers their count, then 0xF1 fetches one row by index. Logins, upload
 * tables and caches are kept in memory per terminal address. Order lines are written under the
 * tag's lock, so a bill settled meanwhile ends in a refusal.
 */
#include "Udiancai_ocx.h"

#include "ChangeTable.h"
#include "Clock.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Gbk.h"
#include "KitchenTickets.h"
#include "Openers.h"
#include "OrderLines.h"
#include "PrintSpooler.h"
#include "ProgramFolder.h"
#include "Reservations.h"
#include "Rights.h"
#include "TagStates.h"
#include "Udm.h"
#include "WriteLocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <stdexcept>

// The constructor does not set this pointer. The destructor clears it, but only if it still points
// to the form being destroyed.
TFdiancai_ocx* Fdiancai_ocx = nullptr;

namespace {

// Separates the fields of an answer. Fields carry no names and are told apart by position, so an
// empty field still needs its separator.
const QString kCrLf = QStringLiteral("\r\n");
const QString kBadData = QStringLiteral("数据错误！");
// The answer parts of an audit line for terminals below version 20 go out this far apart.
constexpr int kAuditPartGapMs = 100;
// An audit line of this many GBK bytes or more goes out in three parts.
constexpr int kAuditSplitBytes = 61;
// Item names in order answers and audit lines: at most this many GBK bytes.
constexpr int kNameBytes = 20;
// The memo keeps the latest lines only.
constexpr int kMemoLines = 2000;
// Group 2 (日常业务), position 7: 退菜.
constexpr int kReturnRight = 7;

}  // namespace

// Reads a whole number of hundredths: "1250" is 12.50. Empty text, a decimal point or a value out
// of range gives nullopt. Negative numbers pass, so callers test the sign themselves.
std::optional<Currency> FromHundredths(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // 10^13 hundredths keeps the value far inside the money range.
    if (!ok || n > 10'000'000'000'000LL || n < -10'000'000'000'000LL) return std::nullopt;
    // Scale / 100 is the number of raw units in one hundredth, so the conversion stays in
    // integers.
    return Currency::fromRaw(n * (Currency::Scale / 100));
}

// Rounding comes first because the integer division cuts off the rest: 12.349 becomes 12.35 and
// then "1235", where the division alone would give "1234".
QString ToHundredths(Currency value) { return QString::number(value.rounded(2).raw() / (Currency::Scale / 100)); }

// Keeps the longest beginning of the text that fits into the byte limit without splitting a
// character. With a limit of 20, one Latin letter and nine Chinese characters take 1 + 18 = 19
// bytes; a tenth would make 21, so the cut falls before it.
QString CutToGbkBytes(const QString& text, int bytes) {
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int w = Gbk::charWidth(c);
        // A surrogate pair is measured once, at its first half, and the index then skips the
        // second. The cut can therefore fall before the pair but not inside it.
        if (c.isHighSurrogate()) {
            if (used + w > bytes) return text.left(i);
            used += w;
            ++i;
            continue;
        }
        if (used + w > bytes) return text.left(i);
        used += w;
    }
    return text;
}

TFdiancai_ocx::TFdiancai_ocx(QWidget* parent) : TForm(parent) {
    setObjectName(QStringLiteral("Fdiancai_ocx"));
    setWindowTitle(QStringLiteral("点菜宝调试"));
    Button1 = named(new QPushButton(QStringLiteral("打开"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("关闭"), this), "Button2");
    // The three edits hold rate, base station address and channel. Button5Click sends them in this
    // order and OnGetBase fills them in the same order.
    Edit2 = named(new QLineEdit(QStringLiteral("10000"), this), "Edit2");
    Edit3 = named(new QLineEdit(QStringLiteral("33"), this), "Edit3");
    Edit4 = named(new QLineEdit(QStringLiteral("0"), this), "Edit4");
    Button3 = named(new QPushButton(QStringLiteral("读基站参数"), this), "Button3");
    Button5 = named(new QPushButton(QStringLiteral("写基站参数"), this), "Button5");
    CheckBox1 = named(new QCheckBox(QStringLiteral("调试"), this), "CheckBox1");
    CheckBox1->setChecked(true);
    ComboBox2 = named(new QComboBox(this), "ComboBox2");
    // ComboBox1 and Label2 stay hidden; OnTableChange puts the target and the source table of the
    // last move into them.
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->hide();
    Label2 = named(new QLabel(this), "Label2");
    Label2->hide();
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setMaximumBlockCount(kMemoLines);  // the window lives as long as the program

    auto* top = new QHBoxLayout;
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addWidget(CheckBox1);
    top->addWidget(ComboBox2, 1);
    auto* base = new QGridLayout;
    base->addWidget(new QLabel(QStringLiteral("速率"), this), 0, 0);
    base->addWidget(Edit2, 0, 1);
    base->addWidget(new QLabel(QStringLiteral("基站地址"), this), 0, 2);
    base->addWidget(Edit3, 0, 3);
    base->addWidget(new QLabel(QStringLiteral("信道"), this), 0, 4);
    base->addWidget(Edit4, 0, 5);
    base->addWidget(Button3, 0, 6);
    base->addWidget(Button5, 0, 7);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(base);

    QString why;
    // A control that cannot be created does not stop the form: the reason goes into the memo and
    // tb_ocx1 stays null, which each button handler tests for.
    if (com::failed(CreateTb_ocx(tb_ocx1, &why))) {
        tb_ocx1.reset();
        Memo1->appendPlainText(QStringLiteral("点菜宝控件无法创建：") + why);
    } else {
        // From here on the control's events reach this form. The cookie must be kept, since the
        // destructor needs it to end the subscription.
        AdviseTb_ocx(tb_ocx1, this, &cookie_);
        SetTb_ocxSite(tb_ocx1, this);
        if (QWidget* w = Tb_ocxWidget(tb_ocx1)) layout->addWidget(w, 1);
    }
    layout->addWidget(Memo1, 1);

    // Button1Click reports failure by throwing, and an exception must not travel through Qt's
    // signal delivery, so it is caught here and shown.
    connect(Button1, &QPushButton::clicked, this, [this] {
        try {
            Button1Click();
        } catch (const std::exception& e) {
            Dialogs::error(QString::fromUtf8(e.what()));
        }
    });
    connect(Button2, &QPushButton::clicked, this, &TFdiancai_ocx::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFdiancai_ocx::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &TFdiancai_ocx::Button5Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFdiancai_ocx::CheckBox1Click);
}

TFdiancai_ocx::~TFdiancai_ocx() {
    if (tb_ocx1) {
        // The events are cut off first, then the site pointer, and only then is the control
        // released, so that it cannot call back into a form that is being destroyed.
        UnadviseTb_ocx(tb_ocx1, cookie_);
        SetTb_ocxSite(tb_ocx1, nullptr);
        tb_ocx1.reset();
    }
    if (Fdiancai_ocx == this) Fdiancai_ocx = nullptr;
}

void TFdiancai_ocx::FormShow() {
    // The printers are asked for when the window first shows (asking the print service at
    // start-up would keep the login waiting).
    if (ComboBox2->count() == 0) ComboBox2->addItems(PrintSpooler::printers());
    // setChecked in the constructor does not emit clicked, so the initial state of the box reaches
    // the control only through this call.
    CheckBox1Click();
}

void TFdiancai_ocx::CheckBox1Click() {
    if (tb_ocx1) tb_ocx1->put_IsDebug(CheckBox1->isChecked() ? 1 : 0);
}

// Throws the same message for a missing control, a port setting that is not a number, and a link
// that did not open.
void TFdiancai_ocx::Button1Click() {
    const QString failed = QStringLiteral("点菜宝打开失败");
    if (!tb_ocx1) throw std::runtime_error(failed.toStdString());
    bool ok = false;
    const int port = HandheldPort.trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error(failed.toStdString());
    tb_ocx1->put_SerialPort(port);
    tb_ocx1->put_Opened(1);
    int32_t opened = 0;
    tb_ocx1->get_Opened(&opened);
    // Success is judged by reading the property back. Only -1 counts as open, although 1 was
    // written.
    if (opened != -1) throw std::runtime_error(failed.toStdString());
}

// Any state other than 0 is closed here, including values that Button1Click would not accept as
// open.
void TFdiancai_ocx::Button2Click() {
    if (!tb_ocx1) return;
    int32_t opened = 0;
    tb_ocx1->get_Opened(&opened);
    if (opened != 0) tb_ocx1->put_Opened(0);
}

// Command and Control are set before Input, the same order refuse() keeps, so that the input goes
// out under the right command.
void TFdiancai_ocx::Button3Click() {
    if (!tb_ocx1) return;
    tb_ocx1->put_Command(0x18);
    tb_ocx1->put_Control(255);
    tb_ocx1->put_Input(QString());
}

void TFdiancai_ocx::Button5Click() {
    if (!tb_ocx1) return;
    tb_ocx1->put_Command(0x17);
    tb_ocx1->put_Control(255);
    tb_ocx1->put_Input(Edit2->text() + kCrLf + Edit3->text() + kCrLf + Edit4->text());
}

// The caption is dropped because the dialogs used here take only the text. Every kind other than
// Error is shown as information.
void TFdiancai_ocx::ShowMessage(MessageKind kind, const QString& caption, const QString& text) {
    Q_UNUSED(caption);
    if (kind == MessageKind::Error)
        Dialogs::error(text);
    else
        Dialogs::information(text);
}

// ---- the host protocol ---------------------------------------------------------------------

TADOConnection& TFdiancai_ocx::db() { return DM->ADOConnection1; }

// Runs the body of a handler and turns its outcome into a result code. An early return from the
// body, also after a refusal, counts as Ok; only an exception gives Fail. Nothing is sent to the
// handheld from here, so a body that wants to explain a failure must refuse by itself.
com::HResult TFdiancai_ocx::handle(const std::function<void()>& body) {
    try {
        body();
        return com::Ok;
    } catch (const std::exception& e) {
        // The connection outlives the request. A transaction left open by the exception would take
        // in the statements of later requests. DM is tested because it may be null.
        if (DM && db().InTransaction()) db().RollbackTrans();
        LogErrorText(QStringLiteral("点菜宝：") + QString::fromUtf8(e.what()));
    } catch (...) {
        // An exception of unknown type carries no text to log, but the transaction must still be
        // ended.
        if (DM && db().InTransaction()) db().RollbackTrans();
    }
    return com::Fail;
}

// Takes the getter as a member pointer so that the integer properties share one error check. A
// failed read throws and ends the request in handle().
int32_t TFdiancai_ocx::prop(com::HResult (Itb_ocx::*get)(int32_t*)) const {
    int32_t v = 0;
    if (com::failed((tb_ocx1.get()->*get)(&v))) throw std::runtime_error("handheld link property");
    return v;
}

// The terminal's number, which is the key of operators_, uploadTables_ and caches_.
int TFdiancai_ocx::address() const { return prop(&Itb_ocx::get_PalmAddress); }

// Each call takes the next line of the request, so the order of the calls decides which field is
// read.
QString TFdiancai_ocx::field() {
    QString v;
    if (com::failed(tb_ocx1->get_FieldItem(&v))) throw std::runtime_error("handheld link request line");
    return v;
}

// Handlers take their fields in one go before they check anything; l[0] is the first line of the
// request.
QStringList TFdiancai_ocx::fields(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << field();
    return out;
}

void TFdiancai_ocx::answer(const QString& text) {
    if (com::failed(tb_ocx1->put_Input(text))) throw std::runtime_error("handheld link answer");
}

void TFdiancai_ocx::answerLines(const QStringList& lines) { answer(lines.join(kCrLf)); }

// Marks the command as failed by adding 128: 5 becomes 133. The test keeps a second call from
// adding it again.
void TFdiancai_ocx::fail() {
    const int32_t command = prop(&Itb_ocx::get_Command);
    if (command < 128) tb_ocx1->put_Command(command + 128);
}

// The command must be changed before the input is set, or the text would go out as a normal
// answer.
void TFdiancai_ocx::refuse(const QString& text) {
    fail();
    answer(text);
}

// One refusal covers three cases: no such tag, a tag without an open bill, and a bill closed
// between reading and writing.
void TFdiancai_ocx::refuseSettled() {
    refuse(QStringLiteral("该餐台已经结帐，请重新选台!") + kCrLf + QStringLiteral("1") + kCrLf + QStringLiteral("0"));
}

// Sends the refusal itself, so a caller that gets false returns without another answer. A login
// lasts until logout, a failed login from the same terminal, or the end of the form.
bool TFdiancai_ocx::loggedIn() {
    if (operators_.contains(address())) return true;
    refuse(QStringLiteral("请重新登录"));
    return false;
}

// Looks a tag up by its display name, while the rest of the code works with the number returned
// here. If two tags share a name, the one with the lowest id is taken. The row limit is appended
// last because it ends the statement.
std::optional<TFdiancai_ocx::Tag> TFdiancai_ocx::tagByName(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    TADOQuery q(&db());
    q.setSQL(QStringLiteral("select 手牌号, 使用状态, 主牌 from 手牌表 where 名称 = :名称 order by id") +
             db().dialect().limit(1));
    q.ParamByName(QStringLiteral("名称")) = name;
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return Tag{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString()};
}

void TFdiancai_ocx::refreshAfterLine(const QString& tag) {
    // The line is saved: a window that cannot be read again now does not make the handheld's
    // request a failure.
    RefreshFloor();
    try {
        // The hook may be empty; then only the floor view is refreshed. Only a DbError is
        // swallowed here, any other exception still reaches handle().
        if (Open.reloadOrderingLines) Open.reloadOrderingLines(tag);
    } catch (const DbError& e) {
        LogErrorText(e.logText());
    }
}

void TFdiancai_ocx::log(const QString& line) { Memo1->appendPlainText(line); }

// ---- login, configuration, base station -------------------------------------------------------

com::HResult TFdiancai_ocx::OnLogin() {
    return handle([this] {
        const QStringList l = fields(2);
        const int palm = address();
        if (l[0].isEmpty() || !VerifyOperatorPassword(db(), l[0], l[1])) {
            // A wrong password also ends the login that this terminal had before.
            operators_.remove(palm);
            refuse(QStringLiteral("密码错误"));
            return;
        }
        // Replaces an earlier operator of the same terminal. Nothing keeps one operator from being
        // logged in on several terminals.
        operators_.insert(palm, l[0]);
        answer(l[0]);
    });
}

// Forgets the operator and the table of a started upload, so a later login must begin its upload
// anew. The cached lists stay, and no answer is sent.
com::HResult TFdiancai_ocx::OnLogout() {
    return handle([this] {
        operators_.remove(address());
        uploadTables_.remove(address());
    });
}

com::HResult TFdiancai_ocx::OnConfig() {
    return handle([this] {
        // The name is trimmed before it is cut, so that padding does not use up the 20 bytes.
        answerLines(
            {CutToGbkBytes(VenueName.trimmed(), 20), HandheldAdminPassword, QStringLiteral("0"), QStringLiteral("2")});
    });
}

com::HResult TFdiancai_ocx::OnGetBase() {
    return handle([this] {
        const QStringList l = fields(3);
        Edit2->setText(l[0]);
        Edit3->setText(l[1]);
        Edit4->setText(l[2]);
    });
}

// Accepts the request without reading a field or sending an answer.
com::HResult TFdiancai_ocx::OnDownloadTable() { return com::Ok; }

// ---- tables ---------------------------------------------------------------------------------

com::HResult TFdiancai_ocx::OnOpenTable() {
    return handle([this] {
        const QStringList l = fields(4);
        if (!loggedIn()) return;
        bool ok = true;
        // An empty guest count means one guest. "0", "-3" and "abc" are all refused below.
        const int guests = l[3].trimmed().isEmpty() ? 1 : l[3].trimmed().toInt(&ok);
        if (!ok || guests <= 0) {
            refuse(kBadData);
            return;
        }
        const std::optional<Tag> tag = tagByName(l[0]);
        if (!tag) return;
        const QStringList opened{l[0], l[0], l[0]};
        // A table that is already occupied counts as success, so a repeated request gets the same
        // answer. Nothing is written, and the guest count of the first opening stays.
        if (tag->state == TagStates::Busy) {
            answerLines(opened);
            RefreshFloor();
            return;
        }
        // Only a free tag goes on; a tag in any third state is left as it is.
        if (tag->state != TagStates::Free) return;
        // Booked: a reservation that is not void for today's current slot (as the floor view shows it).
        const QDateTime now = Clock::now();
        const QStringList slotList = Reservations::slotTexts(db());
        const int slot = Reservations::currentSlotIndex(db(), now);
        // The index may be negative or may not fit the list, which is read separately. In either
        // case the booking check is skipped and the table can be opened.
        if (slot >= 0 && slot < slotList.size()) {
            // The day is a half-open range, from today's midnight up to but not including
            // tomorrow's, so a booking counts whatever its time of day. A void mark that is null
            // counts as not void.
            const int booked =
                db().Scalar(
                        QStringLiteral("select count(*) from 预定信息 where 手牌号 = :手牌号 and 预定日期 >= :从 and "
                                       "预定日期 < :到 and 时间段 = :时间段 and (作废 is null or 作废 = ") +
                            db().dialect().boolLiteral(false) + u')',
                        {{QStringLiteral("手牌号"), tag->number},
                         {QStringLiteral("从"), now.date().startOfDay()},
                         {QStringLiteral("到"), now.date().addDays(1).startOfDay()},
                         {QStringLiteral("时间段"), slotList.at(slot)}})
                    .toInt();
            if (booked > 0) {
                refuse(QStringLiteral("已经预定"));
                return;
            }
        }
        const QString nowText = Clock::nowText();
        // Opened meanwhile elsewhere: it is occupied now, as the handheld wanted.
        OpenTags(db(), tag->number, {}, guests, std::nullopt, nowText);
        answerLines(opened);
        RefreshFloor();
    });
}

com::HResult TFdiancai_ocx::OnTableChange() {
    return handle([this] {
        const QStringList l = fields(2);
        if (!loggedIn()) return;
        Label2->setText(l[0]);
        ComboBox1->setEditText(l[1]);
        const std::optional<Tag> source = tagByName(l[0]);
        const std::optional<Tag> target = tagByName(l[1]);
        bool done = false;
        // Both names must be known and belong to different tags; otherwise done stays false and
        // the handheld gets the same refusal as for a failed move.
        if (source && target && source->number != target->number) {
            try {
                done = ChangeTable(db(), source->number, target->number) == ChangeTableResult::Done;
            } catch (const DbError& e) {
                // Rolled back whole: the handheld is told, as for a refusal.
                LogErrorText(QStringLiteral("点菜宝：") + e.message());
            }
        }
        if (!done) {
            refuse(QStringLiteral("更换失败"));
            return;
        }
        RefreshFloor();
        // The target is read again because the move changes which bill it belongs to; the copy
        // read before still has the old main tag.
        const std::optional<Tag> moved = tagByName(l[1]);
        const QString mainTag = moved ? moved->mainTag : target->number;
        // Sums the whole bill under the main tag, which includes lines of other tags that share
        // it.
        const Currency total =
            Currency::fromVariant(db().Scalar(QStringLiteral("select sum(金额) from 店内消费记录 where 主牌 = :主牌"),
                                              {{QStringLiteral("主牌"), mainTag}}));
        answerLines({l[1], QString(), QString(), ToHundredths(total)});
    });
}

// ---- list downloads -------------------------------------------------------------------------

void TFdiancai_ocx::listDownload(Rows Cache::*list, const QString& sql, int columns,
                                 const std::function<QStringList(const QStringList&)>& shape) {
    // Serves both steps of a download; `list` picks the list inside the terminal's cache. Since
    // 0xF1 reads from the cache and not from the database, an index keeps its row while the table
    // changes. Other control values get no answer.
    const int control = prop(&Itb_ocx::get_Control);
    if (control == 0xFF) {
        TADOQuery q(&db());
        q.setSQL(sql);
        q.Open();
        Rows rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int c = 0; c < columns; ++c) row << q.Fields(c).AsString();
            rows << row;
        }
        // The first download of a terminal creates its cache entry here; a new 0xFF replaces the
        // rows of this list only.
        Rows& cached = caches_[address()].*list;
        cached = rows;
        answer(QString::number(cached.size()));
    } else if (control == 0xF1) {
        const QString first = field();
        if (first.isEmpty()) return;
        const int i = first.trimmed().toInt();
        const Rows& cached = caches_[address()].*list;
        QStringList out;
        // Indexes start at 0: after a count of 3, the indexes 0 to 2 have rows.
        if (i >= 0 && i < cached.size()) {
            out = shape ? shape(cached.at(i)) : cached.at(i);
        } else {
            // Nothing counted at that index: empty fields.
            out = shape ? shape(QStringList(columns)) : QStringList(columns);
            // The blank row goes through shape only to get the right number of fields. Its results
            // are cleared because shape may fill in text of its own, such as the fixed "1" in
            // OnTypeVacants.
            for (QString& f : out) f.clear();
        }
        out.prepend(QString::number(i));
        // Unlike answerLines, this ends the last field with a separator as well.
        answer(out.join(kCrLf) + kCrLf);
    }
}

// The room charge (房间费) is left out here and in itemByCode, so it can be neither listed nor
// ordered. The order by code and id is the same as in OnDownloadIndex.
com::HResult TFdiancai_ocx::OnDownloadPlu() {
    return handle([this] {
        listDownload(
            &Cache::items,
            QStringLiteral("select 项目编号, 项目名称, 项目价格 from 服务项目 where 项目名称 <> '房间费' "
                           "order by 项目编号, id"),
            3, [](const QStringList& r) {
                // Prices leave as hundredths, 12.50 as "1250", and come back in the same form in
                // OnOrderItemTemp. The fourth field stays empty.
                return QStringList{r[0], r[1], ToHundredths(Currency::fromString(r[2], Currency())), QString()};
            });
    });
}

com::HResult TFdiancai_ocx::OnDownloadIndex() {
    return handle([this] {
        listDownload(
            &Cache::index,
            QStringLiteral("select 项目拼音, 项目编号 from 服务项目 where 项目名称 <> '房间费' order by 项目编号, id"),
            2);
    });
}

// The code in the first column is what a handheld sends back with an order or a note; tasteText
// turns it into the text.
com::HResult TFdiancai_ocx::OnDownloadSmell() {
    return handle(
        [this] { listDownload(&Cache::tastes, QStringLiteral("select 口味编号, 口味 from 口味 order by id"), 2); });
}

// Both requests fill the same cached list, so a 0xFF from either one replaces what the other had
// read.
com::HResult TFdiancai_ocx::OnDownloadNote() { return OnDownloadSmell(); }

// OnPluDelete looks the reason up again by the code sent out here.
com::HResult TFdiancai_ocx::OnDownloadReason() {
    return handle([this] {
        listDownload(&Cache::reasons, QStringLiteral("select 退菜编号, 退菜原因 from 退菜原因 order by id"), 2);
    });
}

// The list shows the tags free at the moment of 0xFF. OnOpenTable reads the state again, so an
// outdated entry does no harm.
com::HResult TFdiancai_ocx::OnTypeVacants() {
    return handle([this] {
        listDownload(&Cache::freeTags,
                     QStringLiteral("select 名称, 手牌号 from 手牌表 where 使用状态 = '空闲' order by id"), 2,
                     [](const QStringList& r) {
                         return QStringList{r[0], r[1], QStringLiteral("1")};
                     });
    });
}

// ---- audit ----------------------------------------------------------------------------------

com::HResult TFdiancai_ocx::OnAudit() {
    return handle([this] {
        const int control = prop(&Itb_ocx::get_Control);
        const int version = prop(&Itb_ocx::get_Version);
        if (control == 0xFF) {
            const QString table = field();
            Rows rows;
            Currency total;
            const std::optional<Tag> tag = tagByName(table);
            // An unknown table or one without a bill is not refused: it gives no rows, a total of
            // zero and the count 0.
            if (tag && !tag->mainTag.isEmpty()) {
                TADOQuery q(&db());
                q.setSQL(QStringLiteral("select * from 店内消费记录 where 主牌 = :主牌 order by id"));
                // Reads by main tag, so the audit shows the bill of all tags settled together,
                // even when only one of them was named.
                q.ParamByName(QStringLiteral("主牌")) = tag->mainTag;
                q.Open();
                for (q.First(); !q.Eof(); q.Next()) {
                    auto f = [&](const char* name) { return q.FieldByName(QString::fromUtf8(name)); };
                    total += f("金额").AsCurrency();
                    // The position in this row is the contract for the answers below: 0 code, 1
                    // unit price, 2 quantity, 6 line id, 8 name; the rest is empty. Quantities are
                    // hundredths too, so 2 portions read "200". The handheld needs the line id to
                    // hurry, change or return the line later.
                    rows << QStringList{f("项目编号").AsString(),
                                        ToHundredths(f("单价").AsCurrency()),
                                        ToHundredths(f("消费数量").AsCurrency()),
                                        QString(),
                                        QString(),
                                        QString(),
                                        f("id").AsString(),
                                        QString(),
                                        CutToGbkBytes(f("消费项目").AsString(), kNameBytes)};
                }
            }
            caches_[address()].audit = rows;
            const QString count = QString::number(rows.size());
            // Terminals up to version 20 expect the table name in front; newer ones get only total
            // and count.
            if (version <= 20)
                answerLines({table, ToHundredths(total), count});
            else
                answerLines({ToHundredths(total), count});
            return;
        }
        if (control != 0xF1) return;
        const QStringList l = fields(2);
        // Older terminals send the index as the second field, newer ones as the first.
        const QString indexText = version <= 20 ? l[1] : l[0];
        const int n = indexText.trimmed().toInt();
        const Rows& cached = caches_[address()].audit;
        // An index outside the cache starts from an empty row. The padding to nine fields makes
        // t[0] to t[8] valid in each layout below.
        QStringList t = n >= 0 && n < cached.size() ? cached.at(n) : QStringList();
        while (t.size() < 9) t << QString();
        const QString ns = QString::number(n);
        if (version >= 21) {
            answerLines({ns, t[0], t[1], t[2], t[5], QStringLiteral("0"), t[6]});
        } else if (version == 20) {
            answerLines({ns, t[0], t[8], t[1], t[2], t[5], t[6]});
        } else {
            const QStringList whole{ns, t[0], t[1], t[3], t[2], t[4], t[5], t[6], t[7], t[8], QStringLiteral("0")};
            // The length is measured in GBK bytes and includes the separators: 60 bytes go out
            // whole, 61 are split.
            if (Gbk::byteLength(whole.join(kCrLf)) < kAuditSplitBytes) {
                answerLines(whole);
                return;
            }
            const QString one = QStringLiteral("1");
            const QString zero = QStringLiteral("0");
            // Each part keeps all eleven positions and repeats the index, but fills only its own
            // fields, so the three parts laid over each other give the whole line. The last field
            // is 1 while more parts follow and 0 in the final one.
            const QList<QStringList> parts{
                {ns, t[0], t[1], {}, {}, {}, t[5], {}, {}, {}, one},
                {ns, {}, {}, t[3], t[2], t[4], {}, {}, {}, {}, one},
                {ns, {}, {}, {}, {}, {}, {}, t[6], t[7], t[8], zero},
            };
            for (int i = 0; i < parts.size(); ++i) {
                // The pause falls only between parts, twice per split line, and blocks this thread
                // for about 200 ms in all.
                if (i > 0) QThread::msleep(kAuditPartGapMs);
                answerLines(parts.at(i));
            }
        }
    });
}

// ---- orders ---------------------------------------------------------------------------------

namespace {

// One row of the item table as read for a single request; itemByCode fills it by position, so the
// member order must match its select.
struct Item {
    QString name;
    QString code;
    QString category;
    Currency price;
    Currency stock;
    Currency unitCost;
};

// With duplicate codes the item with the lowest id is taken. An unknown code, and the room charge,
// give nullopt.
std::optional<Item> itemByCode(TADOConnection& db, const QString& code) {
    TADOQuery q(&db);
    q.setSQL(QStringLiteral("select 项目名称, 项目编号, 项目类别, 项目价格, 当前库存, 单位成本 from 服务项目 "
                            "where 项目编号 = :编号 and 项目名称 <> '房间费' order by id") +
             db.dialect().limit(1));
    q.ParamByName(QStringLiteral("编号")) = code;
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return Item{q.Fields(0).AsString(),   q.Fields(1).AsString(),   q.Fields(2).AsString(),
                q.Fields(3).AsCurrency(), q.Fields(4).AsCurrency(), q.Fields(5).AsCurrency()};
}

// A code that is not a number, or one that is unknown, gives an empty text, so an order goes
// through without a taste. The code is compared as a number: "07" finds 7.
QString tasteText(TADOConnection& db, const QString& code) {
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok) return QString();
    return db
        .Scalar(QStringLiteral("select 口味 from 口味 where 口味编号 = :编号 order by id") + db.dialect().limit(1),
                {{QStringLiteral("编号"), n}})
        .toString();
}

// An item ordered from a handheld, written as a new line of the tag; returns the line's id.
qint64 insertItemLine(TADOConnection& db, const TFdiancai_ocx::Tag& tag, const Item& item, Currency quantity,
                      const QString& tasteCode) {
    // Price, unit cost, discount and printer come from the database; the handheld contributes only
    // the code, the quantity and the taste. If the bill is closed, the exception passes through to
    // onOpenTag.
    const LineCategory category = ReadLineCategory(db, item.category);
    OrderLine line;
    line.tag = tag.number;
    line.mainTag = tag.mainTag;
    line.item = item.name;
    line.code = item.code;
    line.price = item.price;
    line.quantity = quantity;
    line.taste = tasteText(db, tasteCode);
    line.discount = category.discount;
    line.printer = category.printer;
    line.unitCost = item.unitCost;
    return InsertOrderLine(db, line);
}

// Runs `write`, a line written on the tag through InsertOrderLine or ReturnOrderLine: both take
// the tag's lock first and write only while the tag still has the open bill read before
// (WriteLocks.h). False: settled or moved meanwhile, nothing written.
template <class Write>
bool onOpenTag(Write write) {
    // Only TagClosed becomes false. Other errors pass on to handle(), which rolls back and reports
    // a failure.
    try {
        write();
        return true;
    } catch (const WriteLocks::TagClosed&) {
        return false;
    }
}

}  // namespace

// ---- hurry, hold and taste ----------------------------------------------------------------

std::optional<qint64> TFdiancai_ocx::lineRequest(QStringList& l) {
    // Reads the four fields shared by the hurry, hold and taste requests; the last one is the line
    // id sent out with the order or the audit. On nullopt the refusal is already sent and the
    // caller just returns.
    l = fields(4);
    if (!loggedIn()) return std::nullopt;
    bool ok = false;
    const qint64 id = l[3].trimmed().toLongLong(&ok);
    if (!ok) {
        refuse(kBadData);
        return std::nullopt;
    }
    return id;
}

com::HResult TFdiancai_ocx::OnPluPush() {
    return handle([this] {
        QStringList l;
        const std::optional<qint64> id = lineRequest(l);
        if (!id) return;
        const QVariant left = db().Scalar(QStringLiteral("select 可退数量 from 店内消费记录 where id = :id"),
                                          {{QStringLiteral("id"), *id}});
        // A line that no longer exists and a line returned in full are refused alike.
        if (!left.isValid() || Currency::fromVariant(left) <= Currency()) {
            refuse(QStringLiteral("可退数量小于零，不能催菜"));
            return;
        }
        // The ticket is printed before the answer, so an exception while printing leaves the
        // handheld without a success message.
        PrintHurryTicket(QString(), *id, QStringLiteral("催菜"), HurryWidth::Exact);
        answerLines({l[0], QString()});
    });
}

// Works like OnPluPush, but does not look at the quantity that can still be returned.
com::HResult TFdiancai_ocx::OnSuspendPlu() {
    return handle([this] {
        QStringList l;
        const std::optional<qint64> id = lineRequest(l);
        if (!id) return;
        PrintHurryTicket(QString(), *id, QStringLiteral("叫起"), HurryWidth::Exact);
        answerLines({l[0], QString()});
    });
}

com::HResult TFdiancai_ocx::OnNote() {
    return handle([this] {
        QStringList l;
        const std::optional<qint64> id = lineRequest(l);
        if (!id) return;
        // An unknown or empty code gives an empty text, and the update below then clears the
        // line's taste.
        const QString taste = tasteText(db(), l[2]);
        // The line is read once without the lock, only to learn which tag to lock.
        TADOQuery owner(&db());
        owner.setSQL(QStringLiteral("select 手牌号, 主牌 from 店内消费记录 where id = :id"));
        owner.ParamByName(QStringLiteral("id")) = *id;
        owner.Open();
        int changed = 0;
        if (!owner.IsEmpty()) {
            // Under the tag lock of the line's bill, as every writer of open lines.
            const QString mainTag = owner.Fields(1).AsString();
            if (!onOpenTag([&] {
                    WriteLocks::OnOpenTag(db(), owner.Fields(0).AsString(), mainTag, [&] {
                        // The main tag is tested again in the update: a line moved to another bill
                        // since the first read is not touched, and changed stays 0.
                        changed = db().Execute(
                            QStringLiteral("update 店内消费记录 set 口味 = :口味 where id = :id and 主牌 = :主牌"),
                            {{QStringLiteral("口味"), taste},
                             {QStringLiteral("id"), *id},
                             {QStringLiteral("主牌"), mainTag}});
                    });
                })) {
                refuseSettled();
                return;
            }
        }
        // Reached with 0 when the id is unknown or the line has left the bill; a bill closed
        // meanwhile was already refused above.
        if (changed != 1) {
            refuse(QStringLiteral("操作失败"));
            return;
        }
        answer(QStringLiteral("操作成功"));
    });
}

com::HResult TFdiancai_ocx::OnOrder() {
    return handle([this] {
        const QStringList l = fields(5);
        if (!loggedIn()) return;
        if (l[1].isEmpty()) return;
        log(QStringLiteral("点菜传来的项目编号：") + l[1]);
        // "150" is a quantity of 1.5. Text that is not a whole number, zero and negative values
        // are refused.
        const std::optional<Currency> quantity = FromHundredths(l[2]);
        if (!quantity || *quantity <= Currency()) {
            refuse(kBadData);
            return;
        }
        const std::optional<Item> item = itemByCode(db(), l[1]);
        if (!item) return;
        // The whole stock may be ordered: with 3 in stock, "300" passes and "400" is refused.
        if (item->stock < *quantity) {
            refuse(QStringLiteral("点单数量大于估清数量"));
            return;
        }
        const std::optional<Tag> tag = tagByName(l[0]);
        if (!tag || tag->mainTag.isEmpty()) {
            refuseSettled();
            return;
        }
        qint64 id = 0;
        if (!onOpenTag([&] { id = insertItemLine(db(), *tag, *item, *quantity, l[4]); })) {
            refuseSettled();
            return;
        }
        // The line is saved by now. refreshAfterLine swallows database errors from reloading the
        // lines, so such an error does not cost the handheld its answer.
        refreshAfterLine(tag->number);
        // The new line's id goes back as the last field; the handheld names the line by it in
        // later requests.
        answerLines(
            {l[0], l[1], CutToGbkBytes(item->name, kNameBytes), ToHundredths(item->price), QString::number(id)});
    });
}

com::HResult TFdiancai_ocx::OnOrderItemTemp() {
    return handle([this] {
        const QStringList l = fields(6);
        // The frame log for whoever looks into a temporary dish (passwords never reach it).
        if (tb_ocx1) {
            QString text;
            tb_ocx1->get_Text(&text);
            // Replaces whatever the memo showed. The file below is written from the memo, so it
            // too is limited to the latest kMemoLines lines.
            Memo1->setPlainText(text);
            QFile dump(ProgramFolder::file(QStringLiteral("点菜宝返回数据.txt")));
            const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            // The permissions given to open apply only when the file is created, hence the
            // separate call for a file that already exists. If it cannot be opened, the order goes
            // on without it.
            if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly)) {
                dump.setPermissions(ownerOnly);  // a file left by an earlier version
                dump.write(Gbk::encode(Memo1->toPlainText()));
            }
        }
        if (!loggedIn()) return;
        if (HandheldTempDish == QStringLiteral("禁用")) {
            refuse(QStringLiteral("该功能被禁用"));
            return;
        }
        log(QStringLiteral("点菜传来的项目编号：") + l[1]);
        const std::optional<Currency> quantity = FromHundredths(l[3]);
        const std::optional<Currency> price = FromHundredths(l[4]);
        // A price of zero is allowed, a quantity of zero is not. The name must hold more than
        // spaces, as it becomes the text of the line.
        if (!quantity || *quantity <= Currency() || !price || *price < Currency() || l[2].trimmed().isEmpty()) {
            refuse(kBadData);
            return;
        }
        QString categoryName;
        // A given code serves only to find the category; name and price still come from the
        // handheld.
        if (!l[1].isEmpty()) {
            const std::optional<Item> item = itemByCode(db(), l[1]);
            if (!item) {
                refuse(QStringLiteral("该编号不存在"));
                return;
            }
            categoryName = item->category;
        } else {
            // Without a code the first category that has a kitchen printer is taken, so that the
            // dish has a printer to go to. The coalesce makes a null printer count as none.
            categoryName = db().Scalar(QStringLiteral("select 类别 from 美容类别 where coalesce(后厨打印机, '') <> '' "
                                                      "order by id") +
                                       db().dialect().limit(1))
                               .toString();
        }
        const std::optional<Tag> tag = tagByName(l[0]);
        if (!tag || tag->mainTag.isEmpty()) {
            refuseSettled();
            return;
        }
        const LineCategory category = ReadLineCategory(db(), categoryName);
        OrderLine line;
        line.tag = tag->number;
        line.mainTag = tag->mainTag;
        line.item = l[2];
        line.code = l[1];
        line.price = *price;
        line.quantity = *quantity;
        line.discount = category.discount;
        line.printer = category.printer;
        qint64 id = 0;
        if (!onOpenTag([&] { id = InsertOrderLine(db(), line); })) {
            refuseSettled();
            return;
        }
        refreshAfterLine(tag->number);
        // The price is echoed exactly as received, not formatted again.
        answerLines({l[0], l[1], CutToGbkBytes(l[2], kNameBytes), l[4], QString::number(id)});
    });
}

com::HResult TFdiancai_ocx::OnSendOrder() {
    return handle([this] {
        // An upload runs in three steps: 0xFF names the table, 0xF1 brings one item each time,
        // 0xF2 closes the exchange. Printing is left to OnOrderEnd.
        const int control = prop(&Itb_ocx::get_Control);
        const int palm = address();
        if (control == 0xFF) {
            const QStringList l = fields(2);
            log(QStringLiteral("收到了255") + l[1]);
            // The old table is dropped before any check, so that after a refused start no items
            // can land on the table of an earlier upload.
            uploadTables_.remove(palm);
            if (!loggedIn()) return;
            const std::optional<Tag> tag = tagByName(l[1]);
            if (!tag || tag->mainTag.isEmpty()) {
                refuseSettled();
                return;
            }
            // Stores the name and not the tag, because the items that follow look the tag up
            // afresh.
            uploadTables_.insert(palm, l[1]);
            answer(QString());
        } else if (control == 0xF1) {
            const QStringList l = fields(5);
            log(QStringLiteral("收到了241"));
            if (!loggedIn()) return;
            if (l[1].isEmpty()) {
                refuse(QStringLiteral("产品编号不能为空!") + kCrLf + QStringLiteral("1") + kCrLf + QStringLiteral("0"));
                return;
            }
            const std::optional<Currency> quantity = FromHundredths(l[2]);
            if (!quantity || *quantity <= Currency()) {
                refuse(kBadData);
                return;
            }
            const std::optional<Item> item = itemByCode(db(), l[1]);
            if (!item) return;
            // The upload's table, read again for every item: it may have been settled meanwhile.
            const std::optional<Tag> tag =
                uploadTables_.contains(palm) ? tagByName(uploadTables_.value(palm)) : std::nullopt;
            // This also catches items sent without a successful 0xFF: with no table remembered
            // there is no tag.
            if (!tag || tag->mainTag.isEmpty()) {
                refuseSettled();
                return;
            }
            qint64 id = 0;
            if (!onOpenTag([&] { id = insertItemLine(db(), *tag, *item, *quantity, l[4]); })) {
                refuseSettled();
                return;
            }
            refreshAfterLine(tag->number);
            answerLines(
                {l[0], l[1], CutToGbkBytes(item->name, kNameBytes), ToHundredths(item->price), QString::number(id)});
        } else if (control == 0xF2) {
            // The remembered table stays until the next 0xFF or the logout.
            const QStringList l = fields(3);
            answer(l[0] + kCrLf);
        }
    });
}

com::HResult TFdiancai_ocx::OnPluDelete() {
    return handle([this] {
        const QStringList l = fields(5);
        if (!loggedIn()) return;
        // The rights are read for each return, so a change to them takes effect without a new
        // login.
        const QString rights = db().Scalar(QStringLiteral("select right2 from 登陆 where 用户 = :用户"),
                                           {{QStringLiteral("用户"), operators_.value(address())}})
                                   .toString();
        if (!OperatorRights::allows(rights, kReturnRight)) {
            refuse(QStringLiteral("该操作员没有该权限"));
            return;
        }
        // The fields are table, item code, quantity in hundredths, reason code and line id.
        const std::optional<Currency> quantity = FromHundredths(l[2]);
        bool ok = false;
        const qint64 id = l[4].trimmed().toLongLong(&ok);
        if (!quantity || *quantity <= Currency() || !ok) {
            refuse(kBadData);
            return;
        }
        const std::optional<Tag> tag = tagByName(l[0]);
        if (!tag || tag->mainTag.isEmpty()) {
            refuseSettled();
            return;
        }
        if (!itemByCode(db(), l[1])) {
            Dialogs::information(QStringLiteral("点菜宝发送的退菜命令时的菜品编号：") + l[1] +
                                 QStringLiteral("没有找到"));
            return;
        }
        QString reason;
        bool reasonOk = false;
        const int reasonCode = l[3].trimmed().toInt(&reasonOk);
        // A reason code that is not a number does not stop the return; the reason is then empty.
        if (reasonOk)
            reason = db().Scalar(QStringLiteral("select 退菜原因 from 退菜原因 where 退菜编号 = :编号 order by id") +
                                     db().dialect().limit(1),
                                 {{QStringLiteral("编号"), reasonCode}})
                         .toString();
        ReturnRequest request;
        request.lineId = id;
        request.quantity = *quantity;
        request.reason = reason;
        request.tag = tag->number;
        // The main tag and the item code go along with the id, so that the return is tied to the
        // bill and the item the handheld meant and not to the id alone.
        request.requireMainTag = tag->mainTag;
        request.requireCode = l[1];
        bool returned = false;
        // Two kinds of failure are kept apart: a closed bill makes onOpenTag return false, while
        // an empty result of ReturnOrderLine leaves returned false and is refused as too large a
        // quantity.
        if (!onOpenTag([&] { returned = ReturnOrderLine(db(), request).has_value(); })) {
            refuseSettled();
            return;
        }
        if (!returned) {
            refuse(QStringLiteral("退单数量大于可退数量"));
            return;
        }
        // Here the answer goes out before the windows are refreshed, unlike in the order handlers.
        answer(l[0] + kCrLf + QStringLiteral("0"));
        refreshAfterLine(tag->number);
    });
}

com::HResult TFdiancai_ocx::OnOrderEnd() {
    return handle([this] {
        const QString table = field();
        if (!loggedIn()) return;
        const std::optional<Tag> tag = tagByName(table);
        // An unknown table still gets the normal answer, as there is nothing to print for it.
        if (!tag) {
            answer(table + kCrLf);
            return;
        }
        // Exactly the lines read here are printed and then marked; a line added meanwhile stays new.
        const QList<BillLine> all = ReadTagLines(db(), tag->number);
        // The kitchen tickets get both lists' source, all lines of the tag, while the bill and the
        // marking use only the new ones.
        const QList<BillLine> fresh = NewLines(all);
        PrintKitchenTickets(tag->number, all, KitchenTemplates::BySetting);
        // The bill of new items is printed only when tickets are not made per printer and the
        // setting asks for it.
        if (!KitchenTicketPerPrinter() && BillPrintedAfterOrdering()) PrintNewItemsBill(tag->number, fresh);
        // Printing comes before the answer: if it throws, the handheld gets no confirmation and
        // the lines stay unmarked for another try.
        answer(table + kCrLf);
        // Marking comes last, so that lines are not marked as sent before they are printed. If it
        // fails, they still count as new at the next request.
        MarkLinesSent(db(), fresh);
        refreshAfterLine(tag->number);
    });
}

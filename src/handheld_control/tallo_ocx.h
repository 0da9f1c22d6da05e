#pragma once
// The control Ttb_ocx (unit tallo_ocx): the object behind the class tb_ocx. It
// implements Itb_ocx, the event connection (com::IConnectionSource) and the embedding
// (com::IEmbeddedControl), owns the form with its two memos, the serial port, the emulator link
// over TCP, the protocol core (core/LinkCore.h) with its answer files, and raises the events of
// Itb_ocxEvents.
//
// Threads: everything on the user-interface thread. Bytes from the serial port and lines from
// the emulator link are queued and fed to the parser only while no event handler (and no box
// or dialog of the control) is running; what arrives meanwhile is parsed after it returns.
#include "EmulatorLink.h"
#include "core/LinkCore.h"
#include "tallobox_TLB.h"

#include <QByteArray>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <deque>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QSerialPort;

// The control's surface (the ActiveForm): a two-line status memo above the frame log.
class Ttb_ocxForm : public QWidget {
    Q_OBJECT
public:
    explicit Ttb_ocxForm(QWidget* parent = nullptr);
    QPlainTextEdit* memStatus;
    QPlainTextEdit* memLog;

signals:
    void painted();
    void activated();
    void deactivated();
    void settingsRequested();    // double-click, or the pop-up entry "参数设置"
    void menuLayoutRequested();  // the pop-up entry "点菜菜单布局"

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void popup(const QPoint& globalPos);
};

class Ttb_ocx final : public QObject,
                      public Itb_ocx,
                      public com::IConnectionSource,
                      public com::IEmbeddedControl,
                      private tallobox::LinkHost {
    Q_OBJECT
public:
    Ttb_ocx();
    ~Ttb_ocx() override;

    // Live objects, for DllCanUnloadNow.
    static int liveObjects();

    // ---- IUnknown ----
    com::HResult QueryInterface(const com::Guid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // ---- IConnectionSource ----
    com::HResult Advise(const com::Guid& eventIid, com::IUnknown* sink, uint32_t* cookie) override;
    com::HResult Unadvise(uint32_t cookie) override;

    // ---- IEmbeddedControl ----
    QWidget* Widget() override;
    com::HResult SetSite(com::IControlSite* site) override;

    // ---- Itb_ocx ----
    com::HResult get_Visible(bool* value) override;
    com::HResult put_Visible(bool value) override;
    com::HResult get_AutoScroll(bool* value) override;
    com::HResult put_AutoScroll(bool value) override;
    com::HResult get_AutoSize(bool* value) override;
    com::HResult put_AutoSize(bool value) override;
    com::HResult get_AxBorderStyle(TxActiveFormBorderStyle* value) override;
    com::HResult put_AxBorderStyle(TxActiveFormBorderStyle value) override;
    com::HResult get_Caption(QString* value) override;
    com::HResult put_Caption(const QString& value) override;
    com::HResult get_Color(uint32_t* value) override;
    com::HResult put_Color(uint32_t value) override;
    com::HResult get_Font(QFont* value) override;
    com::HResult put_Font(const QFont& value) override;
    com::HResult putref_Font(const QFont& value) override;
    com::HResult get_KeyPreview(bool* value) override;
    com::HResult put_KeyPreview(bool value) override;
    com::HResult get_PixelsPerInch(int32_t* value) override;
    com::HResult put_PixelsPerInch(int32_t value) override;
    com::HResult get_PrintScale(TxPrintScale* value) override;
    com::HResult put_PrintScale(TxPrintScale value) override;
    com::HResult get_Scaled(bool* value) override;
    com::HResult put_Scaled(bool value) override;
    com::HResult get_Active(bool* value) override;
    com::HResult get_DropTarget(bool* value) override;
    com::HResult put_DropTarget(bool value) override;
    com::HResult get_HelpFile(QString* value) override;
    com::HResult put_HelpFile(const QString& value) override;
    com::HResult get_ScreenSnap(bool* value) override;
    com::HResult put_ScreenSnap(bool value) override;
    com::HResult get_SnapBuffer(int32_t* value) override;
    com::HResult put_SnapBuffer(int32_t value) override;
    com::HResult get_DoubleBuffered(bool* value) override;
    com::HResult put_DoubleBuffered(bool value) override;
    com::HResult get_AlignDisabled(bool* value) override;
    com::HResult get_VisibleDockClientCount(int32_t* value) override;
    com::HResult get_Enabled(bool* value) override;
    com::HResult put_Enabled(bool value) override;
    com::HResult get_SerialPort(int32_t* value) override;
    com::HResult put_SerialPort(int32_t value) override;
    com::HResult get_BaseAddress(int32_t* value) override;
    com::HResult put_BaseAddress(int32_t value) override;
    com::HResult get_PalmAddress(int32_t* value) override;
    com::HResult put_PalmAddress(int32_t value) override;
    com::HResult get_Version(int32_t* value) override;
    com::HResult put_Version(int32_t value) override;
    com::HResult get_Command(int32_t* value) override;
    com::HResult put_Command(int32_t value) override;
    com::HResult get_Control(int32_t* value) override;
    com::HResult put_Control(int32_t value) override;
    com::HResult get_Language(int32_t* value) override;
    com::HResult put_Language(int32_t value) override;
    com::HResult get_TimeOut(int32_t* value) override;
    com::HResult put_TimeOut(int32_t value) override;
    com::HResult get_Company(QString* value) override;
    com::HResult put_Company(const QString& value) override;
    com::HResult get_Password(QString* value) override;
    com::HResult put_Password(const QString& value) override;
    com::HResult get_Input(QString* value) override;
    com::HResult put_Input(const QString& value) override;
    com::HResult get_IsDebug(int32_t* value) override;
    com::HResult put_IsDebug(int32_t value) override;
    com::HResult get_Clear(int32_t* value) override;
    com::HResult put_Clear(int32_t value) override;
    com::HResult get_Channel(int32_t* value) override;
    com::HResult put_Channel(int32_t value) override;
    com::HResult get_RFRate(int32_t* value) override;
    com::HResult put_RFRate(int32_t value) override;
    com::HResult get_Fields(QString* value) override;
    com::HResult put_Fields(const QString& value) override;
    com::HResult get_FieldItem(QString* value) override;
    com::HResult put_FieldItem(const QString& value) override;
    com::HResult get_Index(int32_t* value) override;
    com::HResult put_Index(int32_t value) override;
    com::HResult get_Opened(int32_t* value) override;
    com::HResult put_Opened(int32_t value) override;
    com::HResult get_LocalPort(int32_t* value) override;
    com::HResult put_LocalPort(int32_t value) override;
    com::HResult get_RemotePort(int32_t* value) override;
    com::HResult put_RemotePort(int32_t value) override;
    com::HResult get_RemoteHost(QString* value) override;
    com::HResult put_RemoteHost(const QString& value) override;
    com::HResult get_EmluatorActive(int32_t* value) override;
    com::HResult put_EmluatorActive(int32_t value) override;
    com::HResult get_Text(QString* value) override;
    com::HResult put_Text(const QString& value) override;
    com::HResult get_Account(QString* value) override;
    com::HResult put_Account(const QString& value) override;
    com::HResult get_CanDownloadMenu(int32_t* value) override;
    com::HResult put_CanDownloadMenu(int32_t value) override;
    com::HResult get_CheckInfo(QString* value) override;
    com::HResult put_CheckInfo(const QString& value) override;
    com::HResult get_ToDemo(int32_t* value) override;
    com::HResult put_ToDemo(int32_t value) override;
    com::HResult get_NoteExit(int32_t* value) override;
    com::HResult put_NoteExit(int32_t value) override;
    com::HResult get_ToBeep(int32_t* value) override;
    com::HResult put_ToBeep(int32_t value) override;
    com::HResult get_OrderItem(QString* value) override;
    com::HResult put_OrderItem(const QString& value) override;
    com::HResult get_DataPath(QString* value) override;
    com::HResult put_DataPath(const QString& value) override;
    com::HResult get_TableNo(QString* value) override;
    com::HResult put_TableNo(const QString& value) override;
    com::HResult get_WaiterID(QString* value) override;
    com::HResult put_WaiterID(const QString& value) override;

    com::HResult GetProperty(const QString& name, QVariant* value) override;
    com::HResult SetProperty(const QString& name, const QVariant& value) override;
    com::HResult GetPropertyById(int32_t dispid, QVariant* value) override;
    com::HResult SetPropertyById(int32_t dispid, const QVariant& value) override;
    com::HResult GetIDOfName(const QString& name, int32_t* dispid) override;

private:
    // ---- LinkHost ----
    bool raiseEvent(int32_t dispid) override;
    void statusError() override;
    void errorBox(const char* caption, const char* text) override;
    void logReceived(const tallobox::FrameHeader& header, const std::vector<tallobox::Bytes>& lines,
                     tallobox::FrameParser::Link link) override;
    void logSent(const tallobox::Bytes& frame) override;
    bool serialOpen() const override;
    void writeSerial(const tallobox::Bytes& frame) override;
    bool emulatorListening() const override;
    void sendEmulator(const tallobox::Bytes& frame) override;

    // Raises an event to every connected sink; false when a handler failed.
    bool fire(int32_t dispid);
    void onReadyRead();
    void takeReceived();
    void pump();
    void queueInput(const QByteArray& bytes, tallobox::FrameParser::Link link, QObject* connection);
    void resumeLater();
    void openPort(int32_t v);
    void closePort();
    void setEmulator(int32_t v);
    bool startEmulator(quint16 local, const QString& host, quint16 remote);
    void showMessage(com::IControlSite::MessageKind kind, const QString& caption, const QString& text);
    // The control's dialogs (para_set.h, set_menu.h), modal, with the input held meanwhile.
    void openSettingsDialog();
    void openMenuLayoutDialog();

    // The memos: the model lines, shown on the form when it exists.
    void setStatus(const QString& line);
    void addStatus(const QString& line);
    void addLog(const QString& line, int keepAtMost);
    void showMemos();
    void createForm();
    static QString defaultDataPath();

    // Holds a reference and marks a callback of ours for the duration of a scope.
    class CallGuard;
    friend class CallGuard;

    std::atomic<uint32_t> refs_{1};
    int callDepth_ = 0;
    int busy_ = 0;  // event handlers and boxes of the control in progress
    bool pumping_ = false;
    bool dying_ = false;       // the deletion is pending
    bool destroying_ = false;  // inside the destructor
    // Received input not yet parsed: serial bytes, and emulator lines with their connection,
    // which is closed once its line was handled.
    struct PendingInput {
        QByteArray bytes;
        tallobox::FrameParser::Link link;
        QPointer<QObject> connection;
    };
    std::deque<PendingInput> pending_;
    qsizetype pendingBytes_ = 0;

    tallobox::LinkCore core_;
    tallobox::AnswerFiles answerFiles_;
    QSerialPort* port_ = nullptr;
    int32_t baudRate_ = 9600;                 // the port component's current line settings (9600,n,8,1 at first)
    std::unique_ptr<EmulatorLink> emulator_;  // made when the link is first started

    std::vector<std::pair<uint32_t, com::ComPtr<Itb_ocxEvents>>> sinks_;
    uint32_t nextCookie_ = 1;
    com::IControlSite* site_ = nullptr;
    QPointer<Ttb_ocxForm> form_;

    QStringList statusLines_;
    QStringList logLines_;
    QStringList orderItems_;  // behind OrderItem; nothing fills it

    // Own properties kept by the control (the header fields, IsDebug, CanDownloadMenu and the
    // handheld records are the core's).
    int32_t serialPort_ = 0;
    int32_t language_ = 0;
    int32_t timeOut_ = 0;
    QString company_;
    QString password_;
    int32_t channel_ = 0;
    int32_t rfRate_ = 0;
    int32_t localPort_ = 0;
    int32_t remotePort_ = 0;
    QString remoteHost_;
    int32_t emulatorActive_ = 0;
    QString checkInfo_;
    int32_t toDemo_ = 0;
    int32_t noteExit_ = 0;
    int32_t toBeep_ = 0;

    // Standard form properties without a widget counterpart (or while there is no form).
    bool visible_ = true;
    bool autoScroll_ = false;
    bool autoSize_ = false;
    TxActiveFormBorderStyle borderStyle_ = afbNone;
    QString caption_;
    uint32_t color_ = 0x00F0F0F0;
    QFont font_;
    bool keyPreview_ = false;
    int32_t pixelsPerInch_ = 96;
    TxPrintScale printScale_ = poProportional;
    bool scaled_ = true;
    bool dropTarget_ = false;
    QString helpFile_;
    bool screenSnap_ = false;
    int32_t snapBuffer_ = 10;
    bool doubleBuffered_ = false;
    bool enabled_ = true;
};

#pragma once
// The type library of tallobox: the creatable class tb_ocx, its interface Itb_ocx
// with 54 properties and its event interface Itb_ocxEvents with 61 events. This header is all a
// host needs; it links to nothing of libtallobox.so and creates the control through the class
// identifier (Com.h, ComRegistry.h of src/platform).
//
// A host window (the handheld host window) does this:
//
//     class Fdiancai_events : public Ttb_ocxEventSink {     // the host's event sink
//         com::HResult OnLogin() override { ... }            // only the events it handles
//     };
//
//     com::ComPtr<Itb_ocx> tb_ocx1;
//     QString why;
//     if (com::failed(CreateTb_ocx(tb_ocx1, &why))) { /* not registered: show `why` */ }
//     uint32_t cookie = 0;
//     AdviseTb_ocx(tb_ocx1, &events, &cookie);              // connect the sink
//     if (QWidget* w = Tb_ocxWidget(tb_ocx1)) layout->addWidget(w);  // embed the form
//     tb_ocx1->put_SerialPort(1);
//     tb_ocx1->put_Opened(1);
//     ...
//     UnadviseTb_ocx(tb_ocx1, cookie);                      // before the sink goes away
//     tb_ocx1.reset();                                      // releases the control
//
// Inside an event handler the host reads Command, Control, PalmAddress and Version, takes the
// request lines with FieldItem (or all with Fields), adds 128 to Command for an error answer,
// and writes the answer lines joined by CR LF to Input. Events are raised synchronously on the
// user-interface thread; while a handler runs (it may show a modal box) the control queues the
// bytes that arrive and parses them after the handler returns.
//
// Every accessor returns a HResult: Ok, or a failure when something was raised inside it (the
// automation error the host then sees). Texts are QString here; the control keeps them as GBK,
// so a character GBK cannot hold becomes "?", and byte limits (Company 20, Password 8, ...) count
// GBK bytes, cut at a character boundary.
//
// Properties can also be read and written by name (GetProperty/SetProperty, names compared
// without regard to case, as the original's dispatch interface did) or by dispatch identifier.
// Value types by name: bool for Bool, int for Integer and Enumeration, QString for Text, QFont
// for Font, uint for Color (0x00BBGGRR).
#include "Com.h"
#include "ComRegistry.h"
#include "tallobox_dispids.h"

#include <QFont>
#include <QString>
#include <QVariant>

#include <cstdint>

class QWidget;

inline constexpr com::Guid LIBID_tallobox = com::Guid::parse("{176B6BA0-7880-480B-A430-0E9DDB6D650F}");
inline constexpr com::Guid CLSID_tb_ocx = com::Guid::parse("{430D50B3-D53A-4FF4-B44B-387C8F3C71A0}");
inline constexpr com::Guid IID_Itb_ocx = com::Guid::parse("{8BC6F222-7831-4E4C-A26D-2C5F0F17F186}");
inline constexpr com::Guid DIID_Itb_ocxEvents = com::Guid::parse("{63D27D2D-F5C1-4C58-A861-80DB3BB2FB69}");

enum TxActiveFormBorderStyle : int32_t { afbNone, afbSingle, afbSunken, afbRaised };
enum TxPrintScale : int32_t { poNone, poProportional, poPrintToFit };
enum TxMouseButton : int32_t { mbLeft, mbRight, mbMiddle };

// ---- the properties ----------------------------------------------------------------------

enum class PropertyType { Bool, Integer, Enumeration, Text, Font, Color };

struct tb_ocxPropertyInfo {
    const char* name;
    int32_t dispid;
    PropertyType type;
    bool readOnly;
};

// The 54 properties in the order of the type library: the 20 standard form properties, then
// the control's own 34 (DISPIDs 217 to 250). Note the spelling EmluatorActive.
inline constexpr tb_ocxPropertyInfo tb_ocxProperties[tb_ocx_dispid::PropertyCount] = {
    {"Visible", tb_ocx_dispid::Visible, PropertyType::Bool, false},
    {"AutoScroll", tb_ocx_dispid::AutoScroll, PropertyType::Bool, false},
    {"AutoSize", tb_ocx_dispid::AutoSize, PropertyType::Bool, false},
    {"AxBorderStyle", tb_ocx_dispid::AxBorderStyle, PropertyType::Enumeration, false},
    {"Caption", tb_ocx_dispid::Caption, PropertyType::Text, false},
    {"Color", tb_ocx_dispid::Color, PropertyType::Color, false},
    {"Font", tb_ocx_dispid::Font, PropertyType::Font, false},
    {"KeyPreview", tb_ocx_dispid::KeyPreview, PropertyType::Bool, false},
    {"PixelsPerInch", tb_ocx_dispid::PixelsPerInch, PropertyType::Integer, false},
    {"PrintScale", tb_ocx_dispid::PrintScale, PropertyType::Enumeration, false},
    {"Scaled", tb_ocx_dispid::Scaled, PropertyType::Bool, false},
    {"Active", tb_ocx_dispid::Active, PropertyType::Bool, true},
    {"DropTarget", tb_ocx_dispid::DropTarget, PropertyType::Bool, false},
    {"HelpFile", tb_ocx_dispid::HelpFile, PropertyType::Text, false},
    {"ScreenSnap", tb_ocx_dispid::ScreenSnap, PropertyType::Bool, false},
    {"SnapBuffer", tb_ocx_dispid::SnapBuffer, PropertyType::Integer, false},
    {"DoubleBuffered", tb_ocx_dispid::DoubleBuffered, PropertyType::Bool, false},
    {"AlignDisabled", tb_ocx_dispid::AlignDisabled, PropertyType::Bool, true},
    {"VisibleDockClientCount", tb_ocx_dispid::VisibleDockClientCount, PropertyType::Integer, true},
    {"Enabled", tb_ocx_dispid::Enabled, PropertyType::Bool, false},
    {"SerialPort", tb_ocx_dispid::SerialPort, PropertyType::Integer, false},
    {"BaseAddress", tb_ocx_dispid::BaseAddress, PropertyType::Integer, false},
    {"PalmAddress", tb_ocx_dispid::PalmAddress, PropertyType::Integer, false},
    {"Version", tb_ocx_dispid::Version, PropertyType::Integer, false},
    {"Command", tb_ocx_dispid::Command, PropertyType::Integer, false},
    {"Control", tb_ocx_dispid::Control, PropertyType::Integer, false},
    {"Language", tb_ocx_dispid::Language, PropertyType::Integer, false},
    {"TimeOut", tb_ocx_dispid::TimeOut, PropertyType::Integer, false},
    {"Company", tb_ocx_dispid::Company, PropertyType::Text, false},
    {"Password", tb_ocx_dispid::Password, PropertyType::Text, false},
    {"Input", tb_ocx_dispid::Input, PropertyType::Text, false},
    {"IsDebug", tb_ocx_dispid::IsDebug, PropertyType::Integer, false},
    {"Clear", tb_ocx_dispid::Clear, PropertyType::Integer, false},
    {"Channel", tb_ocx_dispid::Channel, PropertyType::Integer, false},
    {"RFRate", tb_ocx_dispid::RFRate, PropertyType::Integer, false},
    {"Fields", tb_ocx_dispid::Fields, PropertyType::Text, false},
    {"FieldItem", tb_ocx_dispid::FieldItem, PropertyType::Text, false},
    {"Index", tb_ocx_dispid::Index, PropertyType::Integer, false},
    {"Opened", tb_ocx_dispid::Opened, PropertyType::Integer, false},
    {"LocalPort", tb_ocx_dispid::LocalPort, PropertyType::Integer, false},
    {"RemotePort", tb_ocx_dispid::RemotePort, PropertyType::Integer, false},
    {"RemoteHost", tb_ocx_dispid::RemoteHost, PropertyType::Text, false},
    {"EmluatorActive", tb_ocx_dispid::EmluatorActive, PropertyType::Integer, false},
    {"Text", tb_ocx_dispid::Text, PropertyType::Text, false},
    {"Account", tb_ocx_dispid::Account, PropertyType::Text, false},
    {"CanDownloadMenu", tb_ocx_dispid::CanDownloadMenu, PropertyType::Integer, false},
    {"CheckInfo", tb_ocx_dispid::CheckInfo, PropertyType::Text, false},
    {"ToDemo", tb_ocx_dispid::ToDemo, PropertyType::Integer, false},
    {"NoteExit", tb_ocx_dispid::NoteExit, PropertyType::Integer, false},
    {"ToBeep", tb_ocx_dispid::ToBeep, PropertyType::Integer, false},
    {"OrderItem", tb_ocx_dispid::OrderItem, PropertyType::Text, false},
    {"DataPath", tb_ocx_dispid::DataPath, PropertyType::Text, false},
    {"TableNo", tb_ocx_dispid::TableNo, PropertyType::Text, false},
    {"WaiterID", tb_ocx_dispid::WaiterID, PropertyType::Text, false},
};

// The dual interface of the control. Getters and setters in the order of the type library;
// Active, AlignDisabled and VisibleDockClientCount are read-only.
class Itb_ocx : public com::IUnknown {
public:
    virtual com::HResult get_Visible(bool* value) = 0;
    virtual com::HResult put_Visible(bool value) = 0;
    virtual com::HResult get_AutoScroll(bool* value) = 0;
    virtual com::HResult put_AutoScroll(bool value) = 0;
    virtual com::HResult get_AutoSize(bool* value) = 0;
    virtual com::HResult put_AutoSize(bool value) = 0;
    virtual com::HResult get_AxBorderStyle(TxActiveFormBorderStyle* value) = 0;
    virtual com::HResult put_AxBorderStyle(TxActiveFormBorderStyle value) = 0;
    virtual com::HResult get_Caption(QString* value) = 0;
    virtual com::HResult put_Caption(const QString& value) = 0;
    virtual com::HResult get_Color(uint32_t* value) = 0;
    virtual com::HResult put_Color(uint32_t value) = 0;
    virtual com::HResult get_Font(QFont* value) = 0;
    virtual com::HResult put_Font(const QFont& value) = 0;
    virtual com::HResult putref_Font(const QFont& value) = 0;
    virtual com::HResult get_KeyPreview(bool* value) = 0;
    virtual com::HResult put_KeyPreview(bool value) = 0;
    virtual com::HResult get_PixelsPerInch(int32_t* value) = 0;
    virtual com::HResult put_PixelsPerInch(int32_t value) = 0;
    virtual com::HResult get_PrintScale(TxPrintScale* value) = 0;
    virtual com::HResult put_PrintScale(TxPrintScale value) = 0;
    virtual com::HResult get_Scaled(bool* value) = 0;
    virtual com::HResult put_Scaled(bool value) = 0;
    virtual com::HResult get_Active(bool* value) = 0;
    virtual com::HResult get_DropTarget(bool* value) = 0;
    virtual com::HResult put_DropTarget(bool value) = 0;
    virtual com::HResult get_HelpFile(QString* value) = 0;
    virtual com::HResult put_HelpFile(const QString& value) = 0;
    virtual com::HResult get_ScreenSnap(bool* value) = 0;
    virtual com::HResult put_ScreenSnap(bool value) = 0;
    virtual com::HResult get_SnapBuffer(int32_t* value) = 0;
    virtual com::HResult put_SnapBuffer(int32_t value) = 0;
    virtual com::HResult get_DoubleBuffered(bool* value) = 0;
    virtual com::HResult put_DoubleBuffered(bool value) = 0;
    virtual com::HResult get_AlignDisabled(bool* value) = 0;
    virtual com::HResult get_VisibleDockClientCount(int32_t* value) = 0;
    virtual com::HResult get_Enabled(bool* value) = 0;
    virtual com::HResult put_Enabled(bool value) = 0;
    virtual com::HResult get_SerialPort(int32_t* value) = 0;
    virtual com::HResult put_SerialPort(int32_t value) = 0;
    virtual com::HResult get_BaseAddress(int32_t* value) = 0;
    virtual com::HResult put_BaseAddress(int32_t value) = 0;
    virtual com::HResult get_PalmAddress(int32_t* value) = 0;
    virtual com::HResult put_PalmAddress(int32_t value) = 0;
    virtual com::HResult get_Version(int32_t* value) = 0;
    virtual com::HResult put_Version(int32_t value) = 0;
    virtual com::HResult get_Command(int32_t* value) = 0;
    virtual com::HResult put_Command(int32_t value) = 0;
    virtual com::HResult get_Control(int32_t* value) = 0;
    virtual com::HResult put_Control(int32_t value) = 0;
    virtual com::HResult get_Language(int32_t* value) = 0;
    virtual com::HResult put_Language(int32_t value) = 0;
    virtual com::HResult get_TimeOut(int32_t* value) = 0;
    virtual com::HResult put_TimeOut(int32_t value) = 0;
    virtual com::HResult get_Company(QString* value) = 0;
    virtual com::HResult put_Company(const QString& value) = 0;
    virtual com::HResult get_Password(QString* value) = 0;
    virtual com::HResult put_Password(const QString& value) = 0;
    virtual com::HResult get_Input(QString* value) = 0;
    virtual com::HResult put_Input(const QString& value) = 0;
    virtual com::HResult get_IsDebug(int32_t* value) = 0;
    virtual com::HResult put_IsDebug(int32_t value) = 0;
    virtual com::HResult get_Clear(int32_t* value) = 0;
    virtual com::HResult put_Clear(int32_t value) = 0;
    virtual com::HResult get_Channel(int32_t* value) = 0;
    virtual com::HResult put_Channel(int32_t value) = 0;
    virtual com::HResult get_RFRate(int32_t* value) = 0;
    virtual com::HResult put_RFRate(int32_t value) = 0;
    virtual com::HResult get_Fields(QString* value) = 0;
    virtual com::HResult put_Fields(const QString& value) = 0;
    virtual com::HResult get_FieldItem(QString* value) = 0;
    virtual com::HResult put_FieldItem(const QString& value) = 0;
    virtual com::HResult get_Index(int32_t* value) = 0;
    virtual com::HResult put_Index(int32_t value) = 0;
    virtual com::HResult get_Opened(int32_t* value) = 0;
    virtual com::HResult put_Opened(int32_t value) = 0;
    virtual com::HResult get_LocalPort(int32_t* value) = 0;
    virtual com::HResult put_LocalPort(int32_t value) = 0;
    virtual com::HResult get_RemotePort(int32_t* value) = 0;
    virtual com::HResult put_RemotePort(int32_t value) = 0;
    virtual com::HResult get_RemoteHost(QString* value) = 0;
    virtual com::HResult put_RemoteHost(const QString& value) = 0;
    virtual com::HResult get_EmluatorActive(int32_t* value) = 0;
    virtual com::HResult put_EmluatorActive(int32_t value) = 0;
    virtual com::HResult get_Text(QString* value) = 0;
    virtual com::HResult put_Text(const QString& value) = 0;
    virtual com::HResult get_Account(QString* value) = 0;
    virtual com::HResult put_Account(const QString& value) = 0;
    virtual com::HResult get_CanDownloadMenu(int32_t* value) = 0;
    virtual com::HResult put_CanDownloadMenu(int32_t value) = 0;
    virtual com::HResult get_CheckInfo(QString* value) = 0;
    virtual com::HResult put_CheckInfo(const QString& value) = 0;
    virtual com::HResult get_ToDemo(int32_t* value) = 0;
    virtual com::HResult put_ToDemo(int32_t value) = 0;
    virtual com::HResult get_NoteExit(int32_t* value) = 0;
    virtual com::HResult put_NoteExit(int32_t value) = 0;
    virtual com::HResult get_ToBeep(int32_t* value) = 0;
    virtual com::HResult put_ToBeep(int32_t value) = 0;
    virtual com::HResult get_OrderItem(QString* value) = 0;
    virtual com::HResult put_OrderItem(const QString& value) = 0;
    virtual com::HResult get_DataPath(QString* value) = 0;
    virtual com::HResult put_DataPath(const QString& value) = 0;
    virtual com::HResult get_TableNo(QString* value) = 0;
    virtual com::HResult put_TableNo(const QString& value) = 0;
    virtual com::HResult get_WaiterID(QString* value) = 0;
    virtual com::HResult put_WaiterID(const QString& value) = 0;

    // By name (case-insensitive) or by dispatch identifier. UnknownName / MemberNotFound for a
    // name or identifier that is not a property, MemberNotFound for writing a read-only one,
    // TypeMismatch for a value that does not convert to the property's type.
    virtual com::HResult GetProperty(const QString& name, QVariant* value) = 0;
    virtual com::HResult SetProperty(const QString& name, const QVariant& value) = 0;
    virtual com::HResult GetPropertyById(int32_t dispid, QVariant* value) = 0;
    virtual com::HResult SetPropertyById(int32_t dispid, const QVariant& value) = 0;
    virtual com::HResult GetIDOfName(const QString& name, int32_t* dispid) = 0;

protected:
    ~Itb_ocx() = default;
};

// ---- the events --------------------------------------------------------------------------

// The event interface, in the order of the type library. None has arguments; the first five
// have no result. The control raises an event by calling Invoke with its dispatch identifier,
// which calls the method of that name; a host overrides the methods of the events it handles
// (or Invoke itself). A failure result, or an exception thrown by a handler, counts as an
// error of the handler: the control logs "数据处理出错" and skips the rest of that request's
// handling. OnDownloadHZK and OnDownloadLogo are never raised.
class Itb_ocxEvents : public com::IUnknown {
public:
    virtual com::HResult Invoke(int32_t dispid) {
        switch (dispid) {
            case tb_ocx_dispid::OnActivate:
                OnActivate();
                return com::Ok;
            case tb_ocx_dispid::OnCreate:
                OnCreate();
                return com::Ok;
            case tb_ocx_dispid::OnDestroy:
                OnDestroy();
                return com::Ok;
            case tb_ocx_dispid::OnDeactivate:
                OnDeactivate();
                return com::Ok;
            case tb_ocx_dispid::OnPaint:
                OnPaint();
                return com::Ok;
            case tb_ocx_dispid::OnOpenTable:
                return OnOpenTable();
            case tb_ocx_dispid::OnGetSystemTime:
                return OnGetSystemTime();
            case tb_ocx_dispid::OnSetBase:
                return OnSetBase();
            case tb_ocx_dispid::OnGetBase:
                return OnGetBase();
            case tb_ocx_dispid::OnConfig:
                return OnConfig();
            case tb_ocx_dispid::OnDownloadReason:
                return OnDownloadReason();
            case tb_ocx_dispid::OnDownloadNote:
                return OnDownloadNote();
            case tb_ocx_dispid::OnTableChange:
                return OnTableChange();
            case tb_ocx_dispid::OnTableCombine:
                return OnTableCombine();
            case tb_ocx_dispid::OnTableCancel:
                return OnTableCancel();
            case tb_ocx_dispid::OnAccountCombine:
                return OnAccountCombine();
            case tb_ocx_dispid::OnCheckOut:
                return OnCheckOut();
            case tb_ocx_dispid::OnOrder:
                return OnOrder();
            case tb_ocx_dispid::OnPluDelete:
                return OnPluDelete();
            case tb_ocx_dispid::OnPluPush:
                return OnPluPush();
            case tb_ocx_dispid::OnPluMarks:
                return OnPluMarks();
            case tb_ocx_dispid::OnNote:
                return OnNote();
            case tb_ocx_dispid::OnLogin:
                return OnLogin();
            case tb_ocx_dispid::OnAgreements:
                return OnAgreements();
            case tb_ocx_dispid::OnAudit:
                return OnAudit();
            case tb_ocx_dispid::OnOrderEnd:
                return OnOrderEnd();
            case tb_ocx_dispid::OnShortMessage:
                return OnShortMessage();
            case tb_ocx_dispid::OnDownloadTable:
                return OnDownloadTable();
            case tb_ocx_dispid::OnDownloadPlu:
                return OnDownloadPlu();
            case tb_ocx_dispid::OnDownloadSmell:
                return OnDownloadSmell();
            case tb_ocx_dispid::OnChangePassword:
                return OnChangePassword();
            case tb_ocx_dispid::OnMemo:
                return OnMemo();
            case tb_ocx_dispid::OnAllVacants:
                return OnAllVacants();
            case tb_ocx_dispid::OnTypeVacants:
                return OnTypeVacants();
            case tb_ocx_dispid::OnAllBooked:
                return OnAllBooked();
            case tb_ocx_dispid::OnBookedByTable:
                return OnBookedByTable();
            case tb_ocx_dispid::OnLogout:
                return OnLogout();
            case tb_ocx_dispid::OnTableVacants:
                return OnTableVacants();
            case tb_ocx_dispid::OnSelectTable:
                return OnSelectTable();
            case tb_ocx_dispid::OnAllOpened:
                return OnAllOpened();
            case tb_ocx_dispid::OnOrderItemTemp:
                return OnOrderItemTemp();
            case tb_ocx_dispid::OnSuspendPlu:
                return OnSuspendPlu();
            case tb_ocx_dispid::OnSuspendOrder:
                return OnSuspendOrder();
            case tb_ocx_dispid::OnToPrint:
                return OnToPrint();
            case tb_ocx_dispid::OnCallupPlu:
                return OnCallupPlu();
            case tb_ocx_dispid::OnDelayUp:
                return OnDelayUp();
            case tb_ocx_dispid::OnDownloadIndex:
                return OnDownloadIndex();
            case tb_ocx_dispid::OnTableEdit:
                return OnTableEdit();
            case tb_ocx_dispid::OnDownloadMenu:
                return OnDownloadMenu();
            case tb_ocx_dispid::OnDownloadHZK:
                return OnDownloadHZK();
            case tb_ocx_dispid::OnDownloadLogo:
                return OnDownloadLogo();
            case tb_ocx_dispid::OnDefineCommand1:
                return OnDefineCommand1();
            case tb_ocx_dispid::OnDefineCommand2:
                return OnDefineCommand2();
            case tb_ocx_dispid::OnDefineCommand3:
                return OnDefineCommand3();
            case tb_ocx_dispid::OnDownloadNew:
                return OnDownloadNew();
            case tb_ocx_dispid::OnOneOrder:
                return OnOneOrder();
            case tb_ocx_dispid::OnDownloadSmellIndex:
                return OnDownloadSmellIndex();
            case tb_ocx_dispid::OnQuit:
                return OnQuit();
            case tb_ocx_dispid::OnChangePlu:
                return OnChangePlu();
            case tb_ocx_dispid::OnSetStatus:
                return OnSetStatus();
            case tb_ocx_dispid::OnSendOrder:
                return OnSendOrder();
            default:
                return com::MemberNotFound;
        }
    }

    virtual void OnActivate() {}
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    virtual void OnDeactivate() {}
    virtual void OnPaint() {}
    virtual com::HResult OnOpenTable() { return com::Ok; }
    virtual com::HResult OnGetSystemTime() { return com::Ok; }
    virtual com::HResult OnSetBase() { return com::Ok; }
    virtual com::HResult OnGetBase() { return com::Ok; }
    virtual com::HResult OnConfig() { return com::Ok; }
    virtual com::HResult OnDownloadReason() { return com::Ok; }
    virtual com::HResult OnDownloadNote() { return com::Ok; }
    virtual com::HResult OnTableChange() { return com::Ok; }
    virtual com::HResult OnTableCombine() { return com::Ok; }
    virtual com::HResult OnTableCancel() { return com::Ok; }
    virtual com::HResult OnAccountCombine() { return com::Ok; }
    virtual com::HResult OnCheckOut() { return com::Ok; }
    virtual com::HResult OnOrder() { return com::Ok; }
    virtual com::HResult OnPluDelete() { return com::Ok; }
    virtual com::HResult OnPluPush() { return com::Ok; }
    virtual com::HResult OnPluMarks() { return com::Ok; }
    virtual com::HResult OnNote() { return com::Ok; }
    virtual com::HResult OnLogin() { return com::Ok; }
    virtual com::HResult OnAgreements() { return com::Ok; }
    virtual com::HResult OnAudit() { return com::Ok; }
    virtual com::HResult OnOrderEnd() { return com::Ok; }
    virtual com::HResult OnShortMessage() { return com::Ok; }
    virtual com::HResult OnDownloadTable() { return com::Ok; }
    virtual com::HResult OnDownloadPlu() { return com::Ok; }
    virtual com::HResult OnDownloadSmell() { return com::Ok; }
    virtual com::HResult OnChangePassword() { return com::Ok; }
    virtual com::HResult OnMemo() { return com::Ok; }
    virtual com::HResult OnAllVacants() { return com::Ok; }
    virtual com::HResult OnTypeVacants() { return com::Ok; }
    virtual com::HResult OnAllBooked() { return com::Ok; }
    virtual com::HResult OnBookedByTable() { return com::Ok; }
    virtual com::HResult OnLogout() { return com::Ok; }
    virtual com::HResult OnTableVacants() { return com::Ok; }
    virtual com::HResult OnSelectTable() { return com::Ok; }
    virtual com::HResult OnAllOpened() { return com::Ok; }
    virtual com::HResult OnOrderItemTemp() { return com::Ok; }
    virtual com::HResult OnSuspendPlu() { return com::Ok; }
    virtual com::HResult OnSuspendOrder() { return com::Ok; }
    virtual com::HResult OnToPrint() { return com::Ok; }
    virtual com::HResult OnCallupPlu() { return com::Ok; }
    virtual com::HResult OnDelayUp() { return com::Ok; }
    virtual com::HResult OnDownloadIndex() { return com::Ok; }
    virtual com::HResult OnTableEdit() { return com::Ok; }
    virtual com::HResult OnDownloadMenu() { return com::Ok; }
    virtual com::HResult OnDownloadHZK() { return com::Ok; }
    virtual com::HResult OnDownloadLogo() { return com::Ok; }
    virtual com::HResult OnDefineCommand1() { return com::Ok; }
    virtual com::HResult OnDefineCommand2() { return com::Ok; }
    virtual com::HResult OnDefineCommand3() { return com::Ok; }
    virtual com::HResult OnDownloadNew() { return com::Ok; }
    virtual com::HResult OnOneOrder() { return com::Ok; }
    virtual com::HResult OnDownloadSmellIndex() { return com::Ok; }
    virtual com::HResult OnQuit() { return com::Ok; }
    virtual com::HResult OnChangePlu() { return com::Ok; }
    virtual com::HResult OnSetStatus() { return com::Ok; }
    virtual com::HResult OnSendOrder() { return com::Ok; }

protected:
    ~Itb_ocxEvents() = default;
};

// A base for a host's sink whose lifetime the host manages itself (it must stay alive until
// it is unadvised): no reference counting.
class Ttb_ocxEventSink : public Itb_ocxEvents {
public:
    com::HResult QueryInterface(const com::Guid& iid, void** out) override {
        if (!out) return com::NullPointer;
        if (iid == DIID_Itb_ocxEvents || iid == com::IID_IUnknown) {
            *out = static_cast<Itb_ocxEvents*>(this);
            return com::Ok;
        }
        *out = nullptr;
        return com::NoInterface;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

protected:
    ~Ttb_ocxEventSink() = default;
};

// ---- creating and hosting ----------------------------------------------------------------

// Creates a control through its class identifier (the registration file).
inline com::HResult CreateTb_ocx(com::ComPtr<Itb_ocx>& control, QString* error = nullptr) {
    return ComRegistry::createInstance(CLSID_tb_ocx, IID_Itb_ocx, control.put(), error);
}

// Connects an event sink; *cookie identifies the connection for UnadviseTb_ocx.
inline com::HResult AdviseTb_ocx(const com::ComPtr<Itb_ocx>& control, Itb_ocxEvents* sink, uint32_t* cookie) {
    com::ComPtr<com::IConnectionSource> source;
    const com::HResult r = control.query(com::IID_IConnectionSource, source);
    if (com::failed(r)) return r;
    return source->Advise(DIID_Itb_ocxEvents, sink, cookie);
}

inline com::HResult UnadviseTb_ocx(const com::ComPtr<Itb_ocx>& control, uint32_t cookie) {
    com::ComPtr<com::IConnectionSource> source;
    const com::HResult r = control.query(com::IID_IConnectionSource, source);
    if (com::failed(r)) return r;
    return source->Unadvise(cookie);
}

// The control's form, for the host's layout (nullptr without a QApplication).
inline QWidget* Tb_ocxWidget(const com::ComPtr<Itb_ocx>& control) {
    com::ComPtr<com::IEmbeddedControl> embedded;
    if (com::failed(control.query(com::IID_IEmbeddedControl, embedded))) return nullptr;
    return embedded->Widget();
}

// Gives the control the host's site (its message boxes then go through the host).
inline com::HResult SetTb_ocxSite(const com::ComPtr<Itb_ocx>& control, com::IControlSite* site) {
    com::ComPtr<com::IEmbeddedControl> embedded;
    const com::HResult r = control.query(com::IID_IEmbeddedControl, embedded);
    if (com::failed(r)) return r;
    return embedded->SetSite(site);
}

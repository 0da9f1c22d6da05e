// Registration, creation through the class identifier, the interfaces, and the
// properties, typed and by name. The library is loaded as tavora loads it, never linked.
#include "LinkTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>

using namespace linktest;
namespace id = tb_ocx_dispid;

TEST(Registration, RegisterCreateUnregister) {
    QTemporaryDir registry;
    // Registry entries go to a temporary folder from here on. The override holds until it is reset
    // with an empty string at the end; otherwise later tests would look in a folder that is
    // already deleted.
    ComRegistry::setFolderOverride(registry.path());
    QString why;
    ASSERT_EQ(ComRegistry::registerServer(QStringLiteral(TALLOBOX_LIBRARY), false, &why), com::Ok) << why.toStdString();
    EXPECT_TRUE(QFile::exists(registry.path() + QStringLiteral("/com-registry.json")));
    const QString cls = ComRegistry::classKey(CLSID_tb_ocx);
    EXPECT_EQ(cls, QStringLiteral("CLSID\\{430D50B3-D53A-4FF4-B44B-387C8F3C71A0}"));
    // The registry holds the canonical path, so the expected one is resolved the same way; a
    // symbolic link in the build folder would make a plain comparison fail.
    EXPECT_EQ(ComRegistry::libraryPath(CLSID_tb_ocx), QFileInfo(QStringLiteral(TALLOBOX_LIBRARY)).canonicalFilePath());
    EXPECT_EQ(ComRegistry::value(cls + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    EXPECT_EQ(ComRegistry::value(cls + QStringLiteral("\\MiscStatus\\1")), QStringLiteral("73728"));
    EXPECT_EQ(ComRegistry::value(cls + QStringLiteral("\\TypeLib")),
              QStringLiteral("{176B6BA0-7880-480B-A430-0E9DDB6D650F}"));
    EXPECT_TRUE(ComRegistry::keyExists(cls + QStringLiteral("\\Control")));
    EXPECT_TRUE(ComRegistry::keyExists(QStringLiteral("TypeLib\\{176B6BA0-7880-480B-A430-0E9DDB6D650F}\\1.0")));
    EXPECT_TRUE(ComRegistry::keyExists(QStringLiteral("Interface\\{8BC6F222-7831-4E4C-A26D-2C5F0F17F186}")));
    EXPECT_TRUE(ComRegistry::keyExists(QStringLiteral("Interface\\{63D27D2D-F5C1-4C58-A861-80DB3BB2FB69}")));

    {
        // The block ends the life of the control, its interfaces and the factory before the
        // library is unregistered. The folder is declared first and so is removed last, after the
        // control has let go of it.
        QTemporaryDir data;
        // Set before the control is created, because creation already makes the state file in this
        // folder.
        qputenv("TALLOBOX_DATA_PATH", QFile::encodeName(data.path()));
        com::ComPtr<Itb_ocx> control;
        ASSERT_EQ(CreateTb_ocx(control, &why), com::Ok) << why.toStdString();
        ASSERT_TRUE(control);
        // The interfaces of the object.
        com::ComPtr<com::IUnknown> unk;
        EXPECT_EQ(control.query(com::IID_IUnknown, unk), com::Ok);
        com::ComPtr<com::IConnectionSource> cp;
        EXPECT_EQ(control.query(com::IID_IConnectionSource, cp), com::Ok);
        com::ComPtr<com::IEmbeddedControl> emb;
        EXPECT_EQ(control.query(com::IID_IEmbeddedControl, emb), com::Ok);
        ASSERT_TRUE(emb->Widget());
        EXPECT_TRUE(emb->Widget()->findChild<QWidget*>(QStringLiteral("memLog")));
        com::ComPtr<com::IUnknown> none;
        // The events interface is implemented by the host's sink and called by the control, so the
        // control itself does not offer it.
        EXPECT_EQ(control.query(DIID_Itb_ocxEvents, none), com::NoInterface);
        // The factory refuses aggregation and other classes.
        com::ComPtr<com::IClassFactory> factory;
        EXPECT_EQ(
            ComRegistry::getClassObject(CLSID_tb_ocx, com::IID_IClassFactory, reinterpret_cast<void**>(factory.put())),
            com::Ok);
        void* p = nullptr;
        // A non-null outer object is refused even though the interface asked for is a valid one.
        // The next call has no outer object and fails on the interface instead; p must stay null
        // through both.
        EXPECT_EQ(factory->CreateInstance(unk.get(), IID_Itb_ocx, &p), com::NoAggregation);
        EXPECT_EQ(factory->CreateInstance(nullptr, DIID_Itb_ocxEvents, &p), com::NoInterface);
        EXPECT_EQ(p, nullptr);
        // The data folder was made, with its state file.
        EXPECT_TRUE(QFile::exists(data.path() + QStringLiteral("/pre_pack.dat")));
        qunsetenv("TALLOBOX_DATA_PATH");
    }

    // The second argument turns the call into unregistration: the class key goes, and creating the
    // control then fails with ClassNotRegistered.
    ASSERT_EQ(ComRegistry::registerServer(QStringLiteral(TALLOBOX_LIBRARY), true, &why), com::Ok);
    EXPECT_FALSE(ComRegistry::keyExists(cls));
    com::ComPtr<Itb_ocx> control;
    EXPECT_EQ(CreateTb_ocx(control, &why), com::ClassNotRegistered);
    ComRegistry::setFolderOverride(QString());
}

TEST(Registration, TheRegistrationTool) {
    QTemporaryDir registry;
    QProcess tool;
    // The tool's environment is replaced as a whole, so it starts from that of this process and
    // only gains the registry folder. The tool is a process of its own and gets the folder this
    // way; this process uses the override below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ComRegistry::kFolderEnv), registry.path());
    tool.setProcessEnvironment(env);
    // Without an argument it registers the library beside it.
    tool.start(QStringLiteral(TALLOBOX_REGISTER_TOOL), {});
    // False after 30 seconds without an end. The test stops then, since the exit code would mean
    // nothing.
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    ComRegistry::setFolderOverride(registry.path());
    EXPECT_FALSE(ComRegistry::libraryPath(CLSID_tb_ocx).isEmpty());
    tool.start(QStringLiteral(TALLOBOX_REGISTER_TOOL),
               {QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral(TALLOBOX_LIBRARY)});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    // With /s the tool writes nothing to standard output, and /u removes the registration.
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    // The entry was found a moment ago and another process removed it, so the lookup has to see
    // the changed file and not an earlier reading.
    EXPECT_TRUE(ComRegistry::libraryPath(CLSID_tb_ocx).isEmpty());
    // A library that is not there.
    tool.start(QStringLiteral(TALLOBOX_REGISTER_TOOL), {QStringLiteral("/nonexistent/libnothing.so")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 2);
    ComRegistry::setFolderOverride(QString());
}

// Members are destroyed in reverse order: the host goes first, while the library's registration
// object still exists.
class ControlTest : public ::testing::Test {
protected:
    RegisteredLibrary lib;
    TestHost host;
    void SetUp() override {
        // Registration has already run when the member was constructed. Its result is checked here
        // because ASSERT macros cannot be used in a constructor.
        ASSERT_EQ(lib.result, com::Ok) << lib.error.toStdString();
        ASSERT_TRUE(host.create());
    }
};

TEST_F(ControlTest, AllPropertiesByNameAndId) {
    ASSERT_EQ(std::size(tb_ocxProperties), 54u);
    for (const tb_ocxPropertyInfo& p : tb_ocxProperties) {
        SCOPED_TRACE(p.name);
        QVariant v;
        EXPECT_EQ(host.control->GetProperty(QLatin1String(p.name), &v), com::Ok);
        EXPECT_TRUE(v.isValid());
        int32_t dispid = 0;
        // The lower-cased name has to give the same identifier, as names are looked up without
        // regard to case.
        EXPECT_EQ(host.control->GetIDOfName(QString::fromLatin1(p.name).toLower(), &dispid), com::Ok);
        EXPECT_EQ(dispid, p.dispid);
        QVariant w;
        EXPECT_EQ(host.control->GetPropertyById(p.dispid, &w), com::Ok);
        // Writing back what was read (a failure only for the read-only ones).
        if (p.dispid == id::Input || p.dispid == id::Opened || p.dispid == id::EmluatorActive ||
            p.dispid == id::DataPath || p.dispid == id::Text || p.dispid == id::Visible)
            continue;
        EXPECT_EQ(host.control->SetProperty(QLatin1String(p.name), v), p.readOnly ? com::MemberNotFound : com::Ok);
    }
    QVariant v;
    // An unknown name gives UnknownName, an unknown identifier MemberNotFound, and a value that
    // cannot become the property's type TypeMismatch. Letter case is ignored, spelling is not.
    EXPECT_EQ(host.control->GetProperty(QStringLiteral("EmulatorActive"), &v), com::UnknownName);
    EXPECT_EQ(host.control->GetProperty(QStringLiteral("emluatoractive"), &v), com::Ok);
    EXPECT_EQ(host.control->SetProperty(QStringLiteral("Command"), QStringLiteral("abc")), com::TypeMismatch);
    EXPECT_EQ(host.control->GetPropertyById(9999, &v), com::MemberNotFound);
}

TEST_F(ControlTest, PropertyRules) {
    auto& h = host;
    // Writes in order, then what the property reads: values out of range are ignored.
    struct Case {
        const char* name;
        std::vector<QVariant> writes;
        QVariant reads;
    };
    // All rows write to the same control, so values last from row to row. Command takes 0x44 and
    // ignores 16, so it still reads 68. IsDebug and ToBeep turn 5 and -3 into 1, while
    // CanDownloadMenu keeps its 7. Company holds 20 GBK bytes: 25 letters are cut to 20, and 12
    // Chinese characters, 24 bytes, to 10.
    const std::vector<Case> cases = {
        {"Command", {0x44, 16}, 0x44},  // above 16 only
        {"Control", {241, 242}, 241},   // 255 or 241 only
        {"Control", {255}, 255},
        {"PalmAddress", {33, 0, 255}, 33},  // anything but 0 and 255
        {"BaseAddress", {7, 255}, 7},
        {"Version", {30}, 10},  // 10 for a handheld never seen; read-only in effect
        {"Language", {1, 2}, 1},
        {"TimeOut", {10, 11}, 10},
        {"RFRate", {10000, 9600}, 10000},
        {"LocalPort", {10000}, 0},
        {"LocalPort", {10001}, 10001},
        {"IsDebug", {5}, 1},
        {"ToBeep", {-3}, 1},
        {"CanDownloadMenu", {7}, 7},
        {"Index", {5}, 0},
        {"Clear", {0}, 0},
        {"SerialPort", {4, 256}, 4},                          // above 255: the error box, the old number stays
        {"Company", {QString(25, u'c')}, QString(20, u'c')},  // texts cut in GBK bytes
        {"Company", {QStringLiteral("岚汀大酒店岚汀大酒店岚汀")}, QStringLiteral("岚汀大酒店岚汀大酒店")},
        {"Password", {QStringLiteral("1234567890")}, QStringLiteral("12345678")},
        {"CheckInfo", {QStringLiteral("abcdefghij")}, QStringLiteral("abcdefgh")},
        {"OrderItem", {QStringLiteral("x")}, QString()},
        {"Input", {}, QString()},
        {"Opened", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QVariant& v : c.writes) h.set(c.name, v);
        QVariant got;
        EXPECT_EQ(h.control->GetProperty(QLatin1String(c.name), &got), com::Ok);
        // The expected value's type decides how to compare, so a property may return its number in
        // another integer type.
        if (c.reads.typeId() == QMetaType::QString)
            EXPECT_EQ(got.toString(), c.reads.toString());
        else
            EXPECT_EQ(got.toInt(), c.reads.toInt());
    }
    // One box for the whole table: only the serial port of 256 shows one, and the other ignored
    // values pass silently.
    EXPECT_EQ(h.messages, QStringList{QStringLiteral("串行口设置错误...|请正确设置串行口号！")});
    // Typed accessors give the same.
    int32_t port = 0;
    EXPECT_EQ(h.control->get_SerialPort(&port), com::Ok);
    EXPECT_EQ(port, 4);
    // A null result pointer is reported, not written through.
    EXPECT_EQ(h.control->get_SerialPort(nullptr), com::NullPointer);
}

TEST_F(ControlTest, DataPathAndTheFrameLog) {
    EXPECT_EQ(host.getText("DataPath"), lib.dataPath());
    QTemporaryDir other;
    QFile menu(other.path() + QStringLiteral("/PALM_MENU.TXT"));  // names are case-insensitive
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write(Gbk::encode(QStringLiteral("点菜\r\n103\r\n结帐\r\n102\r\n")));
    // Closing flushes the menu to disk before the new path is set.
    menu.close();
    host.set("DataPath", other.path());
    // The path reads back with a slash at its end, so a file name can be appended directly.
    EXPECT_EQ(host.getText("DataPath"), other.path() + u'/');
    EXPECT_EQ(host.getText("Text"), QStringLiteral("控件默认数据文件路径： ") + other.path() + QStringLiteral("/\r\n"));
    // Writing Text replaces the log: the path line is gone, and a line end is added after the "b".
    host.set("Text", QStringLiteral("a\r\nb"));
    EXPECT_EQ(host.getText("Text"), QStringLiteral("a\r\nb\r\n"));
    host.set("Clear", 1);
    EXPECT_EQ(host.getText("Text"), QString());
    // An empty path changes nothing.
    host.set("DataPath", QString());
    EXPECT_EQ(host.getText("DataPath"), other.path() + u'/');
}

TEST_F(ControlTest, EventsInterfaceHasAll61) {
    // Every identifier from 201 to 261 reaches a method of the sink's default Invoke.
    struct Counting : Ttb_ocxEventSink {
        int calls = 0;
    } sink;
    for (int32_t d = tb_ocx_dispid::FirstEvent; d <= tb_ocx_dispid::LastEvent; ++d)
        EXPECT_EQ(static_cast<Itb_ocxEvents&>(sink).Invoke(d), com::Ok) << d;
    // One past the last identifier is refused, so Ok in the loop means a known event and not an
    // answer given to any number.
    EXPECT_EQ(static_cast<Itb_ocxEvents&>(sink).Invoke(262), com::MemberNotFound);
    EXPECT_EQ(tb_ocx_dispid::LastEvent - tb_ocx_dispid::FirstEvent + 1, tb_ocx_dispid::EventCount);
}

TEST_F(ControlTest, AdviseAndUnadvise) {
    com::ComPtr<com::IConnectionSource> cp;
    ASSERT_EQ(host.control.query(com::IID_IConnectionSource, cp), com::Ok);
    uint32_t cookie = 0;
    // IID_Itb_ocx is the control's own interface, not that of its events, so the sink is refused
    // although the pointer is good.
    EXPECT_EQ(cp->Advise(IID_Itb_ocx, static_cast<Itb_ocxEvents*>(&host), &cookie), com::NoInterface);
    EXPECT_EQ(cp->Unadvise(12345), com::NoConnection);
    EXPECT_EQ(cp->Unadvise(host.cookie), com::Ok);
    // The connection is already given up, so the host must not keep its cookie.
    host.cookie = 0;
}

TEST_F(ControlTest, OpeningAPortThatDoesNotExist) {
    SerialPorts::setOverride(9, QStringLiteral("/dev/nonexistent-tallobox-port"));
    host.set("SerialPort", 9);
    // A failed open is not reported by this write but seen when Opened is read back as 0.
    host.set("Opened", 1);
    EXPECT_EQ(host.getInt("Opened"), 0);
    // The override is static and would outlast this test, so it is removed.
    SerialPorts::setOverride(9, QString());
    // Port 0 has no device at all.
    host.set("SerialPort", 0);
    host.set("Opened", 1);
    EXPECT_EQ(host.getInt("Opened"), 0);
}

TEST(SerialPortsResolver, Mapping) {
    // Port numbers start at 1 and the devices at 0, so port 4 is ttyS3. Port 0 has no device and
    // gives an empty path.
    EXPECT_EQ(SerialPorts::devicePath(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(SerialPorts::devicePath(4), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(SerialPorts::devicePath(0), QString());
    SerialPorts::setOverride(2, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(SerialPorts::devicePath(2), QStringLiteral("/dev/ttyUSB0"));
    // An empty path removes the override, and port 2 falls back to the computed ttyS1.
    SerialPorts::setOverride(2, QString());
    EXPECT_EQ(SerialPorts::devicePath(2), QStringLiteral("/dev/ttyS1"));
}

TEST(ComGuid, ParseAndPrint) {
    bool ok = false;
    const com::Guid g = com::Guid::parse("{430d50b3-d53a-4ff4-b44b-387c8f3c71a0}", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(g, CLSID_tb_ocx);
    // Parsing accepts lower case, printing gives upper case in braces, the form that the registry
    // keys use.
    EXPECT_EQ(g.toString(), "{430D50B3-D53A-4FF4-B44B-387C8F3C71A0}");
    // Z is no hexadecimal digit. ok is still true from the first call, so parse has to write it on
    // failure as well.
    com::Guid::parse("{430d50b3-d53a-4ff4-b44b-387c8f3c71aZ}", &ok);
    EXPECT_FALSE(ok);
}

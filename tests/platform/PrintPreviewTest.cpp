// The preview window's print button sends the job where a print without preview goes: through
// the spooler to the printer the preview was opened for, or into the PDF folder on a machine
// without printers; a refused job is reported as a direct print's is.
#include "Harness.h"
#include "PrintSpooler.h"
#include "SpoolerCapture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using testing_support::DialogRecorder;
using testing_support::SpoolerCapture;

namespace {

// The captured spooler with the real preview window in place of the recorded preview.
class PreviewWindowCapture : public SpoolerCapture {
public:
    using SpoolerCapture::SpoolerCapture;
    bool preview(const PrintSpooler::Job& job, const QString& printer, QString* error) override {
        previewedFor = printer;
        return PrintSpooler::showPreview(job, printer, error);
    }
    QString previewedFor;
};

// Presses the preview window's buttons, by name, once it shows; records whether it was still
// open after each.
void pressInPreview(const QStringList& actions, QStringList* stillOpen) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != "PrintPreview") return;
        timer->stop();
        timer->deleteLater();
        for (const QString& name : actions) {
            auto* action = w->findChild<QAction*>(name);
            ASSERT_NE(action, nullptr) << name.toStdString();
            action->trigger();
            if (w->isVisible()) *stillOpen << name;
        }
    });
    timer->start();
}

PrintSpooler::Job slip(const QString& printer = QString(), int copies = 0) {
    Report::Document doc;
    doc.title = QStringLiteral("交班单");
    doc.page.widthMm = 80;
    doc.page.unitMm = Report::Millimetre;
    doc.addText(Report::BandKind::Title, 0, 0, 70, 8, QStringLiteral("交班人：张三"));
    doc.band(Report::BandKind::Title).height = 9;
    return PrintSpooler::Job(doc, Report::Data{}, PrintSpooler::Output::Preview, printer, copies);
}

TEST(PrintPreview, PrintGoesToThePreviewsPrinterThroughTheSpooler) {
    PreviewWindowCapture spooler({"厨房", "前台"}, "厨房");
    QStringList open;
    pressInPreview({"printAction"}, &open);
    const PrintSpooler::Outcome out = PrintSpooler::submit(slip("前台", 2));
    EXPECT_EQ(out.status, PrintSpooler::Status::Previewed);
    EXPECT_EQ(spooler.previewedFor, "前台");
    ASSERT_EQ(spooler.jobs().size(), 1u);
    EXPECT_EQ(spooler.last().output, PrintSpooler::Output::Direct);
    EXPECT_EQ(spooler.last().used, "前台");
    EXPECT_EQ(spooler.last().copies, 2);
    EXPECT_EQ(spooler.last().title, "交班单");
    EXPECT_TRUE(open.isEmpty());  // the window closes once the job is out
}

TEST(PrintPreview, WithoutPrintersThePrintLandsInThePdfFolder) {
    QTemporaryDir pdf;
    PreviewWindowCapture spooler(QStringList{}, QString(), pdf.path());
    QStringList open;
    pressInPreview({"printAction"}, &open);
    EXPECT_EQ(PrintSpooler::submit(slip()).status, PrintSpooler::Status::Previewed);
    const QStringList files = QDir(pdf.path()).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith("-交班单.pdf")) << files.first().toStdString();
    EXPECT_TRUE(spooler.jobs().empty());
}

TEST(PrintPreview, ARefusedPrintIsReportedAndThePreviewStays) {
    DialogRecorder dialogs;
    PreviewWindowCapture spooler({"前台"});
    spooler.failNext("缺纸");
    QStringList open;
    pressInPreview({"printAction", "closeAction"}, &open);
    EXPECT_EQ(PrintSpooler::submit(slip("前台")).status, PrintSpooler::Status::Previewed);
    EXPECT_EQ(dialogs.lastText(), "打印失败：缺纸");
    EXPECT_EQ(open, QStringList{"printAction"});
    EXPECT_TRUE(spooler.jobs().empty());

    // No printer and no PDF folder: said as a direct print says it.
    PreviewWindowCapture none(QStringList{});
    pressInPreview({"printAction", "closeAction"}, &open);
    PrintSpooler::submit(slip());
    EXPECT_EQ(dialogs.lastText(), "该电脑没有安装打印机，不能打印。");
}

}  // namespace

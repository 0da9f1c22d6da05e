/*
 * Edits one report template as plain text and sends that text through the template parser before
 * it is checked, previewed or saved. LoadFromFile sets path_ and fills Memo1; the check, preview
 * and save handlers then read Memo1 afresh, so they work on unsaved edits too. Parse faults are
 * shown inside parsed(), which is why the handlers simply return when it gives nothing.
 * LoadFromFile has to come before a save, because path_ is the target.
 */
#include "ReportDesigner.h"

#include "Dialogs.h"
#include "PrintSpooler.h"
#include "ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = named(new QPushButton(caption, parent), name);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TReportDesigner::TReportDesigner(QWidget* parent) : TForm(parent) {
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计"));
    Label1 = named(new QLabel(this), "Label1");
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button1 = button(this, QStringLiteral("检查"), "Button1");
    Button2 = button(this, QStringLiteral("预览"), "Button2");
    Button3 = button(this, QStringLiteral("保存"), "Button3");
    Button4 = button(this, QStringLiteral("关闭"), "Button4");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(760, 560);
    connect(Button1, &QPushButton::clicked, this, &TReportDesigner::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TReportDesigner::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TReportDesigner::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TReportDesigner::Button4Click);
}

// The sizes fit together: a width of 80 less margins of 3 and 3 leaves the 74 of the text, which
// is also as high as its band (8).
QString TReportDesigner::MinimalTemplate() {
    return QStringLiteral(
        "tavora-report 1\n"
        "page width=80 left=3 top=3 right=3 bottom=5 unit=mm\n"
        "band title height=8\n"
        "  text x=0 y=0 w=74 h=8 align=center text=\"[小票标题]\"\n");
}

void TReportDesigner::LoadFromFile(const QString& path) {
    // Kept even when the file does not exist yet, so that a later save creates it there.
    path_ = path;
    Label1->setText(QFileInfo(path).fileName());
    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly))
        Memo1->setPlainText(QString::fromUtf8(f.readAll()));
    else
        Memo1->setPlainText(MinimalTemplate());
}

namespace {
std::optional<Report::Document> parsed(const QString& text, const QString& path) {
    QString error;
    auto doc = Report::parseTemplate(text.toUtf8(), QFileInfo(path).fileName(), &error);
    if (!doc) Dialogs::error(error);
    return doc;
}
}  // namespace

void TReportDesigner::Button1Click() {
    if (parsed(Memo1->toPlainText(), path_)) Dialogs::information(QStringLiteral("模板正确"));
}

void TReportDesigner::Button2Click() {
    auto doc = parsed(Memo1->toPlainText(), path_);
    if (!doc) return;
    // Every placeholder shows its own name, in the values and in one row.
    Report::Data data;
    Report::Row row;
    for (const QString& name : doc->placeholders()) {
        data.set(name, name);
        row.insert(name, name);
    }
    data.rows << row;
    PrintSpooler::Job job(*doc, data, PrintSpooler::Output::Preview);
    const PrintSpooler::Outcome out = PrintSpooler::submit(job);
    // An outcome that is not ok but carries no error text ends without a dialog.
    if (!out.ok() && !out.error.isEmpty()) Dialogs::error(out.error);
}

void TReportDesigner::Button3Click() {
    auto doc = parsed(Memo1->toPlainText(), path_);
    if (!doc) return;
    QString error;
    // The file receives the parsed Document written out anew, not the text of Memo1, so # lines
    // and hand-made spacing stay behind in the editor.
    if (!Report::saveTemplate(*doc, path_, &error)) {
        Dialogs::error(error);
        return;
    }
    Dialogs::information(QStringLiteral("模板保存完毕"));
}

void TReportDesigner::Button4Click() { Close(); }

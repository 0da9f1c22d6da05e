#pragma once
// The report designer: the text of one template file beside the program, with 检查 (parse and
// show the fault with its line), 预览 (the report filled with each placeholder's own name, shown
// through the spooler's preview) and 保存 (only a template that parses). Nothing is run: the
// template stays declarative.
#include "TForm.h"

#include <QString>

class QPlainTextEdit;
class QPushButton;
class QLabel;

class TReportDesigner : public TForm {
    Q_OBJECT
public:
    explicit TReportDesigner(QWidget* parent = nullptr);

    // Loads `path` into the editor; a missing file starts from MinimalTemplate().
    void LoadFromFile(const QString& path);
    const QString& FileName() const { return path_; }
    // A template that parses and prints a title line.
    static QString MinimalTemplate();

    QLabel* Label1;         // the file
    QPlainTextEdit* Memo1;  // the template text
    QPushButton* Button1;   // 检查
    QPushButton* Button2;   // 预览
    QPushButton* Button3;   // 保存
    QPushButton* Button4;   // 关闭

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    QString path_;
};

#pragma once
// Small pieces the operator windows build their layouts from.
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace FormParts {

// A captioned edit in the next row of `grid`; `masked` hides what is typed.
void labeledEdit(QWidget* owner, QGridLayout* grid, const char* labelName, const QString& caption, const char* editName,
                 bool masked, QLabel*& label, QLineEdit*& edit);

// Lays out `fields` over a right-aligned row of "确定" (Button1) and "取消" (Button2) in `owner`.
void fieldsOverOkCancel(QWidget* owner, QGridLayout* fields, QPushButton*& ok, QPushButton*& cancel);

}  // namespace FormParts

#pragma once
// Pieces the reminder, redemption and follow-up windows share: read-only grids over a list of
// columns, statements grown by the conditions the user ticked, and the condition rows of the
// query windows (a check box, then its controls).
#include "DBGridEh.h"
#include "Dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QWidget;

// A read-only grid showing these columns of `dataset`.
void ShowReadOnlyColumns(TDBGridEh* grid, TADOQuery* dataset, const QStringList& fields);

// A read-only grid "DBGridEh1" over `dataset` that fills `owner`, which takes `width` x `height`.
TDBGridEh* NewWindowGrid(QWidget* owner, TADOQuery* dataset, const QStringList& fields, int width, int height);

// The condition on 服务项目 of a pinyin code containing the text bound as :拼音 (a likeContains
// pattern), in either case.
QString PinyinContains(const SqlDialect& dialect);

// A statement grown by the conditions the user ticked, each value bound as a parameter.
class TickedConditions {
public:
    explicit TickedConditions(const QString& sql) : sql_(sql) {}
    // Appends `fragment` (" and 列 = :名") with its values when `ticked`.
    void add(bool ticked, const QString& fragment, const QVariantHash& values);
    // `column` on the days from `first` to `last`, both whole: [first, the day after last).
    void addDays(bool ticked, const QString& column, const QDate& first, const QDate& last);
    // Runs the statement followed by `tail` (" order by …") into `q`. Throws DbError.
    void openInto(TADOQuery& q, const QString& tail) const;
    const QString& sql() const { return sql_; }
    const QVariantHash& params() const { return params_; }

private:
    QString sql_;
    QVariantHash params_;
};

// A date picker in the program's date form.
QDateEdit* NewDatePicker(QWidget* parent, const char* name);
// The next row of `grid`: the check box, then the controls of its condition.
void AddConditionRow(QGridLayout* grid, QCheckBox* box, std::initializer_list<QWidget*> controls);

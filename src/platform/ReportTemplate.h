#pragma once
// Report templates: the declarative text format of the .frf files beside the program (see
// data/templates/README.md). A file is read whole and either gives a complete Document or is
// refused with a message naming the line; nothing is ever half-loaded. The same Document
// written back gives the same file content, so a designer can load, edit and save.
#include "Report.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Report {

// The first line of every template.
inline constexpr const char* TemplateMagic = "tavora-report 1";

// Parses template text (UTF-8). On any fault: nullopt and *error says what and where;
// `fileName` only names the file in that message.
std::optional<Document> parseTemplate(const QByteArray& bytes, const QString& fileName, QString* error);

// The document in template form.
QByteArray writeTemplate(const Document& document);

enum class TemplateStatus { Ok, Missing, Invalid };
struct LoadedTemplate {
    TemplateStatus status = TemplateStatus::Missing;
    Document document;  // only meaningful when Ok
    QString message;    // why not, for the user
};
// Reads a template file (a full path).
LoadedTemplate loadTemplate(const QString& path);
// Reads the template of that name from the program folder; when it is missing or not in our
// format, shows the reason through the dialog service and returns nullopt.
std::optional<Document> openTemplate(const QString& fileName);
// Writes the document to `path` atomically (the old file stays whole on failure).
bool saveTemplate(const Document& document, const QString& path, QString* error = nullptr);

}  // namespace Report

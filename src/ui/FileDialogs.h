// The common file dialog of the commands, on QFileDialog (Qt's own dialog,
// so it looks and behaves the same everywhere, tests included).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "port/UiPort.h"

class QWidget;

namespace tavrel {

// "Archive File (*.LOD)|*.LOD||" to Qt's name filters: each description with
// its patterns in brackets, which Qt matches letter case ignored.
QStringList QtNameFilters(const std::vector<FileFilter>& filters);

// Why a chosen path cannot be taken under the request's flags; nothing when
// it can.
std::optional<QString> FileChoiceProblem(const FileDialogRequest& request, const QString& path);

// Runs the dialog until the user cancels or picks a path that passes the
// request's checks.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request, QWidget* owner);

}  // namespace tavrel

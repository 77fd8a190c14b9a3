/*
 * Turns the core's file requests into Qt's own file dialog and checks each choice against the
 * request's flags. QtNameFilters builds Qt's bracketed filters. FileChoiceProblem words the
 * refusal of a path. RunFileDialog loops on the dialog, completing save names with the default
 * extension and checking them, until a path passes or the user cancels.
 */
#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "lodfile/LodExtension.h"
#include "ui/QtText.h"

namespace tavrel {

QStringList QtNameFilters(const std::vector<FileFilter>& filters) {
  QStringList out;
  for (const FileFilter& filter : filters) {
    const QString description = ToQt(filter.description);
    QStringList patterns;
    for (const std::string& p : filter.patterns) patterns << ToQt(p);
    // Patterns *.LOD and *.BIN become "(*.LOD *.BIN)". A description that already ends with
    // exactly that bracket is kept as it is, so the bracket is never doubled.
    const QString bracketed = QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
    // Qt takes the patterns from the bracket at the end of the description.
    out << (description.endsWith(bracketed) ? description
                                             : QStringLiteral("%1 %2").arg(description, bracketed));
  }
  return out;
}

std::optional<QString> FileChoiceProblem(const FileDialogRequest& request, const QString& path) {
  const QFileInfo info(path);
  // The checks run in this order, and only the first one that fails is reported. A file that does
  // not exist yet passes the writable check, so a new save name is allowed.
  if (request.pathMustExist && !info.absoluteDir().exists())
    return QStringLiteral("%1\nPath does not exist.\nCheck the path and try again.").arg(path);
  if (request.fileMustExist && !info.isFile())
    return QStringLiteral("%1\nFile not found.\nCheck the file name and try again.").arg(path);
  if (request.mustBeWritable && info.exists() && !info.isWritable())
    return QStringLiteral("%1\nThis file is read-only.\nChoose another file name.").arg(path);
  return std::nullopt;
}

namespace {

bool HasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

}  // namespace

std::optional<std::string> RunFileDialog(const FileDialogRequest& request, QWidget* owner) {
  QFileDialog dialog(owner, ToQt(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const bool save = request.mode == FileDialogMode::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Only an open that requires an existing file limits the choice to existing files; saves accept
  // any name.
  dialog.setFileMode(!save && request.fileMustExist ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
  // A new file's name always gets the default extension, also after
  // another one ("DSO-2.5" is a version): Qt adds it only to a name without
  // any, so such a name is completed, and a file of the completed name
  // confirmed, here.
  const bool completeName = save && !request.fileMustExist && !request.defaultExt.empty();
  // Qt's own overwrite question applies to the name as typed. A name completed below gets its
  // question at the end of the loop instead.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  dialog.setOption(QFileDialog::ReadOnly, false);
  const QStringList filters = QtNameFilters(request.filters);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(ToQt(request.defaultExt));
  if (!request.initialDir.empty()) dialog.setDirectory(ToQt(request.initialDir));
  // A wildcard name is a filter already given; a plain name is offered.
  const QString defaultName = ToQt(request.defaultName);
  if (!defaultName.isEmpty() && !HasWildcard(defaultName)) dialog.selectFile(defaultName);

  while (dialog.exec() == QDialog::Accepted) {
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selection simply opens again.
    if (chosen.isEmpty()) continue;
    QString path = chosen.first();
    // Completion comes before the checks, so the checks and the overwrite question see the
    // completed path, and it is the path that is returned.
    const bool completed = completeName && !HasExtension(FromQt(path), request.defaultExt);
    if (completed) path += QLatin1Char('.') + ToQt(request.defaultExt);
    // A refused path shows its reason over the dialog, and the dialog reopens for another choice.
    if (const auto problem = FileChoiceProblem(request, path)) {
      QMessageBox::warning(&dialog, ToQt(request.title), *problem);
      continue;
    }
    // Answering No, or closing the box, reopens the dialog; No is the default button.
    if (completed && request.overwritePrompt && QFileInfo::exists(path) &&
        QMessageBox::warning(&dialog, ToQt(request.title),
                             QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(path).fileName()),
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
      continue;
    return FromQt(path);
  }
  // Cancelling or closing the dialog gives no path.
  return std::nullopt;
}

}  // namespace tavrel

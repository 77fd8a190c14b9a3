#include "ui/OptionsMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalBlocker>
#include <string>

#include "platform/Settings.h"
#include "ui/QtPort.h"

namespace tavrel {

namespace {

// A checkable item bound to one switch of the settings and of the checks.
// Both belong to the core's worker while it runs a job; the GUI thread
// writes them only between jobs (the hand-over of the next job orders the
// write before the worker reads it), and a toggle during a job is undone.
QAction* AddSwitch(QMenu* menu, QWidget* parent, const char* text, const char* prompt,
                   const char* key, bool& setting, bool& check) {
  QAction* action = menu->addAction(QString::fromLatin1(text));
  action->setStatusTip(QString::fromLatin1(prompt));
  action->setCheckable(true);
  action->setChecked(setting);
  check = setting;
  QObject::connect(action, &QAction::toggled, menu, [action, parent, key, &setting, &check](bool on) {
    if (CoreBusy()) {
      const QSignalBlocker quiet(action);
      action->setChecked(setting);
      return;
    }
    setting = on;
    check = on;
    std::string error;
    if (!WriteSettingsKey(SettingsPath(), key, SwitchText(on), error))
      // It holds for this run all the same.
      QMessageBox::warning(parent, QStringLiteral("Tavrel"),
                           QStringLiteral("The setting could not be saved: %1")
                               .arg(QString::fromStdString(error)));
  });
  return action;
}

}  // namespace

WriteChecks& CurrentWriteChecks() {
  static WriteChecks checks;
  return checks;
}

RunOptions WindowRunOptions() {
  const WriteChecks& checks = CurrentWriteChecks();
  RunOptions options;
  options.verify = checks.verify;
  options.restoreOnFailure = checks.restoreOnFailure;
  options.dryRun = checks.dryRun;
  return options;
}

QMenu* AddOptionsMenu(QMenuBar* bar, QWidget* parent) {
  auto* menu = new QMenu(QStringLiteral("&Options"), bar);
  Settings& settings = CurrentSettings();
  WriteChecks& checks = CurrentWriteChecks();
  AddSwitch(menu, parent, kVerifyAfterWritingText, kVerifyAfterWritingPrompt, kVerifyAfterWriteKey,
            settings.verifyAfterWrite, checks.verify);
  AddSwitch(menu, parent, kRestoreOnFailureText, kRestoreOnFailurePrompt, kRestoreOnFailureKey,
            settings.restoreOnFailure, checks.restoreOnFailure);
  const QList<QAction*> menus = bar->actions();
  if (menus.isEmpty())
    bar->addMenu(menu);
  else
    bar->insertMenu(menus.last(), menu);
  return menu;
}

}  // namespace tavrel

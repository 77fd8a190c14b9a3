#include "ui/OptionsMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <string>

#include "operations/WriteChecks.h"
#include "platform/Settings.h"

namespace tavrel {

namespace {

// A checkable item bound to one switch of the settings and of the checks.
QAction* AddSwitch(QMenu* menu, QWidget* parent, const char* text, const char* key, bool& setting,
                   bool& check) {
  QAction* action = menu->addAction(QString::fromLatin1(text));
  action->setCheckable(true);
  action->setChecked(setting);
  check = setting;
  QObject::connect(action, &QAction::toggled, menu, [parent, key, &setting, &check](bool on) {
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

QMenu* AddOptionsMenu(QMenuBar* bar, QWidget* parent) {
  auto* menu = new QMenu(QStringLiteral("&Options"), bar);
  Settings& settings = CurrentSettings();
  WriteChecks& checks = CurrentWriteChecks();
  AddSwitch(menu, parent, kVerifyAfterWritingText, kVerifyAfterWriteKey, settings.verifyAfterWrite,
            checks.verify);
  AddSwitch(menu, parent, kRestoreOnFailureText, kRestoreOnFailureKey, settings.restoreOnFailure,
            checks.restoreOnFailure);
  const QList<QAction*> menus = bar->actions();
  if (menus.isEmpty())
    bar->addMenu(menu);
  else
    bar->insertMenu(menus.last(), menu);
  return menu;
}

}  // namespace tavrel

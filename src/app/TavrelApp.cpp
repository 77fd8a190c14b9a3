#include "app/TavrelApp.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/SettingHints.h"
#include "app/StartupArguments.h"
#include "app/StartupWarnings.h"
#include "modules/DataBase.h"
#include "modules/DevArray.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/HistoryFile.h"
#include "platform/InstalledData.h"
#include "platform/PathLookup.h"
#include "platform/ProgramLauncher.h"
#include "platform/Settings.h"
#include "platform/StaleTempFiles.h"
#include "platform/SupportLibrary.h"
#include "platform/TempFiles.h"
#include "port/KeyboardWait.h"
#include "port/ScanningDlg.h"
#include "port/UiPort.h"
#include "port/WaitCursor.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

namespace {

CTavrelApp* g_currentApp = nullptr;

constexpr char kInstanceMarker[] = "Tavrelmap";
constexpr char kMainframeAppMarker[] = "XQV900map";
constexpr std::uint32_t kResourceManagerPollMs = 20;

Answer Message(const std::string& text, const std::string& caption, MessageButtons buttons,
            MessageIcon icon, bool systemModal = false) {
  MessageBoxContent box;
  box.text = text;
  box.caption = caption;
  box.buttons = buttons;
  box.icon = icon;
  box.systemModal = systemModal;
  return Ui().ShowMessageBox(box);
}

std::string CurrentDirectory() {
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

// The start folder and the help file found from it.
void UseStartDirectory(const std::string& folder) {
  g_szStartDir = folder;
  g_szHelpPath = ResolveCaseInsensitive(g_szStartDir, "tavrel.hlp");
  // The start directory's own help file wins; else the installed one.
  if (::access(g_szHelpPath.c_str(), R_OK) != 0) {
    const std::string installed = InstalledDataFile("tavrel.hlp");
    if (!installed.empty()) g_szHelpPath = installed;
  }
}

// A folder named by the user, as every later message and record names it.
std::string AbsoluteFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error) return folder;
  std::string text = absolute.lexically_normal().string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

CTavrelApp::CTavrelApp() : previous_(g_currentApp) {
  g_currentApp = this;
  UseStartDirectory(CurrentDirectory());
}

CTavrelApp::CTavrelApp(StandIn) {}

CTavrelApp::~CTavrelApp() {
  if (g_currentApp == this) g_currentApp = previous_;
}

CTavrelApp& theApp() {
  if (g_currentApp != nullptr) return *g_currentApp;
  // Code below the front ends may ask before any front end made its own.
  static CTavrelApp fallback{CTavrelApp::StandIn{}};
  return fallback;
}

bool CTavrelApp::InitInstance() {
  Settings& settings = CurrentSettings();
  // Settings that were asked for but cannot be read would leave the access
  // codes and paths at their defaults without a word.
  const std::string settingsPath = SettingsPath();
  if (const std::string problem = SettingsFileProblem(settingsPath, SettingsPathNamed());
      !problem.empty()) {
    Message("Unable to read the settings file " + settingsPath + ": " + problem, "Tavrel - Error",
            MessageButtons::Ok, MessageIcon::Stop);
    return false;
  }
  settings = LoadSettingsInForce(settingsPath, SystemSettingsPath(), std::cerr);
  // TAVREL.DAT, FIRMWARE and ARCHIVE may live elsewhere than where the
  // program was started: the front end's folder first, then the setting's.
  if (!m_strStartDir.empty())
    UseStartDirectory(AbsoluteFolder(m_strStartDir));
  else if (!settings.startDir.empty())
    UseStartDirectory(AbsoluteFolder(settings.startDir));

  // One instance per machine.
  m_hInstanceMapping = NamedMarker(kInstanceMarker);
  if (m_hInstanceMapping.HeldElsewhere()) {
    Message("There is already an instance of 'Tavrel' running!", "Tavrel - Error",
            MessageButtons::Ok, MessageIcon::Exclamation);
    return false;
  }
  if (!m_hInstanceMapping.Held() && !GoOnWithoutInstanceMarker(m_hInstanceMapping.Problem()))
    return false;
  // Never beside the mainframe's own application.
  if (NamedMarker::IsHeld(kMainframeAppMarker)) {
    Message("Please close the XQV900 app before starting this app!", "Tavrel - Error",
            MessageButtons::Ok, MessageIcon::Exclamation);
    return false;
  }
  if (!StartupChecksPassed()) return false;

  if (::access(settings.firmwareDir.c_str(), R_OK) == 0) {
    g_szFirmwareDir = settings.firmwareDir;
  } else {
    const int error = errno;
    const std::string question = settings.firmwareDir + " not found or unreadable!  Continue?\n\n" +
                                 FirmwareFolderHint(settings.firmwareDir, error, settingsPath);
    if (Message(question, "Tavrel - Error", MessageButtons::YesNo, MessageIcon::Exclamation) !=
        Answer::Yes)
      return false;
    g_szFirmwareDir = g_szStartDir;
  }

  // The only instance: what a killed run left in our folders can go.
  if (m_bSweepStaleFiles)
    RemoveStaleTempFiles(GetTempDirectory(),
                         {ResolveCaseInsensitive(g_szStartDir, "ARCHIVE"),
                          ResolveCaseInsensitive(g_szStartDir, "FIRMWARE"), g_szFirmwareDir},
                         std::time(nullptr));

  // A write that a kill or a power cut ended is said at every start until
  // the module has been written again.
  if (const std::string interrupted = InterruptedWritesWarning(HistoryFilePath(settings));
      !interrupted.empty())
    Message(interrupted, "Tavrel - Warning", MessageButtons::Ok, MessageIcon::Exclamation);

  m_bIsVilk = VtlIsaVilk(settings.vxiSupportLibrary);
  if (m_bIsVilk) {
    if (Message("Proceeding past this point will require the system power to recycled!\n  Continue?",
                "Tavrel", MessageButtons::YesNo, MessageIcon::Exclamation) != Answer::Yes) {
      m_bRemindPowerCycle = 0;
      return false;
    }
    if (!RunResourceManager()) return false;
  }

  // Failures are reported by the database; the front end decides whether
  // start-up goes on with what it read.
  if (!g_DataBase.Load(JoinPath(g_szStartDir, "tavrel.dat")) && !GoOnWithoutDataBase(g_szStartDir))
    return false;

  Visa().Load(VisaCandidates(settings.visaLibrary));
  if (!resourceManager_.Open()) {
    std::string text = "Unable to open resource manager session";
    // Without a library the cause is a setting; say which.
    if (!Visa().IsLoaded()) {
      const char* env = std::getenv("TAVREL_VISA_LIBRARY");
      text += "\n\n" + VisaLibraryHint(Visa().Tried(), settings.visaLibrary,
                                        env != nullptr && *env != '\0', settingsPath);
    }
    Message(text, "Fatal Error", MessageButtons::Ok, MessageIcon::Stop);
    return false;
  }

  for (;;) {
    {
      ScopedWaitCursor waitCursor;
      CScanningDlg dialog;
      dialog.SetDeviceCount(0);
      g_DevArray.Scan(dialog, (m_bIsVilk && !m_bResManRerun) ? ScanPass::VilkFirst
                                                             : ScanPass::Normal);
    }
    if (!(m_bIsVilk && !m_bResManRerun)) break;
    // The first scan switched the modules into their debuggers: the
    // resource manager must see them anew before the second scan.
    if (!RunResourceManager()) return false;
    m_bResManRerun = 1;
    g_DevArray.Clear();
  }

  if (!CreateMainWindow()) return false;

  m_nAccessLevel = AccessLevelFromCommandLine(m_strCommandLine);
  InstallLevelMenu(m_nAccessLevel);
  return true;
}

int CTavrelApp::ExitInstance() {
  resourceManager_.Close();
  // Closing the resource manager ended every module session.
  g_DevArray.Reset();
  if (m_bIsVilk && m_bRemindPowerCycle) {
    MessageBoxContent box;
    box.text = "Please don't forget!  To use the acquisition hardware, you MUST cycle the power.";
    box.caption = "Tavrel";
    // The modules are in their debuggers: this is never a detail to hide.
    box.mustBeSeen = true;
    Ui().ShowMessageBox(box);
  }
  m_hInstanceMapping.Release();
  return 0;
}

bool CTavrelApp::GoOnWithoutInstanceMarker(const std::string& problem) {
  return Message(InstanceMarkerQuestion(problem), "Tavrel - Warning", MessageButtons::YesNo,
                 MessageIcon::Exclamation) == Answer::Yes;
}

bool CTavrelApp::RunResourceManager() {
  ScopedWaitCursor waitCursor;
  const Settings& settings = CurrentSettings();
  // Whether there was a configuration to delete does not matter.
  std::remove(settings.visaConfig.c_str());
  const int result = StartProgramHidden(settings.resourceManager);
  if (result > 31) {
    // The scan that follows reads the configuration it writes: let it finish
    // (keyboard input still flows) instead of scanning a system it has not
    // described yet.
    const std::uint32_t waitMs = static_cast<std::uint32_t>(settings.resourceManagerWait) * 1000u;
    const std::uint32_t start = GetTickCount();
    while (ProgramsRunning() && GetTickCount() - start < waitMs)
      WaitTicks(kResourceManagerPollMs, true);
    // A scan of a system the resource manager did not describe shows a
    // wrong list: say so before it.
    const std::string trouble =
        ResourceManagerTrouble(settings.resourceManager, settings.visaConfig,
                               settings.resourceManagerWait, LastProgramOutcome());
    if (!trouble.empty())
      Message(trouble, "Tavrel - Warning", MessageButtons::Ok, MessageIcon::Exclamation);
    return true;
  }
  Message("Error running external app", "Tavrel", MessageButtons::Ok, MessageIcon::None);
  Message(result == 0 ? "Not enough memory to run Resource Manager"
                      : "Couldn't find/execute Resource Manager (Resman32.exe)",
          "Tavrel", MessageButtons::Ok, MessageIcon::Stop, true);
  return false;
}

}  // namespace tavrel

// The scripted port, keeping the whole content of every message box (icon,
// buttons, modality) besides the transcript.
#pragma once

#include <vector>

#include "ScriptedPort.h"

namespace tavrel::test {

class RecordingPort : public ScriptedPort {
 public:
  Answer ShowMessageBox(const MessageBoxContent& content) override {
    boxes.push_back(content);
    return ScriptedPort::ShowMessageBox(content);
  }
  void OpenScanningDialog() override {
    waitCursorWhileScanning = WaitCursorDepth();
    ScriptedPort::OpenScanningDialog();
  }

  std::vector<MessageBoxContent> boxes;
  int waitCursorWhileScanning = -1;
};

}  // namespace tavrel::test
